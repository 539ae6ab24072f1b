// The ribbon on its own in a main window: its tabs addressed by flags, tabs
// hidden, re-shown and disabled, buttons found through the pages' layouts,
// equal tab widths and the arrows of a page wider than the window.
#include "CBlueTabBar.h"
#include "CJXToolBtn.h"
#include "JXQtBluePageWidget.h"
#include "JXQtBlueTabWidget.h"
#include "Themes/CurrentTheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// A page filled as the main window fills Note Editor: a vertical bar is a
// separator, 0 the split buttons, -1 a stretch.
void BlueFillNoteEditor(CBlueTabBar& bar)
{
    const std::uint32_t page = CBlueTabBar::tabNoteEditor;
    // Separators share the list with command ids as the character's value, 124, so a command with
    // that number could not be listed here.
    const int contents[] = {57601, 57603, 32818, '|', 33186, 32855, 32872, 32935, 32834, 32836, 32851, 33189,
                            32839, 33159, 16529, '|', 0, 375, 33207, 32807, 32808, '|', -1};
    for (int item : contents) {
        if (item == '|') {
            bar.AddSeparator(page);
        } else if (item == 0) {
            // Each group is one split button: the command itself, 33 wide, and beside it a narrow
            // part, 15 wide, with an id of its own. The groups are nested layouts, which the
            // search test depends on.
            bar.AddButtonGroup(page, {{57643, QSize(33, 45)}, {34110, QSize(15, 45)}});
            bar.AddButtonGroup(page, {{57644, QSize(33, 45)}, {34111, QSize(15, 45)}});
        } else if (item == -1) {
            bar.AddStretch(page);
        } else {
            bar.AddButton(page, item, CBlueTabBar::kButtonSize);
        }
    }
}

// Shows a real main window with the ribbon as its top tool bar, because visibility, tab widths and
// scrolling only mean something once the window is laid out.
class CBlueTabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme comes first so that it is already there when the ribbon is built.
        InstallApplicationTheme();
        bar = new CBlueTabBar(&window);
        window.addToolBar(Qt::TopToolBarArea, bar);
        window.setCentralWidget(new QWidget(&window));
        // Wide enough for the whole Note Editor row; the overflow test narrows it later.
        window.resize(1600, 400);
        window.show();
        QApplication::processEvents();
    }
    // The window and the ribbon in it are destroyed only after this call, so they must be able to
    // go without a theme.
    void TearDown() override { ReleaseApplicationTheme(); }
    QTabWidget* Tabs() const { return bar->GetTabWidget(); }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < Tabs()->count(); ++i)
            captions << Tabs()->tabText(i);
        return captions;
    }
    // One round of events can post further ones, for instance a new layout after a resize, so
    // several rounds are run before anything is measured.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QMainWindow window;
    CBlueTabBar* bar = nullptr;
};

TEST_F(CBlueTabBarTest, TabsAreAddressedByFlagAndHiddenTabsComeBackLast)
{
    EXPECT_EQ(Captions(), QStringList({"Input/Output", "Note Editor", "Tools", "Playback", "Image Editor", "Print Preview"}))
        << "the locator page is no tab";
    EXPECT_EQ(bar->GetCurrentTab(), CBlueTabBar::tabPlayback) << "the form leaves Playback current";
    EXPECT_EQ(Tabs()->font().bold(), true);
    bar->SetCurrentTab(CBlueTabBar::tabTools);
    // A tab is named by exactly one flag. 64 lies beyond the last tab, 0 names none and 3 joins
    // two flags; each leaves the current tab as it was.
    for (std::uint32_t unknown : {64U, 0U, 3U}) {
        bar->SetCurrentTab(unknown);
        EXPECT_EQ(bar->GetCurrentTab(), CBlueTabBar::tabTools) << unknown;
    }
    EXPECT_EQ(bar->GetPage(64), nullptr);

    // The second round shows that hiding a hidden tab changes nothing; the same goes for showing
    // one twice below.
    for (int round = 0; round < 2; ++round)
        bar->ShowTab(CBlueTabBar::tabPrintPreview, false);
    EXPECT_EQ(Tabs()->indexOf(bar->GetPage(CBlueTabBar::tabPrintPreview)), -1);
    // Print Preview is hidden at this point, so Image Editor comes back as the fifth tab and Print
    // Preview, shown after it, as the sixth. That restores the opening order.
    bar->ShowTab(CBlueTabBar::tabImageEditor, false);
    bar->ShowTab(CBlueTabBar::tabImageEditor, true);
    for (int round = 0; round < 2; ++round)
        bar->ShowTab(CBlueTabBar::tabPrintPreview, true);
    EXPECT_EQ(Captions(), QStringList({"Input/Output", "Note Editor", "Tools", "Playback", "Image Editor", "Print Preview"}));

    bar->EnableTabs(0xFFFF, false);
    // 0xFFE1 has bit 0 and bits 5 to 15 set. Of the six tabs only flags 1 and 32 match, so 2, 4, 8
    // and 16 stay disabled, and bits without a tab are ignored.
    bar->EnableTabs(0xFFE1, true);
    for (std::uint32_t flag = 1; flag <= 32; flag <<= 1) {
        const bool enabled = flag == 1 || flag == 32;
        EXPECT_EQ(bar->GetPage(flag)->isEnabled(), enabled) << flag;
        EXPECT_EQ(Tabs()->isTabEnabled(Tabs()->indexOf(bar->GetPage(flag))), enabled) << flag;
    }
}

TEST_F(CBlueTabBarTest, FindButtonSearchesLayoutsDepthFirstButNotEmbeddedWidgets)
{
    BlueFillNoteEditor(*bar);
    // The same command now stands on two pages, so the page passed to FindButton matters.
    bar->AddButton(CBlueTabBar::tabInputOutput, 57601, CBlueTabBar::kButtonSize);
    // An embedded widget with a button of its own, like the mini console.
    auto* embedded = new QWidget();
    auto* inner = new QHBoxLayout(embedded);
    // This button sits in the embedded widget's own layout, which is not part of the page's
    // layouts, so the search must not find it.
    inner->addWidget(new CJXToolBtn(QSize(30, 30), 1173, embedded, 0, true));
    bar->InsertWidget(CBlueTabBar::tabInputOutput, embedded, -1);

    CJXToolBtn* undoList = bar->FindButton(CBlueTabBar::tabNoteEditor, 34110);
    ASSERT_NE(undoList, nullptr) << "inside the Undo group";
    EXPECT_EQ(undoList->size(), QSize(15, 45));
    // This button follows the split buttons in the row, so the search has to leave the nested
    // layouts again and carry on.
    EXPECT_EQ(bar->FindButton(CBlueTabBar::tabNoteEditor, 33207)->size(), CBlueTabBar::kButtonSize);
    EXPECT_EQ(bar->FindButton(CBlueTabBar::tabInputOutput, 1173), nullptr);
    EXPECT_NE(bar->FindButton(CBlueTabBar::tabInputOutput, 57601), nullptr);
    EXPECT_EQ(bar->FindButton(64, 57601), nullptr);
    EXPECT_EQ(bar->FindButton(CBlueTabBar::tabTools, 57601), nullptr);
}

TEST_F(CBlueTabBarTest, TabsAreEquallyWideAndArrowsFollowTheOverflow)
{
    BlueFillNoteEditor(*bar);
    // Widgets on a page that is not current are never visible, so without this the checks for
    // hidden arrows would prove nothing.
    bar->SetCurrentTab(CBlueTabBar::tabNoteEditor);
    Settle();
    QTabBar* tabs = Tabs()->tabBar();
    const int width = tabs->tabRect(0).width();
    // 144 is the min-width in the theme's style sheet for the ribbon tabs.
    EXPECT_GE(width, 144);
    for (int i = 1; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabRect(i).width(), width) << i;

    JXQtBluePageWidget* page = bar->GetPage(CBlueTabBar::tabNoteEditor);
    // Saves a picture only when the folder variable is set and has no influence on the checks.
    const auto shoot = [&](const char* name) {
        if (const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR"); !folder.isEmpty())
            window.grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
    };
    EXPECT_FALSE(page->GetRightButton()->isVisible()) << "the row fits";
    shoot("ribbon-wide.png");
    window.resize(600, 400);
    Settle();
    // Both arrows appear together, even though the row still stands at its left end.
    EXPECT_TRUE(page->GetLeftButton()->isVisible());
    EXPECT_TRUE(page->GetRightButton()->isVisible());
    QScrollBar* scroll = page->GetScrollArea()->horizontalScrollBar();
    QTest::mouseClick(page->GetRightButton(), Qt::LeftButton);
    // The row starts at 0, so one click must leave the scroll bar at exactly one single step.
    EXPECT_EQ(scroll->value(), scroll->singleStep()) << "one step to the right";
    shoot("ribbon-narrow.png");
    // Widened again while the row is still scrolled: the arrows must go because the row fits,
    // wherever it was scrolled to.
    window.resize(1600, 400);
    Settle();
    EXPECT_FALSE(page->GetLeftButton()->isVisible());
    EXPECT_FALSE(page->GetRightButton()->isVisible());
}

} // namespace
} // namespace jx::test
