// The ottava-line finder on drawn pages: dashes in the bands beside the
// staves, the words before them given by a stand-in reader.
#include "Locator/LocOttava.h"
#include "RlePageFixture.h"
#include "TextOcr/OcrRecords.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

constexpr int kOttavaSpacing = 12;   // a stave is 48 pixels high

struct OttavaPage : TestRlePage {
    TStaveList staves;
    std::string word = "8va";
    CRect wordRect;   // empty: the reader's area
    int reads = 0;
    CLocOttava finder{&recognizer.Image(), [this](const CRect& area) -> std::optional<std::vector<TOcrChar>> {
                          ++reads;
                          if (word.empty())
                              return std::nullopt;
                          TOcrChar found;
                          found.Recognized = word.c_str();
                          found.Rect = wordRect.IsRectEmpty() ? area : wordRect;
                          return std::vector<TOcrChar>{found};
                      }};

    OttavaPage() : TestRlePage(400, 360) {}
    void AddStave(int top)
    {
        staves.staves[static_cast<std::size_t>(staves.count++)] = LevelTestStave(top, kOttavaSpacing, 20, 380);
        for (int i = 0; i < 5; ++i)
            Fill(20, top + i * kOttavaSpacing, 380, top + i * kOttavaSpacing + 1);
    }
    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
    }
    // count dashes 6 wide and 2 high, 6 apart, from x at row y.
    void Dashes(int x, int y, int count)
    {
        for (int k = 0; k < count; ++k)
            Fill(x + 12 * k, y, x + 12 * k + 6, y + 2);
    }
    void Run(CProgressInterface* progress = nullptr)
    {
        ASSERT_TRUE(Build());
        finder.Run(staves, progress);
    }
};

struct OttavaProgress : CProgressInterface {
    void BeginRange(int n) override { log += "(" + std::to_string(n); }
    void EndRange() override { log += ")"; }
    double SetStep(int) override { return 0; }
    double Step(int) override
    {
        ++steps;
        return 0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return steps >= cancelAfter ? TRUE : FALSE; }
    void Reset() override {}
    std::string log;
    int steps = 0;
    int cancelAfter = 1000;
};

TEST(OttavaFinderTest, TheWordBeforeTheDashesDecidesWhetherTheyAreALine)
{
    struct Case {
        const char* word;
        bool line;
    };
    for (const Case& c : {Case{"8va", true}, Case{"8", true}, Case{"g", true}, Case{"(8)", true}, Case{"-8", true},
                          Case{"*8--", true}, Case{"'8", true}, Case{"L8", true}, Case{"i8i", true},
                          Case{"*", false}, Case{"L", false}, Case{"i", false},
                          Case{"15ma", false}, Case{"(15)", false}, Case{"1", false}, Case{"(", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.word);
        OttavaPage page;
        page.word = c.word;
        page.AddStave(100);
        page.Dashes(100, 70, 6);
        page.Run();
        EXPECT_EQ(page.reads, 1);
        ASSERT_EQ(page.finder.Lines().size(), c.line ? 1U : 0U);
        if (!c.line)
            continue;
        const CLocOttava::TLine& line = page.finder.Lines().front();
        EXPECT_EQ(line.stave, 0);
        EXPECT_EQ(line.dashes.size(), 6U);
        EXPECT_EQ(line.direction, 0);
        // The line ends with its last dash, over the last note it raises.
        EXPECT_EQ(line.rect.right, 100 + 12 * 5 + 6);
        EXPECT_TRUE(page.finder.HitTest(CRect(110, 60, 112, 80)));
        EXPECT_TRUE(page.finder.HitTest(CRect(162, 60, 164, 80)));
        EXPECT_FALSE(page.finder.HitTest(CRect(300, 60, 310, 80)));
        page.finder.Clear();
        EXPECT_TRUE(page.finder.Lines().empty());
    }
}

TEST(OttavaFinderTest, ALineBrokenByASpeckOnADashGoesOnToItsLastDash)
{
    // Twelve dashes at row 70; the fifth is thickened upward by a speck
    // (too tall to follow the fourth), or the dashes from the fifth on lie
    // six rows lower, a row of their own.
    struct Case {
        const char* name;
        bool lower;
        std::size_t lines;
        int reads;
        int right;   // of the first line
    };
    for (const Case& c : {Case{"speck on a dash", false, 1, 1, 100 + 12 * 11 + 6},
                          Case{"a lower row", true, 2, 2, 100 + 12 * 3 + 6}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        page.AddStave(100);
        page.Dashes(100, 70, 4);
        page.Dashes(148, c.lower ? 76 : 70, 8);
        if (!c.lower)
            page.Fill(150, 67, 153, 70);
        page.Run();
        EXPECT_EQ(page.reads, c.reads);
        ASSERT_EQ(page.finder.Lines().size(), c.lines);
        const CLocOttava::TLine& line = page.finder.Lines().front();
        EXPECT_EQ(line.rect.right, c.right);
        EXPECT_EQ(line.dashes.size(), c.lower ? 4U : 12U);
    }
}

TEST(OttavaFinderTest, ALineGoesOnBehindWordsLaidAcrossItsDashes)
{
    // Four dashes at row 70, then ink across their rows from 148 to 176
    // (a chord name), then six more dashes from 190: too far to follow the
    // fourth dash, so they are a second cluster, read as what lies there.
    struct Case {
        const char* name;
        const char* second;   // read at the second cluster
        bool letters;
        int gapInLetters;     // clear columns between the two letters
        std::size_t lines;
        int right;            // of the first line
    };
    const int all = 190 + 12 * 5 + 6;
    for (const Case& c : {Case{"a chord name", "Am", true, 4, 1, all},
                          Case{"nothing across the gap", "", false, 4, 1, 142},
                          Case{"letters too far apart", "Am", true, 20, 1, 142},
                          Case{"a new line's numeral", "8", true, 4, 2, 142}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        page.finder.SetTextReader([&](const CRect& area) -> std::optional<std::vector<TOcrChar>> {
            std::vector<TOcrChar> read(1);
            read.front().Recognized = area.left < 100 ? "8va" : c.second;
            read.front().Rect = area;
            return read;
        });
        page.AddStave(100);
        page.Dashes(100, 70, 4);
        if (c.letters) {
            page.Fill(148, 62, 160, 80);
            page.Fill(160 + c.gapInLetters, 62, 172 + c.gapInLetters, 80);
        }
        page.Dashes(190, 70, 6);
        page.Run();
        ASSERT_EQ(page.finder.Lines().size(), c.lines);
        EXPECT_EQ(page.finder.Lines().front().rect.right, c.right);
        EXPECT_EQ(page.finder.Lines().front().dashes.size(), c.right == all ? 10U : 4U);
    }
}

TEST(OttavaFinderTest, ABracketedNumeralWithAHookAndNoDashesIsALine)
{
    // A line carried on to the next system over its first note only: the
    // 8 in brackets, at most one dash, and the hook's corner, a stroke
    // along its top and down its right edge (below the stave: along its
    // bottom and up).
    enum Shape { kHook, kRoundedHook, kBracket, kStem };
    struct Case {
        const char* name;
        const char* word;
        bool below;
        int dashes;
        Shape shape;
        bool line;
    };
    for (const Case& c : {Case{"hook", "(8)", false, 0, kHook, true}, Case{"read i8i", "i8i", false, 0, kHook, true},
                          Case{"a dash, then the hook", "(8)", false, 1, kHook, true},
                          Case{"a hook whose stroke starts round", "(8)", false, 0, kRoundedHook, true},
                          Case{"under the stave", "(8)", true, 0, kHook, true},
                          Case{"another numeral", "(3)", false, 0, kHook, false},
                          Case{"a closing bracket", "(8)", false, 0, kBracket, false},
                          Case{"a stem's end", "(8)", false, 0, kStem, false}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        page.word = c.word;
        page.AddStave(100);
        const int top = c.below ? 170 : 60;   // the numeral's, 20 rows high
        page.Fill(60, top, 76, top + 20);
        for (int k = 0; k < c.dashes; ++k)
            page.Fill(80 + 12 * k, top, 86 + 12 * k, top + 2);
        const int x = 82 + 12 * c.dashes;   // the corner's left
        const int stroke = c.below ? top + 18 : top;
        const int from = c.below ? top + 8 : top;
        if (c.shape == kHook) {
            page.Fill(x, stroke, x + 8, stroke + 2);
            page.Fill(x + 6, from, x + 8, from + 12);
        } else if (c.shape == kRoundedHook) {
            page.Fill(x + 2, stroke, x + 5, stroke + 1);
            page.Fill(x, stroke + 1, x + 8, stroke + 3);
            page.Fill(x + 6, from, x + 8, from + 12);
        } else if (c.shape == kBracket) {
            page.Fill(x, top, x + 2, top + 2);
            page.Fill(x + 2, top + 2, x + 6, top + 3);
            page.Fill(x + 4, top + 3, x + 8, top + 9);
            page.Fill(x + 2, top + 9, x + 6, top + 10);
            page.Fill(x, top + 10, x + 2, top + 12);
        } else {
            page.Fill(x, top, x + 3, top + 12);
        }
        page.Run();
        ASSERT_EQ(page.finder.Lines().size(), c.line ? 1U : 0U);
        if (!c.line)
            continue;
        const CLocOttava::TLine& line = page.finder.Lines().front();
        EXPECT_EQ(line.direction, c.below ? -1 : 1);
        EXPECT_EQ(line.rect.left, 60 - kOttavaSpacing);
        EXPECT_EQ(line.rect.right, x + 8);
        EXPECT_TRUE(page.finder.HitTest(CRect(x, stroke, x + 1, stroke + 1)));
    }
}

TEST(OttavaFinderTest, OnlyRowsOfDashSizedPiecesClearOfTheBandEdgesAreRead)
{
    // Stave 0's band above runs from row 56 (three stave heights above) to
    // its top line.
    struct Case {
        const char* name;
        int y;       // top of the dashes
        int count;
        int height;
    };
    for (const Case& c : {Case{"one dash", 150, 1, 2}, Case{"band top row", 56, 6, 2},
                          Case{"last two rows of the band", 198, 6, 2},
                          Case{"too tall", 150, 6, kOttavaSpacing / 2 + 1}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        page.AddStave(200);
        for (int k = 0; k < c.count; ++k)
            page.Fill(100 + 12 * k, c.y, 106 + 12 * k, c.y + c.height);
        page.Run();
        EXPECT_EQ(page.reads, 0);
        EXPECT_TRUE(page.finder.Lines().empty());
    }
}

TEST(OttavaFinderTest, DashesOneRowHighAreReadOnlyUpTo192DotsPerInch)
{
    // Dashes three pixels wide and one row high, as an engraver's thin
    // dashes come out at 150 dots per inch.
    for (const int dpi : {150, 192, 193, 300}) {
        SCOPED_TRACE(dpi);
        OttavaPage page;
        page.finder.SetResolution(dpi);
        page.AddStave(100);
        for (int k = 0; k < 6; ++k)
            page.Fill(100 + 6 * k, 70, 103 + 6 * k, 71);
        page.Run();
        EXPECT_EQ(page.finder.Lines().size(), dpi <= 192 ? 1U : 0U);
    }
    // A speck of two pixels stays no dash.
    OttavaPage page;
    page.finder.SetResolution(150);
    page.AddStave(100);
    for (int k = 0; k < 6; ++k)
        page.Fill(100 + 6 * k, 70, 102 + 6 * k, 71);
    page.Run();
    EXPECT_EQ(page.reads, 0);
}

TEST(OttavaFinderTest, ALineHighOverTheFirstStaveIsFound)
{
    // Two and a half stave heights over the first stave, above notes on
    // high ledger lines.
    OttavaPage page;
    page.AddStave(200);
    page.Dashes(100, 200 - 5 * 48 / 2, 6);
    page.Run();
    ASSERT_EQ(page.finder.Lines().size(), 1U);
    EXPECT_EQ(page.finder.Lines().front().stave, 0);
}

TEST(OttavaFinderTest, TheTextReadIsTheNumeralHangingFromTheDashes)
{
    // An engraved 8 a spacing and a half wide whose top is at the dashes'
    // height and which hangs two spacings down.
    OttavaPage page;
    CRect asked;
    page.finder.SetTextReader([&asked](const CRect& area) -> std::optional<std::vector<TOcrChar>> {
        asked = area;
        return std::vector<TOcrChar>{};
    });
    page.AddStave(100);
    page.Dashes(100, 60, 6);
    page.Run();
    const CRect numeral(100 - 2 - 3 * kOttavaSpacing / 2, 60, 100 - 2, 60 + 2 * kOttavaSpacing);
    EXPECT_TRUE(asked.left <= numeral.left && asked.top <= numeral.top && asked.right >= numeral.right
                && asked.bottom >= numeral.bottom)
        << asked.left << "," << asked.top << "," << asked.right << "," << asked.bottom;
}

TEST(OttavaFinderTest, ANumeralTheTextReaderRejectsIsAskedOfTheDigitReader)
{
    // A worn 8, its loops run full, hanging from the dashes: the text
    // reader rejects it (or reads a letter there) and the digit reader is
    // asked about its box, down to half a spacing wide.
    struct Case {
        const char* name;
        const char* word;   // read over the numeral
        int gap;            // from the numeral to the first dash
        int digit;          // -2: no digit reader
        bool line;
        int width = 3 * kOttavaSpacing / 2;   // the numeral's
    };
    for (const Case& c : {Case{"rejected 8", "*", 2, 8, true}, Case{"nothing read", "", 2, 8, true},
                          Case{"another digit", "*", 2, 3, false}, Case{"a letter read", "s", 2, 8, false},
                          Case{"a bold 8 read as B", "B", 2, 8, true}, Case{"a B no digit", "B", 2, 3, false},
                          Case{"a spacing away", "*", kOttavaSpacing, 8, false},
                          Case{"no digit reader", "*", 2, -2, false},
                          Case{"a narrow 8, three quarters of a spacing", "*", 2, 8, true, 3 * kOttavaSpacing / 4},
                          Case{"a stroke under half a spacing wide", "*", 2, 8, false, kOttavaSpacing / 2 - 1}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        const CRect numeral(100 - c.gap - c.width, 60, 100 - c.gap, 60 + 2 * kOttavaSpacing);
        page.finder.SetTextReader([&](const CRect&) -> std::optional<std::vector<TOcrChar>> {
            std::vector<TOcrChar> read;
            if (*c.word != 0) {
                read.emplace_back();
                read.back().Recognized = c.word;
                read.back().Rect = numeral;
            }
            return read;
        });
        CRect asked;
        if (c.digit != -2)
            page.finder.SetDigitReader([&](const CRect& ink) {
                asked = ink;
                return c.digit;
            });
        page.AddStave(100);
        page.Fill(numeral.left, numeral.top, numeral.right, numeral.bottom);
        page.Dashes(100, 60, 6);
        page.Run();
        ASSERT_EQ(page.finder.Lines().size(), c.line ? 1U : 0U);
        if (!c.line)
            continue;
        EXPECT_EQ(asked, numeral);
        EXPECT_EQ(page.finder.Lines().front().rect, CRect(numeral.left, numeral.top, 100 + 12 * 5 + 6, numeral.bottom));
    }
}

TEST(OttavaFinderTest, TheAreaReadDoesNotGrowWithTheLinesInk)
{
    // The same line over staves whose lines came out one and two pixels
    // thick: the reader is asked about one area, and it holds the numeral.
    CRect asked[2];
    for (const int ink : {5, 10}) {
        SCOPED_TRACE(ink);
        OttavaPage page;
        CRect& area = asked[ink == 5 ? 0 : 1];
        page.finder.SetTextReader([&area](const CRect& rect) -> std::optional<std::vector<TOcrChar>> {
            area = rect;
            return std::vector<TOcrChar>{};
        });
        page.AddStave(100);
        page.staves.staves[0].lineInk = ink;
        page.Dashes(100, 60, 6);
        page.Run();
        const CRect numeral(100 - 2 - 3 * kOttavaSpacing / 2, 60, 100 - 2, 60 + 2 * kOttavaSpacing);
        EXPECT_TRUE(area.left <= numeral.left && area.top <= numeral.top && area.right >= numeral.right
                    && area.bottom >= numeral.bottom)
            << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
    EXPECT_EQ(asked[0], asked[1]);
}

TEST(OttavaFinderTest, ALineBetweenTwoStavesStaysWithTheStaveWhoseNotesItClears)
{
    // Stave 0 ends at row 148, stave 1 begins at 220 (middles 124 and 244).
    // The line goes to the stave whose middle is nearer, except that a line
    // about midway goes to the stave whose note lies just beyond it; a
    // speck there does not count.
    struct Case {
        const char* name;
        int row;
        CRect ink;   // empty: none
        int stave;
    };
    for (const Case& c : {Case{"nearer stave 1", 200, CRect(), 1}, Case{"nearer stave 0", 180, CRect(), 0},
                          Case{"midway over stave 1's high note", 180, CRect(130, 188, 142, 198), 1},
                          Case{"midway over a speck", 180, CRect(132, 188, 134, 190), 0},
                          Case{"clearly nearer stave 0", 160, CRect(130, 168, 142, 178), 0}}) {
        SCOPED_TRACE(c.name);
        OttavaPage page;
        page.AddStave(100);
        page.AddStave(220);
        page.Dashes(100, c.row, 5);
        if (!c.ink.IsRectEmpty())
            page.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
        page.Run();
        EXPECT_EQ(page.reads, 2);
        ASSERT_EQ(page.finder.Lines().size(), 1U);
        EXPECT_EQ(page.finder.Lines().front().stave, c.stave);
    }
}

TEST(OttavaFinderTest, AHookedLineMustKeepToItsSideOfTheStave)
{
    // A line below the stave whose hook rises at its end; the word's box
    // either reaches into the stave or stays below it. The hook rises from
    // the last dash, or a dash and a gap beyond it where its corner joins
    // a dash into a piece too tall for a dash.
    enum Hook { kNone, kOnLastDash, kCorner };
    struct Case {
        int wordTop;
        Hook hook;
        bool kept;
    };
    for (const Case& c : {Case{150, kOnLastDash, true}, Case{140, kOnLastDash, false}, Case{140, kNone, true},
                          Case{150, kCorner, true}, Case{140, kCorner, false}}) {
        SCOPED_TRACE(std::to_string(c.wordTop) + " hook " + std::to_string(c.hook));
        OttavaPage page;
        page.AddStave(100);
        page.Dashes(100, 180, 5);
        const int end = 100 + 12 * 4 + 6;   // the last dash's right edge
        if (c.hook == kOnLastDash)
            page.Fill(end - 2, 180 - 2 * kOttavaSpacing + 2, end, 180);
        if (c.hook == kCorner) {
            page.Fill(end + 6, 180, end + 14, 182);
            page.Fill(end + 12, 180 - 2 * kOttavaSpacing + 2, end + 14, 180);
        }
        page.wordRect = CRect(80, c.wordTop, 95, 185);
        page.Run();
        ASSERT_EQ(page.finder.Lines().size(), c.kept ? 1U : 0U);
        if (c.kept)
            EXPECT_EQ(page.finder.Lines().front().direction, c.hook == kNone ? 0 : -1);
    }
}

TEST(OttavaFinderTest, ANumeralOverTheEndOfALineIsNoHook)
{
    // Between two staves, a line over stave 1 whose short hook drops from
    // its end, and the 8 of the next line standing a little above that
    // end: taller in the window than the hook, but apart from the dashes.
    OttavaPage page;
    page.AddStave(100);
    page.AddStave(260);
    page.Dashes(100, 230, 5);
    const int end = 100 + 12 * 4 + 6;
    page.Fill(end + 6, 230, end + 14, 232);
    page.Fill(end + 12, 232, end + 14, 244);
    page.Fill(end + 8, 200, end + 20, 224);
    page.wordRect = CRect(80, 228, 95, 250);
    page.Run();
    ASSERT_EQ(page.finder.Lines().size(), 1U);
    EXPECT_EQ(page.finder.Lines().front().stave, 1);
    EXPECT_EQ(page.finder.Lines().front().direction, 1);
}

TEST(OttavaFinderTest, ProgressCoversEveryStaveAndACancelKeepsWhatWasFound)
{
    OttavaPage empty;
    OttavaProgress none;
    empty.Run(&none);
    EXPECT_EQ(none.log, "(0)");
    EXPECT_TRUE(empty.finder.Lines().empty());

    OttavaPage page;
    page.AddStave(100);
    page.AddStave(220);
    page.Dashes(100, 70, 5);
    page.Dashes(100, 300, 5);
    OttavaProgress progress;
    progress.cancelAfter = 1;
    page.Run(&progress);
    EXPECT_EQ(progress.log, "(2)");
    EXPECT_EQ(progress.steps, 1);
    ASSERT_EQ(page.finder.Lines().size(), 1U);
    EXPECT_EQ(page.finder.Lines().front().stave, 0);
}

} // namespace
} // namespace jx
