#include "HeadPageFixture.h"
#include "Clefs/ClefTypes.h"
#include "Glyphs/LinearGlyphClassifier.h"
#include "Keys/KeyTypes.h"
#include "Managers/LocMgrKeySign.h"
#include "Locator/PageRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace jx {
namespace {

// A short stroke at columns 100 .. 102 of the drawn stave's page, from row
// 124 (clear of the line above) down length rows, with a head's ink at its
// foot: the area the stem check reads is columns 90 .. 110, rows 100 .. 200.
TEST(GraceNoteTest, AGraceStemIsOneAndAHalfToThreeAndATenthSpacingsLong)
{
    struct Case {
        int length;
        int accepted;
    };
    // S 20: 1.5 S is 30 rows, 3.1 S is 62.
    for (const Case& c : {Case{28, 0}, Case{32, 1}, Case{60, 1}, Case{64, 0}}) {
        SCOPED_TRACE(c.length);
        HeadPage page;
        page.Fill(100, 124, 103, 124 + c.length);
        page.Fill(88, 124 + c.length - 8, 103, 124 + c.length);
        const CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator());
        TShortRect area{90, 100, 110, 200};
        ASSERT_EQ(stem.CheckGraceStem(area, params), c.accepted);
        if (c.accepted == 1) {
            // Cut to a head width about the stem's column and to its rows.
            EXPECT_EQ(area.left, 100 - 8);
            EXPECT_EQ(area.right, 100 + 8);
            EXPECT_EQ(area.top, 124);
            EXPECT_EQ(area.bottom, 124 + c.length - 1);
        }
    }
}

TEST(GraceNoteTest, AGraceStemOnLedgerLinesIsMeasuredToItsOwnInkNotToTheMiddleLineOverAGap)
{
    // A head below the stave (lines three rows thick from rows 100 .. 180,
    // S 20) with its centre 117 rows under the middle line's, on the stem
    // whose ink starts at row 150. The stem's rows may start at its ink,
    // at the middle line over the gap above its ink, or at the middle line
    // with ink up to it: only the last is an ordinary stem's.
    struct Case {
        const char* what;
        int top;
        bool inkToTheLine;
        double spacings;
    };
    const double below = 117.0 / 20;
    for (const Case& c : {Case{"rows from the ink", 150, false, below}, Case{"rows over the gap", 140, false, below},
                          Case{"ink up to the line", 140, true, 0.0}}) {
        SCOPED_TRACE(c.what);
        HeadPage page;
        if (c.inkToTheLine)
            page.Fill(HeadPage::kStemX, 140, HeadPage::kStemX + 3, 150);
        page.Ready();
        CLocStem stem(&page.Locator());
        stem.rect = CRect(HeadPage::kStemX, c.top, HeadPage::kStemX + 3, 266);
        EXPECT_DOUBLE_EQ(stem.LedgerGraceStemSpacings(CRect(180, 250, 200, 266), page.staves->staves[0]), c.spacings);
    }
}

// A stem at columns 300 .. 301 whose column ends at row 239, with a head
// left of it; head width 20.
TEST(GraceNoteTest, TheGraceHeadIsFollowedToItsFootWhenSmallerThanAnOrdinaryHead)
{
    enum Line { kNoLine, kLineAbove, kLineThrough };
    struct Case {
        const char* what;
        int headLeft, headTop, headBottom;   // inclusive
        Line line;   // a stave line at rows 229 .. 230, or a thick ledger at rows 240 .. 243 running past the stem
        int foot;
    };
    for (const Case& c : {Case{"grace head below the stem's end", 287, 232, 247, kNoLine, 247},
                          Case{"ordinary head", 281, 232, 247, kNoLine, 239},
                          Case{"line just above the head", 287, 233, 247, kLineAbove, 247},
                          Case{"head starting a few rows below", 287, 243, 252, kNoLine, 252},
                          Case{"head too far below", 287, 246, 255, kNoLine, 239},
                          Case{"grace head on a thick ledger line", 290, 232, 247, kLineThrough, 247},
                          Case{"ordinary head on a thick ledger line", 281, 232, 247, kLineThrough, 239},
                          Case{"four fifths of an ordinary head across a thick ledger line", 287, 232, 247,
                               kLineThrough, 239},
                          Case{"no head", 0, 0, -1, kNoLine, 239}}) {
        SCOPED_TRACE(c.what);
        LocatorPage page(400, 300);
        page.Fill(300, 200, 302, 240);
        if (c.headBottom >= c.headTop)
            page.Fill(c.headLeft, c.headTop, 301, c.headBottom + 1);
        if (c.line == kLineAbove)
            page.Fill(250, 229, 350, 231);
        if (c.line == kLineThrough)
            page.Fill(c.headLeft - 8, 240, 307, 244);
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(CLocStem::GraceHeadFoot(page.Recognizer().Image(), 300, 239, 20), c.foot);
    }
}

// A bare stroke at column 300 from row 200 to 249: its ink may end a few
// rows above a stave or ledger line under it, or run into it (spacing 20,
// head width 24).
TEST(GraceNoteTest, AStemInkFootLeavesOutALineBelowAGap)
{
    struct Case {
        const char* what;
        int stemFoot;                        // last row of the stroke's own ink
        int lineLeft, lineRight, lineTop, lineFoot;   // inclusive; none when lineTop < 0
        int foot;
    };
    for (const Case& c : {Case{"line under a gap", 242, 250, 349, 246, 249, 242},
                          Case{"ink down to the foot", 249, 0, 0, -1, -1, 249},
                          Case{"stroke through the line", 249, 250, 349, 246, 247, 249},
                          Case{"thick ink under a gap is the stroke's", 235, 250, 349, 240, 249, 249},
                          Case{"a grace note's short ledger line", 242, 286, 313, 246, 249, 242},
                          Case{"thin ink no wider than a head", 242, 288, 311, 246, 249, 249}}) {
        SCOPED_TRACE(c.what);
        LocatorPage page(400, 300);
        page.Fill(300, 200, 302, c.stemFoot + 1);
        if (c.lineTop >= 0)
            page.Fill(c.lineLeft, c.lineTop, c.lineRight + 1, c.lineFoot + 1);
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(CLocStem::StemInkFoot(page.Recognizer().Image(), 300, 200, 249, 20, 24), c.foot);
    }
}

// A slashed grace note right after a barline is found as one flat by the
// key search: a stroke at columns 200 .. 201, rows 100 .. 149, spacing 20,
// in the key's box from column 198.
TEST(GraceNoteTest, AGraceStemIsToldFromAFlatByTheHeadLeftOfItsFoot)
{
    struct Case {
        const char* what;
        std::vector<CRect> ink;
        bool grace;
    };
    const CRect stem(200, 100, 202, 150), head(184, 144, 200, 160), bowl(202, 130, 214, 150);
    for (const Case& c : {Case{"grace head left of the foot", {stem, head}, true},
                          Case{"flat's bowl right of the foot", {stem, bowl}, false},
                          Case{"stave line under a flat", {stem, bowl, CRect(100, 152, 300, 154)}, false},
                          Case{"stroke too short", {CRect(200, 125, 202, 150), CRect(184, 144, 200, 160)}, false}}) {
        SCOPED_TRACE(c.what);
        LocatorPage page(400, 300);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(CLocStem::IsGraceStemAtFoot(page.Recognizer().Image(), {198, 90, 216, 170}, 20.0), c.grace);
    }
}

// A stem-down note right after a barline is found as one accidental by the
// key search: its head stands right of its stem's top, where a flat's stem
// or a sharp's strokes are thin. Stroke at columns 200 .. 201, rows 100 ..
// 149 (from row 95 under the head), spacing 20.
TEST(GraceNoteTest, AStemDownNoteIsToldFromAKeyAccidentalByTheHeadAtItsStemTop)
{
    struct Case {
        const char* what;
        std::vector<CRect> ink;
        bool note;
    };
    const CRect stem(200, 100, 202, 150), head(200, 95, 224, 113), bowl(202, 130, 214, 150);
    const CRect right(210, 96, 212, 146), upperBar(198, 115, 216, 119), lowerBar(198, 128, 216, 132);
    for (const Case& c : {Case{"head right of the stem's top", {stem, head}, true},
                          Case{"stave line through the head", {stem, head, CRect(100, 103, 300, 105)}, true},
                          Case{"flat's bowl at the foot", {stem, bowl}, false},
                          Case{"stave line at a flat's top", {stem, bowl, CRect(100, 99, 300, 101)}, false},
                          Case{"sharp", {stem, right, upperBar, lowerBar}, false},
                          Case{"stroke too short", {CRect(200, 95, 202, 120), head}, false}}) {
        SCOPED_TRACE(c.what);
        LocatorPage page(400, 300);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(CLocStem::IsHeadAtStemTop(page.Recognizer().Image(), {198, 88, 228, 170}, 20.0), c.note);
    }
    // At a low resolution (spacing 10) a sharp's thick upper bar is as tall
    // as a head; its lower bar follows within a spacing.
    LocatorPage page(400, 300);
    page.Fill(200, 96, 202, 137);
    page.Fill(198, 96, 212, 107);
    page.Fill(198, 113, 212, 119);
    ASSERT_TRUE(page.Begin());
    EXPECT_FALSE(CLocStem::IsHeadAtStemTop(page.Recognizer().Image(), {198, 90, 214, 140}, 10.0));
}

// A cut-time sign the time search missed right after a barline is found as
// one flat by the key search: its stroke has the C's ink within half a
// spacing to its left, joined to it where the C's arms cross it. Stroke at
// columns 200 .. 201, rows 90 .. 149, spacing 20.
TEST(GraceNoteTest, ACutTimeStrokeIsToldFromAFlatByTheCBesideIt)
{
    struct Case {
        const char* what;
        std::vector<CRect> ink;
        bool cutTime;
    };
    const CRect stroke(200, 90, 202, 150), bowl(202, 130, 214, 150);
    const CRect upperArm(186, 100, 212, 105), body(186, 100, 194, 141), lowerArm(186, 136, 212, 141);
    for (const Case& c :
         {Case{"C crossed by the stroke", {stroke, upperArm, body, lowerArm}, true},
          Case{"stave lines through the C", {stroke, upperArm, body, lowerArm, CRect(100, 119, 300, 122)}, true},
          Case{"flat", {stroke, bowl}, false},
          Case{"stave line through a flat", {stroke, bowl, CRect(100, 119, 300, 122)}, false},
          Case{"natural's stroke close before a flat", {stroke, bowl, CRect(192, 80, 195, 142)}, false},
          Case{"stroke too short", {CRect(200, 100, 202, 125), upperArm, CRect(186, 100, 194, 125)}, false}}) {
        SCOPED_TRACE(c.what);
        LocatorPage page(400, 300);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(CLocStem::IsCutTimeStroke(page.Recognizer().Image(), {198, 88, 216, 170}, 20.0), c.cutTime);
    }
}

// The grace head's centre row, read from its stem's foot, falls a pixel
// or two either side of its line or space; above the stave and below it,
// as on it, the nearest line or space is taken.
TEST(GraceNoteTest, AGraceHeadTakesTheNearestLineOrSpaceAboveTheStaveToo)
{
    StaveParamsPage page(400, 300);
    page.AddStave(20, 380, 100);
    const CStaveParams& params = page.Ready();
    const int top = page.Stave(0).columns[0].y[0];
    const int S = BarlinePage::kSpacing;
    struct Case {
        int row;
        int code;
    };
    for (const Case& c : {Case{top - S + 2, 138}, Case{top - S - 2, 138}, Case{top - S / 2 + 2, 137},
                          Case{top - S / 2 - 2, 137}, Case{top - 2 * S + 2, 140}, Case{top - 3 * S / 2 + 2, 139},
                          Case{top + 2 * S + 2, 132}, Case{top + 5 * S - 2, 126}, Case{top + 4 * S + 2, 128},
                          Case{top + 4 * S + S / 2 - 2, 127}, Case{top + 4 * S + S / 2 + 2, 127},
                          Case{top + 5 * S + 2, 126}}) {
        SCOPED_TRACE(c.row - top);
        EXPECT_EQ(CLocStem::GraceHeadPosition(params, CRect(190, c.row - 8, 210, c.row + 8)), c.code);
    }
    // The stave code counts whole half spacings above the stave: a head a
    // pixel or two below its ledger line is read in the space beneath.
    EXPECT_EQ(params.GetStaffPosition(CRect(190, top - S + 2 - 8, 210, top - S + 2 + 8)), 137);
    // Below the last line it gives the line down to the space beneath.
    const int under = top + 4 * S + S / 2 - 2;
    EXPECT_EQ(params.GetStaffPosition(CRect(190, under - 8, 210, under + 8)), 128);
}

// Lines drawn 20.75 pixels apart keep a spacing of 20: a head nine steps
// off the stave (four ledger lines and a space) is counted in the lines'
// own distance, not in the rounded spacing, which would put it a step
// further off.
TEST(GraceNoteTest, AGraceHeadFarOffTheStaveIsCountedInTheLinesOwnDistance)
{
    StaveParamsPage page(400, 500);
    TStaveInfo& info = page.AddStave(20, 380, 200);
    for (TStaveLines& column : info.columns)
        for (int i = 0; i < column.lineCount; ++i)
            column.y[static_cast<std::size_t>(i)] = 200 + (83 * i + 2) / 4;
    const CStaveParams& params = page.Ready();
    const int top = 200, last = 283;
    struct Case {
        int row;
        int code;
    };
    // 96 pixels is 9.25 of the lines' half spacings and 9.6 of the rounded.
    for (const Case& c : {Case{last + 96, 119}, Case{top - 96, 145}, Case{last + 31, 125}, Case{top - 31, 139}}) {
        SCOPED_TRACE(c.row - top);
        EXPECT_EQ(CLocStem::GraceHeadPosition(params, CRect(190, c.row - 8, 210, c.row + 8)), c.code);
    }
}

// A grace stem at columns 100 .. 102, rows 124 .. 159, with its head at
// its foot, and a taller stroke in the same columns below it (a chord's
// accidental under a grace note standing above the stave), all in the
// area down to the far stave line. A stem tested as its own grace note
// finds its own short stem there; without it the taller stroke is taken,
// too long for a grace stem.
TEST(GraceNoteTest, AStemTestedAsItsOwnGraceNoteIsSoughtInItsOwnRows)
{
    const CRect own(100, 124, 103, 160);
    for (const CRect* ownStem : {&own, static_cast<const CRect*>(nullptr)}) {
        SCOPED_TRACE(ownStem != nullptr ? "own stem" : "no stem given");
        HeadPage page;
        page.Fill(100, 124, 103, 160);
        page.Fill(88, 152, 103, 160);
        page.Fill(99, 170, 103, 250);
        const CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator());
        TShortRect area{90, 100, 110, 260};
        ASSERT_EQ(stem.CheckGraceStem(area, params, ownStem), ownStem != nullptr ? 1 : 0);
        if (ownStem != nullptr)
            EXPECT_EQ(area.top, 124);
    }
}

TEST(GraceNoteTest, TooLittleInkInTheAreaIsNoGraceStem)
{
    HeadPage page;
    // A column tall enough, but with the five lines' ink 190 pixels in all,
    // under a head width squared (16 x 16).
    page.Fill(100, 124, 101, 164);
    const CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    TShortRect area{95, 100, 104, 181};
    EXPECT_EQ(stem.CheckGraceStem(area, params), 0);
}

// The short stroke the search found, columns 150 .. 152 and rows 120 ..
// 160, against a flagged stem of the stave (column 130, its flag at
// columns 140 .. 160) and a head of another stem with its accidental
// there: the stroke is a flag's or an accidental's when its column stands
// in the box over half its rows or more; a stroke the stem search located
// as a stem (the flagged stem's own column, a third stem's, or that of the
// stem searching as its own grace note) is left to the grace-note test.
// An accidental drawn as a grace note's stroke with its head hanging left
// of the foot is a grace note read as an accidental; a flag is not let off
// so.
TEST(GraceNoteTest, AStrokeInAFlagOrAnAccidentalOfTheStaveIsNoGraceStem)
{
    struct Case {
        const char* what;
        CRect flag;   // of the flagged stem; empty for none
        int flagCount;
        int flaggedStemX;
        CRect accidental;   // of the chord's head; empty for none
        int accidentalCode;
        int searching;   // 0 the flagged stem, 1 the chord, 2 a third stem at the stroke
        bool strokeStem;   // that third stem stands there
        bool inside;
        std::vector<CRect> ink = {};
    };
    const CRect box(140, 120, 160, 160);
    const CRect lowerHalf(140, 140, 160, 190);
    const CRect lowerThird(140, 147, 160, 190);
    const CRect beside(153, 120, 170, 160);
    const CRect stroke(150, 120, 153, 161), graceHead(134, 150, 150, 170), flatBowl(153, 140, 163, 161);
    for (const Case& c : {Case{"in a flag", box, 1, 130, CRect(), 0, 1, false, true},
                          Case{"in an accidental", CRect(), 0, 130, box, 1, 1, false, true},
                          Case{"half its rows in a flag", lowerHalf, 1, 130, CRect(), 0, 1, false, true},
                          Case{"a third of its rows in a flag", lowerThird, 1, 130, CRect(), 0, 1, false, false},
                          Case{"beside an accidental", CRect(), 0, 130, beside, 1, 1, false, false},
                          Case{"a flag box on a stem without flags", box, 0, 130, CRect(), 0, 1, false, false},
                          Case{"a box of a head without an accidental", CRect(), 0, 130, box, -1, 1, false, false},
                          Case{"in the searching stem's own flag", box, 1, 130, CRect(), 0, 0, false, false},
                          Case{"the flagged stem itself", box, 1, 150, CRect(), 0, 1, false, false},
                          Case{"a stem located in the flag", box, 1, 130, CRect(), 0, 1, true, false},
                          Case{"a stem in the flag searching as its own", box, 1, 130, CRect(), 0, 2, true, false},
                          Case{"a grace note read as an accidental", CRect(), 0, 130, box, 1, 1, false, false,
                               {stroke, graceHead}},
                          Case{"a flat's stroke in its accidental", CRect(), 0, 130, box, 1, 1, false, true,
                               {stroke, flatBowl}},
                          Case{"a grace note in a flag", box, 1, 130, CRect(), 0, 1, false, true, {stroke, graceHead}}}) {
        SCOPED_TRACE(c.what);
        StaveParamsPage page(400, 300);
        page.AddStave(20, 380, 100);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        page.Ready();
        CLocPage& locator = page.Locator();
        CLocStave& stave = *locator.GetStave(0);
        CLocStem flagged(&locator);
        flagged.rect = flagged.bounds = CRect(c.flaggedStemX, 120, c.flaggedStemX + 2, 200);
        flagged.flagCount = c.flagCount;
        flagged.flagRect = c.flag;
        flagged.notes[0].Init(131, CRect(c.flaggedStemX - 20, 190, c.flaggedStemX, 206), 1);
        flagged.noteCount = 1;
        CLocStem chord(&locator);
        chord.rect = chord.bounds = CRect(200, 100, 202, 180);
        chord.notes[0].Init(131, CRect(180, 170, 200, 186), 1);
        chord.notes[0].accidental = c.accidentalCode;
        chord.notes[0].accidentalRect = c.accidental;
        chord.noteCount = 1;
        stave.InsertStem(stave.GetStemCount(), flagged);
        stave.InsertStem(stave.GetStemCount(), chord);
        if (c.strokeStem) {
            CLocStem onFlag(&locator);
            onFlag.rect = onFlag.bounds = CRect(151, 125, 153, 160);
            onFlag.notes[0].Init(131, CRect(131, 150, 151, 166), 1);
            onFlag.noteCount = 1;
            stave.InsertStem(stave.GetStemCount(), onFlag);
        }
        const CLocStem& searching = *stave.GetStem(c.searching);
        EXPECT_EQ(searching.StandsInFlagOrAccidental(stave, CRect(150, 120, 153, 161)), c.inside);
    }
}

// A head's accidental at columns 140 .. 159 whose stroke is a grace note's
// (head hanging left of its foot) or a flat's (bowl on the right), with a
// grace note found over it or away from it: only the grace note's own ink
// under a grace note found loses the head its accidental.
TEST(GraceNoteTest, AnAccidentalReadFromAGraceNoteFoundThereIsDropped)
{
    struct Case {
        const char* what;
        CRect bowlOrHead;
        CRect grace;
        bool dropped;
    };
    const CRect graceHead(134, 150, 150, 170), flatBowl(153, 140, 163, 161);
    const CRect over(130, 115, 160, 171), away(250, 115, 280, 171);
    for (const Case& c : {Case{"grace note over its own stroke", graceHead, over, true},
                          Case{"a flat under a grace note", flatBowl, over, false},
                          Case{"grace ink, the grace note found elsewhere", graceHead, away, false}}) {
        SCOPED_TRACE(c.what);
        StaveParamsPage page(400, 300);
        page.AddStave(20, 380, 100);
        page.Fill(150, 120, 153, 161);
        page.Fill(c.bowlOrHead.left, c.bowlOrHead.top, c.bowlOrHead.right, c.bowlOrHead.bottom);
        page.Ready();
        CLocPage& locator = page.Locator();
        CLocStem chord(&locator);
        chord.rect = chord.bounds = CRect(200, 100, 202, 180);
        chord.notes[0].Init(131, CRect(180, 170, 200, 186), 1);
        chord.notes[0].accidental = 1;
        chord.notes[0].accidentalRect = CRect(140, 118, 160, 166);
        chord.noteCount = 1;
        locator.GetStave(0)->InsertStem(0, chord);
        locator.graceNotes.Add(0, c.grace);
        locator.DropAccidentalsOfGraceNotes();
        const CLocNote& head = locator.GetStave(0)->GetStem(0)->notes[0];
        EXPECT_EQ(head.accidental, c.dropped ? -1 : 1);
        EXPECT_EQ(head.accidentalRect.IsRectEmpty(), c.dropped);
    }
}

// A grace note on the top line whose stem and flag rise out of the stave:
// inside the stave's rows the area holds little more than the lines, so
// the ink that takes the area's top up with it must count.
// A stem two columns wide drawn on a slant, 70 rows long: column 101 holds
// all of it; column 100 steps aside over a gap at rows 132 .. 133 and runs
// on two rows further into the head, so it holds as much ink while its
// longest run is 62 rows, a grace stem's length. Both columns are the one
// stroke: it is too long for a grace stem whichever of them is read, and a
// grace stem of the same two columns unbroken is still taken.
TEST(GraceNoteTest, AStemSteppingAsideOverAGapIsMeasuredAlongAllItsColumns)
{
    struct Case {
        bool stepped;
        int accepted;
    };
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.stepped);
        HeadPage page;
        if (c.stepped) {
            page.Fill(101, 124, 102, 194);
            page.Fill(100, 124, 101, 132);
            page.Fill(100, 134, 101, 196);
        } else {
            page.Fill(100, 134, 102, 196);
        }
        page.Fill(88, 186, 100, 196);
        const CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator());
        TShortRect area{90, 100, 110, 200};
        EXPECT_EQ(stem.CheckGraceStem(area, params), c.accepted);
    }
}

TEST(GraceNoteTest, TheInkOfAStemRisingAboveTheAreaCounts)
{
    HeadPage page;
    page.Fill(100, 50, 103, 104);    // stem, rows 50 .. 103
    page.Fill(93, 94, 100, 104);     // head left of its foot
    page.Fill(103, 50, 106, 66);     // flag
    const CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    TShortRect area{95, 100, 105, 200};
    ASSERT_EQ(stem.CheckGraceStem(area, params), 1);
    EXPECT_EQ(area.top, 50);
}

// A grace note above the chord: only its head reaches the area's top row,
// and its stem joins the head above that row. The top the head takes up
// is where the stem's column is read, so the stem comes in with it.
TEST(GraceNoteTest, AStemJoiningAHeadAboveTheAreaComesInWithTheHead)
{
    HeadPage page;
    page.Fill(92, 88, 101, 104);     // head over the top line, rows 88 .. 103
    page.Fill(101, 40, 104, 93);     // stem at its right edge, rows 40 .. 92
    const CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    TShortRect area{90, 100, 110, 200};
    ASSERT_EQ(stem.CheckGraceStem(area, params), 1);
    EXPECT_EQ(area.top, 40);
    EXPECT_EQ(area.left, 101 - 8);
}

// Cuts of the development pages around a chord (at 300 dpi unless the name
// says otherwise): the stave's line rows, the chord's left edge and box (its
// head's; the 150 dpi one's with the stem, which leaves the stave) and the
// cut's ink, run-length coded row by row (start+length pairs, "-" an empty
// row); with whether a grace note stands just left of the chord and, when
// one does, the staff position of its head.
struct PageCut {
    std::string name;
    int grace = 0;
    int position = 0;
    int width = 0;
    int height = 0;
    std::array<int, 5> lines{};
    int left = 0;   // the chord's left edge: its head's, or its accidental's
    CRect head;
    std::vector<std::string> rows;
};

std::vector<PageCut> ReadPageCuts(const char* path = MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-note-cuts.txt")
{
    std::ifstream in(path);
    std::vector<PageCut> cuts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        PageCut c;
        int l = 0, t = 0, r = 0, b = 0;
        fields >> c.name >> c.grace >> c.position >> c.width >> c.height;
        for (int& y : c.lines)
            fields >> y;
        fields >> c.left >> l >> t >> r >> b;
        c.head = CRect(l, t, r + 1, b + 1);
        std::string row;
        while (fields >> row)
            c.rows.push_back(row);
        if (static_cast<int>(c.rows.size()) == c.height)
            cuts.push_back(c);
    }
    return cuts;
}

struct CutPage : LocatorPage {
    explicit CutPage(const PageCut& cut) : LocatorPage(cut.width, cut.height)
    {
        for (int y = 0; y < cut.height; ++y) {
            std::istringstream runs(cut.rows[static_cast<std::size_t>(y)]);
            std::string run;
            while (std::getline(runs, run, ',')) {
                const std::size_t plus = run.find('+');
                if (plus == std::string::npos)
                    continue;
                const int x = std::stoi(run.substr(0, plus));
                Fill(x, y, x + std::stoi(run.substr(plus + 1)), y + 1);
            }
        }
        TStaveInfo& stave = staves->staves[static_cast<std::size_t>(staves->count++)];
        stave.spacing = (cut.lines[4] - cut.lines[0]) / 4;
        stave.leftX = 0;
        stave.rightX = cut.width - 1;
        stave.columnCount = 2;
        for (int c = 0; c < 2; ++c) {
            TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
            column.x = c == 0 ? 0 : cut.width - 1;
            column.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                column.y[static_cast<std::size_t>(i)] = cut.lines[static_cast<std::size_t>(i)];
        }
    }
};

// The cut of that name, or none.
const PageCut* NamedCut(const std::vector<PageCut>& cuts, const std::string& name)
{
    const auto cut = std::find_if(cuts.begin(), cuts.end(), [&](const PageCut& c) { return c.name == name; });
    return cut == cuts.end() ? nullptr : &*cut;
}

// A crop's page made ready for the grace-note search, with the chord's stem
// record standing at the crop's chord.
struct CutSearch {
    explicit CutSearch(const PageCut& cut) : page(cut), stem(&page.Locator())
    {
        storage.resize(CStaveParams::kScratchBuffers * 1000);
        for (std::size_t k = 0; k < buffers.size(); ++k)
            buffers[k] = storage.data() + 1000 * k;
        ready = page.Begin();
        const int w = cut.head.Width();
        page.Locator().InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), w, w, 3);
        page.Locator().GetStave(0)->Params().SetTrBufs(buffers.data());
        stem.rect = stem.headBounds = cut.head;
        stem.bounds = CRect(cut.left, cut.head.top, cut.head.right, cut.head.bottom);
    }
    int Find(CLinearGlyphClassifier& classifier)
    {
        return stem.FindGraceNote(page.Locator().graceNotes, classifier, page.Locator().GetStave(0)->Params());
    }
    // The search of a stem of the test's own, carrying one head, as its own
    // grace note, with the stave measured at the page's head width as its
    // stem search measured it (the cut's head may be a grace head), and the
    // beam lines its top end carries on each side.
    int FindOwn(CLinearGlyphClassifier& classifier, const CRect& stemRect, int headCode, const CRect& head,
                int pageHeadWidth = 26, int topBeamLines = 0)
    {
        CLocPage& locator = page.Locator();
        locator.InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), pageHeadWidth, pageHeadWidth, 3);
        locator.GetStave(0)->Params().SetTrBufs(buffers.data());
        CLocStem own(&locator);
        own.rect = own.bounds = stemRect;
        own.notes[0].Init(headCode, head, 1);
        own.noteCount = 1;
        own.endLines[0].leftCount = own.endLines[0].rightCount = topBeamLines;
        return own.FindOwnGraceNote(locator.graceNotes, classifier, locator.GetStave(0)->Params());
    }

    // The stem left bare by the head search, put to its own test.
    int FindBare(CLinearGlyphClassifier& classifier, const CRect& stemRect, int pageHeadWidth = 26)
    {
        CLocPage& locator = page.Locator();
        locator.InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), pageHeadWidth, pageHeadWidth, 3);
        CStaveParams& params = locator.GetStave(0)->Params();
        params.SetTrBufs(buffers.data());
        params.medianStemWidth = 3;
        CLocStem bare(&locator);
        bare.rect = bare.bounds = stemRect;
        return bare.FindBareGraceNote(locator.graceNotes, classifier, params);
    }

    CutPage page;
    CLocStem stem;
    std::vector<std::int16_t> storage;
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};
    bool ready = false;
};

// The grace note the chord's search finds at the cut's head, the one it
// must find there.
void GraceFoundFromTheChord(const PageCut& cut, CLinearGlyphClassifier& classifier, CRect& grace)
{
    CutSearch chord(cut);
    ASSERT_TRUE(chord.ready);
    ASSERT_EQ(chord.Find(classifier), 1);
    grace = chord.page.Locator().graceNotes.GetAt(0)->rect;
}

// The grace heads of the cuts, as the engravers drew them (the truth's boxes
// in the cuts' pixels).
const std::map<std::string, CRect>& GraceHeads()
{
    static const std::map<std::string, CRect> heads{{"s00001-p1-grace2", CRect(33, 108, 53, 125)},
                                                    {"s00001-p1-grace3", CRect(10, 109, 30, 126)},
                                                    {"s00011-p1-grace4", CRect(42, 117, 62, 134)},
                                                    {"s00004-p1-grace4", CRect(40, 107, 62, 129)},
                                                    {"s00002-p2-grace8", CRect(13, 119, 34, 137)}};
    return heads;
}

// Runs the test on every cut whose grace head is known, with the grace-note
// classifier, and checks that none was left out.
void ForEachGraceHeadCut(const std::function<void(const PageCut&, const CRect&, CLinearGlyphClassifier&)>& test)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    int tried = 0;
    for (const PageCut& cut : cuts) {
        const auto graceHead = GraceHeads().find(cut.name);
        if (graceHead == GraceHeads().end())
            continue;
        SCOPED_TRACE(cut.name);
        test(cut, graceHead->second, classifier);
        ++tried;
    }
    EXPECT_EQ(tried, static_cast<int>(GraceHeads().size()));
}

TEST(GraceNoteTest, GraceNotesLeftOfChordsOnDevelopmentPagesAreFoundAtTheirHeadsPlace)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    ASSERT_EQ(cuts.size(), 17u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    for (const PageCut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        CutSearch search(cut);
        ASSERT_TRUE(search.ready);
        CLocMgrGraceNotes& graceNotes = search.page.Locator().graceNotes;
        ASSERT_EQ(search.Find(classifier), cut.grace);
        ASSERT_EQ(graceNotes.GetCount(), cut.grace);
        if (cut.grace == 0)
            continue;
        const auto& entry = static_cast<const CLocMgrGraceNotes::TGraceData&>(*graceNotes.GetAt(0));
        ASSERT_EQ(entry.stems.size(), 1u);
        EXPECT_EQ(entry.stems[0].noteCount, 1);
        // Within a step of its place: the head's centre row is read from
        // the foot of the stem.
        EXPECT_NEAR(entry.stems[0].notes[0].position, cut.position, 1);
        // The entry covers half the grace head or more, so that a head the
        // stem search took for an ordinary one there is given up. The head
        // reaches below the end of the stem's column, which stands at its
        // right edge.
        if (const auto head = GraceHeads().find(cut.name); head != GraceHeads().end()) {
            const CRect& h = head->second;
            const CRect& g = entry.rect;
            const int w = std::max(0, std::min<int>(g.right, h.right) - std::max<int>(g.left, h.left));
            const int t = std::max(0, std::min<int>(g.bottom, h.bottom) - std::max<int>(g.top, h.top));
            EXPECT_GE(2 * w * t, h.Width() * h.Height())
                << "entry " << g.left << "," << g.top << " .. " << g.right << "," << g.bottom;
        }
        // A second look at the same place adds nothing.
        EXPECT_EQ(search.Find(classifier), 0);
    }
}

// A slashed grace note whose stem, flag and slash the accidental search
// took for the next chord's accidental (crop of a fresh page): the chord's
// bounds reach over the grace note, whose search then stands at that
// accidental, and the accidental is given up to the grace note. A head
// without that accidental leaves the chord's bounds where they are, over
// the grace note, and finds none.
TEST(GraceNoteTest, AGraceNoteReadAsTheChordsAccidentalIsFoundThere)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-accidental-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    const CRect falseAccidental(57, 45, 79, 88);
    for (const bool withAccidental : {true, false}) {
        SCOPED_TRACE(withAccidental);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        CLocPage& locator = search.page.Locator();
        search.stem.notes[0].Init(140, cuts[0].head, 1);
        search.stem.notes[0].accidental = withAccidental ? 1 : -1;
        search.stem.notes[0].accidentalRect = withAccidental ? falseAccidental : CRect();
        search.stem.noteCount = 1;
        CLocStave& stave = *locator.GetStave(0);
        stave.InsertStem(0, search.stem);
        EXPECT_EQ(stave.GetStem(0)->FindGraceNote(locator.graceNotes, classifier, stave.Params()),
                  withAccidental ? 1 : 0);
        if (!withAccidental)
            continue;
        locator.DropAccidentalsOfGraceNotes();
        EXPECT_EQ(stave.GetStem(0)->notes[0].accidental, -1);
    }
}

// A stem-down chord of the Emmentaler font (crop of a fresh page, S 21):
// its lower head's flat stands packed close before the stem, so that the
// flat search from the head takes the stem for the flat's stroke. Searched
// again from the stem's left, the flat is found; the upper head has none.
// A head of the chord before reaching a fifth of its width or more into
// that box makes what the search found that head's edge (and its dot), no
// flat; one only touching the box is a neighbour and the flat stays.
TEST(GraceNoteTest, AFlatPackedCloseBeforeAStemDownChordIsFoundLeftOfTheStem)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/stem-down-flat-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    struct HeadBefore {
        int left;   // 0: no chord before; the flat's box starts at column 43
        bool flat;
    };
    for (const HeadBefore& before : {HeadBefore{0, true}, HeadBefore{21, true}, HeadBefore{30, false}}) {
        SCOPED_TRACE(before.left);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        CLocStave& stave = *search.page.Locator().GetStave(0);
        if (before.left > 0) {
            CLocStem chord(&search.page.Locator());
            chord.rect = chord.bounds = CRect(before.left - 3, 66, before.left, 150);
            chord.notes[0].Init(133, CRect(before.left, 64, before.left + 24, 84), 1);
            chord.noteCount = 1;
            stave.InsertStem(0, chord);
        }
        CLocStem& stem = search.stem;
        stem.rect = CRect(69, 29, 72, 150);
        stem.notes[0].Init(137, CRect(72, 21, 98, 41), 1);
        stem.notes[1].Init(133, cuts[0].head, 1);
        stem.noteCount = 2;
        EXPECT_EQ(stem.FindAccidentals(stave, 1), before.flat ? 1 : 0);
        EXPECT_EQ(stem.notes[0].accidental, -1);
        EXPECT_EQ(stem.notes[1].accidental, before.flat ? kNoteFlat : -1);
        if (before.flat)
            EXPECT_LT(stem.notes[1].accidentalRect.right, stem.rect.left);
    }
}

// A grace note with a natural of its own, level with no ordinary head
// (crop of a fresh page): the heads' accidental search left the natural, and
// it goes to the grace head, unless another head or a key signature already
// holds it.
TEST(GraceNoteTest, AGraceNoteTakesItsOwnAccidentalUnlessAHeadOrAKeyHoldsIt)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-own-accidental-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    const CRect natural(84, 69, 97, 127);
    enum Holder { kNone, kHead, kKey };
    for (const Holder holder : {kNone, kHead, kKey}) {
        SCOPED_TRACE(holder);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        CLocPage& locator = search.page.Locator();
        search.stem.notes[0].Init(133, cuts[0].head, 1);
        search.stem.noteCount = 1;
        if (holder == kHead) {
            search.stem.notes[0].accidental = kNoteNatural;
            search.stem.notes[0].accidentalRect = natural;
        }
        locator.GetStave(0)->InsertStem(0, search.stem);
        ASSERT_EQ(search.Find(classifier), 1);
        if (holder == kKey) {
            const TShortRect key{84, 69, 96, 126};
            locator.keySigns.AddLocated(0, 0, 1, &key);
        }
        locator.FindGraceNoteAccidentals();
        const auto& entry = static_cast<const CLocMgrGraceNotes::TGraceData&>(*locator.graceNotes.GetAt(0));
        const CLocNote& grace = entry.stems.front().notes[0];
        EXPECT_EQ(grace.position, cuts[0].position);
        EXPECT_EQ(grace.accidental, holder == kNone ? kNoteNatural : -1);
        if (holder == kNone)
            EXPECT_TRUE(CRect().IntersectRect(&grace.accidentalRect, &natural));
    }
}

// The entry stands about the short stem, a head width wide, so it holds
// more than half of a small grace head left of the stem but not half of an
// ordinary head there: where the search took the short stem of an ordinary
// note for a grace note's, the note keeps its head. Such a head has the
// chord's head width, its right edge at the stem and its middle at the
// stem's end. A flagged stem in the entry's columns is the grace note's
// own, with its head, though it starts where its flag does, a few rows
// above the entry; a flagged stem only reaching into the entry from far
// above is another note's.
TEST(GraceNoteTest, AGraceNoteTakesTheGraceHeadButNotAnOrdinaryHeadAtItsStem)
{
    struct Case {
        const char* name;
        bool ordinaryHead;
        int flags;
        int rowsAbove;   // where the stem starts above the entry's top
        bool taken;
    };
    const Case cases[] = {{"grace head", false, 0, 0, true},
                          {"ordinary head", true, 0, 0, false},
                          {"flagged, from the flag's top", true, 1, 3, true},
                          {"flagged, from far above", true, 1, 40, false}};
    ForEachGraceHeadCut([&](const PageCut& cut, const CRect& graceHead, CLinearGlyphClassifier& classifier) {
        const int s = (cut.lines[4] - cut.lines[0]) / 4;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CutSearch search(cut);
            ASSERT_TRUE(search.ready);
            ASSERT_EQ(search.Find(classifier), 1);
            CLocPage& locator = search.page.Locator();
            const CRect g = locator.graceNotes.GetAt(0)->rect;
            const int stemColumn = (g.left + g.right - 1) / 2;
            const int w = cut.head.Width();
            const int foot = g.bottom - 1;
            const CRect head =
                c.ordinaryHead ? CRect(stemColumn + 2 - w, foot - s / 2, stemColumn + 2, foot + s / 2) : graceHead;
            CLocStem stem(&locator);
            stem.rect = stem.bounds =
                CRect(stemColumn, std::max(0, g.top - c.rowsAbove), stemColumn + 2, g.bottom);
            stem.flagCount = c.flags;
            stem.notes[0].Init(131, head, 1);
            stem.noteCount = 1;
            CLocStave& stave = *locator.GetStave(0);
            stave.InsertStem(stave.GetStemCount(), stem);
            locator.RemoveGraceNoteHeads();
            EXPECT_EQ(stave.GetStemCount(), c.taken ? 0 : 1);
        }
    });
}

// A grace note that no chord's search reaches (its chord stands further
// off, or on the stave while the grace note stands above it) is found from
// its own stem, which the stem search located with the small grace head or
// with an ordinary head's box over the grace head's narrower ink; a stem
// with an ordinary head's ink, or with two heads, is no grace note, nor is
// a stroke whose test finds the grace stem beside it. The short stem is
// sought in the stem's own columns, not in the taller stem of the chord
// the area reaches.
TEST(GraceNoteTest, AGraceNoteIsFoundAtItsOwnStemWhenItCarriesOneSmallHead)
{
    ForEachGraceHeadCut([](const PageCut& cut, const CRect& small, CLinearGlyphClassifier& classifier) {
        // The grace stem's column and rows, as the chord's search finds them.
        CRect g;
        ASSERT_NO_FATAL_FAILURE(GraceFoundFromTheChord(cut, classifier, g));
        const int stemColumn = (g.left + g.right - 1) / 2;
        const int w = cut.head.Width();
        const CRect ordinary(stemColumn + 2 - w, small.top, stemColumn + 2, small.bottom);
        struct Case {
            const char* name;
            std::vector<CRect> heads;
            int shift;   // of the stem record from the grace stem's column
            int found;
            int beamLines = 0;
        };
        for (const Case& c :
             {Case{"grace head", {small}, 0, 1}, Case{"ordinary head box over the grace head", {ordinary}, 0, 1},
              Case{"ordinary head box on a beamed stem", {ordinary}, 0, 0, 1},
              // The chord's own head at a short stem of its right edge.
              Case{"ordinary head", {cut.head}, cut.head.right - 2 - stemColumn, 0},
              Case{"two heads", {small, CRect(small.left, g.top, small.right, g.top + small.Height())}, 0, 0},
              Case{"a stroke beside the grace stem", {small}, 5, 0}}) {
            SCOPED_TRACE(c.name);
            CutSearch search(cut);
            ASSERT_TRUE(search.ready);
            CLocPage& locator = search.page.Locator();
            CLocStem stem(&locator);
            stem.rect = stem.bounds = CRect(stemColumn + c.shift, g.top, stemColumn + c.shift + 2, small.bottom);
            for (std::size_t k = 0; k < c.heads.size(); ++k)
                stem.notes[k].Init(131, c.heads[k], 1);
            stem.noteCount = static_cast<int>(c.heads.size());
            stem.endLines[0].leftCount = c.beamLines;
            ASSERT_EQ(stem.FindOwnGraceNote(locator.graceNotes, classifier, locator.GetStave(0)->Params()), c.found);
            if (c.found == 0)
                continue;
            // The entry takes the grace head from the stem.
            const CRect e = locator.graceNotes.GetAt(0)->rect;
            const int across = std::max(0, std::min<int>(e.right, small.right) - std::max<int>(e.left, small.left));
            const int down = std::max(0, std::min<int>(e.bottom, small.bottom) - std::max<int>(e.top, small.top));
            EXPECT_GE(2 * across * down, small.Width() * small.Height());
        }
    });
}

// A grace head too small for the head search leaves its stem bare; the
// bare stem is tested with its own columns. A stroke without a small head
// at its foot (beside the grace stem, or with only the last rows of the
// head left, as under a letter's serif), one as thick as a letter's and a
// stem that carries a head are not.
TEST(GraceNoteTest, ABareStemWithASmallHeadAtItsFootIsAGraceNote)
{
    ForEachGraceHeadCut([](const PageCut& cut, const CRect& small, CLinearGlyphClassifier& classifier) {
        CRect g;
        ASSERT_NO_FATAL_FAILURE(GraceFoundFromTheChord(cut, classifier, g));
        const int stemColumn = (g.left + g.right - 1) / 2;
        // The head's rows but its last three cleared left of the stem.
        PageCut serif = cut;
        for (int y = small.top; y < small.bottom - 3; ++y) {
            std::istringstream runs(serif.rows[static_cast<std::size_t>(y)]);
            std::string run, kept;
            while (std::getline(runs, run, ',')) {
                const std::size_t plus = run.find('+');
                if (plus == std::string::npos)
                    continue;
                const int x = std::stoi(run.substr(0, plus));
                const int end = x + std::stoi(run.substr(plus + 1));
                const int from = std::max(x, stemColumn - 1);
                if (end > from)
                    kept += (kept.empty() ? "" : ",") + std::to_string(from) + "+" + std::to_string(end - from);
            }
            serif.rows[static_cast<std::size_t>(y)] = kept.empty() ? "-" : kept;
        }
        struct Case {
            const char* name;
            const PageCut* page;
            int shift, width, heads;
            int found;
        };
        for (const Case& c : {Case{"bare grace stem", &cut, 0, 2, 0, 1}, Case{"stroke beside it", &cut, 5, 2, 0, 0},
                              Case{"serif at its foot", &serif, 0, 2, 0, 0},
                              Case{"stroke as thick as a letter's", &cut, 0, 6, 0, 0},
                              Case{"stem with a head", &cut, 0, 2, 1, 0}}) {
            SCOPED_TRACE(c.name);
            CutSearch search(*c.page);
            ASSERT_TRUE(search.ready);
            CLocPage& locator = search.page.Locator();
            CStaveParams& params = locator.GetStave(0)->Params();
            params.medianStemWidth = 2;
            CLocStem stem(&locator);
            // The stem search ends a grace stem where it joins its head.
            stem.rect = stem.bounds = CRect(stemColumn - 1 + c.shift, g.top, stemColumn - 1 + c.shift + c.width,
                                            (small.top + small.bottom) / 2 + 1);
            if (c.heads > 0)
                stem.notes[0].Init(131, small, 1);
            stem.noteCount = c.heads;
            ASSERT_EQ(stem.FindBareGraceNote(locator.graceNotes, classifier, params), c.found);
            if (c.found == 0)
                continue;
            const CRect e = locator.graceNotes.GetAt(0)->rect;
            const int across = std::max(0, std::min<int>(e.right, small.right) - std::max<int>(e.left, small.left));
            const int down = std::max(0, std::min<int>(e.bottom, small.bottom) - std::max<int>(e.top, small.top));
            EXPECT_GE(2 * across * down, small.Width() * small.Height());
        }
    });
}

// The cut's rows from .. to redrawn left of the stem's column: their ink
// from that column on stays, runs is drawn before it.
void RedrawLeftOfStem(PageCut& cut, int from, int to, const std::string& runs, int stemColumn)
{
    for (int y = from; y < to; ++y) {
        std::istringstream row(cut.rows[static_cast<std::size_t>(y)]);
        std::string run, kept = runs;
        while (std::getline(row, run, ',')) {
            const std::size_t plus = run.find('+');
            if (plus == std::string::npos)
                continue;
            const int x = std::stoi(run.substr(0, plus));
            const int end = x + std::stoi(run.substr(plus + 1));
            if (end > stemColumn)
                kept += (kept.empty() ? "" : ",") + std::to_string(std::max(x, stemColumn)) + "+"
                        + std::to_string(end - std::max(x, stemColumn));
        }
        cut.rows[static_cast<std::size_t>(y)] = kept.empty() ? "-" : kept;
    }
}

// A bare stem's rows left of its column redrawn per case, and whether the
// bare-stem search then finds a grace note on the cut.
struct BareHeadCase {
    const char* name;
    int from, to;   // rows redrawn left of the stem
    const char* runs;
    int found;
};

void ExpectBareHeadCases(const char* cutName, const std::vector<BareHeadCase>& cases, const CRect& stem,
                         int pageHeadWidth)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-bare-head-cut.txt");
    const PageCut* cut = NamedCut(cuts, cutName);
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    for (const BareHeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageCut drawn = *cut;
        RedrawLeftOfStem(drawn, c.from, c.to, c.runs, 60);
        CutSearch search(drawn);
        ASSERT_TRUE(search.ready);
        EXPECT_EQ(search.FindBare(classifier, stem, pageHeadWidth), c.found);
    }
}

// The cut s00077-p1-barenatural holds a slashed grace note (head columns
// 45 .. 62, rows 142 .. 156, S 20) standing over the natural of the chord
// after it: no chord's search reaches it, and its stem (columns 60 .. 62)
// is left bare. The cuts placed by the stem leave out the left of its head;
// cut from the head's own left edge it is a grace note. The same stem under
// a head widened to an ordinary one's width gets no such cut and is none.
TEST(GraceNoteTest, ABareStemsNarrowRoundHeadIsAlsoCutFromItsOwnLeftEdge)
{
    ExpectBareHeadCases("s00077-p1-barenatural",
                        {{"grace head", 0, 0, "", 1}, {"ordinary head's width", 144, 157, "38+22", 0}},
                        CRect(60, 96, 63, 153), 25);
}

// The cut s00077-p2-worngrace is a slashed grace note (head columns 44 ..
// 63, rows 144 .. 160, S 20) of a page worn thicker, its stem (columns
// 60 .. 62) left bare. Thickened, its flag and slash no longer look like a
// grace note's to the classifier, and its head measures 17 x 15 pixels
// beside the stem, wider than 0.8 spacings; round and narrower than an
// ordinary head at the stem's foot, it is a grace note all the same. The
// same stem under a head as wide as an ordinary one, or under a tall bowl
// as a flat's stroke has, is none.
TEST(GraceNoteTest, ABareStemsRoundHeadOnAWornPageIsAGraceNoteWhateverTheClassifierAnswers)
{
    ExpectBareHeadCases("s00077-p2-worngrace",
                        {{"worn grace head", 0, 0, "", 1}, {"ordinary head's width", 144, 161, "34+26", 0},
                         {"tall bowl", 144, 172, "46+14", 0}},
                        CRect(60, 96, 63, 155), 26);
}

// The cut s00002-p1-longgrace holds a grace note whose stem is 3.3
// spacings long, too long for the chord's search (the cut says none is
// found there). Its own stem, carrying the small head, is a grace note
// still; the same stem under a head as wide as the narrowest ordinary one
// (0.95 spacings, yet narrower than the page's head width less an eighth),
// or a pixel narrower, which a head's measure may be off by, is an
// ordinary note's.
TEST(GraceNoteTest, ALongStemIsAGraceNotesOnlyUnderAHeadNarrowerThanAnyOrdinaryOne)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "s00002-p1-longgrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    struct Case {
        const char* name;
        int headLeft;
        int found;
    };
    for (const Case& c : {Case{"grace head", 33, 1}, Case{"ordinary head's width", 29, 0},
                          Case{"a head a pixel short of the narrowest ordinary one", 30, 0}}) {
        SCOPED_TRACE(c.name);
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        const CRect head(c.headLeft, 161, 49, 181);
        ASSERT_EQ(search.FindOwn(classifier, CRect(49, 103, 52, 181), 131, head), c.found);
        if (c.found == 0)
            continue;
        // The entry covers the whole of the stem's own head, though the head
        // reaches further left of the stem than half the page's head width.
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        EXPECT_TRUE(e.left <= head.left && e.top <= head.top && e.right >= head.right && e.bottom >= head.bottom)
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
}

// The cut s00056-p1-middlegrace holds a slashed grace note hung in the
// space under a ledger line below the stave (lines at rows 56 .. 141,
// S 21), its stem drawn up to the middle line (row 98) as an ordinary
// note's is: 4.4 spacings from its top to the head's foot. Only a head
// narrower than an ordinary one makes such a stem a grace note's, and only
// a stem ending at the middle line may be as long as that.
TEST(GraceNoteTest, AGraceStemOfALedgerHeadDrawnToTheMiddleLineIsTakenUnderANarrowHead)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-middle-line-cut.txt");
    const PageCut* cut = NamedCut(cuts, "s00056-p1-middlegrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    constexpr int kPageHeadWidth = 24;
    const CRect stem(32, 96, 36, 189);
    struct Case {
        const char* name;
        int headLeft;
        int stemTop;   // ink added above the drawn stem's top, up to this row
        int found;
    };
    for (const Case& c : {Case{"grace head", 16, 96, 1}, Case{"a head as wide as an ordinary one", 10, 96, 0},
                          Case{"the stem drawn on past the middle line", 16, 80, 0}}) {
        SCOPED_TRACE(c.name);
        PageCut drawn = *cut;
        for (int y = c.stemTop; y < 96; ++y) {
            std::string& row = drawn.rows[static_cast<std::size_t>(y)];
            row = row == "-" ? "32+3" : row + ",32+3";
        }
        CutSearch search(drawn);
        ASSERT_TRUE(search.ready);
        const CRect head(c.headLeft, 174, 32, 194);
        const CRect own(stem.left, c.stemTop, stem.right, stem.bottom);
        ASSERT_EQ(search.FindOwn(classifier, own, 124, head, kPageHeadWidth), c.found);
        if (c.found == 0)
            continue;
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        EXPECT_TRUE(e.left <= head.left && e.top <= head.top && e.right >= head.right && e.bottom >= head.bottom)
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
}

// The cut s00018-p1-sharp-over-beamed-head holds a beamed note (stem down
// at its left, columns 49 .. 51) with the next chord's sharp standing on
// its head's upper right. The stem search took the sharp's stroke for a
// stem, with a small head box over the note's head: stroke and head look
// like a grace note. The head is the beamed note's, so no grace note stands
// there; a stem without beam lines holding that head leaves the question to
// the classifier, which sees a grace note in that ink.
TEST(GraceNoteTest, AStrokeOverABeamedNotesHeadIsNoGraceStem)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-sharp-over-beamed-head-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    constexpr int kPageHeadWidth = 25;
    const CRect stroke(66, 32, 71, 112), small(49, 93, 66, 112);
    for (const int beamLines : {1, 0}) {
        SCOPED_TRACE(beamLines);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        CLocPage& locator = search.page.Locator();
        CLocStem beamed(&locator);
        beamed.rect = beamed.bounds = CRect(49, 104, 52, 182);
        beamed.notes[0].Init(127, CRect(52, 93, 76, 113), 1);
        beamed.noteCount = 1;
        beamed.endLines[1].leftCount = beamLines;
        locator.GetStave(0)->InsertStem(0, beamed);
        EXPECT_EQ(search.FindOwn(classifier, stroke, 127, small, kPageHeadWidth), beamLines > 0 ? 0 : 1);
    }
}

// The cut w00007-p4-beamed-short-stem holds a triplet's middle note (stem
// at columns 83 .. 85, rows 34 .. 97) whose stem, between the beam and a
// head as wide as an ordinary one, is only 2.3 spacings long: as short as a
// grace stem, and the classifier sees a grace note in the ink before the
// next chord. Its beam says it is an ordinary note.
TEST(GraceNoteTest, ABeamedStemWithAnOrdinaryHeadIsNoGraceNote)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-beamed-short-stem-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    constexpr int kPageHeadWidth = 31;
    const CRect stem(83, 34, 86, 98), head(57, 83, 83, 106);
    for (const int beamLines : {1, 0}) {
        SCOPED_TRACE(beamLines);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        EXPECT_EQ(search.FindOwn(classifier, stem, 136, head, kPageHeadWidth, beamLines), beamLines > 0 ? 0 : 1);
    }
}

// The cut s00040-p3-stacked-heads holds a chord (stem down at its left,
// columns 130 .. 132) whose heads on adjacent steps stack up into a column
// of ink as tall as a grace stem, left of the next chord's natural. Its
// heads located, that column is the chord's, beamed or not; with no heads
// located there, the classifier sees a grace note in the ink.
TEST(GraceNoteTest, AStackOfAChordsHeadsIsNoGraceStem)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-stacked-heads-cut.txt");
    ASSERT_EQ(cuts.size(), 1u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    for (const bool located : {true, false}) {
        SCOPED_TRACE(located);
        CutSearch search(cuts[0]);
        ASSERT_TRUE(search.ready);
        CLocPage& locator = search.page.Locator();
        if (located) {
            CLocStem chord(&locator);
            chord.rect = chord.bounds = CRect(130, 109, 133, 303);
            for (const CRect& head : {CRect(132, 101, 159, 121), CRect(132, 122, 159, 141), CRect(132, 174, 158, 193)})
                chord.notes[static_cast<std::size_t>(chord.noteCount++)].Init(131, head, 1);
            locator.GetStave(0)->InsertStem(0, chord);
        }
        EXPECT_EQ(search.Find(classifier), located ? 0 : 1);
    }
}

// The cut s00011-p1-flagtail holds a grace note whose flag ends in an
// upright tail right of its stem, as short as a grace stem. The stem search
// took the tail for the stem and fitted an ordinary head box (columns
// 81 .. 104) over the grace head and its real stem (columns 95 .. 97); no
// chord's search reaches the grace note. The tail's record is a grace note
// when its box holds that stem; not when the box stops short of it, nor when
// the record is as tall as an ordinary stem.
TEST(GraceNoteTest, AGraceStemInsideTheOrdinaryHeadBoxOfItsFlagsTailIsAGraceNote)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "s00011-p1-flagtail");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    const CRect tail(105, 39, 110, 76);
    const CRect box(81, 63, 105, 84);
    struct Case {
        const char* name;
        CRect stem;
        CRect head;
        int found;
    };
    for (const Case& c : {Case{"the tail and the box over the grace head", tail, box, 1},
                          Case{"a box stopping short of the grace stem", tail, CRect(70, 63, 94, 84), 0},
                          Case{"a record as tall as an ordinary stem", CRect(105, 10, 110, 76), box, 0}}) {
        SCOPED_TRACE(c.name);
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        ASSERT_EQ(search.FindOwn(classifier, c.stem, 133, c.head), c.found);
        if (c.found == 0)
            continue;
        // The entry stands at the grace stem and covers most of the box, so
        // that the tail's record gives its head up.
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        EXPECT_LE(e.left, 95);
        EXPECT_GE(e.right, 97);
        const int across = std::max(0, std::min<int>(e.right, box.right) - std::max<int>(e.left, box.left));
        const int down = std::max(0, std::min<int>(e.bottom, box.bottom) - std::max<int>(e.top, box.top));
        EXPECT_GE(2 * across * down, box.Width() * box.Height())
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
}

// The cut s00005-p1-gracetop holds a grace note above the stave, its stem
// 2.6 spacings long, with another voice's head low in the stave under it.
// Cut down to the stave's last line the area holds that head too, and the
// classifier sees no grace note there; cut to the stem's rows and the
// stave's first line it does.
TEST(GraceNoteTest, AGraceNoteAboveTheStaveIsReadWithoutTheInkBelowIt)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "s00005-p1-gracetop");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    CutSearch search(*cut);
    ASSERT_TRUE(search.ready);
    EXPECT_EQ(search.FindOwn(classifier, CRect(84, 58, 87, 117), 139, CRect(67, 98, 84, 117)), 1);
}

// The cut s00008-p1-thickgrace holds a grace note of a thickened scan at
// its own stem (columns 60 .. 62, its record down to the head's foot), its
// head (columns 44 .. 59) reaching further left than half the page's head
// width, so the cuts placed by the stem hold only its right part; the
// classifier sees no grace note in them. Cut from the head's own left edge
// it does.
TEST(GraceNoteTest, AGraceHeadReachingFarLeftOfItsStemIsClassifiedWhole)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "s00008-p1-thickgrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    CutSearch search(*cut);
    ASSERT_TRUE(search.ready);
    const CRect head(44, 124, 60, 143);
    ASSERT_EQ(search.FindOwn(classifier, CRect(60, 69, 63, 143), 131, head), 1);
    const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
    EXPECT_TRUE(e.left <= head.left && e.top <= head.top && e.right >= head.right && e.bottom >= head.bottom)
        << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
}

// The cuts s00004-p1-ledgergrace and s00010-p1-ledgergrace hold slashed
// grace notes below the stave on ledger lines, their stems (the records
// down to the heads' feet) drawn up into the stave and ending short of its
// middle line: 5.2 spacings long under a head narrower than 0.95 spacings
// by more than a pixel, and 3.7 spacings under a head only narrower than
// 0.92 spacings. Each is a grace note at its own stem. The first stem drawn
// on to the middle line (row 68), as an ordinary stem of a head there is
// and as some fonts draw a grace stem too, is still taken under its head,
// plainly narrower than an ordinary one.
TEST(GraceNoteTest, AGraceStemOfALedgerHeadReachingIntoTheStaveIsTaken)
{
    struct Case {
        const char* name;
        CRect stem;
        CRect head;
    };
    const std::vector<PageCut> cuts = ReadPageCuts();
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    for (const Case& c : {Case{"s00004-p1-ledgergrace", CRect(19, 77, 22, 196), CRect(1, 176, 19, 196)},
                          Case{"s00010-p1-ledgergrace", CRect(27, 67, 30, 155), CRect(8, 135, 27, 155)}}) {
        SCOPED_TRACE(c.name);
        const PageCut* cut = NamedCut(cuts, c.name);
        ASSERT_NE(cut, nullptr);
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        ASSERT_EQ(search.FindOwn(classifier, c.stem, 124, c.head), 1);
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        EXPECT_TRUE(e.left <= c.head.left && e.top <= c.head.top && e.right >= c.head.right
                    && e.bottom >= c.head.bottom)
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
    const PageCut* cut = NamedCut(cuts, "s00004-p1-ledgergrace");
    ASSERT_NE(cut, nullptr);
    PageCut toMiddle = *cut;
    for (int y = 68; y < 77; ++y)
        if (std::string& row = toMiddle.rows[static_cast<std::size_t>(y)]; row == "-")
            row = "19+4";
    CutSearch search(toMiddle);
    ASSERT_TRUE(search.ready);
    EXPECT_EQ(search.FindOwn(classifier, CRect(19, 68, 22, 196), 124, CRect(1, 176, 19, 196)), 1);
}

// The cut t00007-p1-ledgergrace holds a slashed grace note hanging under
// the second ledger line below the stave, its stem drawn up into the stave
// to end short of the middle line (row 109): 4.6 spacings long. The ledger
// line along the head's top widened its box to the page's head width less
// an eighth (23 pixels), though its ink is narrower. It is a grace note at
// its own stem; the same stem drawn on to the middle line is not.
TEST(GraceNoteTest, AGraceStemOfALedgerHeadInAnOrdinaryHeadsBoxIsTaken)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "t00007-p1-ledgergrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    constexpr int kPageHeadWidth = 23;
    const CRect stem(74, 109, 76, 207);
    const CRect head(53, 195, 74, 215);
    {
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        ASSERT_EQ(search.FindOwn(classifier, stem, 124, head, kPageHeadWidth), 1);
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        const int across = std::max(0, std::min<int>(e.right, head.right) - std::max<int>(e.left, head.left));
        const int down = std::max(0, std::min<int>(e.bottom, head.bottom) - std::max<int>(e.top, head.top));
        EXPECT_GE(2 * across * down, head.Width() * head.Height())
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
    PageCut toMiddle = *cut;
    for (int y = 111; y < 117; ++y) {
        std::string& row = toMiddle.rows[static_cast<std::size_t>(y)];
        row = row == "-" ? "74+2" : row + ",74+2";
    }
    CutSearch search(toMiddle);
    ASSERT_TRUE(search.ready);
    EXPECT_EQ(search.FindOwn(classifier, stem, 124, head, kPageHeadWidth), 0);
}

// A chord's search may find a grace note's stem first, its entry ending at
// the stave's bottom line, above a grace head hung under ledger lines: such
// an entry leaves the head to the ordinary note the stem search made of it.
// The stem's own search then takes its head into that entry. An entry that
// covers half the head or more keeps its own.
TEST(GraceNoteTest, AGraceNoteFoundAboveItsLedgerHeadTakesTheHeadAtItsOwnStem)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "t00007-p1-ledgergrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    constexpr int kPageHeadWidth = 23;
    const CRect stem(74, 109, 76, 207);
    const CRect head(53, 195, 74, 215);
    // The chord's entry may end above the head or reach a few rows into
    // its corner: either way it holds less than half the head, which would
    // stay with the ordinary stem and be read twice.
    for (const int entryHeight : {44, 94}) {
        SCOPED_TRACE(entryHeight);
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        CLocMgrGraceNotes& graces = search.page.Locator().graceNotes;
        ASSERT_NE(graces.AddUnlessOverlapping(0, TXYWHRect{63, 109, 23, entryHeight}), nullptr);
        ASSERT_EQ(search.FindOwn(classifier, stem, 124, head, kPageHeadWidth), 1);
        ASSERT_EQ(graces.GetCount(), 1);
        const CRect e = graces.GetAt(0)->rect;
        EXPECT_TRUE(e.left <= head.left && e.top <= 109 && e.right >= 86 && e.bottom >= head.bottom)
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
        EXPECT_EQ(static_cast<CLocMgrGraceNotes::TGraceData*>(graces.GetAt(0))->stems.size(), 1u);
    }
    CutSearch search(*cut);
    ASSERT_TRUE(search.ready);
    CLocMgrGraceNotes& graces = search.page.Locator().graceNotes;
    ASSERT_NE(graces.AddUnlessOverlapping(0, TXYWHRect{53, 109, 33, 107}), nullptr);
    EXPECT_EQ(search.FindOwn(classifier, stem, 124, head, kPageHeadWidth), 0);
    ASSERT_EQ(graces.GetCount(), 1);
    EXPECT_EQ(graces.GetAt(0)->rect, CRect(53, 109, 86, 216));
    EXPECT_TRUE(static_cast<CLocMgrGraceNotes::TGraceData*>(graces.GetAt(0))->stems.empty());
}

// A grace head hung under ledger lines too small for the head search leaves
// its stem bare, drawn on towards the stave longer than a grace stem on it.
// The bare stem, ended where it joins its head, is a grace note; a chord's
// entry found above the head, ending in the chord's rows, takes the head.
// A stroke of that length off the stave is not.
TEST(GraceNoteTest, ABareStemOfALedgerHeadIsAGraceNoteThatTakesItsHead)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    struct Case {
        const char* name;
        CRect stem, head;
        int pageHeadWidth;
        int ledgerRow;   // the first of the two rows of the ledger line nearest the stave
    };
    for (const Case& c : {Case{"s00004-p1-ledgergrace", CRect(19, 77, 22, 186), CRect(1, 176, 19, 196), 26, 132},
                          Case{"s00010-p1-ledgergrace", CRect(27, 67, 30, 145), CRect(8, 135, 27, 155), 26, 122},
                          Case{"t00007-p1-ledgergrace", CRect(74, 109, 76, 205), CRect(53, 195, 74, 215), 23, 173}}) {
        SCOPED_TRACE(c.name);
        const PageCut* cut = NamedCut(cuts, c.name);
        ASSERT_NE(cut, nullptr);
        for (const bool chordEntry : {false, true}) {
            SCOPED_TRACE(chordEntry);
            CutSearch search(*cut);
            ASSERT_TRUE(search.ready);
            CLocMgrGraceNotes& graces = search.page.Locator().graceNotes;
            if (chordEntry)
                ASSERT_NE(graces.AddUnlessOverlapping(
                              0, TXYWHRect{c.stem.left - 10, c.stem.top, 23, c.head.top - c.stem.top - 4}),
                          nullptr);
            ASSERT_EQ(search.FindBare(classifier, c.stem, c.pageHeadWidth), 1);
            ASSERT_EQ(graces.GetCount(), 1);
            // The entry covers half the head or more, so the head is the
            // grace note's and not left to an ordinary stem.
            const CRect e = graces.GetAt(0)->rect;
            const int across = std::max(0, std::min<int>(e.right, c.head.right) - std::max<int>(e.left, c.head.left));
            const int down = std::max(0, std::min<int>(e.bottom, c.head.bottom) - std::max<int>(e.top, c.head.top));
            EXPECT_GE(2 * across * down, c.head.Width() * c.head.Height())
                << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
            EXPECT_EQ(static_cast<CLocMgrGraceNotes::TGraceData*>(graces.GetAt(0))->stems.size(), 1u);
        }
        // The same ink taken for a stroke starting below the stave, as a
        // letter's under it, is no ledger grace stem.
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        const int below = static_cast<int>(cut->lines[4]) + 4;
        EXPECT_EQ(search.FindBare(classifier, CRect(c.stem.left, below, c.stem.right, c.stem.bottom), c.pageHeadWidth),
                  0);
        // Nor is it with no ledger line between its head and the stave, as
        // a letter of a title or a lyric has none: the line nearest the
        // stave is taken away, all but the stem's ink across it.
        PageCut unlined = *cut;
        for (int y = c.ledgerRow; y < c.ledgerRow + 2; ++y) {
            std::string& row = unlined.rows[static_cast<std::size_t>(y)];
            std::istringstream runs(row);
            std::string run, kept;
            while (std::getline(runs, run, ',')) {
                const std::size_t plus = run.find('+');
                if (plus != std::string::npos && std::stoi(run.substr(plus + 1)) > 8)
                    run = std::to_string(c.stem.left) + "+" + std::to_string(c.stem.Width());
                kept += (kept.empty() ? "" : ",") + run;
            }
            row = kept;
        }
        CutSearch bare(unlined);
        ASSERT_TRUE(bare.ready);
        EXPECT_EQ(bare.FindBare(classifier, c.stem, c.pageHeadWidth), 0);
    }
}

// The cut s00005-p1-worngrace holds a grace note of a worn page, its head
// 16 pixels wide (0.8 spacings), its flag and slash thickened: on the page
// the grace-note classifier saw no grace note in any of its cuts, and here
// only one of them sees it. The stem search located its stem with the small
// head: that is a grace note however unsure the classifier is, as it is
// with no flag or slash left at all.
TEST(GraceNoteTest, ATinyHeadOnAGraceStemIsAGraceNoteWhateverTheClassifierAnswers)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const PageCut* cut = NamedCut(cuts, "s00005-p1-worngrace");
    ASSERT_NE(cut, nullptr);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    const CRect stem(73, 25, 76, 84);
    const CRect head(57, 65, 73, 84);
    // The flag and the slash: the ink right of the stem above the head, up
    // to the chord symbol over the next chord (from column 96).
    PageCut bare = *cut;
    for (int y = 0; y < head.top; ++y) {
        std::string& row = bare.rows[static_cast<std::size_t>(y)];
        std::istringstream runs(row);
        std::string run, kept;
        while (std::getline(runs, run, ',')) {
            const std::size_t plus = run.find('+');
            if (plus == std::string::npos)
                continue;
            const int x = std::stoi(run.substr(0, plus));
            const int end = x + std::stoi(run.substr(plus + 1));
            const int last = x < stem.right ? std::min<int>(end, stem.right) : x >= 96 ? end : x;
            if (last > x)
                kept += (kept.empty() ? "" : ",") + std::to_string(x) + "+" + std::to_string(last - x);
        }
        row = kept.empty() ? "-" : kept;
    }
    const PageCut* worn = cut;
    for (const PageCut* page : {worn, static_cast<const PageCut*>(&bare)}) {
        SCOPED_TRACE(page == worn ? "worn" : "bare");
        CutSearch search(*page);
        ASSERT_TRUE(search.ready);
        ASSERT_EQ(search.FindOwn(classifier, stem, 124, head), 1);
        const CRect e = search.page.Locator().graceNotes.GetAt(0)->rect;
        EXPECT_TRUE(e.left <= head.left && e.top <= head.top && e.right >= head.right && e.bottom >= head.bottom)
            << e.left << "," << e.top << " .. " << e.right << "," << e.bottom;
    }
}

// A clef or a key signature changing just left of a chord has the short
// upright strokes of a grace stem; where one was found the strokes are its.
TEST(GraceNoteTest, NoGraceNoteIsFoundInAClefOrAKeySignature)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    const auto cut = std::find_if(cuts.begin(), cuts.end(), [](const PageCut& c) { return c.grace == 1; });
    ASSERT_NE(cut, cuts.end());
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    const TShortRect before{0, 0, static_cast<std::int16_t>(cut->left), static_cast<std::int16_t>(cut->height)};
    for (const bool clef : {true, false}) {
        SCOPED_TRACE(clef ? "clef" : "key signature");
        CutSearch search(*cut);
        ASSERT_TRUE(search.ready);
        if (clef)
            search.page.Locator().clefs.Add(0, CRect(before.left, before.top, before.right, before.bottom),
                                            kClefInMeasure + kClefTreble);
        else
            search.page.Locator().keySigns.AddLocated(0, 0, 1, &before);
        EXPECT_EQ(search.Find(classifier), 0);
        EXPECT_EQ(search.page.Locator().graceNotes.GetCount(), 0);
    }
}

// Strokes as tall as a grace stem just left of a chord that end in no
// small head (crops of fresh pages): an arpeggio's thick wavy line beside a
// chord whose stem reaches up to a beam, which brings the ink in, and the
// stem and flag of an ordinary sixteenth, whose head is as wide as any.
TEST(GraceNoteTest, AStrokeWithoutASmallHeadAtItsFootIsNoGraceNote)
{
    const std::vector<PageCut> cuts =
        ReadPageCuts(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-false-stem-cuts.txt");
    ASSERT_EQ(cuts.size(), 2u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    for (const PageCut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        CutSearch search(cut);
        ASSERT_TRUE(search.ready);
        EXPECT_EQ(search.Find(classifier), 0);
        EXPECT_EQ(search.page.Locator().graceNotes.GetCount(), 0);
    }
}

// Two head searches frame one chord a pixel or two apart; whether a grace
// note stands left of it must not change with that.
TEST(GraceNoteTest, ChordEdgesMovedByAPixelOrTwoGiveTheSameAnswer)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    ASSERT_FALSE(cuts.empty());
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    struct Shift {
        int left, top, bottom;
    };
    for (const PageCut& cut : cuts) {
        for (const Shift& d : {Shift{-2, 0, 0}, Shift{-1, 0, 0}, Shift{1, 0, 0}, Shift{2, 0, 0}, Shift{0, -1, 0},
                               Shift{0, 1, 0}, Shift{0, 0, -1}, Shift{0, 0, 1}}) {
            SCOPED_TRACE(cut.name + " moved by " + std::to_string(d.left) + ", " + std::to_string(d.top) + ", "
                         + std::to_string(d.bottom));
            CutSearch search(cut);
            ASSERT_TRUE(search.ready);
            search.stem.bounds.left += d.left;
            search.stem.bounds.top += d.top;
            search.stem.bounds.bottom += d.bottom;
            EXPECT_EQ(search.Find(classifier), cut.grace);
        }
    }
}

} // namespace
} // namespace jx
