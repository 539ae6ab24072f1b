/*
 * Compares the style sheets built for themes and icons with their exact text, spaces and line
 * breaks included, so a change to a template has to be repeated here. The theme methods fill
 * colours into templates and need only a theme object. The icon functions take picture ids, where
 * 0 means no picture, and turn them into paths through g_resourcePaths, which the tests ask as
 * well so that no path is written down. The last test installs the application theme, checks a
 * real menu title against it, and then releases the theme and restores the palette.
 */
#include "Themes/CDarkTheme.h"
#include "Themes/CLightTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/IconStyleSheets.h"

#include "CResourcePaths.h"
#include "JXQtContextMenuTitleAction.h"
#include "MenuItems.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ThemeStyleSheetsTest, PlainTemplatesTakeTheThemeColours)
{
    const CLightTheme light;
    const CDarkTheme dark;
    EXPECT_EQ(light.StatusBarStyleSheet(), "QStatusBar { background-color: #ececec; }");
    EXPECT_EQ(dark.StatusBarStyleSheet(), "QStatusBar { background-color: #3a3a3a; }");
    EXPECT_EQ(dark.PaletteToolBarStyleSheet(),
              "QToolBar { border:none; background: #3a3a3a; spacing: 2px; padding: 2px; }");
    EXPECT_EQ(light.RibbonBackgroundStyleSheet(), "QWidget {background: #0b74c3;}");
    EXPECT_EQ(dark.RibbonPageStyleSheet(), "QWidget {background: #3a3a3a;}");
    // The arguments are width and height, each written as both minimum and maximum so that the
    // line cannot stretch. Frame shape 5 is QFrame::VLine, so other frames are left alone.
    EXPECT_EQ(light.SeparatorStyleSheet(2, 44),
              "QFrame[frameShape=\"5\"] {    border: none;    background: #cccccc;    min-width: 2px;    "
              "max-width: 2px;    min-height: 44px;    max-height: 44px; }");
    EXPECT_EQ(light.TitleLabelStyleSheet(),
              "QLabel { qproperty-alignment: AlignCenter; background: #0b74c3; center; font: bold; color: #ececec; }");
}

TEST(ThemeStyleSheetsTest, RibbonTabsReplaceEachPlaceholderOnce)
{
    // The selected tab swaps the two colours of a normal one, so it reads as part of the light
    // page below it.
    const QString expectedLight =
        "QTabWidget::pane { background: #0b74c3;}\n"
        "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
        "QTabBar::tab { background: #0b74c3; color: #ececec; border-top-left-radius: 5px; "
        "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
        "QTabBar::tab:selected { background: #ececec; color: #0b74c3; }\n"
        "QTabBar::tab:hover:!selected { background: #1f5074;}\n"
        "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6;}";
    EXPECT_EQ(CLightTheme().RibbonTabStyleSheet(), expectedLight);

    const QString dark = CDarkTheme().RibbonTabStyleSheet();
    // The dark theme is checked only where colours go in. Its selected tab does not swap colours
    // as the light one does: it takes the window colour #3a3a3a and keeps the text at #dddddd.
    EXPECT_TRUE(dark.contains("QTabBar::tab { background: #494949; color: #dddddd;")) << dark.toStdString();
    EXPECT_TRUE(dark.contains("QTabBar::tab:selected { background: #3a3a3a; color: #dddddd; }"));
    EXPECT_TRUE(dark.contains("QTabBar::tab:hover:!selected { background: #424242;}"));
    EXPECT_TRUE(dark.contains("QTabBar::tab:disabled { background: #494949; color: #777777;}"));
}

TEST(ThemeStyleSheetsTest, TextToolButtonsHaveFiveStates)
{
    // The order of the rules matters: where several states apply at once and the selectors weigh
    // the same, Qt takes the last one. A button pressed under the mouse thus gets the pressed
    // colours and not the hover ones.
    EXPECT_EQ(CLightTheme().ToolButtonStyleSheet(),
              "QToolButton { color: #3a393a; border: 1px solid #d3d3d3; background-color: #ececec;}\n"
              "QToolButton:hover { color: #3a393a; border: 1px solid #b3b3b3; background-color: #d4d4d4;}\n"
              "QToolButton:checked { color: #ffffff; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:pressed { color: #ffffff; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:disabled { color: #939393; border: 1px solid #d3d3d3; background-color: #ececec;}\n");
}

// An unknown id may give a null path, which fromUtf8 turns into an empty string.
QString IconStyleTestPath(int id) { return QString::fromUtf8(g_resourcePaths.GetIconPath(id)); }

TEST(ThemeStyleSheetsTest, IconRulesOnlyForGivenPictures)
{
    const QString on = IconStyleTestPath(20814);
    const QString off = IconStyleTestPath(20815);
    const QString over = IconStyleTestPath(64266);
    const QString grey = IconStyleTestPath(64267);
    // If the pictures were unknown, both sides of the comparisons below would hold an empty url()
    // and still agree.
    ASSERT_FALSE(on.isEmpty());

    // The arguments are the unchecked, checked, hover and disabled pictures. The rules come out in
    // another order, with hover before checked, so a checked box keeps its checked picture under
    // the mouse.
    EXPECT_EQ(CheckBoxIconStyleSheet(20815, 0, 0, 0),
              "QCheckBox::indicator:unchecked { image: url(" + off + "); subcontrol-position: center; }");
    EXPECT_EQ(CheckBoxIconStyleSheet(20815, 20814, 64266, 64267),
              "QCheckBox::indicator:unchecked { image: url(" + off + "); subcontrol-position: center; }"
              "QCheckBox::indicator:hover { image: url(" + over + "); subcontrol-position: center; }"
              "QCheckBox::indicator:checked { image: url(" + on + "); subcontrol-position: center; }"
              "QCheckBox::indicator:disabled { image: url(" + grey + "); subcontrol-position: center; }");
    // An unchecked rule is written even without its picture; unknown ids
    // give an empty url().
    EXPECT_EQ(CheckBoxIconStyleSheet(0, 0, 0, 0),
              "QCheckBox::indicator:unchecked { image: url(); subcontrol-position: center; }");

    // A 0 drops the rule for that state altogether, here checked, pressed and disabled.
    EXPECT_EQ(ToolButtonIconStyleSheet(20815, 0, 64266, 0),
              "QToolButton { border: none; image: url(" + off + ") top center no-repeat;}\n"
              "QToolButton:hover { border: none; image: url(" + over + ") top center no-repeat;}\n");
    // The one checked picture serves two rules, checked and pressed.
    EXPECT_EQ(ToolButtonIconStyleSheet(20815, 20814, 0, 64267),
              "QToolButton { border: none; image: url(" + off + ") top center no-repeat;}\n"
              "QToolButton:checked { border: none; image: url(" + on + ") top center no-repeat;}\n"
              "QToolButton:pressed { border: none; image: url(" + on + ") top center no-repeat;}\n"
              "QToolButton:disabled { border: none; image: url(" + grey + ") top center no-repeat;}\n");
}

TEST(ThemeStyleSheetsTest, SliderPicturesPerPartAndState)
{
    const QString bar = IconStyleTestPath(761);
    const QString knob = IconStyleTestPath(647989);
    const QString down = IconStyleTestPath(647990);
    const QString over = IconStyleTestPath(647992);
    const QPixmap knobPicture(knob);
    ASSERT_FALSE(knobPicture.isNull());
    // The expected size is measured from the picture itself, so the test still holds when the
    // picture is redrawn at another size.
    const QString knobSize = QString("width: %1; height: %2;").arg(knobPicture.width()).arg(knobPicture.height());

    // The last argument chooses the direction, 1 for horizontal and 0 for vertical. A page without
    // a picture is still written, but squeezed to 0px along the slider.
    EXPECT_EQ(SliderGrooveStyleSheet(761, 647989, 0, 0, 1),
              "QSlider::groove:horizontal { image: url(" + bar + ") top center no-repeat;  }\n"
              "QSlider::handle:horizontal { image: url(" + knob + ") top center no-repeat; " + knobSize + " }\n"
              "QSlider::add-page:horizontal { width: 0px; }\n"
              "QSlider::sub-page:horizontal { width: 0px; }\n");
    // The third picture goes to the add-page part. With 0 for the handle, the handle rule is left
    // out entirely.
    EXPECT_EQ(SliderGrooveStyleSheet(761, 0, 647990, 0, 0),
              "QSlider::groove:vertical { image: url(" + bar + ") top center no-repeat;  }\n"
              "QSlider::add-page:vertical { image: url(" + down + ") top center no-repeat;  }\n"
              "QSlider::sub-page:vertical { height: 0px; }\n");
    // Here the pressed picture comes first and the hover picture second, while the hover rule is
    // written first so that pressing wins over hovering.
    EXPECT_EQ(SliderHandleStyleSheet(647990, 647992, 0, 0),
              "QSlider::handle:vertical:hover { border: none; image: url(" + over + ")}\n"
              "QSlider::handle:vertical:checked { border: none; image: url(" + down + ")}\n"
              "QSlider::handle:vertical:pressed { border: none; image: url(" + down + ")}\n");
    // The combined sheet is always horizontal. Its third picture goes to the pressed handle and
    // not to a page of the groove, which gets 0 for both pages.
    EXPECT_EQ(SliderIconStyleSheet(761, 647989, 647990, 0, 0),
              SliderGrooveStyleSheet(761, 647989, 0, 0, 1) + SliderHandleStyleSheet(647990, 0, 0, 1));
    // A handle whose picture is unknown gets no size.
    EXPECT_TRUE(SliderGrooveStyleSheet(0, 999999, 0, 0, 1).contains("url()"));
    // This is the knobSize text with zeros filled in, the width and height Qt reports for a null
    // picture.
    EXPECT_TRUE(SliderGrooveStyleSheet(0, 999999, 0, 0, 1).contains("width: 0; height: 0;"));
}

// A context menu's title row under the installed theme: the accent colour
// behind bold, centred accent text.
TEST(ThemeStyleSheetsTest, ContextMenuTitleWearsTheThemesTitleLook)
{
    // Installing the theme replaces the application palette, so the old one is kept for the end of
    // the test.
    const QPalette palette = QGuiApplication::palette();
    InstallApplicationTheme();
    {
        QMenu menu;
        // Added before the title on purpose: the title must still come first in the list of
        // actions.
        menu.addAction("Delete");
        AddContextMenuTitle(&menu, "Chord");
        auto* title = dynamic_cast<JXQtContextMenuTitleAction*>(menu.actions()[0]);
        ASSERT_NE(title, nullptr);
        auto* label = menu.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->styleSheet(), GetCurrentTheme()->TitleLabelStyleSheet());

        // The menu is never opened, so the label has been given no useful size yet. grab then
        // paints it without showing it.
        label->resize(120, 24);
        const QImage picture = label->grab().toImage();
        // A point near the corner, away from the centred text, shows the background alone.
        EXPECT_EQ(QColor(picture.pixel(2, 2)).name(), "#0b74c3");
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label->palette().color(QPalette::WindowText).name(), "#ececec");
    }
    ReleaseApplicationTheme();
    QApplication::setPalette(palette);
}

} // namespace
} // namespace jx
