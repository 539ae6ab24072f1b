/*
 * Creates tuplets over runs of notes that fit a pattern, first on one staff and then through the
 * manager for the whole part. The single measure holds seven notes in one voice, and the longer
 * fourth note parts the eighths into two runs of three. The tests vary the mode, the number after
 * the pattern, and count the tuplets found in the staff's span list.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CTupletChunkData.h"

namespace jx {
namespace {

class TupletPattern : public test::ColumnEditFixture {
protected:
    TupletPattern()
    {
        Build(1, 1);
        // Three eighths, a quarter, three eighths.
        Step([&] {
            const double places[] = {0.0, 0.125, 0.25, 0.5, 0.625, 0.75, 0.875};
            // Index 3 gets 0x80 and the others 0x40, so the runs are notes 0 to 2 and 4 to 6.
            for (std::size_t i = 0; i < 7; ++i)
                ASSERT_NE(Measure(0).AddNoteAt(transaction, 60, places[i], i == 3 ? 0x80 : 0x40, 0), nullptr);
        });
    }

    // Also checks the ratio 3 to 2 of each tuplet while it collects the sizes.
    std::vector<std::size_t> TupletSizes()
    {
        std::vector<std::size_t> sizes;
        for (CLongChunkData* data : Staff(0).GetLongChunkData())
            if (auto* tuplet = dynamic_cast<CTupletChunkData*>(data)) {
                sizes.push_back(tuplet->GetDurations().size());
                EXPECT_EQ(tuplet->GetActual(), 3);
                EXPECT_EQ(tuplet->GetNormal(), 2);
            }
        return sizes;
    }
};

TEST_F(TupletPattern, EveryMatchingRunOfTheVoiceGetsATuplet)
{
    ExpectExactUndoRedo([&] { Staff(0).CreateTupletsByPattern(transaction, "E0E0E0", 4, 0, 3, 2, "3"); });
    EXPECT_EQ(TupletSizes(), (std::vector<std::size_t>{3, 3}));
    Step([&] { Staff(0).CreateTupletsByPattern(transaction, "E0E0E0", 4, 0, 3, 2, "3"); });
    EXPECT_EQ(TupletSizes().size(), 2u) << "runs already in a tuplet get no second one";
}

TEST_F(TupletPattern, TheModeAsksForTheRunsBeaming)
{
    Step([&] { Staff(0).CreateTupletsByPattern(transaction, "E0E0E0", 0, 0, 3, 2, "3"); });
    EXPECT_TRUE(TupletSizes().empty()) << "no run is one whole beam";
    // The same notes and pattern match under mode 3, so only the mode decides here.
    Step([&] { Staff(0).CreateTupletsByPattern(transaction, "E0E0E0", 3, 0, 3, 2, "3"); });
    EXPECT_EQ(TupletSizes(), (std::vector<std::size_t>{3, 3}));
}

TEST_F(TupletPattern, ThePartRunsThePassOnEveryStaffAndFindsTheTuplets)
{
    Step([&] { Manager().CreateTupletsByPattern(transaction, "E0E0E0", 4, 0, 3, 2, "3"); });
    ASSERT_EQ(TupletSizes().size(), 2u);
    for (CLongChunkData* data : Staff(0).GetLongChunkData())
        EXPECT_EQ(Manager().FindLongChunkData(data->GetObjectId()), data);
    EXPECT_EQ(Manager().FindLongChunkData(0x7FFFFFF0), nullptr);
    EXPECT_FALSE(Manager().ResetVelocities(transaction)) << "every note plays at 85 already";
}

} // namespace
} // namespace jx
