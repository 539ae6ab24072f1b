/*
 * Exercises staff-wide edits of measure settings: visibility, spacing, staff lines and the head
 * kind of notes. The tests build a one-staff score, run an edit through Step or
 * ExpectExactUndoRedo, then read the result back from the single measures. The edited state has to
 * be in force once ExpectExactUndoRedo returns, because the checks and the next edits start from
 * it.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {
namespace {

class StaffMeasureSettings : public test::ColumnEditFixture {
protected:
    // Whether each measure of staff 0 is shown, "1" or "0".
    std::string Shown()
    {
        // The character at position k belongs to measure k, so "0011" means measures 0 and 1 are
        // hidden and 2 and 3 shown.
        std::string text;
        for (std::size_t k = 0; k < Staff(0).GetMeasureCount(); ++k)
            text += Staff(0).GetMeasure(k)->IsShown() ? "1" : "0";
        return text;
    }
};

TEST_F(StaffMeasureSettings, VisibilityOfTheWholeStaffAndOfARange)
{
    Build(1, 4);
    EXPECT_TRUE(Staff(0).IsAnyMeasureShown());
    ExpectExactUndoRedo([&] { Staff(0).HideAll(transaction); });
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FALSE(Staff(0).IsAnyMeasureShown());
    // Counted after the first hide, so the comparison below covers only the repeated call.
    const int steps = history.GetUndoCount();
    Step([&] { Staff(0).HideAll(transaction); });
    EXPECT_EQ(history.GetUndoCount(), steps) << "hiding hidden measures records nothing";

    // A range past the end stops at the last measure; shown measures get a
    // whole rest only when asked.
    Step([&] { Staff(0).ShowRange(transaction, 2, 9, true); });
    // Both bounds are inclusive: 2 to 9 on four measures reaches 2 and 3, and the first two stay
    // hidden.
    EXPECT_EQ(Shown(), "0011");
    EXPECT_GT(Measure(3).GetChunkCount(), 0u);
    ExpectExactUndoRedo([&] { Staff(0).ShowRange(transaction, 1, 1, false); });
    EXPECT_EQ(Shown(), "0111");
    // With false as the last argument the measure becomes shown but stays without chunks, unlike
    // measure 3 above.
    EXPECT_EQ(Measure(1).GetChunkCount(), 0u);
    ExpectExactUndoRedo([&] { Staff(0).ShowAll(transaction); });
    EXPECT_EQ(Shown(), "1111");

    // Every flag is cleared first, since a single laid-out measure is enough to make the staff
    // query true.
    for (std::size_t k = 0; k < 4; ++k)
        Measure(k).SetLaidOut(false);
    EXPECT_FALSE(Staff(0).IsAnyMeasureLaidOut());
    Measure(2).SetLaidOut(true);
    EXPECT_TRUE(Staff(0).IsAnyMeasureLaidOut());
}

TEST_F(StaffMeasureSettings, SpacingAndStaffLinesOverRanges)
{
    Build(1, 3);
    // The range comes first, then line count, first line step and hidden lines. On three measures
    // 1 to 7 covers 1 and 2.
    ExpectExactUndoRedo([&] { Staff(0).SetLinesRange(transaction, 1, 7, 4, 0x8001, 2); });
    for (std::size_t k : {1u, 2u}) {
        EXPECT_EQ(Measure(k).GetParam(measureParamLineCount), 4);
        // The value must come back as positive 32769; sign extension from sixteen bits would turn
        // it into -32767.
        EXPECT_EQ(Measure(k).GetParam(measureParamFirstLineStep), 0x8001);
        EXPECT_EQ(Measure(k).GetParam(measureParamHiddenLines), 2);
    }
    EXPECT_EQ(Measure(0).GetParam(measureParamLineCount), 5);

    // Here the value precedes the range: 700 goes to measures 0 to 0, so measure 1 must keep its
    // own spacing.
    ExpectExactUndoRedo([&] { Staff(0).SetLineSpacingRange(transaction, 700, 0, 0); });
    EXPECT_EQ(Measure(0).GetParam(measureParamLineSpacing), 700);
    EXPECT_NE(Measure(1).GetParam(measureParamLineSpacing), 700);
    ExpectExactUndoRedo([&] { Staff(0).SetGeometryAll(transaction, 1000, 1100, 640); });
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(Measure(k).GetParam(measureParamSpaceAbove), 1000);
        EXPECT_EQ(Measure(k).GetParam(measureParamSpaceBelow), 1100);
        EXPECT_EQ(Measure(k).GetParam(measureParamLineSpacing), 640);
    }

    // The direct setters leave the history alone.
    const int steps = history.GetUndoCount();
    Staff(0).SetSpaceAboveDirect(11);
    Staff(0).SetSpaceBelowDirect(12);
    Staff(0).SetLineSpacingDirect(13);
    EXPECT_EQ(history.GetUndoCount(), steps);
    // Read from the last measure to show that the direct setters reach along the staff and not
    // just its first measure.
    EXPECT_EQ(Measure(2).GetParam(measureParamSpaceAbove), 11);
    EXPECT_EQ(Measure(2).GetParam(measureParamSpaceBelow), 12);
    EXPECT_EQ(Measure(2).GetParam(measureParamLineSpacing), 13);
}

TEST_F(StaffMeasureSettings, LikeNotesAlongTheStaffTakeTheHeadKind)
{
    Build(1, 2);
    std::vector<CNoteChunk*> notes;
    Step([&] {
        for (auto [system, pitch] : {std::pair{0u, 0x88002}, {1u, 0x88002}, {1u, 0x88004}}) {
            // The third note gets its own event at 0x3000, apart from the second note's event at
            // 0x1000 in the same measure.
            auto* event = CVerticalEventChunk::Insert(transaction, Measure(system), pitch == 0x88004 ? 0x3000 : 0x1000);
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
            notes.push_back(CNoteChunk::Insert(transaction, *chord, pitch));
        }
    });
    ExpectExactUndoRedo([&] { Staff(0).ApplyStemStep(transaction, *notes[0], 3); });
    EXPECT_EQ(notes[0]->GetHeadKind(), 3);
    EXPECT_EQ(notes[1]->GetHeadKind(), 3) << "the same pitch in another measure";
    // Pitch decides, not place: this note shares a measure with notes[1] but has another pitch, so
    // it keeps kind 0.
    EXPECT_EQ(notes[2]->GetHeadKind(), 0);
}

} // namespace
} // namespace jx
