/*
 * Paints tool buttons of 30 by 30 into an image and checks the pixels, first the background of
 * each state and then the pictures. A style made with four zero ids draws no picture, which shows
 * the backgrounds alone and serves as the baseline for the picture test. The theme is installed
 * around each test because the expected colours depend on it.
 */
#include "Themes/CurrentTheme.h"
#include "Themes/JXQtToolBtnStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <gtest/gtest.h>

namespace jx {
namespace {

class JXQtToolBtnStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_palette = QGuiApplication::palette();
        InstallApplicationTheme();
    }
    void TearDown() override
    {
        // The palette is put back after the theme is released, so the saved one has the last word.
        ReleaseApplicationTheme();
        QApplication::setPalette(m_palette);
    }

    static QImage Paint(const JXQtToolBtnStyle& style, QStyle::State state)
    {
        QStyleOptionToolButton option;
        option.rect = QRect(0, 0, 30, 30);
        option.state = state;
        QImage image(30, 30, QImage::Format_RGB32);
        // White is also the colour expected wherever the style draws no background.
        image.fill(Qt::white);
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
        return image;
    }

    QPalette m_palette;
};

// A button without pictures still shows its state backgrounds.
TEST_F(JXQtToolBtnStyleTest, BackgroundFollowsTheState)
{
    const JXQtToolBtnStyle style(0, 0, 0, 0);
    const QStyle::State enabled = QStyle::State_Enabled;
    // Checked and pressed share one colour, and pressed wins over hover. Without State_Enabled
    // even a checked button stays white.
    const struct {
        QStyle::State state;
        const char* centre;
    } cases[] = {
        {enabled, "#ffffff"},
        {enabled | QStyle::State_MouseOver, "#d4d4d4"},
        {enabled | QStyle::State_On, "#0b74c3"},
        {enabled | QStyle::State_Sunken | QStyle::State_MouseOver, "#0b74c3"},
        {QStyle::State_On, "#ffffff"},   // disabled and checked: no background
    };
    for (const auto& c : cases) {
        // The pixel at 15, 15 lies in the middle of the button, well away from the rounded
        // corners.
        const QImage image = Paint(style, c.state);
        EXPECT_EQ(QColor(image.pixel(15, 15)).name(), c.centre) << int(c.state);
        // Rounded corners stay clear.
        EXPECT_EQ(QColor(image.pixel(0, 0)).name(), "#ffffff") << int(c.state);
    }
}

TEST_F(JXQtToolBtnStyleTest, EachStateDrawsItsOwnPicture)
{
    // Play button pictures: down, up, grey, over.
    const JXQtToolBtnStyle style(64277, 64279, 64276, 64278);
    // Compared in the same state, the two styles differ only in their pictures, so a different
    // image proves that one was drawn.
    const JXQtToolBtnStyle blank(0, 0, 0, 0);
    const QImage normal = Paint(style, QStyle::State_Enabled);
    EXPECT_NE(normal, Paint(blank, QStyle::State_Enabled));
    EXPECT_NE(normal, Paint(style, QStyle::State_None));
    // The disabled button must show a picture of its own; merely leaving the normal one out would
    // also pass the line above.
    EXPECT_NE(Paint(style, QStyle::State_None), Paint(blank, QStyle::State_None));
}

} // namespace
} // namespace jx
