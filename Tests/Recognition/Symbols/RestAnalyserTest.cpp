#include "../Locator/LocatorPageFixture.h"
#include "RestGlyphs.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Symbols/RestAnalyser.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// One five-line stave (spacing 20, lines 3 pixels thick, so W = 15) whose
// top line starts at row kTop.
struct RestAnalyserPage : LocatorPage {
    static constexpr int kTop = 100;
    static constexpr int S = kSpacing;

    explicit RestAnalyserPage(int staveLeft = 20) : LocatorPage(400, 300)
    {
        AddStave(staveLeft, 380, kTop).lineInk = 5 * kThickness;
    }
    // The first row of line i.
    static int Line(int i) { return LineY(kTop, i); }
    CRestAnalyser& Analyser()
    {
        if (!analyser) {
            EXPECT_TRUE(Begin());
            analyser = std::make_unique<CRestAnalyser>(Locator(), Recognizer().Image(), *staves);
        }
        return *analyser;
    }
    std::unique_ptr<CRestAnalyser> analyser;
};

// The block of a whole or half rest: half a spacing high, one and a half
// wide.
constexpr int kBlockWidth = 30;
constexpr int kBlockHeight = 10;

TEST(RestAnalyserTest, ABlockHangingFromTheSecondLineIsWholeAndStandingOnTheMiddleLineHalf)
{
    struct Case {
        const char* name;
        int top;
        int code;
    };
    for (const Case& c : {Case{"hanging", RestAnalyserPage::Line(1), 2},
                          Case{"standing", RestAnalyserPage::Line(2) + BarlinePage::kThickness - kBlockHeight, 3}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, c.top, 150 + kBlockWidth, c.top + kBlockHeight);
        CRect box(150, c.top, 150 + kBlockWidth, c.top + kBlockHeight);
        const CRect given = box;
        int code = 0, confidence = -1;
        ASSERT_TRUE(page.Analyser().Classify(box, 0, code, confidence));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(confidence, 0);
        EXPECT_EQ(box, given);
    }
}

TEST(RestAnalyserTest, ABlockFromAboutOneAndAQuarterToTwoAndAThirdSpacingsWideIsARest)
{
    // Half a spacing high, hanging from the second line; some faces draw
    // the block two spacings wide and more.
    struct Case {
        int width;
        bool accepted;
    };
    for (const Case& c : {Case{20, false}, Case{30, true}, Case{38, true}, Case{42, true}, Case{46, true},
                          Case{50, false}}) {
        SCOPED_TRACE(c.width);
        RestAnalyserPage page;
        const int top = RestAnalyserPage::Line(1);
        page.Fill(150, top, 150 + c.width, top + kBlockHeight);
        CRect box(150, top, 150 + c.width, top + kBlockHeight);
        int code = 0, confidence = 0;
        EXPECT_EQ(page.Analyser().Classify(box, 0, code, confidence) && code == 2, c.accepted);
    }
}

TEST(RestAnalyserTest, ABlockAgainstALocatedStemIsABeamsPieceNotARest)
{
    // A short beam at its stem, on the middle line where a half rest stands.
    for (const bool stem : {false, true}) {
        SCOPED_TRACE(stem);
        RestAnalyserPage page;
        const int top = RestAnalyserPage::Line(2) + BarlinePage::kThickness - kBlockHeight;
        page.Fill(150, top, 150 + kBlockWidth, top + kBlockHeight);
        page.Fill(150 + kBlockWidth, top - 60, 153 + kBlockWidth, top + kBlockHeight);
        CRestAnalyser& analyser = page.Analyser();
        if (stem) {
            CLocStem located;
            located.rect = CRect(150 + kBlockWidth, top - 60, 153 + kBlockWidth, top + kBlockHeight);
            page.Locator().GetStave(0)->InsertStem(0, located);
        }
        CRect box(150, top, 150 + kBlockWidth, top + kBlockHeight);
        int code = 0, confidence = 0;
        EXPECT_EQ(analyser.Classify(box, 0, code, confidence), !stem);
    }
}

TEST(RestAnalyserTest, ABlockALocatedStemRunsThroughIsATremolosStrokeNotARest)
{
    // A tremolo's stroke across its note's stem, on the middle line where
    // a half rest stands; the located stem is taken out of the image.
    struct Case {
        const char* name;
        int stemLeft;
        bool rest;
    };
    for (const Case& c : {Case{"no stem", -1, true}, Case{"a stem through the middle", 150 + kBlockWidth / 2, false},
                          Case{"a stem clear of the block", 150 + kBlockWidth + 10, true}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        const int top = RestAnalyserPage::Line(2) + BarlinePage::kThickness - kBlockHeight;
        page.Fill(150, top, 150 + kBlockWidth, top + kBlockHeight);
        CRestAnalyser& analyser = page.Analyser();
        if (c.stemLeft >= 0) {
            CLocStem located;
            located.rect = CRect(c.stemLeft, top - 20, c.stemLeft + 3, top + 60);
            page.Locator().GetStave(0)->InsertStem(0, located);
        }
        CRect box(150, top, 150 + kBlockWidth, top + kBlockHeight);
        int code = 0, confidence = 0;
        EXPECT_EQ(analyser.Classify(box, 0, code, confidence), c.rest);
    }
}

TEST(RestAnalyserTest, AwayFromTheMiddleLinesALineAlongAnEdgeDecides)
{
    // Above the stave: a ledger line along the top edge, the bottom edge or
    // both, longer than the block by more than half a spacing.
    const int top = RestAnalyserPage::Line(0) - 2 * RestAnalyserPage::S;
    struct Case {
        const char* name;
        bool above;
        bool below;
        bool accepted;
        bool hanging;
    };
    for (const Case& c : {Case{"line along the top", true, false, true, true},
                          Case{"line along the bottom", false, true, true, false},
                          Case{"lines along both edges", true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, top, 150 + kBlockWidth, top + kBlockHeight);
        if (c.above)
            page.Fill(135, top, 195, top + 3);
        if (c.below)
            page.Fill(135, top + kBlockHeight - 3, 195, top + kBlockHeight);
        CRect box(150, top, 150 + kBlockWidth, top + kBlockHeight);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        EXPECT_EQ(analyser.TestWholeHalf(box), c.accepted);
        if (c.accepted)
            EXPECT_EQ(analyser.Hanging(), c.hanging);
    }
}

TEST(RestAnalyserTest, ALedgerLinesEndsInTheBlocksBoxAreTrimmedButAThickerStepIsNot)
{
    // Above the stave a block stands on a ledger line that runs on past
    // both its sides, and thickened ink puts the line's ends into the box:
    // the block is measured without them. A step of more than a line's
    // thickness at a side is ink of the symbol and stays.
    const int top = RestAnalyserPage::Line(0) - 2 * RestAnalyserPage::S;
    const int ledgerTop = top + kBlockHeight - 3;
    struct Case {
        const char* name;
        int stepRows;
        bool accepted;
    };
    for (const Case& c : {Case{"line ends only", 0, true}, Case{"a step at the left", 6, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, top, 150 + kBlockWidth, top + kBlockHeight);
        page.Fill(144, ledgerTop, 186, ledgerTop + 3);
        if (c.stepRows > 0)
            page.Fill(144, top + kBlockHeight - c.stepRows, 150, top + kBlockHeight);
        CRect box(144, top, 186, top + kBlockHeight);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        EXPECT_EQ(analyser.TestWholeHalf(box), c.accepted);
        if (c.accepted)
            EXPECT_FALSE(analyser.Hanging());
        EXPECT_EQ(box.left, 144);
    }
}

TEST(RestAnalyserTest, BoxesOfNoRestSizeAndStavesPastTheLastAnalysedOneAreRefused)
{
    // W + 4 S = 95 rows is too tall; half a spacing is too narrow.
    struct Case {
        const char* name;
        CRect ink;
        int stave;
    };
    const int y0 = RestAnalyserPage::Line(0);
    for (const Case& c : {Case{"as tall as the height limit", CRect(150, y0 - 10, 160, y0 + 85), 0},
                          Case{"half a spacing wide", CRect(150, y0 + 25, 160, y0 + 65), 0},
                          Case{"a block on stave 36", CRect(150, RestAnalyserPage::Line(1), 180, RestAnalyserPage::Line(1) + 10),
                               CRestAnalyser::kLastStave + 1}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
        CRect box = c.ink;
        int code = -1, confidence = -1;
        EXPECT_FALSE(page.Analyser().Classify(box, c.stave, code, confidence));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(box, c.ink);
    }
}

TEST(RestAnalyserTest, NetCodesMapToRestsWithQuarterHalvesGrownToAQuarterRest)
{
    const int S = RestAnalyserPage::S;
    const int b = (9 * S + 2) / 4;   // 45
    const TXYWHRect shortBox{150, 120, 20, 30};
    struct Case {
        int net;
        int rest;
        int symbol;
        TXYWHRect box;
    };
    for (const Case& c : {Case{115, 5, 115, shortBox}, Case{199, 5, 199, shortBox}, Case{116, 6, 116, shortBox},
                          Case{117, 7, 117, shortBox}, Case{195, 4, 195, shortBox},
                          Case{197, 4, 114, TXYWHRect{150, 120, 20, b}},
                          Case{198, 4, 114, TXYWHRect{150, 120 + 30 - b, 20, b}},
                          Case{100, CRestAnalyser::kNoRest, 100, shortBox}}) {
        SCOPED_TRACE(c.net);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, 120, 170, 150), 0));
        TXYWHRect box = shortBox;
        int symbol = c.net;
        EXPECT_EQ(analyser.MapNetCode(box, symbol), c.rest);
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.height, c.box.height);
    }
}

TEST(RestAnalyserTest, ABlockCodeInsideTheStaveWithoutGapMeasuresIsAWholeRest)
{
    // The stave starts at the page's left edge, so the bands the gap
    // measures read leave the page and both fail.
    RestAnalyserPage page(0);
    CRestAnalyser& analyser = page.Analyser();
    const TXYWHRect block{4, RestAnalyserPage::Line(2) - 7, 16, 10};
    ASSERT_TRUE(analyser.LoadStave(CRect(4, block.y, 20, block.y + 10), 0));
    EXPECT_EQ(analyser.MeasureLineGap(block, true), -1);
    EXPECT_EQ(analyser.MeasureLineGap(block, false), -1);
    TXYWHRect box = block;
    int symbol = CRestAnalyser::kNetBlock;
    EXPECT_EQ(analyser.MapNetCode(box, symbol), 2);
    EXPECT_EQ(symbol, CRestAnalyser::kWholeBlock);
}

TEST(RestAnalyserTest, ABlockCodeInsideTheStaveIsHalfWhereTheGapAboveIsEmptierThanTheOneBelow)
{
    // The emptiest strip between block and line is white on the side the
    // block leaves open and cuts the block on the side it touches.
    struct Case {
        const char* name;
        int top;
        int rest;
        int symbol;
    };
    for (const Case& c : {Case{"hanging from the second line", RestAnalyserPage::Line(1), 2, CRestAnalyser::kWholeBlock},
                          Case{"standing on the middle line",
                               RestAnalyserPage::Line(2) + BarlinePage::kThickness - kBlockHeight, 3,
                               CRestAnalyser::kHalfBlock}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, c.top, 150 + kBlockWidth, c.top + kBlockHeight);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, c.top, 150 + kBlockWidth, c.top + kBlockHeight), 0));
        TXYWHRect box{150, c.top, kBlockWidth, kBlockHeight};
        int symbol = CRestAnalyser::kNetBlock;
        EXPECT_EQ(analyser.MapNetCode(box, symbol), c.rest);
        EXPECT_EQ(symbol, c.symbol);
    }
}

TEST(RestAnalyserTest, AFlatBlockCutShortIsFollowedToItsEnd)
{
    // Above the stave, a block 40 wide of which the candidate holds 20.
    RestAnalyserPage page;
    const int top = RestAnalyserPage::Line(0) - 2 * RestAnalyserPage::S;
    page.Fill(150, top, 190, top + kBlockHeight);
    CRestAnalyser& analyser = page.Analyser();
    ASSERT_TRUE(analyser.LoadStave(CRect(150, top, 170, top + kBlockHeight), 0));
    TXYWHRect box{150, top, 20, kBlockHeight};
    analyser.RefineNetBox(box);
    EXPECT_EQ(box.x, 150);
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, kBlockHeight);
}

TEST(RestAnalyserTest, TheNetsFlaggedRestMustCentreBetweenTheOuterLines)
{
    // An eighth rest's box, 1.6 spacings high: an accent above the stave
    // whose foot reaches half a spacing into the lines passes the net's
    // band test, but its middle stays above the top line.
    const int S = RestAnalyserPage::S, height = 32;
    const int y0 = RestAnalyserPage::Line(0), y4 = RestAnalyserPage::Line(4);
    struct Case {
        const char* name;
        int top;
        bool inside;
    };
    for (const Case& c : {Case{"in the middle spaces", y0 + S, true},
                          Case{"above, reaching half a spacing in", y0 + S / 2 - height, false},
                          Case{"below, reaching half a spacing in", y4 - S / 2, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, c.top, 170, c.top + height), 0));
        EXPECT_EQ(analyser.CentresInStave({150, c.top, 20, height}), c.inside);
    }
    // On a one-line stave every rest stands beside the line.
    RestAnalyserPage page;
    for (TStaveLines& column : page.staves->staves[0].columns)
        column.lineCount = 1;
    CRestAnalyser& analyser = page.Analyser();
    ASSERT_TRUE(analyser.LoadStave(CRect(150, y0 - height, 170, y0), 0));
    EXPECT_TRUE(analyser.CentresInStave({150, y0 - height, 20, height}));
}

TEST(RestAnalyserTest, TheNetsSquareTakesARestAsTallAsTheStaveWithTheOuterLinesInk)
{
    // Line centres 101 .. 181: the stave is 81 rows high; its lines are 3
    // rows thick (W / 5). A thirty-second rest touching both outer lines
    // brings their ink into its box.
    const int S = RestAnalyserPage::S, y0 = RestAnalyserPage::Line(0), y4 = RestAnalyserPage::Line(4);
    struct Case {
        const char* name;
        TXYWHRect box;
        bool fits;
    };
    for (const Case& c : {Case{"from the top line's upper edge to the bottom line's lower edge", {150, y0, 26, 83}, true},
                          Case{"a line's thickness taller than the stave", {150, y0 - 1, 26, 84}, true},
                          Case{"taller still", {150, y0 - 2, 26, 85}, false},
                          Case{"narrower than half a spacing", {150, y0 + S, S / 2 - 1, 50}, false},
                          Case{"wider than the stave is high", {150, y0 + S, 82, 30}, false},
                          Case{"lower than a third of a spacing", {150, y0 + S, 20, 6}, false},
                          Case{"above the stave, clear of its band", {150, y0 - S / 2 - 50, 20, 50}, false},
                          Case{"below the stave, reaching into its band", {150, y4 + S / 2, 20, 50}, true}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height), 0));
        EXPECT_EQ(analyser.FitsNetSquare(c.box, StaveLinesAt(page.staves->staves[0], c.box.x + c.box.width / 2)),
                  c.fits);
    }
}

TEST(RestAnalyserTest, ASixteenthsUpperHookEndsAtAnEmptyRowInTheLowerHalfOfItsWindow)
{
    // Above the stave, clear of its lines: the upper hook's blob, and
    // below a white row a piece of the stem in the hook's columns, as a
    // thickened scan leaves it in the window. The hook ends at the white
    // row; a white row in the window's upper half starts it below.
    struct Case {
        const char* name;
        int gapRow;   // a white row in the blob's upper half, 0 for none
        int top;
        int bottom;
    };
    for (const Case& c : {Case{"a stem piece below the blob", 0, 40, 50},
                          Case{"and a white row in the upper half", 42, 43, 50}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(152, 40, 164, 50);
        page.Fill(160, 51, 164, 54);
        if (c.gapRow != 0)
            for (int x = 152; x < 164; ++x)
                page.page.black[static_cast<std::size_t>(c.gapRow)][static_cast<std::size_t>(x)] = false;
        CRestAnalyser& analyser = page.Analyser();
        const CRect box(150, 40, 172, 90);
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.MeasureHook(box, 1, true);
        EXPECT_EQ(analyser.hookRects[0].top, c.top);
        EXPECT_EQ(analyser.hookRects[0].bottom, c.bottom);
    }
}

TEST(RestAnalyserTest, ALinesLowestRowComingInFromLeftAlongTheWindowsTopIsNoRowOfTheHook)
{
    // The upper hook's blob hangs under a thickened line whose lowest row,
    // cut off inside the box by the page's turn, runs in from left of the
    // box along its top row.
    RestAnalyserPage page;
    page.Fill(120, 40, 158, 41);
    page.Fill(152, 41, 164, 50);
    page.Fill(160, 51, 164, 54);
    CRestAnalyser& analyser = page.Analyser();
    const CRect box(150, 40, 172, 90);
    ASSERT_TRUE(analyser.LoadStave(box, 0));
    analyser.MeasureHook(box, 1, true);
    EXPECT_EQ(analyser.hookRects[0].top, 41);
    EXPECT_EQ(analyser.hookRects[0].bottom, 50);
}

TEST(RestAnalyserTest, TheBottomCutTakesTheLineARestEndsOnAndASpeckUnderIt)
{
    // A stroke in columns 160 .. 163 down to the bottom line (rows 180 ..
    // 182), and below the line either nothing, a speck off the stroke's
    // columns or the stroke going on.
    struct Case {
        const char* name;
        int left, right;  // columns of the ink under the line, none when equal
        int bottom;
    };
    for (const Case& c : {Case{"the line alone", 0, 0, 180}, Case{"a speck beside the stroke", 168, 170, 180},
                          Case{"the stroke going on", 160, 164, 186}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(160, 150, 164, 180);
        if (c.left < c.right)
            page.Fill(c.left, 183, c.right, 186);
        CRestAnalyser& analyser = page.Analyser();
        CRect box(150, 150, 172, c.left < c.right ? 186 : 183);
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.CutBottom(box);
        EXPECT_EQ(box.bottom, c.bottom);
    }
}

TEST(RestAnalyserTest, AStemTracePassesALinesPieceComingInFromLeftOfTheBox)
{
    // Above the stave: a sixteenth's lower hook as one blob, its stem below
    // it, and a two-row stroke ending at the stem's right edge across the
    // trace, as a worn scan leaves a line's thickened edge. A stroke that
    // comes in from left of the box is not the rest's and the trace goes on
    // up to the hook; one that starts inside the box ends it.
    struct Case {
        const char* name;
        int strokeLeft;
        int stemTop;
    };
    for (const Case& c : {Case{"from left of the box", 120, 50}, Case{"inside the box", 152, 64}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(152, 38, 170, 50);
        page.Fill(166, 50, 170, 80);
        page.Fill(c.strokeLeft, 62, 170, 64);
        CRestAnalyser& analyser = page.Analyser();
        const CRect box(150, 20, 175, 80);
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.MeasureStem(box, CRect(152, 38, 170, 50), true);
        EXPECT_EQ(analyser.stemRect.top, c.stemTop);
        EXPECT_EQ(analyser.stemRect.left, 166);
    }
}

TEST(RestAnalyserTest, AnEighthsHookHangingFromTheTopLineReachesTheBoxLeftAsOneClearOfIt)
{
    // The box starts under the top line. The hook's blob reaches down to
    // the second line, its lower left part a few rows short of the top:
    // as a thickened scan leaves it, the rest of the blob touches the top
    // line, and their columns run on up into the line. The hook's left
    // edge is the box's left edge whether the blob touches the line or
    // stands a row clear of it.
    for (const bool touching : {true, false}) {
        SCOPED_TRACE(touching ? "touching the top line" : "a row clear of it");
        RestAnalyserPage page;
        const int top = RestAnalyserPage::Line(0) + BarlinePage::kThickness;
        page.Fill(152, touching ? top : top + 1, 161, RestAnalyserPage::Line(1));
        page.Fill(150, top + 6, 152, RestAnalyserPage::Line(1));
        CRestAnalyser& analyser = page.Analyser();
        const CRect box(150, top, 174, top + 38);
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.MeasureEighthHook(box);
        EXPECT_EQ(analyser.hookRects[2].left, 150);
    }
}

TEST(RestAnalyserTest, ShapesOfNoRestPassNoneOfTheShapeTests)
{
    // Above the stave, clear of the lines: a filled square a spacing and a
    // half high, and an open frame of the size of a quarter rest.
    const int y = RestAnalyserPage::Line(0) - 4 * RestAnalyserPage::S;
    struct Case {
        const char* name;
        bool frame;
    };
    for (const Case& c : {Case{"filled square", false}, Case{"open frame", true}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, y, 180, y + 50);
        for (int row = y + 4; c.frame && row < y + 46; ++row)
            for (int x = 154; x < 176; ++x)
                page.page.black[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = false;
        CRect box(150, y, 180, y + 50);
        const CRect given = box;
        int code = -1, confidence = 0;
        EXPECT_FALSE(page.Analyser().Classify(box, 0, code, confidence));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(box, given);
    }
}

// Below the stave: a blob at the top of a box 150 to 180 wide and, under
// it, a stroke falling to the right from x = from to x = to, from row
// kY + start at x = 140 by rise rows over 45 columns.
struct ArcUnderBlobPage : RestAnalyserPage {
    static constexpr int kY = kTop + 4 * S + 2 * S;
    // joining: columns from x = 166 where a stroke falls from the blob's
    // row into the arc.
    ArcUnderBlobPage(int from, int to, int thickness, int joining = 0, int start = 40, int rise = 18)
    {
        Fill(150, kY, 165, kY + 15);
        for (int x = from; x < to; ++x) {
            const int row = kY + start + (x - 140) * rise / 45;
            Fill(x, row, x + 1, row + thickness);
            if (x >= 166 && x < 166 + joining)
                Fill(x, kY + 5, x + 1, row);
        }
    }
};

TEST(RestAnalyserTest, TheBoxIsCutWhereAThinArcAcrossItsBottomLeavesItAtASide)
{
    const int y = ArcUnderBlobPage::kY;
    struct Case {
        const char* name;
        int from;
        int to;
        int thickness;
        bool cut;
        int joining = 0;
        int start = 40;
        int rise = 18;
        // The arc's top beside the box's left side.
        int arcTop = 43;
    };
    // An arc at slope one about 6 pixels thick (0.3 of a spacing) crosses
    // 9 rows of a column, where a flat one of that thickness crosses 6.
    for (const Case& c : {Case{"thin arc leaving the box", 140, 185, 3, true},
                          Case{"thin arc with the symbol's stroke running into it", 140, 185, 3, true, 3},
                          Case{"thin stroke inside the box", 150, 180, 3, false},
                          Case{"thin stroke across part of the box", 140, 170, 3, false},
                          Case{"thick stroke leaving the box", 140, 185, 10, false},
                          Case{"thin arc under ink reaching down over many columns", 140, 185, 3, false, 12},
                          Case{"steep thin arc crossing more rows than a flat one", 140, 185, 9, true, 0, 20, 45, 29},
                          Case{"steep stroke too thick for its slope", 140, 185, 12, false, 0, 20, 45}}) {
        SCOPED_TRACE(c.name);
        ArcUnderBlobPage page(c.from, c.to, c.thickness, c.joining, c.start, c.rise);
        CRect box(150, y, 180, y + 60);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        EXPECT_EQ(analyser.CutArcBelow(box), c.cut);
        // The rows from the arc's top beside the left side down are cut.
        EXPECT_EQ(box, c.cut ? CRect(150, y, 180, y + c.arcTop) : CRect(150, y, 180, y + 60));
    }
}

// A block from the second space down to the bottom line, in a box from 150
// whose columns 150 to 156 carry, besides the lines, a piece of ink that
// thickens a line's column run to 12 rows.
TEST(RestAnalyserTest, ALinesColumnsAreTrimmedUnlessTheBoxsOwnRowsThickenTheLine)
{
    using Page = RestAnalyserPage;
    struct Case {
        const char* name;
        int pieceTop;
        int pieceBottom;
        int left;
    };
    for (const Case& c : {Case{"a slur touching the bottom line from under the box", Page::Line(4), Page::Line(4) + 12, 160},
                          Case{"a line thickened inside the box", Page::Line(2) - 4, Page::Line(2) + 8, 150}}) {
        SCOPED_TRACE(c.name);
        Page page;
        page.Fill(160, Page::Line(1) + 5, 170, Page::Line(4));
        page.Fill(150, c.pieceTop, 157, c.pieceBottom);
        CRect box(150, Page::Line(1) + 4, 171, Page::Line(4) + Page::kThickness);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.TrimLineColumns(box);
        EXPECT_EQ(box.left, c.left);
    }
}

// In the stave: a ball in the second space with a stem down past the
// middle line, in a box 150 to 180 wide, and over them a stroke rising to
// the right from x = from to x = to, from row kTop + start at x = 140 by
// rise rows over 45 columns (by default in the first space).
struct ArcOverBallPage : RestAnalyserPage {
    static constexpr int kBallTop = kTop + S + 4;
    ArcOverBallPage(int from, int to, int thickness, int start = 14, int rise = 8)
    {
        Fill(150, kBallTop, 164, kBallTop + 12);
        Fill(162, kBallTop, 165, kBallTop + 46);
        for (int x = from; x < to; ++x) {
            const int row = kTop + start - (x - 140) * rise / 45;
            Fill(x, row, x + 1, row + thickness);
        }
    }
};

TEST(RestAnalyserTest, TheBoxsTopIsCutDownToTheSymbolWhereAThinArcOverItLeavesItAtASide)
{
    const int bottom = ArcOverBallPage::kBallTop + 46;
    // A steep arc from the line over the ball (clear of it by two rows at
    // the box's left side) up to above the stave, in a box reaching up to it.
    const int start = ArcOverBallPage::kBallTop - RestAnalyserPage::kTop - 2 - 9 + 10;
    const int steepTop = RestAnalyserPage::kTop - 20;
    struct Case {
        const char* name;
        int from;
        int to;
        int thickness;
        bool cut;
        int start = 14;
        int rise = 8;
        int top = RestAnalyserPage::kTop + 4;
    };
    // An arc at slope one about 6 pixels thick (0.3 of a spacing) crosses
    // 9 rows of a column, where a flat one of that thickness crosses 6.
    for (const Case& c : {Case{"thin arc leaving the box", 140, 185, 3, true},
                          Case{"thin stroke inside the box", 150, 180, 3, false},
                          Case{"thin stroke across part of the box", 140, 170, 3, false},
                          Case{"thick stroke leaving the box", 140, 185, 10, false},
                          Case{"steep thin arc crossing more rows than a flat one", 140, 185, 9, true, start, 45, steepTop},
                          Case{"steep stroke too thick for its slope", 140, 185, 12, false, start - 3, 45, steepTop}}) {
        SCOPED_TRACE(c.name);
        ArcOverBallPage page(c.from, c.to, c.thickness, c.start, c.rise);
        const int top = c.top;
        CRect box(150, top, 180, bottom);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        EXPECT_EQ(analyser.CutArcAbove(box), c.cut);
        // The lines under the arc are passed over; the ball's top row is
        // the box's new top.
        EXPECT_EQ(box, CRect(150, c.cut ? ArcOverBallPage::kBallTop : top, 180, bottom));
    }
    // Uncut, the widening follows the arc out of the box to where it
    // leaves the first space.
    for (const bool cutArc : {false, true}) {
        SCOPED_TRACE(cutArc);
        ArcOverBallPage page(100, 185, 3);
        CRect box(150, RestAnalyserPage::kTop + 4, 180, bottom);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.ExpandSides(box, cutArc ? CRestAnalyser::ECut::ArcAbove : CRestAnalyser::ECut::None);
        if (cutArc)
            EXPECT_GE(box.left, 148);
        else
            EXPECT_LE(box.left, 140);
    }
}

TEST(RestAnalyserTest, TheRowsOfABeamStubAtTheBoxsTopOrBottomAreCut)
{
    // A stem three spacings tall above the stave, in a box 150 to 180 wide;
    // the block stands where a neighbouring note's short beam touches it.
    const int y = RestAnalyserPage::Line(0) - 4 * RestAnalyserPage::S;
    struct Case {
        const char* name;
        CRect block;
        CRect expected;
    };
    const CRect uncut(150, y, 180, y + 60);
    for (const Case& c : {Case{"stub at the bottom reaching the right side", CRect(162, y + 50, 180, y + 60),
                               CRect(150, y, 180, y + 50)},
                          Case{"stub at the top reaching the left side", CRect(150, y, 168, y + 10),
                               CRect(150, y + 10, 180, y + 60)},
                          Case{"block thicker than a spacing", CRect(162, y + 35, 180, y + 60), uncut},
                          Case{"block reaching neither side", CRect(156, y + 50, 176, y + 60), uncut},
                          Case{"block shorter than three quarters of a spacing", CRect(168, y + 50, 180, y + 60),
                               uncut}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(160, y, 164, y + 60);
        page.Fill(c.block.left, c.block.top, c.block.right, c.block.bottom);
        CRect box = uncut;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        EXPECT_EQ(analyser.CutBeamStub(box), !(c.expected == uncut));
        EXPECT_EQ(box, c.expected);
    }
}

TEST(RestAnalyserTest, AStaveLineAlongTheBoxsBottomIsNoBeamStub)
{
    // The stem ends on the bottom line, whose rows cross the whole box.
    const int bottom = RestAnalyserPage::Line(4) + BarlinePage::kThickness;
    RestAnalyserPage page;
    page.Fill(160, bottom - 60, 164, bottom);
    CRect box(150, bottom - 60, 180, bottom);
    const CRect given = box;
    CRestAnalyser& analyser = page.Analyser();
    ASSERT_TRUE(analyser.LoadStave(box, 0));
    EXPECT_FALSE(analyser.CutBeamStub(box));
    EXPECT_EQ(box, given);
}

TEST(RestAnalyserTest, WithTheArcCutTheSidesAreNotWidenedAlongIt)
{
    // Uncut, the widening follows the arc out of the box to its left end.
    for (const bool cutArc : {false, true}) {
        SCOPED_TRACE(cutArc);
        ArcUnderBlobPage page(100, 185, 3);
        CRect box(150, ArcUnderBlobPage::kY, 180, ArcUnderBlobPage::kY + 60);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.ExpandSides(box, cutArc ? CRestAnalyser::ECut::ArcBelow : CRestAnalyser::ECut::None);
        if (cutArc)
            EXPECT_GE(box.left, 145);
        else
            EXPECT_LE(box.left, 110);
    }
}

TEST(RestAnalyserTest, AStraightStrokeLongerThanASpacingEndsTheQuarterTest)
{
    const int y = RestAnalyserPage::Line(0) - 4 * RestAnalyserPage::S;
    struct Case {
        int rows;
        bool tooLong;
    };
    for (const Case& c : {Case{15, false}, Case{19, false}, Case{25, true}, Case{35, true}}) {
        SCOPED_TRACE(c.rows);
        RestAnalyserPage page;
        page.Fill(160, y, 164, y + c.rows);
        CRestAnalyser& analyser = page.Analyser();
        const CRect stroke(158, y, 166, y + c.rows);
        ASSERT_TRUE(analyser.LoadStave(stroke, 0));
        EXPECT_EQ(analyser.MeasureStraightRun(stroke) > 1, c.tooLong);
    }
}

// A flag the flag reading missed stays beside its stem's end, where the
// net sees an eighth rest; a rest of another voice keeps its distance.
TEST(RestAnalyserTest, TheNetsRestMustNotHangFromTheFlagEndOfAFlaglessStem)
{
    struct Case {
        const char* name;
        bool headAtTop;
        TXYWHRect box;
        int stave;
        int flags;
        bool beamed;
        bool hangs;
    };
    for (const Case& c : {Case{"against the top of an up-stem", false, {226, 95, 16, 44}, 0, 0, false, true},
                          Case{"a spacing right of it", false, {244, 95, 16, 44}, 0, 0, false, false},
                          Case{"low beside it", false, {226, 120, 16, 34}, 0, 0, false, false},
                          Case{"beside a stem whose flag was read", false, {226, 95, 16, 44}, 0, 1, false, false},
                          Case{"beside a beamed end", false, {226, 95, 16, 44}, 0, 0, true, false},
                          Case{"on another stave", false, {226, 95, 16, 44}, 1, 0, false, false},
                          Case{"against the foot of a down-stem", true, {226, 170, 16, 44}, 0, 0, false, true},
                          Case{"high beside a down-stem", true, {226, 140, 16, 34}, 0, 0, false, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        CLocStem stem;
        // An up-stem rises from the right of its head, a down-stem falls
        // from the left of its head.
        const CRect head = c.headAtTop ? CRect(222, 140, 246, 160) : CRect(200, 200, 224, 220);
        stem.AddStemlessNote(130, head);
        stem.notes[0].solid = 1;
        stem.rect = c.headAtTop ? CRect(222, 145, 224, 215) : CRect(222, 90, 224, 215);
        stem.flagCount = c.flags;
        stem.BeamAt(c.headAtTop ? 1 : 0).present = c.beamed ? 1 : 0;
        page.Locator().GetStave(0)->InsertStem(0, stem);
        ASSERT_TRUE(analyser.LoadStave(CRect(c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height), 0));
        EXPECT_EQ(analyser.HangsFromFlaglessStem(c.box, c.stave), c.hangs);
    }
}

} // namespace
} // namespace jx

namespace jx {
namespace {

TEST(RestAnalyserTest, TheNetsRestBlockHasABlocksShapeNoLineThroughItAndSitsOnTheMiddleLines)
{
    const int line = RestAnalyserPage::Line(1);
    const auto standingOn = [](int i) { return RestAnalyserPage::Line(i) + BarlinePage::kThickness - kBlockHeight; };
    struct Case {
        const char* name;
        int top;
        int width;
        int height;
        bool block;
    };
    for (const Case& c : {Case{"hanging from the second line", line, kBlockWidth, kBlockHeight, true},
                          Case{"standing on the middle line", standingOn(2), kBlockWidth, kBlockHeight, true},
                          // Where beam pieces and ties lie.
                          Case{"hanging from the middle line", RestAnalyserPage::Line(2), kBlockWidth, kBlockHeight,
                               false},
                          Case{"hanging from the bottom line", RestAnalyserPage::Line(4), kBlockWidth, kBlockHeight,
                               false},
                          Case{"standing on the top line", standingOn(0), kBlockWidth, kBlockHeight, false},
                          Case{"standing on the fourth line", standingOn(3), kBlockWidth, kBlockHeight, false},
                          Case{"a line through its middle", line + 1 - kBlockHeight / 2, kBlockWidth, kBlockHeight,
                               false},
                          Case{"narrower than a spacing", line, 12, kBlockHeight, false},
                          Case{"as high as a spacing", line, kBlockWidth, RestAnalyserPage::S, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(150, c.top, 150 + c.width, c.top + c.height);
        CRestAnalyser& analyser = page.Analyser();
        const TXYWHRect box{150, c.top, c.width, c.height};
        ASSERT_TRUE(analyser.LoadStave(CRect(150, c.top, 150 + c.width, c.top + c.height), 0));
        EXPECT_EQ(analyser.IsRestBlock(box), c.block);
    }
}

TEST(RestAnalyserTest, TheNetsRestMustBeAsHighAndAsWideAsTheShapeTestsLetThatRestBe)
{
    // Spacing 20: a quarter rest about one spacing wide and 2.5 high, an
    // eighth rest one wide and 1.7 high, a sixteenth 2.5 high, a
    // thirty-second 1.1 to 1.3 wide and 3.9 high.
    struct Case {
        const char* name;
        int code;
        int width;
        int height;
        bool fits;
    };
    for (const Case& c : {Case{"an eighth rest", 5, 19, 34, true},
                          Case{"a stroke of an arpeggio as an eighth", 5, 10, 34, false},
                          Case{"a tie piece as an eighth", 5, 19, 12, false},
                          Case{"a sixteenth rest", 6, 20, 50, true},
                          Case{"a narrow stroke as a sixteenth", 6, 12, 50, false},
                          Case{"a thirty-second rest", 7, 26, 78, true},
                          Case{"a thirty-second rest 1.12 spacings wide", 7, 22, 78, true},
                          Case{"a grace note as a thirty-second", 7, 30, 62, false},
                          Case{"a quarter rest", 4, 20, 50, true},
                          Case{"an arpeggio stroke as a quarter", 4, 11, 44, false},
                          Case{"a slur piece as a quarter", 4, 24, 38, false},
                          Case{"a rest block is left to its own test", 2, 30, 10, true}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, 110, 150 + c.width, 110 + c.height), 0));
        EXPECT_EQ(analyser.HasRestSize({150, 110, c.width, c.height}, c.code), c.fits);
    }
}

// A head with its accent or trill reads to the net as a quarter rest; a
// rest beside a head of another voice only touches it.
TEST(RestAnalyserTest, TheNetsRestMustNotCoverALocatedHead)
{
    const CRect head(200, 140, 224, 160);
    struct Case {
        const char* name;
        TXYWHRect box;
        int stave;
        bool covers;
    };
    for (const Case& c : {Case{"over the head", {196, 120, 30, 50}, 0, true},
                          Case{"over a quarter of it", {212, 150, 20, 50}, 0, true},
                          Case{"touching its corner", {220, 156, 20, 50}, 0, false},
                          Case{"beside it", {230, 120, 20, 50}, 0, false},
                          Case{"on another stave", {196, 120, 30, 50}, 1, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        CLocStem chord;
        chord.AddStemlessNote(130, head);
        page.Locator().GetStave(0)->InsertStem(0, chord);
        ASSERT_TRUE(analyser.LoadStave(CRect(c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height), 0));
        EXPECT_EQ(analyser.CoversLocatedHead(c.box, c.stave), c.covers);
    }
}

// The net takes a grace note's flag and slash for a rest.
TEST(RestAnalyserTest, TheNetsRestMustNotLieOnALocatedGraceNote)
{
    const TXYWHRect grace{200, 110, 24, 50};
    struct Case {
        const char* name;
        TXYWHRect box;
        bool covers;
    };
    for (const Case& c : {Case{"on its flag", {205, 110, 20, 40}, true},
                          Case{"a quarter of it on the grace note", {219, 110, 20, 40}, true},
                          Case{"less than a quarter", {220, 110, 20, 40}, false},
                          Case{"beside it", {230, 110, 20, 40}, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_NE(page.Locator().graceNotes.AddUnlessOverlapping(0, grace), nullptr);
        EXPECT_EQ(analyser.CoversGraceNote(c.box), c.covers);
    }
}

// A beam's piece at its stem has a rest block's shape; a rest block stands
// clear of the stems.
TEST(RestAnalyserTest, TheNetsRestBlockMustStandClearOfLocatedStems)
{
    const CRect stem(200, 100, 203, 180);
    struct Case {
        const char* name;
        TXYWHRect box;
        bool meets;
    };
    for (const Case& c : {Case{"a quarter spacing left of it", {175, 150, 20, 10}, true},
                          Case{"against its right side", {203, 150, 20, 10}, true},
                          Case{"a stub taking in its columns from the left", {184, 150, 20, 10}, true},
                          Case{"a stub taking in its columns from the right", {201, 150, 20, 10}, true},
                          Case{"crossed by it in the middle", {191, 150, 20, 10}, false},
                          Case{"further left", {174, 150, 20, 10}, false},
                          Case{"beside it below its end", {178, 180, 20, 10}, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        CRestAnalyser& analyser = page.Analyser();
        CLocStem located;
        located.rect = stem;
        page.Locator().GetStave(0)->InsertStem(0, located);
        ASSERT_TRUE(analyser.LoadStave(CRect(c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height), 0));
        EXPECT_EQ(analyser.BlockMeetsStem(c.box, 0), c.meets);
    }
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// The net's eighth rest must hold a solid square a third of a spacing
// across (S 20: 6 pixels): the ball of its hook, not a slur's thin end.
TEST(RestAnalyserTest, TheNetsEighthRestMustHoldItsHooksBall)
{
    struct Case {
        const char* name;
        int thickness;
        bool ball;
    };
    for (const Case& c : {Case{"a ball 8 pixels across", 8, true}, Case{"exactly the square", 6, true},
                          Case{"a slur's end 5 pixels thick", 5, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        // A stroke falling to the right, as thick as the case says, above
        // the stave, where no line thickens it.
        for (int i = 0; i < 30; ++i)
            page.Fill(150 + i, 30 + i, 150 + i + c.thickness, 30 + i + c.thickness);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, 30, 190, 70), 0));
        EXPECT_EQ(analyser.HasSolidBall({150, 30, 40, 40}), c.ball);
    }
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// A box grown from half a quarter rest must have ink across all but a
// twentieth of its rows: an articulation under a head, which the net
// takes for a quarter's lower half, grows into the white above it.
TEST(RestAnalyserTest, AQuartersGrownBoxMustHaveInkInAllButATwentiethOfItsRows)
{
    struct Case {
        const char* name;
        int emptyRows;
        bool filled;
    };
    for (const Case& c : {Case{"one white row in forty", 1, true}, Case{"three white rows in forty", 3, false},
                          Case{"the upper half white, as above a mark", 20, false}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        // Above the stave, where no line fills a row: a stroke down the
        // box's forty rows, broken by the case's white rows at its top.
        page.Fill(150, 30 + c.emptyRows, 160, 70);
        CRestAnalyser& analyser = page.Analyser();
        ASSERT_TRUE(analyser.LoadStave(CRect(150, 30, 160, 70), 0));
        EXPECT_EQ(analyser.InkInEveryRow(CRect(150, 30, 160, 70)), c.filled);
    }
}

// The same rest with the white between the lower ball and the stem gone
// down to the ball's last rows: the trace ends there, and the stem under
// the ball alone is shorter than the ball is high.
constexpr const char* kClosedBallSixteenth[] = {
    // first space
    "..........#######....###.#######..", ".........########.......########..",
    "........#########.....#########...", "........#########....##########...",
    ".......##########...###########...", ".......##########.#############...",
    ".......#######################....", ".......#######################....",
    ".......######################.....", ".......######################.....",
    ".......#####################......", ".......#####################......",
    ".......#####################......", ".......####################.......",
    "........#############.#####.......", "........###########...#####.......",
    "..........######.....#####........",
    // second space
    "....#########.......#####.........", "....#########......######.........",
    "...###########....######..........", "...###########..########..........",
    "...#####################..........", "...#####################..........",
    "...####################...........", "...####################...........",
    "...####################...........", "....###################...........",
    "....###################...........", "....##################............",
    "....##################............", ".....#################............",
    "......################............", "................######............",
    "................######............",
};
TEST(RestAnalyserTest, ASixteenthsStemRunsOnThroughTheLowerHooksBallWhereItsTraceEnds)
{
    // The pointed tail on lines thickened by a row, the second upwards and
    // the third downwards, whose rows take the trace up from the tip a
    // little more than 0.4 spacings on their own.
    struct Case {
        const char* name;
        const char* const* body;
        const char* const* tail;
        int tailRows;
        int thickened;
    };
    for (const Case& c : {Case{"tapered tail", kHeavySixteenth, kHeavySixteenthTaperedTail, 5, 0},
                          Case{"pointed tail", kHeavySixteenth, kHeavySixteenthPointedTail, 6, 1},
                          Case{"ball closed on the stem", kClosedBallSixteenth, kHeavySixteenthTaperedTail, 5, 0}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        page.Fill(20, RestAnalyserPage::Line(2) - c.thickened, 380, RestAnalyserPage::Line(2));
        page.Fill(20, RestAnalyserPage::Line(3) + 3, 380, RestAnalyserPage::Line(3) + 3 + c.thickened);
        const auto draw = [&](int firstRow, const char* const* rows, int count) {
            for (int i = 0; i < count; ++i)
                for (int x = 0; rows[i][x] != 0; ++x)
                    if (rows[i][x] == '#')
                        page.page.black[static_cast<std::size_t>(firstRow + i)][static_cast<std::size_t>(147 + x)]
                            = true;
        };
        draw(RestAnalyserPage::Line(1) + 3, c.body, 17);
        draw(RestAnalyserPage::Line(2) + 3, c.body + 17, 17);
        const int tailTop = RestAnalyserPage::Line(3) + 3 + c.thickened;
        draw(tailTop, c.tail, c.tailRows);
        CRect box(150, RestAnalyserPage::Line(1), 177, tailTop + c.tailRows);
        int code = 0, confidence = 0;
        ASSERT_TRUE(page.Analyser().Classify(box, 0, code, confidence));
        EXPECT_EQ(code, 6);
        // The stem reaches the lower hook's top.
        EXPECT_EQ(page.Analyser().stemRect.top, page.Analyser().hookRects[2].top);
    }
}

// The same face on a scan thickened further, its two spaces: the lower
// hook's ball has run into the stem in its widest rows, the only ones that
// reach the box's left edge (x = 150).
constexpr const char* kMergedBallSixteenth[] = {
    // first space
    "..........#######.........######..", ".........#########.......#######..",
    "........##########.....#########..", "........##########....##########..",
    "........##########..###########...", ".......##########..############...",
    ".......########################...", ".......#######################....",
    ".......#######################....", ".......######################.....",
    ".......######################.....", ".......######################.....",
    ".......#####################......", ".......#####################......",
    "........####################......", "........#############..####.......",
    ".........###########..#####.......",
    // second space
    ".....########........#####........", "....#########........####.........",
    "....##########......#####.........", "....##########.....######.........",
    "....##########...########.........", "....####################..........",
    "....####################..........", "....####################..........",
    "....####################..........", "....###################...........",
    "...###################............", "...###################............",
    "...###################............", "....############.#####............",
    "....##########..######............", ".....#######....#####.............",
    ".......#........#####.............",
};

TEST(RestAnalyserTest, ALowerHooksBallRunIntoTheStemEndsWhereTheBallDoes)
{
    // The ball's rows above the join start a pixel right of the box's edge;
    // traced from there, the hook ends at the ball's right side (x = 161),
    // not at the stem's beyond it. A beam joined over the ball, its rows
    // starting there too but running on past the box, is no row of it.
    for (const int beamRows : {0, 2}) {
        SCOPED_TRACE(beamRows);
        RestAnalyserPage page;
        for (int row = 0; row < 34; ++row)
            for (int x = 0; kMergedBallSixteenth[row][x] != 0; ++x)
                if (kMergedBallSixteenth[row][x] == '#')
                    page.page.black[static_cast<std::size_t>(RestAnalyserPage::Line(row < 17 ? 1 : 2) + 3 + row % 17)]
                                   [static_cast<std::size_t>(147 + x)]
                        = true;
        const int ballTop = RestAnalyserPage::Line(2) + 3;
        page.Fill(151, ballTop + 1, 200, ballTop + 1 + beamRows);
        CRestAnalyser& analyser = page.Analyser();
        const CRect box(150, RestAnalyserPage::Line(1) + 3, 178, RestAnalyserPage::Line(3));
        ASSERT_TRUE(analyser.LoadStave(box, 0));
        analyser.MeasureHook(box, 3, true);
        EXPECT_EQ(analyser.hookRects[2].left, 150);
        EXPECT_EQ(analyser.hookRects[2].right, 161);
    }
}

TEST(RestAnalyserTest, AThickenedEighthsHookRunningIntoItsStemInOneRowMeetsIt)
{
    // As drawn the hook's rows run on into the stem; with a white column
    // cut between the ball's right side and the stem the hook stands clear
    // of it and the shape is no eighth rest.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut from the stem" : "as drawn");
        RestAnalyserPage page;
        for (int row = 0; row < 34; ++row)
            for (int x = 0; kThickenedEighth[row][x] != 0; ++x)
                if (kThickenedEighth[row][x] == '#' && !(cut && row < 17 && x == 20))
                    page.page.black[static_cast<std::size_t>(RestAnalyserPage::Line(row < 17 ? 1 : 2) + 3 + row % 17)]
                                   [static_cast<std::size_t>(146 + x)]
                        = true;
        CRect box(150, RestAnalyserPage::Line(1) + 3, 173, RestAnalyserPage::Line(3));
        int code = 0, confidence = 0;
        const bool found = page.Analyser().Classify(box, 0, code, confidence);
        EXPECT_EQ(found && code == 5, !cut) << code;
    }
}

TEST(RestAnalyserTest, TheNetConfirmsAShapeTestsQuarterRestSetOutsideTheStave)
{
    // The shape test places a second voice's rest under the stave; asked of
    // the net, it stays a quarter rest. Left over from the shape tests, the
    // same box is clear of the stave band the net path reads in.
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Rests).Load())
        GTEST_SKIP() << "the rests net's table could not be loaded";
    struct Case {
        const char* name;
        int top;
    };
    for (const Case& c : {Case{"in the stave", RestAnalyserPage::Line(0) + 10},
                          Case{"under the stave", RestAnalyserPage::Line(4) + BarlinePage::kThickness + 11}}) {
        SCOPED_TRACE(c.name);
        RestAnalyserPage page;
        int width = 0;
        for (int row = 0; row < 62; ++row)
            for (int x = 0; kQuarterBelowStave[row][x] != 0; ++x) {
                width = std::max(width, x + 1);
                if (kQuarterBelowStave[row][x] == '#')
                    page.page.black[static_cast<std::size_t>(c.top + row)][static_cast<std::size_t>(150 + x)] = true;
            }
        CRestAnalyser& analyser = page.Analyser();
        std::vector<std::uint8_t> samples;
        for (const auto& row : page.page.black)
            for (const auto ink : row)
                samples.push_back(ink ? 0 : 255);
        front.SetImage(std::make_shared<vantor::Image>(page.page.width, page.page.height, std::move(samples)));
        page.Locator().SetFront(&front);
        CRect box(150, c.top, 150 + width, c.top + 62);
        int code = 0, confidence = 0;
        ASSERT_TRUE(analyser.Classify(box, 0, code, confidence));
        ASSERT_EQ(code, 4);
        EXPECT_TRUE(analyser.ConfirmQuarter(box, 0, code));
        EXPECT_EQ(code, 4);
        int leftover = 0;
        analyser.ClassifyByNet({box.left, box.top, box.Width(), box.Height()}, 0, leftover);
        EXPECT_EQ(leftover, c.top < RestAnalyserPage::Line(4) ? 4 : 0);
        page.Locator().SetFront(nullptr);
    }
}

} // namespace
} // namespace jx
