/*
 * Checks how a drawer turns a text, a style table and a scale into line heights, hit-test results
 * and ink. The tests share the two styles from TextDrawerStyles and differ in the text and the
 * scale. Where only line heights matter the drawer gets no DC; measuring, hit-testing and drawing
 * go through the DC of a PaggingCanvas, and pixels are read after Finish has returned the image.
 */
#include "CTextDataDrawer.h"

#include "Items/CTextData.h"
#include "GDI/CBrush.h"
#include "PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <climits>

namespace jx {
namespace {

using test::PaggingCanvas;

// Styles 0 and 1 of different heights: 0 at -16, 1 at -8.
CETextStyleMgr TextDrawerStyles()
{
    CETextStyleMgr styles;
    tagETextStyle style = styles.GetAt(0);
    style.height = -16;
    style.flags = 0;
    SetETextStyleFaceName(style, "Arial");
    styles.SetAt(0, style);
    // Only the height changes here, so the two styles share their face and flags.
    style.height = -8;
    styles.SetAt(1, style);
    return styles;
}

TEST(TextDataDrawerTest, StyleAndLineHeight)
{
    const CETextStyleMgr styles = TextDrawerStyles();
    // An index outside the table falls back to style 0. The expected value is -16 * 100 * 0.9525 =
    // -1524.
    for (const int index : {-1, 0, 99}) {
        CTextData text("x", index);
        CTextDataDrawer drawer(nullptr, &text, &styles, 100.0, 0);
        EXPECT_EQ(drawer.GetLineHeight(), -1524) << index;   // style 0
    }
    // An empty string still counts as one line, so the height is that of a single line: 8 * 50 *
    // 0.9525 = 381.
    CTextData lyric("", 1);
    CTextDataDrawer drawer(nullptr, &lyric, &styles, 50.0, 0);
    EXPECT_EQ(drawer.GetLineHeight(), -381);
    EXPECT_EQ(drawer.Height(), 381);
    CTextData twoLines("a\nb", 0);
    EXPECT_EQ(CTextDataDrawer(nullptr, &twoLines, &styles, 100.0, 0).Height(), 2 * 1524);
}

TEST(TextDataDrawerTest, HitTestFindsLineAndCharacter)
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const CETextStyleMgr styles = TextDrawerStyles();
    PaggingCanvas canvas(10, 10);
    CTextData text("Hello\nWorld!", 0);
    CTextDataDrawer drawer(&canvas.dc, &text, &styles, 1.0, 0);   // 15 device units a line
    const int full = drawer.LineWidth(1);
    ASSERT_GT(full, 0);
    EXPECT_EQ(drawer.MaxLineWidth(), std::max(drawer.LineWidth(0), full));
    int character = 0, line = 0;
    drawer.HitTest(0, 3, character, line);
    EXPECT_EQ(character, -1);
    EXPECT_EQ(line, 0);
    drawer.HitTest(full + 50, 20, character, line);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(character, 6);
    drawer.HitTest(drawer.PrefixWidth(1, 2) - 1, 20, character, line);
    EXPECT_EQ(character, 1);
    EXPECT_EQ(drawer.PrefixWidth(1, INT_MAX), full);
}

TEST(TextDataDrawerTest, AStyleWithoutHeightHasOneUnitLines)
{
    CETextStyleMgr styles = TextDrawerStyles();
    styles.ElementAt(0).height = 0;
    PaggingCanvas canvas(10, 10);
    CTextData text("ab\ncd", 0);
    CTextDataDrawer drawer(&canvas.dc, &text, &styles, 100.0, 0);
    EXPECT_EQ(drawer.GetLineHeight(), -1);
    int character = 0, line = 0;
    // A line height of zero becomes one unit, so y = 1 is already the second line.
    drawer.HitTest(5, 1, character, line);
    EXPECT_EQ(line, 1);
}

TEST(TextDataDrawerTest, NestedOperationsPutTheDCsFontBack)
{
    const CETextStyleMgr styles = TextDrawerStyles();
    PaggingCanvas canvas(200, 100);
    CFont own;
    LOGFONT lf{};
    lf.lfHeight = -10;
    own.CreateFontIndirect(&lf);
    canvas.dc.SelectObject(&own);
    CTextData text("Hi", 0);
    CTextDataDrawer drawer(&canvas.dc, &text, &styles, 1.0, 0);
    drawer.MaxPrefixLineWidth();
    drawer.Draw(20, 80);
    // Compares pointers: the very font object selected before must be back after both measuring
    // and drawing.
    EXPECT_EQ(canvas.dc.m_pFont, &own);
}

TEST(TextDataDrawerTest, FrameAndSelectionInk)
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    CETextStyleMgr styles = TextDrawerStyles();
    styles.ElementAt(0).flags = 0x1 | 0x2;   // a rectangle around the text
    PaggingCanvas canvas(200, 100);
    CTextData empty;
    CTextDataDrawer drawer(&canvas.dc, &empty, &styles, 1.0, 0);
    drawer.Draw(50, 50);   // no lines: the frame is the margins alone
    CTextData text("Hi", 0);
    // A colour value keeps red in its low byte, so this is the pure red looked for at the end.
    CBrush fill(0x0000FF);
    canvas.dc.SelectObject(&fill);
    CTextDataDrawer selection(&canvas.dc, &text, &styles, 1.0, 0);
    selection.DrawSelection(&canvas.dc, 120, 20, 0, 0, 2, 0);
    canvas.dc.SelectObject(static_cast<CBrush*>(nullptr));
    const QImage& image = canvas.Finish();
    // The frame stands 6 units out on each side of an empty text at x = 50, hence 44 and 56.
    EXPECT_LT(qGray(image.pixel(44, 50)), 128);   // left edge at x - 6
    EXPECT_LT(qGray(image.pixel(56, 50)), 128);   // right edge at x + 0 + 6
    EXPECT_EQ(qGray(image.pixel(50, 30)), 255);   // nothing above the frame
    EXPECT_EQ(image.pixelColor(121, 26), QColor(0xFF, 0, 0));   // the selected span
}

} // namespace
} // namespace jx
