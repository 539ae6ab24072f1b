#include "LocatorPageFixture.h"
#include "Locator/MeasureZones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jx {
namespace {

// A stave (S 20, line weight 15) with strokes drawn on it, scanned as one
// measure whose stave zone covers the whole page.
struct ScannerPage : LocatorPage {
    std::vector<std::int16_t> profile = std::vector<std::int16_t>(2000);
    std::vector<std::int16_t> scratch = std::vector<std::int16_t>(2000);

    ScannerPage() : LocatorPage(400, 320) {}
    TStaveInfo& Stave(int left, int right, int top)
    {
        TStaveInfo& stave = AddStave(left, right, top);
        stave.lineInk = 15;
        return stave;
    }
    void Scan(CStrokeScanner& scanner, int i, int limit)
    {
        TStaveNeighbours staves;
        staves.cur = &staves_(i);
        staves.prev = i > 0 ? &staves_(i - 1) : nullptr;
        staves.next = i + 1 < this->staves->count ? &staves_(i + 1) : nullptr;
        TMeasureLists lists;
        lists.profile = profile.data();
        lists.scratch = scratch.data();
        TMeasureZones zones;
        zones.stave = {10, 0, static_cast<std::int16_t>(page.width - 10), static_cast<std::int16_t>(page.height)};
        scanner.SetStave(i);
        scanner.SetKeepOut(&Locator().guitar, &Locator().clefs);
        scanner.Scan(staves, lists, zones, limit);
    }
    TStaveInfo& staves_(int i) { return staves->staves[static_cast<std::size_t>(i)]; }
    static std::vector<std::array<int, 4>> Strokes(const CStrokeScanner& scanner)
    {
        std::vector<std::array<int, 4>> out;
        for (int k = 0; k < scanner.Count(); ++k)
            out.push_back({scanner.At(k).left, scanner.At(k).top, scanner.At(k).right, scanner.At(k).bottom});
        return out;
    }
};

// The pieces of a drawn stem, each filled as left, top, right, bottom.
struct StemPiece {
    int left, top, right, bottom;
};

// The strokes the first scanner finds in the pieces drawn on a stave (rows
// 100 to 180); none when the page cannot be set up.
std::vector<std::array<int, 4>> ScannedStrokes(const std::vector<StemPiece>& pieces)
{
    ScannerPage page;
    page.Stave(20, 380, 100);
    for (const StemPiece& p : pieces)
        page.Fill(p.left, p.top, p.right, p.bottom);
    if (!page.Begin()) {
        ADD_FAILURE() << "the page is not set up";
        return {};
    }
    CStrokeScanner& a = page.Locator().strokeScannerA;
    page.Scan(a, 0, -1);
    return ScannerPage::Strokes(a);
}

TEST(StrokeScannerTest, WidthLimitsComeFromTheLineWeight)
{
    ScannerPage page;
    page.Stave(20, 380, 100);
    for (int k = 0; k < 4; ++k)
        page.Fill(100 + 60 * k, 60, 100 + 60 * k + 5 + k, 170);   // widths 5, 6, 7, 8
    ASSERT_TRUE(page.Begin());
    CStrokeScanner& a = page.Locator().strokeScannerA;
    CStrokeScanner& b = page.Locator().strokeScannerB;
    page.Scan(a, 0, -1);
    page.Scan(b, 0, CStrokeScanner::WidthLimit(15) + 2);
    EXPECT_EQ(a.MaxWidth(), 6);
    EXPECT_EQ(b.MaxWidth(), 8);
    EXPECT_EQ(a.MaxGap(), 6);
    EXPECT_EQ(a.MinRise(), 8);
    EXPECT_EQ(ScannerPage::Strokes(a), (std::vector<std::array<int, 4>>{{100, 60, 105, 170}}));
    EXPECT_EQ(ScannerPage::Strokes(b),
              (std::vector<std::array<int, 4>>{{220, 60, 227, 170}, {160, 60, 166, 170}, {100, 60, 105, 170}}));
}

TEST(StrokeScannerTest, AOneColumnStrokeWithInkOnBothSidesIsNoStem)
{
    // A slur standing steeply past a head's edge leaves one column of ink
    // from its top to its foot, the head's ink left of it below and the
    // slur's own right of it from above into the head's rows. On a stave
    // whose stems are two columns wide that is no stem; a stem worn to one
    // column keeps one side clean, a stem on a turned scan moving a column
    // sideways has ink on its two sides in different rows, and on a
    // smaller stave one column is a stem's own width.
    struct Case {
        const char* name;
        int spacing, rightBottom;
        bool head;
        int count;
    };
    for (const Case& c : {Case{"a slur past a head", 20, 150, true, 0}, Case{"a worn stem", 20, 150, false, 1},
                          Case{"a turned stem", 20, 120, true, 1},
                          Case{"a slur past a head on a small stave", 15, 150, true, 1}}) {
        SCOPED_TRACE(c.name);
        ScannerPage page;
        page.Stave(20, 380, 100).spacing = c.spacing;
        page.Fill(100, 60, 101, 170);
        page.Fill(101, 60, 102, c.rightBottom);
        if (c.head)
            page.Fill(80, 120, 100, 170);
        ASSERT_TRUE(page.Begin());
        CStrokeScanner& a = page.Locator().strokeScannerA;
        page.Scan(a, 0, -1);
        ASSERT_EQ(a.Count(), c.count);
        if (c.count == 1) {
            EXPECT_EQ(a.At(0).left, 100);
            EXPECT_EQ(a.At(0).right, 101);
        }
    }
}

// A steep slur past a head, one column of ink with the slur's ink right of
// it above and the head's left of it below, the two overlapping in the
// middle rows: crossing the stave's lines, it inks both sides in their rows.
// Lines printed thick (five rows, as on a worn page) draw the two sides'
// mean rows together under a fifth of the stroke's height; measured off the
// lines, the lean is as plain as with thin lines.
TEST(StrokeScannerTest, ASlurCrossingThickLinesStillLeans)
{
    for (const int thickness : {3, 5}) {
        SCOPED_TRACE(thickness);
        ScannerPage page;
        TStaveInfo& stave = page.Stave(20, 380, 100);
        stave.lineInk = 5 * thickness;
        for (int i = 0; i < 5; ++i) {
            page.Fill(20, 100 + 20 * i, 380, 100 + 20 * i + thickness);
            for (TStaveLines& column : stave.columns)
                column.y[static_cast<std::size_t>(i)] = 100 + 20 * i + thickness / 2;
        }
        page.Fill(100, 100, 101, 160);   // the column
        page.Fill(101, 108, 102, 140);   // the slur right of it, above
        page.Fill(80, 125, 100, 160);    // the head left of it, below
        ASSERT_TRUE(page.Begin());
        CStrokeScanner& a = page.Locator().strokeScannerA;
        page.Scan(a, 0, -1);
        EXPECT_EQ(ScannerPage::Strokes(a), (std::vector<std::array<int, 4>>{}));
    }
}

TEST(StrokeScannerTest, ShortGapsAreBridgedAndShortPiecesDropped)
{
    ScannerPage page;
    page.Stave(20, 380, 100);
    page.Fill(100, 60, 103, 125);   // a 5-row gap: one stroke
    page.Fill(100, 130, 103, 172);
    page.Fill(200, 60, 203, 150);   // a 7-row gap: the lower piece is too short
    page.Fill(200, 157, 203, 170);
    ASSERT_TRUE(page.Begin());
    CStrokeScanner& a = page.Locator().strokeScannerA;
    page.Scan(a, 0, -1);
    EXPECT_EQ(ScannerPage::Strokes(a), (std::vector<std::array<int, 4>>{{200, 60, 203, 150}, {100, 60, 103, 172}}));
}

TEST(StrokeScannerTest, ClefEntriesRefuseOrCutStrokes)
{
    ScannerPage page;
    page.Stave(20, 380, 100);
    page.Fill(100, 110, 103, 170);   // inside the clef entry
    page.Fill(200, 90, 203, 172);    // leaves the entry below: cut, still long
    page.Fill(300, 90, 303, 160);    // runs into the line at 160; cut to 18 rows: dropped
    ASSERT_TRUE(page.Begin());
    page.Locator().clefs.Add(0, CRect(90, 80, 110, 172), 1);
    page.Locator().clefs.Add(0, CRect(190, 80, 210, 140), 1);
    page.Locator().clefs.Add(0, CRect(290, 80, 310, 145), 1);
    CStrokeScanner& a = page.Locator().strokeScannerA;
    page.Scan(a, 0, -1);
    EXPECT_EQ(ScannerPage::Strokes(a), (std::vector<std::array<int, 4>>{{200, 140, 203, 172}}));
}

TEST(StrokeScannerTest, AStrokeMidwayBetweenTwoStavesBelongsToBoth)
{
    ScannerPage page;
    page.Stave(20, 380, 20);    // lines at rows 21 .. 101
    page.Stave(20, 380, 200);   // lines at rows 201 .. 281
    page.Fill(150, 121, 153, 181);
    ASSERT_TRUE(page.Begin());
    CStrokeScanner& a = page.Locator().strokeScannerA;
    for (int i = 0; i < 2; ++i) {
        page.Scan(a, i, -1);
        EXPECT_EQ(ScannerPage::Strokes(a), (std::vector<std::array<int, 4>>{{150, 121, 153, 181}})) << "stave " << i;
    }
}

TEST(StrokeScannerTest, OverlappingStrokesWidenOrJoin)
{
    LocatorPage page(100, 100);
    CStrokeScanner scanner(&page.Locator());
    scanner.AddStroke({100, 50, 103, 100});
    scanner.AddStroke({60, 50, 63, 100});
    scanner.AddStroke({98, 52, 102, 98});   // within a fifth: widens the first
    ASSERT_EQ(scanner.Count(), 2);
    EXPECT_EQ(scanner.At(0).left, 98);
    EXPECT_EQ(scanner.At(0).right, 103);
    EXPECT_EQ(scanner.At(1).left, 60);
    scanner.AddStroke({60, 90, 63, 180});   // the same columns further down
    ASSERT_EQ(scanner.Count(), 2);
    EXPECT_EQ(scanner.At(1).top, 50);
    EXPECT_EQ(scanner.At(1).bottom, 180);
    scanner.AddStroke({62, 100, 63, 120});   // inside it, too narrow to join
    ASSERT_EQ(scanner.Count(), 3);
    scanner.RemoveNested();
    ASSERT_EQ(scanner.Count(), 2);
    EXPECT_EQ(scanner.At(1).left, 60);
}

TEST(StrokeScannerTest, APieceOfAJoggedStemGoesThoughItStartsARowHigher)
{
    // A stem followed through its jogs spans columns 60 to 63 from row 51;
    // a piece of its right column alone starts at row 50. Within its
    // columns and, but for a bridged gap, its rows, the piece goes; one
    // starting further up than a bridged gap is a stroke of its own.
    struct Case {
        const char* name;
        std::int16_t top;
        int count;
    };
    for (const Case& c : {Case{"a row higher", 50, 1}, Case{"seven rows higher", 44, 2}}) {
        SCOPED_TRACE(c.name);
        ScannerPage page;
        page.Stave(20, 380, 100);
        ASSERT_TRUE(page.Begin());
        CStrokeScanner& a = page.Locator().strokeScannerA;
        page.Scan(a, 0, -1);   // the stave's own gap: 6 rows
        ASSERT_EQ(a.Count(), 0);
        a.AddStroke({62, c.top, 63, 150});
        a.AddStroke({60, 51, 63, 180});
        ASSERT_EQ(a.Count(), 2);
        a.RemoveNested();
        ASSERT_EQ(a.Count(), c.count);
        EXPECT_EQ(a.At(c.count - 1).left, 60);
    }
}

TEST(StrokeScannerTest, ThePiecesOfAStemJoinAcrossAJog)
{
    // A stem two columns wide jogs one column right at row 100; the piece
    // above is measured one column wide. Both edges moving one way by up
    // to two columns is a jog; a piece with the same left edge and a right
    // edge two columns further, or a left edge three columns over, is
    // another stroke, unless it starts where the piece above ends: the
    // head or flag it meets below the jog widened it on one side.
    struct Case {
        const char* name;
        TShortRect lower;
        int count;
    };
    for (const Case& c : {Case{"jog", {61, 98, 63, 180}, 1}, Case{"one edge moved by two", {60, 98, 63, 180}, 2},
                          Case{"left edge three over", {57, 98, 60, 180}, 2},
                          Case{"one edge moved by two from the end", {60, 102, 63, 180}, 1},
                          Case{"left edge three over from the end", {57, 102, 60, 180}, 2}}) {
        SCOPED_TRACE(c.name);
        LocatorPage page(100, 100);
        CStrokeScanner scanner(&page.Locator());
        scanner.AddStroke({60, 50, 61, 102});
        scanner.AddStroke(c.lower);
        ASSERT_EQ(scanner.Count(), c.count);
        if (c.count == 1) {
            EXPECT_EQ(scanner.At(0).top, 50);
            EXPECT_EQ(scanner.At(0).bottom, 180);
        }
    }
}

TEST(StrokeScannerTest, AStemFollowsItsJogsIntoABeam)
{
    // A two-column stem on a turned scan moves a column sideways and ends
    // in a beam: the stroke runs from its top to the beam's foot, but not
    // on into a grace head past the jog; into an ordinary head, wider than
    // a spacing, it goes on as on a straight scan. A stroke
    // going on two columns over and wider, or a curve (a head's outline, a
    // slur) moving a column every two rows, is another one: the stem ends
    // where its own columns end (in the curve's first step).
    struct Case {
        const char* name;
        std::vector<StemPiece> pieces;
        int bottom;
    };
    const std::vector<Case> cases{
        {"two jogs right into a beam",
         {{100, 60, 102, 140}, {101, 140, 103, 147}, {102, 147, 104, 172}, {102, 150, 160, 160}, {102, 163, 160, 172}},
         172},
        {"a jog left", {{100, 60, 102, 120}, {99, 120, 101, 172}}, 172},
        {"two jogs into a head", {{100, 60, 102, 140}, {101, 140, 103, 147}, {102, 147, 104, 150}, {102, 150, 120, 165}},
         147},
        {"two jogs into a head wider than a spacing",
         {{100, 60, 102, 140}, {101, 140, 103, 147}, {102, 147, 104, 150}, {102, 150, 128, 165}},
         165},
        {"two jogs into ink as wide that runs on (beams meeting the stem)",
         {{100, 60, 102, 140}, {101, 140, 103, 147}, {102, 147, 104, 150}, {102, 150, 128, 175}},
         147},
        {"wider two columns over", {{100, 60, 102, 150}, {102, 150, 106, 172}}, 150},
        {"a curve moving a column every two rows",
         {{100, 60, 102, 150}, {101, 150, 103, 152}, {102, 152, 104, 154}, {103, 154, 105, 156}, {104, 156, 106, 158},
          {105, 158, 107, 160}},
         152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strokes = ScannedStrokes(c.pieces);
        const auto stem = std::find_if(strokes.begin(), strokes.end(),
                                       [](const auto& s) { return s[0] <= 101 && s[2] >= 100 && s[1] == 60; });
        ASSERT_NE(stem, strokes.end());
        EXPECT_EQ((*stem)[3], c.bottom);
    }
}

TEST(StrokeScannerTest, AStemJoggedByItsWholeWidthBelowALineKeepsItsTop)
{
    // A two-column stem on a turned scan hangs from a head between the
    // lines at rows 100 and 120, runs down two columns right of its foot
    // through the line at row 140 and jogs back just below it, so that no
    // column runs through. The walk from the head's line ends above the
    // next line, and the stroke found below it has to reach up to the
    // stem's top. A stroke two columns over that ends in the line is
    // another one.
    struct Case {
        const char* name;
        std::vector<StemPiece> pieces;
        int top;
    };
    const std::vector<Case> cases{
        {"jogged below a line",
         {{104, 106, 126, 120}, {102, 113, 104, 145}, {101, 145, 103, 147}, {100, 147, 102, 200}},
         113},
        {"two columns over, apart", {{104, 106, 126, 120}, {103, 113, 105, 139}, {100, 143, 102, 200}}, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strokes = ScannedStrokes(c.pieces);
        const auto stem = std::find_if(strokes.begin(), strokes.end(),
                                       [](const auto& s) { return s[0] == 100 && s[3] == 200; });
        ASSERT_NE(stem, strokes.end());
        EXPECT_EQ((*stem)[1], c.top);
    }
}

TEST(StrokeScannerTest, AStemJoggingByUpToItsWidthRunsOn)
{
    // A two-column stem on a turned scan moves sideways where no column of
    // it runs through: a column just above the line at row 140 and once
    // more inside it (the line's rows are far wider than a stem, so the
    // stem's run just above the line tells the jog), or by its whole width
    // inside the line. Hanging from a head between the lines at rows 100
    // and 120, it may move by its whole width from one row to the next a
    // few rows below the line, so that the stroke found below the jog has
    // to reach up through the head. The stroke runs from the stem's top to
    // its foot. A stroke further over is another one: the stem ends where its
    // own columns end.
    struct Case {
        const char* name;
        std::vector<StemPiece> pieces;
        int top, bottom;
    };
    const std::vector<Case> cases{
        {"a jog inside the line", {{100, 60, 102, 139}, {101, 139, 103, 140}, {102, 143, 104, 200}}, 60, 200},
        {"a jog by its width inside the line", {{100, 60, 102, 140}, {102, 143, 104, 200}}, 60, 200},
        {"a jog by its width below a head", {{100, 104, 126, 120}, {100, 120, 102, 130}, {102, 130, 104, 200}}, 100,
         200},
        {"three columns over below the line", {{100, 60, 102, 139}, {101, 139, 103, 140}, {104, 143, 106, 200}}, 60,
         143},
        {"three columns over between two rows", {{100, 60, 102, 150}, {103, 150, 105, 200}}, 60, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strokes = ScannedStrokes(c.pieces);
        const auto stem = std::find_if(strokes.begin(), strokes.end(), [&c](const auto& s) {
            return s[0] <= 102 && s[2] >= 101 && s[1] == c.top;
        });
        ASSERT_NE(stem, strokes.end());
        EXPECT_EQ((*stem)[3], c.bottom);
    }
}

} // namespace
} // namespace jx
