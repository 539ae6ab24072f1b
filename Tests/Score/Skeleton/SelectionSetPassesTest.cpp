#include "Operations/ColumnEditFixture.h"

#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/IScoreSelectionSink.h"

#include <algorithm>
#include <vector>

namespace jx {
namespace {

struct RecordedSelection : IScoreSelectionSink {
    void AddObject(CChunk* object) override { objects.push_back(object); }
    void AddMeasure(CMeasure* measure) override { measures.push_back(measure); }
    std::vector<CChunk*> objects;
    std::vector<CMeasure*> measures;
};

// Two staves, three columns: the first column has a time signature, its
// upper measure a chord and a clef change, the lower measure of the second
// column a chord.
class SelectionSetPasses : public test::ColumnEditFixture {
protected:
    void SetUp() override
    {
        Build(2, 3);
        Step([&] {
            meter = CTimeSignatureChunk::Insert(transaction, System(0), transaction.NextId());
            upperChord = Chord(Measure(0, 0), 0x1000);
            clef = CClefChunk::Insert(transaction, Measure(0, 0), 0x4000, transaction.NextId());
            lowerChord = Chord(Measure(1, 1), 0x2000);
        });
        ASSERT_NE(meter, nullptr);
        ASSERT_NE(clef, nullptr);
    }

    CStemChunk* Chord(CMeasure& measure, std::int32_t position)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
        CNoteChunk::Insert(transaction, *chord, 0)->SpellMidiKey(60, transaction);
        return chord;
    }

    CTimeSignatureChunk* meter = nullptr;
    CStemChunk* upperChord = nullptr;
    CClefChunk* clef = nullptr;
    CStemChunk* lowerChord = nullptr;
};

TEST_F(SelectionSetPasses, SelectedItemsAndWholeMeasuresAreCollected)
{
    // Nothing selected: nothing collected.
    RecordedSelection none;
    score.GetPart(0)->CollectSelectedMeasures(none);
    EXPECT_TRUE(none.objects.empty());
    EXPECT_TRUE(none.measures.empty());

    // The first upper measure selected as a whole gives all its items and
    // itself, though none of them is marked; elsewhere only what is marked,
    // and the measure stays out.
    Measure(0, 0).SelectMeasure();
    lowerChord->Select();
    RecordedSelection collected;
    score.GetPart(0)->CollectSelectedMeasures(collected);
    EXPECT_EQ(collected.objects, (std::vector<CChunk*>{meter, upperChord, clef, lowerChord}));
    EXPECT_EQ(collected.measures, std::vector<CMeasure*>{&Measure(0, 0)});

    // A selected time signature comes with every measure it governs, each
    // of them not selected whole.
    Measure(0, 0).DeselectMeasure();
    meter->Select();
    RecordedSelection marked;
    Manager().CollectSelectedMeasures(marked);
    EXPECT_EQ(std::count(marked.objects.begin(), marked.objects.end(), meter), 6);
    EXPECT_EQ(marked.objects.size(), 7u);
    EXPECT_TRUE(marked.measures.empty());
}

TEST_F(SelectionSetPasses, SystemRangesPutTheirMeasuresInWhole)
{
    struct Case {
        int first;
        int last;
        int staff;
        std::vector<std::pair<std::size_t, std::size_t>> measures;   // column, staff
        std::size_t objects;
    } const cases[] = {
        // Every measure brings the time signature in force, then its items.
        {-1, -1, -1, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}, 9},
        {1, -1, 1, {{1, 1}, {2, 1}}, 3},
        {-1, 0, 0, {{0, 0}}, 3},
        {2, 9, 0, {{2, 0}}, 1},
    };
    for (const Case& c : cases) {
        RecordedSelection selection;
        score.GetPart(0)->SelectSystemRange(selection, c.first, c.last, c.staff);
        std::vector<CMeasure*> expected;
        for (const auto& [column, staff] : c.measures)
            expected.push_back(&Measure(column, staff));
        EXPECT_EQ(selection.measures, expected) << c.first << " " << c.last << " " << c.staff;
        EXPECT_EQ(selection.objects.size(), c.objects) << c.first << " " << c.last << " " << c.staff;
        // Putting into the set marks nothing: the view marks what it holds.
        EXPECT_FALSE(Measure(0, 0).IsMeasureSelected());
    }
}

} // namespace
} // namespace jx
