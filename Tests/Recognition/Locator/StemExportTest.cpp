#include "Items/CNoteChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Locator/LocStem.h"
#include "../PageResult/TextPageResult.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A stem 3 pixels wide at x 2040 from row 1100 to 1400 on the fixture's
// stave (lines 1000 to 1400, 50 pixels a staff step), holding the heads
// given as {position code, side (1 left of the stem)}.
CLocStem StemWithHeads(std::initializer_list<std::pair<int, int>> heads)
{
    CLocStem stem;
    stem.rect = CRect(2040, 1100, 2043, 1400);
    for (const auto& [position, side] : heads) {
        CLocNote& note = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
        const int y = 1400 - (position - 128) * 50;
        note.Init(position, side != 0 ? CRect(1990, y - 45, 2040, y + 45) : CRect(2043, y - 45, 2093, y + 45), 1);
        note.side = side;
        note.solid = 1;
    }
    stem.SettleHeads();
    return stem;
}

TEST(StemExportTest, DurationComesFromTheFillTheBeamLinesOrTheFlags)
{
    struct Case {
        const char* what;
        int notesChanged, solid, leftLines, rightLines, flags, end, expected;
    };
    const Case cases[] = {
        {"stemless chord", 1, 1, 2, 0, 1, 0, 2},
        {"open head whatever its beams", 0, 0, 2, 1, 1, 0, 3},
        {"flags without lines", 0, 1, 0, 0, 2, 0, 6},
        {"the larger side of the lines", 0, 1, 1, 3, 1, 0, 7},
        {"the other end has no lines", 0, 1, 1, 3, 1, 1, 5},
    };
    for (const Case& c : cases) {
        CLocStem stem;
        stem.notesChanged = c.notesChanged;
        stem.hasSolidHead = c.solid;
        stem.flagCount = c.flags;
        stem.endLines[0].leftCount = c.leftLines;
        stem.endLines[0].rightCount = c.rightLines;
        EXPECT_EQ(stem.ExportDuration(c.end), c.expected) << c.what;
    }
}

TEST(StemExportTest, ChordTakesHeadsWidenedToTheStemAndOnlyTheStemsFreePart)
{
    TextPageResult page;
    // A second: the upper head right of the stem, the lower left of it.
    CLocStem stem = StemWithHeads({{130, 1}, {131, 0}});
    stem.flagCount = 1;
    stem.direction = 0;
    stem.notes[1].accidental = 128;

    stem.Export(page.result, 0, 0, 0, nullptr);

    EXPECT_EQ(stem.exported, 1);
    CStemChunk* chord = page.result.GetLastStem();
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetCode(), 5);
    ASSERT_EQ(chord->GetNoteCount(), 2u);
    bool sawRight = false;
    for (const CNoteChunk* note = chord->GetFirstNote(); note != nullptr; note = chord->GetNextNote(note)) {
        const CRect& r = note->GetRecogRect().GetRect();
        EXPECT_LE(r.left, 2040);
        EXPECT_GE(r.right, 2043);
        if (r.right == 2093) {
            sawRight = true;
            EXPECT_EQ(r.left, 2040) << "a head right of the stem reaches back to the stem's left edge";
            EXPECT_EQ(note->GetAccidental(), 128);
        }
    }
    EXPECT_TRUE(sawRight);
    // The stem runs from its top to the higher head's centre (row 1250): 3 steps.
    EXPECT_EQ(chord->GetOwnStemHeight(), 3 * 256);
}

TEST(StemExportTest, MarksDotsAndBeamSideReachTheChord)
{
    TextPageResult page;
    CLocStem stem = StemWithHeads({{128, 1}});
    stem.dotCount = 2;
    stem.endLines[0].leftCount = 2;
    stem.endLines[0].rightCount = 1;
    // Fermata above and below (below is set last), accent below, tenuto
    // above, down-bow, and a staccato above.
    stem.marks = (1u << 2) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 1) | (1u << 10);

    stem.Export(page.result, 0, 0, 0, nullptr);

    CStemChunk* chord = page.result.GetLastStem();
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetCode(), 6);
    EXPECT_EQ(chord->GetDots(), 2);
    EXPECT_EQ(chord->GetFermata(), 1);
    EXPECT_EQ(chord->GetPartialBeamSide(), 0) << "more lines left of the stem than right";
    const CStemArticulations& marks = chord->GetArticulations();
    EXPECT_EQ(marks.Get(articulationAccent), 1);
    EXPECT_EQ(marks.Get(articulationTenuto), -1);
    EXPECT_EQ(marks.Get(articulationStaccato), -1);
    EXPECT_EQ(marks.Get(articulationBowing), -1);
    EXPECT_EQ(marks.Get(articulationSoftAccent), 0);
}

TEST(StemExportTest, RefusedChordStaysUnexported)
{
    TextPageResult page;
    CLocStem stem = StemWithHeads({{128, 1}});
    // Without a stave in the cursor no measure takes the chord.
    page.result.ClearStave(0);
    stem.Export(page.result, 0, 0, 0, nullptr);
    EXPECT_EQ(stem.exported, 0);
    EXPECT_EQ(page.result.GetLastStem(), nullptr);
}

} // namespace
} // namespace jx
