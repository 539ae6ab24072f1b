/*
 * Checks how the combo box style draws its arrow and label by painting into images and comparing
 * pixels. The fixture installs the application theme around each test, because the expected
 * pictures and colours come from it. Two tests hand the style a made-up option; the one that hides
 * the arrow uses a real box, since that setting belongs to the widget. Label positions are
 * measured by looking for the columns that differ from the background.
 */
#include "Themes/CurrentTheme.h"
#include "Themes/JXQtComboBoxStyle.h"
#include "Themes/JXQtStyledComboBox.h"

#include "CResourcePaths.h"
#include "GDI/CBitmap.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <optional>

namespace jx {
namespace {

class JXQtComboBoxStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The palette belongs to the whole application, so it is saved before the theme goes in
        // and cannot leak into later tests.
        m_palette = QGuiApplication::palette();
        InstallApplicationTheme();
    }
    void TearDown() override
    {
        // The theme goes first and the palette last, so the saved palette stands whatever the
        // release does to it.
        ReleaseApplicationTheme();
        QApplication::setPalette(m_palette);
    }

    static QStyleOptionComboBox Option(QStyle::State state, QStyle::SubControls parts, bool editable = false)
    {
        QStyleOptionComboBox option;
        option.rect = QRect(0, 0, 120, 24);
        option.state = state;
        option.subControls = parts;
        option.editable = editable;
        option.currentText = QStringLiteral("Lento");
        // Read here and not kept from earlier, so it is the palette in force after SetUp has
        // installed the theme.
        option.palette = QGuiApplication::palette();
        return option;
    }

    static QImage Blank()
    {
        // The same size as the rectangle in Option, so the control fills the image. The format has
        // no alpha, so images compare by plain colour.
        QImage image(120, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    static QImage PaintComplex(const QStyle& style, const QStyleOptionComboBox& option)
    {
        QImage image = Blank();
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ComboBox, &option, &painter);
        return image;
    }

    // The picture of the id where the arrow stands, 8 by 6, centred.
    static QImage PaintArrowPicture(const QStyle& style, const QStyleOptionComboBox& option, UINT id)
    {
        // The place comes from the style itself, so a comparison with this image tests which
        // picture is drawn and how it is centred, not where the arrow field lies. In a field 20
        // wide and 24 high the picture would start 6 across and 9 down.
        const QRect place = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
        const QRect arrow(place.left() + (place.width() - 8) / 2, place.top() + (place.height() - 6) / 2, 8, 6);
        QImage image = Blank();
        QPainter painter(&image);
        CBitmap bitmap;
        // An EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(bitmap.LoadBitmap(id)) << id;
        painter.drawPixmap(arrow, *bitmap.GetPixmap());
        return image;
    }

    // Left and right ends of the columns of the band that hold anything but
    // the background, the colour of the image's top-left pixel.
    static std::optional<std::pair<int, int>> InkColumns(const QImage& image, QRect band)
    {
        // The top-left pixel has to be free of ink, or the test for ink would be turned round.
        const QRgb background = image.pixel(0, 0);
        std::optional<std::pair<int, int>> ink;
        for (int x = band.left(); x <= band.right(); ++x)
            for (int y = band.top(); y <= band.bottom(); ++y)
                if (image.pixel(x, y) != background) {
                    // Columns are visited from left to right, so the first one with ink sets both
                    // ends and later ones move only the right end. Ink in columns 50 and 70 gives
                    // {50, 70}, with the gap between them ignored; a band without ink gives no
                    // value.
                    ink = ink ? std::pair{ink->first, x} : std::pair{x, x};
                    break;
                }
        return ink;
    }

    QPalette m_palette;
};

TEST_F(JXQtComboBoxStyleTest, ArrowShowsThePictureOfItsState)
{
    const JXQtComboBoxStyle style;
    const QStyle::State enabled = QStyle::State_Enabled;
    // The rows also fix which state wins: pressed goes before hover, and a state without
    // State_Enabled shows the grey picture even when hovered and pressed.
    const struct {
        QStyle::State state;
        UINT id;   // light theme, console pictures of the arrow
    } cases[] = {
        {enabled, 64262},                                                 // up
        {enabled | QStyle::State_MouseOver, 64264},                       // over
        {enabled | QStyle::State_MouseOver | QStyle::State_Sunken, 64263}, // down
        {enabled | QStyle::State_Sunken, 64263},
        {QStyle::State_MouseOver | QStyle::State_Sunken, 64265},          // grey
    };
    for (const auto& c : cases) {
        // Only the arrow is asked for, so the image can be compared with the bare picture.
        const QStyleOptionComboBox option = Option(c.state, QStyle::SC_ComboBoxArrow);
        const QImage painted = PaintComplex(style, option);
        // Shows that something was drawn at all; two blank images would pass the comparison that
        // follows.
        EXPECT_NE(painted, Blank()) << c.id;
        EXPECT_EQ(painted, PaintArrowPicture(style, option, c.id)) << c.id;
    }
    // The four pictures differ from one another.
    const QStyleOptionComboBox option = Option(enabled, QStyle::SC_ComboBoxArrow);
    // If these were alike, the comparisons above could not tell the right state's picture from a
    // wrong one.
    EXPECT_NE(PaintArrowPicture(style, option, 64262), PaintArrowPicture(style, option, 64264));
    EXPECT_NE(PaintArrowPicture(style, option, 64264), PaintArrowPicture(style, option, 64263));
    EXPECT_NE(PaintArrowPicture(style, option, 64263), PaintArrowPicture(style, option, 64265));
}

TEST_F(JXQtComboBoxStyleTest, WithoutItsArrowTheLabelIsCentredOverTheWholeBox)
{
    JXQtStyledComboBox box;
    // A short text, so that the label stays clear of the arrow's place even when it is centred
    // over the whole box.
    box.addItem(QStringLiteral("Mi"));
    box.resize(160, 24);
    EXPECT_TRUE(box.GetShowArrow());

    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = box.rect();
    option.subControls = QStyle::SC_All;
    // The option stays the same throughout the test. The box passed as the widget is what tells
    // the style whether the arrow is shown.
    const QRect arrowPlace = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
    // The bands measured below are cut from this rectangle, so the test cannot go on without it.
    ASSERT_TRUE(arrowPlace.isValid());
    const QImage withArrow = box.grab().toImage();
    // The band is as wide as the arrow's left edge, so it ends one column before the arrow and
    // measures the label alone.
    const auto labelWithArrow = InkColumns(withArrow, QRect(0, 0, arrowPlace.left(), 24));
    ASSERT_TRUE(labelWithArrow.has_value());
    EXPECT_TRUE(InkColumns(withArrow, arrowPlace).has_value()) << "the arrow is drawn";

    box.SetShowArrow(false);
    // The hidden arrow has no rectangle, and the edit field and the popup take over the full box.
    EXPECT_FALSE(box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box).isValid());
    EXPECT_EQ(box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box),
              box.rect());
    EXPECT_EQ(box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, &box),
              box.rect());
    const QImage withoutArrow = box.grab().toImage();
    EXPECT_FALSE(InkColumns(withoutArrow, arrowPlace).has_value()) << "no arrow";
    const auto label = InkColumns(withoutArrow, box.rect());
    ASSERT_TRUE(label.has_value());
    // The middle of a box 160 wide is 80, with 2 pixels allowed for the shape of the letters. The
    // limit of 78 below is the lower end of that range, so the two positions cannot be mistaken
    // for each other.
    EXPECT_NEAR((label->first + label->second) / 2.0, 80.0, 2.0);
    // With the arrow the label stood centred left of it.
    EXPECT_LT((labelWithArrow->first + labelWithArrow->second) / 2.0, 78.0);
}

TEST_F(JXQtComboBoxStyleTest, EditableLabelIsLeftToTheBaseStyle)
{
    const JXQtComboBoxStyle style;
    // Here painter is the style under test and p is the QPainter.
    const auto paintLabel = [](const QStyle& painter, const QStyleOptionComboBox& option) {
        QImage image = Blank();
        QPainter p(&image);
        painter.drawControl(QStyle::CE_ComboBoxLabel, &option, &p);
        return image;
    };
    // The base style draws an editable box's icon (its line edit shows the
    // text), which the flat label never does.
    QStyleOptionComboBox editable = Option(QStyle::State_Enabled, QStyle::SC_All, true);
    editable.currentIcon = QIcon(QString::fromUtf8(g_resourcePaths.GetIconPath(41052)));
    editable.iconSize = QSize(16, 16);
    const QImage base = paintLabel(*style.baseStyle(), editable);
    // Makes the next comparison mean something, as two blank images would be equal too.
    EXPECT_NE(base, Blank());
    EXPECT_EQ(paintLabel(style, editable), base);

    // Not editable: the text centred in the field left of the arrow.
    const QStyleOptionComboBox fixed = Option(QStyle::State_Enabled, QStyle::SC_All);
    const QImage centred = paintLabel(style, fixed);
    const QRect field = style.subControlRect(QStyle::CC_ComboBox, &fixed, QStyle::SC_ComboBoxEditField);
    const auto label = InkColumns(centred, QRect(0, 0, 120, 24));
    ASSERT_TRUE(label.has_value());
    // QRect::center rounds down: a field of columns 0 to 99 gives 49, though its middle is 49.5.
    // The half pixel makes up for that.
    EXPECT_NEAR((label->first + label->second) / 2.0, field.center().x() + 0.5, 2.0);
    // The base style must give another image, or the centred text would not prove that this style
    // drew it.
    EXPECT_NE(centred, paintLabel(*style.baseStyle(), fixed));
}

} // namespace
} // namespace jx
