// The symbol selection dialog in the running program's main window: opened
// by a palette-bar button, following the tools chosen, keeping its place
// across a restart and going with the last score.
#include "CJXToolBtn.h"
#include "CPaletteBar.h"
#include "CPaletteSelectorDlg.h"
#include "CPaletteWindows.h"
#include "JXQtPageWidget.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "StartupEditingWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QListWidget>
#include <QStackedWidget>

namespace jx::test {
namespace {

constexpr UINT kSelectorOptionNoSelector = 8377;
constexpr int kSelectorAccidentalsPage = 0;
constexpr int kSelectorBarlinesPage = 2;
constexpr int kSelectorNotesPage = 7;

class WindowPaletteSelectorTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("selector.lnf"));
        if (HasFatalFailure())
            return;
        selector = Main()->GetPaletteSelector();
        ASSERT_NE(selector, nullptr) << "the main window made its dialog";
        ASSERT_EQ(GetPaletteSelector(), selector);
    }
    void TearDown() override
    {
        if (selector != nullptr)
            selector->ShowWindow(SW_HIDE);
        SetProgramOption(kSelectorOptionNoSelector, 0);
        CloseEditedDocument();
    }

    QWidget* Window() const { return selector->m_pWindowWidget; }
    int StackPage() const { return Window()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(); }
    void Click(CJXToolBtn* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        StartupSettleFor(50);
    }
    void Shoot(int page, const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        selector->SetCurrentPage(page);
        QApplication::setStyle("Fusion");
        StartupSettleFor(100);
        Window()->grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
    }

    CPaletteSelectorDlg* selector = nullptr;
};

TEST_F(WindowPaletteSelectorTest, PaletteButtonOpensItAndItsPageFollowsTheTool)
{
    EXPECT_FALSE(Window()->isVisible()) << "hidden at start";
    EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Window()->windowTitle(), "Symbol Selection");
    auto* windows = dynamic_cast<CPaletteWindows*>(CPaletteManager::Instance().GetPaletteWindows());
    ASSERT_NE(windows, nullptr);

    // With the option on, a palette button only chooses its tool.
    SetProgramOption(kSelectorOptionNoSelector, 1);
    Click(GetToolButton(windows->GetBar(0), 3));
    EXPECT_FALSE(Window()->isVisible());
    SetProgramOption(kSelectorOptionNoSelector, 0);
    selector->SetCurrentPage(4);
    EXPECT_EQ(StackPage(), 4) << "the list row switches the page";
    Click(GetToolButton(windows->GetBar(1), 3));   // Note 1/4
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(selector->GetCurrentPage(), kSelectorNotesPage);
    EXPECT_EQ(StackPage(), kSelectorNotesPage);
    Shoot(kSelectorNotesPage, "symbol-selection-notes.png");

    // Sharp on the notes page leads to the first page holding it.
    CJXToolBtn* sharp = selector->GetPage(kSelectorNotesPage)->FindButton(16416);
    Click(sharp);
    EXPECT_EQ(selector->GetCurrentPage(), kSelectorAccidentalsPage);
    EXPECT_EQ(StackPage(), kSelectorAccidentalsPage);

    // A tool on no page leaves the page as it is.
    JXQtActionManager::Instance()->FindAction(16530)->trigger();
    StartupSettleFor(30);
    EXPECT_EQ(selector->GetCurrentPage(), kSelectorAccidentalsPage);
    Shoot(kSelectorBarlinesPage, "symbol-selection-barlines.png");

    // Close hides it.
    auto* buttons = Window()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_FALSE(Window()->isVisible());
    selector->ShowWindow(SW_SHOW);
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_FALSE(Window()->isVisible()) << "Esc hides it too";
}

TEST_F(WindowPaletteSelectorTest, GeometrySurvivesARestartAndTheLastScoreHidesIt)
{
    selector->ShowWindow(SW_SHOW);
    StartupSettleFor(30);
    Window()->move(123, 77);
    StartupSettleFor(30);
    const QRect placed = Window()->geometry();
    selector->ShowWindow(SW_HIDE);
    ASSERT_FALSE((*GetSettingsApp())->GetBinary(CPaletteSelectorDlg::kOptionGeometry).empty());

    // The next run's dialog takes the stored place.
    CPaletteSelectorDlg next(Main());
    ASSERT_TRUE(next.Create(0U, Main()));
    next.ShowWindow(SW_SHOW);
    StartupSettleFor(30);
    EXPECT_EQ(next.m_pWindowWidget->geometry(), placed);
    next.ShowWindow(SW_HIDE);

    // Closing one of several scores leaves it; closing the last hides it.
    // The scores open before this test come back afterwards, in their order:
    // the start's tests may run after this one.
    std::vector<QString> reopen = StartupOpenPaths();
    std::erase(reopen, path);
    selector->ShowWindow(SW_SHOW);
    ASSERT_NE(TestApp().OpenDocumentFile(CString(StartupCopyOfSample(QStringLiteral("selector-second.lnf")))), nullptr);
    CloseEditedDocument();
    EXPECT_TRUE(Window()->isVisible()) << "a score is still open";
    TestApp().CloseAllDocuments(FALSE);
    StartupSettleFor(50);
    EXPECT_FALSE(Window()->isVisible()) << "no score left";
    for (const QString& open : reopen)
        EXPECT_NE(TestApp().OpenDocumentFile(CString(open)), nullptr) << open.toStdString();
    StartupSettleFor(50);
}

} // namespace
} // namespace jx::test
