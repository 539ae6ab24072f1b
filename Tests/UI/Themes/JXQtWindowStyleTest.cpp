/*
 * Pins down the look that JXQtWindowStyle gives window frames and title bars, both as geometry and
 * as painted pixels. The title bar tests build an option with WindowStyleTitleBar and hand it to
 * subControlRect for positions and to drawComplexControl for painting into an image in memory, so
 * no window is shown. The window flags and title bar state in that option decide which buttons
 * exist, and colours are read back at places taken from the rectangles. Each test makes its own
 * style object, so the tests share no state and can run in any order.
 */
#include "Themes/JXQtWindowStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionTitleBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace jx {
namespace {

// The bar starts at 0,0, so the rectangles returned for its parts are image coordinates as well.
// QRect counts inclusively: a bar 300 wide has right() 299, the number the expected positions
// start from.
QStyleOptionTitleBar WindowStyleTitleBar(int width, int height, Qt::WindowFlags flags, int state)
{
    QStyleOptionTitleBar option;
    option.rect = QRect(0, 0, width, height);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = flags;
    option.titleBarState = state;
    option.text = "Score 1";
    return option;
}

TEST(JXQtWindowStyleTest, FixedFrameAndTitleBarSizes)
{
    JXQtWindowStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_TitleBarHeight), 28);
    // The frame test further down relies on the same 6: its grey ends at column 5.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 6);
}

TEST(JXQtWindowStyleTest, ButtonsStandAtTheRightEndInTheirOrder)
{
    JXQtWindowStyle style;
    const Qt::WindowFlags all = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const auto rectOf = [&](const QStyleOptionTitleBar& option, QStyle::SubControl control) {
        return style.subControlRect(QStyle::CC_TitleBar, &option, control);
    };

    // Buttons 30 wide in a bar 28 high: minimize, restore, close.
    const QStyleOptionTitleBar maximized = WindowStyleTitleBar(300, 28, all, Qt::WindowMaximized);
    // Places are counted back from 299 in steps of one button width, which gives left edges 209,
    // 239 and 269. The close button covers columns 269 to 298, so column 299 stays free.
    EXPECT_EQ(rectOf(maximized, QStyle::SC_TitleBarMinButton), QRect(299 - 90, 0, 30, 28));
    EXPECT_EQ(rectOf(maximized, QStyle::SC_TitleBarNormalButton), QRect(299 - 60, 0, 30, 28));
    EXPECT_EQ(rectOf(maximized, QStyle::SC_TitleBarCloseButton), QRect(299 - 30, 0, 30, 28));
    // Maximize and restore exclude each other. The one left out gets a null rectangle and takes up
    // no place in the row.
    EXPECT_TRUE(rectOf(maximized, QStyle::SC_TitleBarMaxButton).isNull());

    // A normal window in a bar 24 high: minimize, maximize, close, 25 wide.
    const QStyleOptionTitleBar normal = WindowStyleTitleBar(300, 24, all, Qt::WindowNoState);
    EXPECT_EQ(rectOf(normal, QStyle::SC_TitleBarMinButton), QRect(299 - 75, 0, 25, 24));
    EXPECT_EQ(rectOf(normal, QStyle::SC_TitleBarMaxButton), QRect(299 - 50, 0, 25, 24));
    EXPECT_TRUE(rectOf(normal, QStyle::SC_TitleBarNormalButton).isNull());
    // The menu ends at column 25 (2 + 24 - 1) and minimize starts at 224, so the label checked
    // next runs from 29 to 220, which is 192 columns.
    EXPECT_EQ(rectOf(normal, QStyle::SC_TitleBarSysMenu), QRect(2, 0, 24, 24));
    // The label lies between the system menu and the buttons, 4 pixels in.
    EXPECT_EQ(rectOf(normal, QStyle::SC_TitleBarLabel), QRect(25 + 4, 0, 299 - 75 - 25 - 8 + 1, 24));

    // Without the system-menu hint: no close button, no system menu.
    const QStyleOptionTitleBar bare =
        WindowStyleTitleBar(300, 28, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, Qt::WindowNoState);
    EXPECT_TRUE(rectOf(bare, QStyle::SC_TitleBarCloseButton).isNull());
    EXPECT_FALSE(JXQtWindowStyle::IsTitleBarSubControlVisible(QStyle::SC_TitleBarSysMenu, &bare));
    // With the close button gone, maximize moves to the right end: places are counted over the
    // visible buttons only.
    EXPECT_EQ(rectOf(bare, QStyle::SC_TitleBarMaxButton), QRect(299 - 30, 0, 30, 28));

    // A minimized window offers restore in place of minimize.
    const QStyleOptionTitleBar minimized = WindowStyleTitleBar(300, 28, all, Qt::WindowMinimized);
    EXPECT_FALSE(JXQtWindowStyle::IsTitleBarSubControlVisible(QStyle::SC_TitleBarMinButton, &minimized));
    EXPECT_TRUE(JXQtWindowStyle::IsTitleBarSubControlVisible(QStyle::SC_TitleBarNormalButton, &minimized));
}

// The darkest grey value the label area holds after painting the bar.
int WindowStyleDarkestLabelPixel(bool active)
{
    JXQtWindowStyle style;
    QStyleOptionTitleBar option = WindowStyleTitleBar(300, 28, Qt::WindowSystemMenuHint, Qt::WindowNoState);
    option.text = QString(20, QChar(0x2588));   // full blocks: solid text pixels
    // Activity is signalled by QStyle::State_Active inside titleBarState, next to the Qt window
    // states, and not by Qt::WindowActive.
    if (active)
        option.titleBarState |= QStyle::State_Active;
    QImage image(300, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        style.drawComplexControl(QStyle::CC_TitleBar, &option, &painter);
    }
    const QRect label = style.subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel);
    // Taking the minimum finds the full text colour even where soft glyph edges lie between text
    // and background.
    int darkest = 255;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    // The background is the title bar's grey.
    EXPECT_EQ(QColor(image.pixel(label.right(), 1)).name(), "#dddddd");
    return darkest;
}

TEST(JXQtWindowStyleTest, CaptionIsBlackOnlyInTheActiveWindow)
{
    EXPECT_EQ(WindowStyleDarkestLabelPixel(true), 0);
    // 0x8f is 143, still darker than the background's 0xdd (221), so a caption that was not drawn
    // at all would fail here too.
    EXPECT_EQ(WindowStyleDarkestLabelPixel(false), 0x8f);
}

TEST(JXQtWindowStyleTest, FrameIsOpenAtTheTop)
{
    JXQtWindowStyle style;
    QStyleOption option;
    option.rect = QRect(0, 0, 100, 100);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameWindow, &option, &painter);
    }
    EXPECT_EQ(QColor(image.pixel(0, 50)).name(), "#b3b3b3");
    EXPECT_EQ(QColor(image.pixel(99, 50)).name(), "#b3b3b3");
    EXPECT_EQ(QColor(image.pixel(50, 99)).name(), "#b3b3b3");
    // Column 5 is the last of the six frame columns; on the far sides that is 99 - 5 = 94.
    EXPECT_EQ(QColor(image.pixel(5, 50)).name(), "#dddddd");
    EXPECT_EQ(QColor(image.pixel(94, 50)).name(), "#dddddd");
    EXPECT_EQ(QColor(image.pixel(50, 94)).name(), "#dddddd");
    EXPECT_EQ(QColor(image.pixel(6, 50)).name(), "#ffffff");
    // Row 2 would be grey if the frame had a top edge; the title bar takes that side.
    EXPECT_EQ(QColor(image.pixel(50, 2)).name(), "#ffffff");
}

TEST(JXQtWindowStyleTest, PressedButtonShowsItsDownPicture)
{
    JXQtWindowStyle style;
    QStyleOptionTitleBar option = WindowStyleTitleBar(300, 28, Qt::WindowSystemMenuHint, Qt::WindowNoState);
    option.text.clear();
    // The lambda changes the shared option, but sets both fields on every call, so no picture
    // depends on the one before.
    const auto paint = [&](QStyle::State state) {
        option.activeSubControls = QStyle::SC_TitleBarCloseButton;
        option.state = state;
        QImage image(300, 28, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_TitleBar, &option, &painter);
        return image;
    };
    const QRect close = style.subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton);
    const QImage up = paint(QStyle::State_Enabled);
    const QImage down = paint(QStyle::State_Enabled | QStyle::State_Sunken);
    const QImage over = paint(QStyle::State_Enabled | QStyle::State_MouseOver);
    // All three pairs are compared, so no two button states can share a picture.
    EXPECT_NE(up.copy(close), down.copy(close));
    EXPECT_NE(up.copy(close), over.copy(close));
    EXPECT_NE(down.copy(close), over.copy(close));
    // Outside the button nothing changes.
    EXPECT_EQ(up.copy(0, 0, close.left(), 28), down.copy(0, 0, close.left(), 28));
}

} // namespace
} // namespace jx
