/*
 * Checks the geometry and drawing state of the score's draw context against hand-computed values.
 * Pages are added after a Reset that picks the arrangement, staves are added after their page, and
 * a staff must be selected before steps, pitch words and y positions are converted into each
 * other. Colours are resolved from voice, state and options, and pushing and popping them has to
 * happen between BeginDraw and EndDraw. The context knows pages and strips by address, so plain
 * integers can stand in for them. The last test draws to an image and samples its pixels.
 */
#include "CScoreDrawContext.h"

#include "Items/CTextData.h"
#include "CTextDataDrawer.h"
#include "GDI/CPen.h"
#include "Items/CChunkBox.h"
#include "Options/IPropertiesOwner.h"
#include "PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace jx {
namespace {

using test::PaggingCanvas;

// Distinct objects whose addresses stand for pages and strips.
int kDrawPageA = 0, kDrawPageB = 0, kDrawPageC = 0;
int kDrawStrips[3] = {0, 0, 0};

// One A4 page at zoom 100 with three stacked five-line staves of space 180,
// 360 above and below each.
class ScoreDrawContextTest : public ::testing::Test {
protected:
    // Each staff is four spaces of 180 high, 720 in all, and with 360 above and below the next one
    // starts 1440 further down. Only the first and the last staff set the flags for those places.
    // At zoom 100 page units and device units are the same.
    void PlaceThreeStaves()
    {
        context.Reset(0);
        context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
        for (int i = 0; i < 3; ++i)
            context.AddStaff(i, &kDrawStrips[i], 0, 360, 180, 360, 3, false, false, i == 0, i == 2, false, {},
                             0x8008, 0x8000);
    }
    const TStaffGeometry& Staff(int i) const { return context.Pages()[0].staves[static_cast<std::size_t>(i)]; }

    // The context keeps a pointer to the styles, so they are declared first: they are then built
    // before it and destroyed after it.
    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
};

TEST_F(ScoreDrawContextTest, StepsAndFractionsOnTheStaff)
{
    PlaceThreeStaves();
    context.SelectStaff(&kDrawStrips[0]);
    EXPECT_EQ(Staff(0).y, 3600 + 360);
    EXPECT_EQ(Staff(1).y, 3600 + 360 + 720 + 360 + 360);
    // The last digit counts half spaces of 90 up from the bottom line: 8 is the top line at the
    // staff's y, 7 lies 90 below it and 4 lies 4 * 90 = 360 below it.
    EXPECT_EQ(context.StepToY(0x88008), Staff(0).y);
    EXPECT_EQ(context.StepToY(0x88007), Staff(0).y + 90);
    EXPECT_EQ(context.StepToY(0x88004), Staff(0).y + 360);   // the middle line
    // The low byte of a pitch word is a fraction of a step. At 0xFF it has raised the position by
    // practically a whole step, which comes out as 90 after conversion to an integer.
    EXPECT_EQ(context.PitchToY(0x088004FF), context.PitchToY(0x08800400) - 90);
    EXPECT_NEAR(context.PitchToYExact(0x08800480), context.PitchToY(0x08800480), 1.0);
    // Anchored to the staff below, and to a staff above the first one.
    EXPECT_EQ(context.StepToY(0x18008), Staff(1).y);
    EXPECT_EQ(context.PitchToY(0x20800400), context.PitchToY(0x08800400) - 2 * 360);
    EXPECT_EQ(context.SelectedStaffHeight(), 720);
}

TEST_F(ScoreDrawContextTest, YToPitchWordAndBackStayWithinOneUnit)
{
    PlaceThreeStaves();
    for (int staff = 0; staff < 3; ++staff) {
        context.SelectStaff(&kDrawStrips[staff]);
        bool anchoredElsewhere = false;
        // The sweep has to leave the staff on both sides: the bottom line of the staff above is
        // 1440 - 720 = 720 up, and the next staff begins 1440 down. A step of 7 shares no factor
        // with 90, so the samples fall at varying places between the lines.
        for (int y = Staff(staff).y - 1000; y <= Staff(staff).y + 2000; y += 7) {
            for (const bool anchor : {false, true}) {
                const int word = context.YToPitchWord(y, anchor, 0);
                // The top byte names the staff the word is anchored to, 0x08 being the selected
                // one. The check after the loop makes sure other anchors really occurred,
                // otherwise the round trip would prove nothing about them.
                anchoredElsewhere |= (word >> 24) != 0x08;
                EXPECT_LE(std::abs(context.PitchToY(word) - y), 1) << "staff " << staff << " y " << y;
            }
        }
        EXPECT_TRUE(anchoredElsewhere) << staff;
    }
}

TEST_F(ScoreDrawContextTest, LyricLinesStepByTheLyricStyleHeight)
{
    PlaceThreeStaves();
    context.SelectStaff(&kDrawStrips[1]);
    PaggingCanvas canvas(10, 10);
    context.BeginDraw(&canvas.dc, false, false);
    CTextData empty(CString(), 1);
    // The line height is measured from an empty text, so it depends on the style and the device
    // alone. Were it 0, the three expectations below would coincide, hence the assertion.
    const int h = CTextDataDrawer(&canvas.dc, &empty, &styles, 100.0, 0).Height();
    ASSERT_GT(h, 0);
    const double y = context.PitchToYExact(0x08800000);
    EXPECT_EQ(context.LyricLineY(0x08800000, 0, 0), static_cast<int>(y));
    EXPECT_EQ(context.LyricLineY(0x08800000, 2, 0), static_cast<int>(y + 2 * h));
    // The third argument raises the line by eighths of its height, so 4 lifts it by half a line
    // before the one line step down. The sum is cut to an integer only at the end.
    EXPECT_EQ(context.LyricLineY(0x08800000, 1, 4), static_cast<int>(y - 4 * h / 8 + h));
    context.EndDraw();
}

TEST_F(ScoreDrawContextTest, ItemsSeeTheirStripAndTheVisibleSpan)
{
    PlaceThreeStaves();
    // Only the address is used, as the key that finds the staff. There is no real strip behind it.
    CMeasureStrip* strip = reinterpret_cast<CMeasureStrip*>(&kDrawStrips[2]);
    IScoreDrawContext& items = context;
    items.SetCurrentStrip(strip);
    EXPECT_EQ(items.GetCurrentStrip(), strip);
    EXPECT_EQ(context.CurrentStaff(), &Staff(2));
    CChunkBox box;
    box.left = 1000;
    box.right = 1100;   // device 4600 to 4700 with the page's origin
    EXPECT_TRUE(items.IsBoxVisible(box));
    // The box ends at 4700 and is 100 wide, so its tolerance reaches 4800: a view starting at 4750
    // still sees it, one starting at 4900 does not. The view's y range of 0 to 100 is far above
    // the third staff at 6840, so only the horizontal span decides.
    context.SetVisibleRect(CRect(4750, 0, 5000, 100));
    EXPECT_TRUE(items.IsBoxVisible(box));   // within its own width
    context.SetVisibleRect(CRect(4900, 0, 5000, 100));
    EXPECT_FALSE(items.IsBoxVisible(box));
}

TEST_F(ScoreDrawContextTest, YToLineStepFindsTheNearestLine)
{
    PlaceThreeStaves();
    context.SelectStaff(&kDrawStrips[1]);
    // Lines lie 180 apart. An offset of 170 is nearest to the second line, two steps down, and 80
    // is nearer to the top line than to the second, so the step in the space between is not
    // returned.
    EXPECT_EQ(context.YToLineStep(Staff(1).y + 170), 0x88006);
    EXPECT_EQ(context.YToLineStep(Staff(1).y + 80), 0x88008);
}

TEST_F(ScoreDrawContextTest, ColourForStateTable)
{
    struct Row {
        int voice, state;
        COLORREF given, expected;
    };
    // Without the active bit 0x08 a colour keeps one third and gets two thirds of white: 0 becomes
    // 170 = 0xAA, and 0xCC = 204 becomes 68 + 170 = 238 = 0xEE. The selection and page background
    // rows lack that bit too, yet come out unblended.
    const Row rows[] = {
        {-1, 0, 0, 0xAAAAAA},                 // inactive: a third of the default
        {-1, 0x08, 0, 0x000000},              // active: the pure default
        {-1, 0x80 | 0x08 | 0x01, 0, 0},       // printing black wins
        {-1, 0x40, 0x0000CC, 0xAAAAEE},       // the given colour, blended
        {-1, 0x40 | 0x08, 0x0000CC, 0x0000CC},
        {-1, 0x01, 0, 0x0BADBF},              // selected
        {1, 0x08, 0, 0x0000CC},               // second voice
        {1, 0x10 | 0x08, 0, 0x9999FF},        // hidden second voice
        {-1, 0x20, 0, 0xFFFFFF},              // page background
    };
    for (const Row& row : rows)
        EXPECT_EQ(context.ColourForState(row.voice, row.state, row.given), row.expected)
            << row.voice << " " << row.state;
    // With voice colours off, the second voice falls back to the default black.
    context.voiceColours = false;
    EXPECT_EQ(context.ColourForState(1, 0x08, 0), 0u);
}

// Without colours, output is ink on paper whatever the voice or state.
TEST_F(ScoreDrawContextTest, AMonochromePassDrawsBlackOnWhite)
{
    PaggingCanvas canvas(10, 10);
    context.BeginDraw(&canvas.dc, true, true);
    struct Row {
        int voice, state;
        COLORREF expected;
    };
    // Each row is given the red 0x0000CC and must ignore it. Inactive items are not lightened
    // either, so they print as black as active ones; only hidden items and the background differ.
    const Row rows[] = {
        {-1, 0, 0},              // inactive default
        {1, 0x08, 0},            // second voice
        {3, 0, 0},               // fourth voice, inactive
        {-1, 0x40, 0},           // a given colour
        {-1, 0x100, 0},          // slur
        {1, 0x10, 0xAAAAAA},     // hidden: neutral grey
        {-1, 0x20, 0xFFFFFF},    // background: the paper
    };
    for (const Row& row : rows)
        EXPECT_EQ(context.ColourForState(row.voice, row.state, 0x0000CC), row.expected) << row.voice << " " << row.state;
    context.EndDraw();
}

TEST_F(ScoreDrawContextTest, BeginDrawRereadsTheColourOptions)
{
    IPropertiesOwner options;
    options.CreatePrefSet(false);
    options.AddDWord(1552, false, 0x112233);
    options.AddDWord(1564, false, 0x445566);
    // The settings pointer is global and the options object is local to this test, so the old
    // pointer is kept and put back before the object goes out of scope.
    IPropertiesOwner* previous = *GetSettingsApp();
    *GetSettingsApp() = &options;
    PaggingCanvas canvas(10, 10);
    context.BeginDraw(&canvas.dc, false, false);
    *GetSettingsApp() = previous;
    // The old settings are already back in place here, so these values can only come from what
    // BeginDraw read and kept.
    EXPECT_EQ(context.ColourForState(-1, 0x08, 0), 0x112233u);
    EXPECT_EQ(context.ColourForState(-1, 0x01, 0), 0x445566u);
    EXPECT_EQ(context.GetColour(colourSlurs), 0xA44142u);   // not registered: its default
    context.EndDraw();
}

TEST_F(ScoreDrawContextTest, ArrangementsPlacePages)
{
    context.Reset(2);
    context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    context.AddPage(&kDrawPageB, 21000, 30000, 0, 0, 0, 0, 0, 0, false);
    context.AddPage(&kDrawPageC, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(context.PageOrigin(0), CPoint(3600, 3600));
    EXPECT_EQ(context.PageOrigin(1), CPoint(3600 + 21000 + 3 * 457, 3600));
    // The arrangement puts two pages in a row. The next row starts below the taller page of the
    // first, 30000 and not 29700, plus the gap of 3 * 457 = 1371.
    EXPECT_EQ(context.PageOrigin(2), CPoint(3600, 3600 + 30000 + 3 * 457));
    EXPECT_EQ(context.extentWidth, 3600 + 21000 + 3 * 457 + 21000);
    // The second page spans x from 25971 to 46971, so 30000 hits it. A point in the margin gives
    // -1, and a page index out of range gives an empty rectangle.
    EXPECT_EQ(context.PageAtPoint(CPoint(30000, 5000)), 1);
    EXPECT_EQ(context.PageAtPoint(CPoint(100, 100)), -1);
    EXPECT_EQ(context.PageRectDevice(7), CRect(0, 0, 0, 0));

    context.Reset(1);
    context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    context.AddPage(&kDrawPageB, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(context.PageOrigin(1), CPoint(3600, 3600 + 29700 + 3 * 457));
    context.Reset(4);
    context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    context.AddPage(&kDrawPageB, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(context.PageOrigin(1), CPoint(0, 0));
}

TEST_F(ScoreDrawContextTest, TypicalSpaceAveragesTheMiddleSpaces)
{
    struct Row {
        std::vector<int> spaces;
        int expected;
    };
    // Four sorted spaces lose the smallest and the largest, and the middle two average 180, where
    // the plain mean would be 177. A page without staves yields INT32_MAX instead of dividing by
    // zero.
    const Row rows[] = {{{150, 180, 180, 200}, 180}, {{150, 200, 200}, 150}, {{}, INT32_MAX}};
    for (const Row& row : rows) {
        context.Reset(0);
        context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
        for (std::size_t i = 0; i < row.spaces.size(); ++i)
            context.AddStaff(0, &kDrawStrips[i % 3], 0, 0, row.spaces[i], 0, 1, false, false, true, true, false,
                             {}, 0x8008, 0x8000);
        EXPECT_EQ(context.ComputeTypicalSpace(), row.expected);
    }
}

TEST_F(ScoreDrawContextTest, StacksPutBackWhatTheyDisplaced)
{
    PaggingCanvas canvas(10, 10);
    CPen own(PS_SOLID, 0, 0x123456);
    canvas.dc.SelectObject(&own);
    canvas.dc.SetTextColor(0x010203);
    context.BeginDraw(&canvas.dc, false, false);
    // The state comes before the voice here, the reverse of ColourForState. Both kinds of push
    // share one stack, so a single PopColours(2) undoes them and brings back the pen and text
    // colour set before the pass.
    context.PushStateColour(0x08, -1, 0);
    context.PushColour(0x00FF00);
    EXPECT_EQ(canvas.dc.m_crText, 0x00FF00u);
    context.PopColours(2);
    EXPECT_EQ(canvas.dc.m_pPen, &own);
    EXPECT_EQ(canvas.dc.m_crText, 0x010203u);
    context.EndDraw();

    // Without a pass every service returns at once.
    context.PushColour(0x00FF00);
    context.PopColours(1);
    context.DrawPageFrame(&kDrawPageA, false);
    EXPECT_EQ(canvas.dc.m_pPen, &own);
}

TEST_F(ScoreDrawContextTest, PageFrameAndOssiaClip)
{
    PaggingCanvas canvas(300, 400);
    // At zoom 1 the origin of 3600 falls on pixel 36 and the page is 210 by 297 pixels. The ossia
    // range 2000 to 4000 becomes 20 to 40 pixels from the page edge, so the samples at 30 and 10
    // lie inside and before it.
    context.zoom = 1.0;
    context.Reset(0);
    context.AddPage(&kDrawPageA, 21000, 29700, 0, 0, 0, 0, 0, 0, false);
    context.AddStaff(0, &kDrawStrips[0], 0, 1000, 180, 0, 1, false, false, true, true, true, {{2000, 4000}},
                     0x8008, 0x8000);
    context.BeginDraw(&canvas.dc, false, false);
    context.DrawPageFrame(&kDrawPageA, true);
    context.SelectStaff(&kDrawStrips[0]);
    // The page frame is drawn before the clip is set, or it would be cut as well. The rectangle
    // then covers the whole canvas, so red may appear only where the clip lets it through.
    context.ClipToRanges(context.CurrentStaff()->ranges);
    context.PushColour(0x0000FF);
    canvas.dc.Rectangle(0, 0, 300, 400);
    context.PopColours(1);
    context.ResetClip();
    context.EndDraw();
    const QImage& image = canvas.Finish();

    EXPECT_EQ(image.pixelColor(150, 300), QColor(0xFF, 0xFF, 0xC0));   // image page background
    EXPECT_EQ(image.pixelColor(36 + 210 + 2, 200), QColor(0x88, 0x88, 0x88));   // the shadow
    EXPECT_EQ(image.pixelColor(36 + 30, 40), QColor(0xFF, 0, 0));     // inside the ossia range
    EXPECT_NE(image.pixelColor(36 + 10, 40), QColor(0xFF, 0, 0));     // before it
    EXPECT_NE(image.pixelColor(36 + 30, 100), QColor(0xFF, 0, 0));    // below the staff
}

} // namespace
} // namespace jx
