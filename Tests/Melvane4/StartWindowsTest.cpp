// The start windows of the running program and its help pages: the help
// commands by interface language, the Task Window with its footer, hover
// texts and cell buttons, the Welcome dialog and its option, the About box
// with its start-up timer, and a first start that shows all three.
#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CNewEmfDlg.h"
#include "CTaskDlg.h"
#include "CWelcomeDlg.h"
#include "CWndTimer.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "DialogDriver.h"
#include "HelpLinks.h"
#include "JXQtTaskEvent.h"
#include "Melvane4Entry.h"
#include "StartWindowServices.h"
#include "ScanDialogCloser.h"
#include "StartupSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <set>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Collects the addresses the program opens instead of starting a browser.
class OpenedAddresses {
public:
    // The handler captures this, so the object has to stay in place while it is installed. The
    // earlier handler is kept for the destructor, which means nested collectors must end in
    // reverse order.
    OpenedAddresses()
    {
        m_previous = SetUrlHandler([this](const QUrl& url) { urls.push_back(url.toString().toStdString()); });
    }
    // The destructor's body runs before the members go, so the handler is out of use before the
    // list it writes to is destroyed.
    ~OpenedAddresses() { SetUrlHandler(m_previous); }

    // In the order of opening; the tests compare it with their page lists index by index.
    std::vector<std::string> urls;

private:
    UrlHandler m_previous;
};

// Runs with the interface language set, then brings English back.
class LanguageScope {
public:
    // The destructor sets English, not the language that was set before, so a scope inside another
    // one would not bring the outer language back.
    explicit LanguageScope(quint16 language) { TestApp().GetLanguageManager().SetLanguage(language); }
    ~LanguageScope() { TestApp().GetLanguageManager().SetLanguage(CLanguageManager::kEnglish); }
};

// Looks through the children of the current modal dialog by type and object name. The result is
// null without a dialog or a matching child, and most callers use it unchecked, so it belongs in a
// driver step that runs while the dialog is up.
template <class Widget>
Widget* ModalChild(const char* name)
{
    CDialog* dialog = DialogDriver::ModalDialog();
    return dialog != nullptr ? dialog->HandleWidget()->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

void SaveScreenshot(const QString& name)
{
    // With MELVANE_SCREENSHOT_DIR set, the window's picture is saved there.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        DialogDriver::ModalDialog()->HandleWidget()->grab().save(folder + QLatin1Char('/') + name);
}

// The assertion returns from this helper only; a calling test goes on and notices the missing
// action through its own checks.
void Trigger(int command)
{
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
}

// Closes the untitled scores a test made, so the session's documents stay.
void CloseUntitledScores()
{
    // An empty path marks a score that was never saved. The documents are gathered first and
    // closed afterwards, because closing one changes the list that the position walks through.
    CDocTemplate* score = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    std::vector<CDocument*> untitled;
    for (POSITION pos = score->GetFirstDocPosition(); pos != nullptr;)
        if (CDocument* document = score->GetNextDoc(pos); document->GetPathName().IsEmpty())
            untitled.push_back(document);
    for (CDocument* document : untitled) {
        // With the flag cleared there are no changes left that closing could ask about.
        document->SetModifiedFlag(FALSE);
        document->OnCloseDocument();
    }
}

// Shares the single start of the process: the base's suite set-up returns early once the program
// has started, and its SetUp clears the recorded message boxes before each test. Documents and
// options therefore carry over, and a test has to put back what it changes.
class StartWindowsTest : public StartupTest {};

TEST_F(StartWindowsTest, HelpCommandsOpenThePagesOfTheInterfaceLanguage)
{
    // Command numbers with the page each one opens. The order counts, since the addresses are
    // later matched by position.
    const std::vector<std::pair<int, std::string>> pages = {
        {648007, "contents.html"}, {648008, "index.html?search"}, {648009, "keywords.html"},
        {648010, "shortcuts.html"}, {648011, "index.html"},       {336, "updates.html"}};
    for (const auto& [language, folder] : {std::pair{CLanguageManager::kEnglish, "/help/en/"},
                                           std::pair{CLanguageManager::kGerman, "/help/de/"}}) {
        LanguageScope scope(language);
        OpenedAddresses opened;
        for (const auto& [command, page] : pages)
            Trigger(command);
        // Stops the test on a wrong count, so the indexing below stays within the list.
        ASSERT_EQ(opened.urls.size(), pages.size()) << folder;
        for (std::size_t k = 0; k < pages.size(); ++k) {
            // Searching backwards from position 0 can only match at the very start, so this reads
            // as "begins with".
            EXPECT_EQ(opened.urls[k].rfind("file:///", 0), 0u) << opened.urls[k];
            // For German and the first command the address must contain "/help/de/contents.html".
            EXPECT_NE(opened.urls[k].find(folder + pages[k].second), std::string::npos) << opened.urls[k];
        }
    }
    // A language without help pages: neither the six page commands nor the three further ones may
    // open an address.
    LanguageScope french(QLocale::French);
    OpenedAddresses opened;
    for (int command : {648007, 648008, 648009, 648010, 648011, 336, 356, 397, 331})
        Trigger(command);
    // The message is built only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(opened.urls.empty()) << opened.urls.front();
}

TEST_F(StartWindowsTest, TheTaskWindowFooterNamesTheShortcutAndShowsWhatAButtonDoes)
{
    JXQtAction* taskAction = JXQtActionManager::Instance()->FindAction(CTaskDlg::kTaskWindowCommand);
    ASSERT_NE(taskAction, nullptr);
    // The action belongs to the registry shared by the whole process, so its shortcut is put back
    // at the end of the test.
    const QKeySequence original = taskAction->shortcut();
    const QString prefix = QStringLiteral("Open at any time with ");
    // Once with a shortcut and once without. An empty sequence gives an empty text, so the second
    // footer is the prefix alone, with its trailing space.
    for (const QKeySequence& keys : {QKeySequence(QStringLiteral("Ctrl+Alt+W")), QKeySequence()}) {
        taskAction->setShortcut(keys);
        const QString footer = prefix + keys.toString(QKeySequence::NativeText);
        DialogDriver driver;
        // The window's command opens it; pointing at a button and away again.
        driver.RunCommand([] { Trigger(CTaskDlg::kTaskWindowCommand); },
                          {[&footer] {
                               ASSERT_NE(CTaskDlg::GetOpenTaskWindow(), nullptr);
                               auto* info = ModalChild<QLabel>("labelInfo");
                               EXPECT_EQ(info->text(), footer);
                               auto* scan = ModalChild<QWidget>("btnScanMusic");
                               // The pointer moves from (-1, -1), outside the button, to (5, 5),
                               // inside it. The event is sent and not posted, so it has been
                               // handled by the time the label is read.
                               QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
                               QCoreApplication::sendEvent(scan, &enter);
                               EXPECT_EQ(info->text(), QStringLiteral("Scan Score"));
                           },
                           [&keys] {
                               // Only the pass with a shortcut saves a picture; the second would
                               // write over the same file.
                               if (!keys.isEmpty())
                                   SaveScreenshot(QStringLiteral("task-window.png"));
                           },
                           [&footer] {
                               auto* scan = ModalChild<QWidget>("btnScanMusic");
                               QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 5));
                               QCoreApplication::sendEvent(scan, &leave);
                               EXPECT_EQ(ModalChild<QLabel>("labelInfo")->text(), footer);
                               // Closed twice in a row: the second call comes while the first is
                               // still being carried out and must do no harm.
                               CTaskDlg::CloseTaskWindow();
                               CTaskDlg::CloseTaskWindow();
                           }});
        EXPECT_EQ(CTaskDlg::GetOpenTaskWindow(), nullptr);
    }
    taskAction->setShortcut(original);
    CTaskDlg::CloseTaskWindow();   // none open: nothing happens
}

// File > New asks for the new score's system type: the piano, once the
// dialog is up.
void AnswerNewScoreWithPiano()
{
    // Has to be set up before the command that opens the dialog, because that command does not
    // return until the dialog is answered. The callback returns false while another dialog, such
    // as the Task Window, is the modal one.
    DialogDriver::WhenModal([](QWidget*) {
        auto* dialog = dynamic_cast<CNewEmfDlg*>(DialogDriver::ModalDialog());
        if (dialog == nullptr)
            return false;
        dialog->m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("systemTypeComboBox"))->setCurrentIndex(1);
        dialog->OnOK();
        return true;
    });
}

TEST_F(StartWindowsTest, NewScoreRunsItsCommandAndEndsTheRunWithZero)
{
    int newScores = 0;
    // Counting the action's own signal shows that the button goes through the File > New command.
    // The lambda refers to a local variable and the action outlives the test, hence the disconnect
    // after the run.
    const QMetaObject::Connection counted = QObject::connect(
        JXQtActionManager::Instance()->FindAction(57600), &QAction::triggered, [&newScores] { ++newScores; });
    const std::vector<QString> before = StartupOpenPaths();
    CTaskDlg task;
    DialogDriver driver;
    const INT_PTR result =
        driver.Run(task, {[] {
                       AnswerNewScoreWithPiano();
                       QTest::mouseClick(ModalChild<QWidget>("btnNewScore"), Qt::LeftButton);
                   }});
    QObject::disconnect(counted);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(newScores, 1);
    EXPECT_EQ(CTaskDlg::GetOpenTaskWindow(), nullptr);
    CloseUntitledScores();
    // Equal lists mean that the new score is gone and the session's documents are still open in
    // the same order.
    EXPECT_EQ(StartupOpenPaths(), before);
}

TEST_F(StartWindowsTest, OpeningAFileOrAScoreViewClosesTheTaskWindow)
{
    // A trigger file opens nothing, yet still replaces the start screen; so
    // does a new score's view. The Scan dialog the trigger brings up is
    // cancelled.
    ScanDialogCloser closer;
    for (const auto& open : std::vector<std::function<void()>>{
             [] { TestApp().OpenDocumentFile(CString(SandboxFolder() + "/.startscanning")); },
             [] {
                 AnswerNewScoreWithPiano();
                 TestApp().OnFileNew();
             }}) {
        CTaskDlg task;
        DialogDriver driver;
        // A window closed from outside ends with IDCANCEL, unlike the 0 that its New Score button
        // gives.
        EXPECT_EQ(driver.Run(task, {open}), IDCANCEL);
        EXPECT_EQ(CTaskDlg::GetOpenTaskWindow(), nullptr);
    }
    // The Scan dialog may come after the Task Window has gone, so events are processed for up to
    // ten seconds. The count must be exactly one, as only the first of the two cases brings it up.
    EXPECT_TRUE(StartupSettleUntil([&closer] { return closer.ScanDialogs() == 1; }, 10000));
    CloseUntitledScores();
}

TEST_F(StartWindowsTest, TheWelcomeBoxAnswersOnlyThroughOk)
{
    struct Case {
        bool tick;
        bool ok;
        BOOL showAgain;
    };
    // Ticked with OK turns the box off; ticked with Escape does not count; OK without a tick keeps
    // it on.
    for (const Case& c : {Case{true, true, FALSE}, Case{true, false, TRUE}, Case{false, true, TRUE}}) {
        CWelcomeDlg welcome;
        DialogDriver driver;
        driver.Run(welcome, {[&c] {
                       if (c.tick)
                           ModalChild<QCheckBox>("dontShowAgainCheckbox")->click();
                       if (c.ok) {
                           DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK);
                       } else {
                           QWidget* dialog = DialogDriver::ModalDialog()->HandleWidget();
                           // The key goes to the widget with the focus, as a user's would, or to
                           // the dialog itself when nothing has it.
                           QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog,
                                           Qt::Key_Escape);
                       }
                   }});
        EXPECT_EQ(welcome.GetShowAgain(), c.showAgain) << c.tick << c.ok;
    }
}

TEST_F(StartWindowsTest, WelcomeHelpButtonsOpenTheirPagesInTheInterfaceLanguage)
{
    // Filled in the English pass and compared in the German one, so English has to come first in
    // the list.
    QImage english;
    for (const auto& [chosen, folder] : {std::pair{CLanguageManager::kEnglish, "/help/en/"},
                                         std::pair{CLanguageManager::kGerman, "/help/de/"}}) {
        // C++17 does not let a lambda capture a structured binding, so the step below captures
        // this plain copy.
        const quint16 language = chosen;
        LanguageScope scope(language);
        OpenedAddresses opened;
        CWelcomeDlg welcome;
        DialogDriver driver;
        QImage banner;
        driver.Run(welcome, {[&] {
                       banner = ModalChild<QLabel>("welcomeBannerLabel")->pixmap().toImage();
                       if (language == CLanguageManager::kEnglish)
                           SaveScreenshot(QStringLiteral("welcome-dialog.png"));
                       for (const char* button : {"gettingStartedButton", "tableOfContentsButton", "keyboardShortcutsButton"})
                           ModalChild<QPushButton>(button)->click();
                   },
                   [] {
                       EXPECT_TRUE(DialogDriver::ModalDialog()->HandleWidget()->isVisible()) << "the box stays open";
                       DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK);
                   }});
        // In the order in which the step clicks the three buttons.
        const std::vector<std::string> pages = {"index.html", "contents.html", "shortcuts.html"};
        ASSERT_EQ(opened.urls.size(), pages.size());
        for (std::size_t k = 0; k < pages.size(); ++k)
            EXPECT_NE(opened.urls[k].find(folder + pages[k]), std::string::npos) << opened.urls[k];
        // Checked apart from the comparison, since a missing German banner would also differ from
        // the English one.
        EXPECT_FALSE(banner.isNull()) << folder;
        if (language == CLanguageManager::kEnglish)
            english = banner;
        else
            EXPECT_NE(banner, english) << "the German banner is its own";
    }
}

TEST_F(StartWindowsTest, ShowWelcomeKeepsTheAnswerInItsOption)
{
    // Sets the option itself, so the result does not depend on what earlier tests left; the last
    // line switches it on again for later ones.
    TestApp().SetBool(CMainFrame::kOptionWelcome, true);
    DialogDriver driver;
    driver.RunCommand([] { Main()->ShowWelcome(); },
                      {[] {
                          ModalChild<QCheckBox>("dontShowAgainCheckbox")->click();
                          DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK);
                      }});
    EXPECT_FALSE(TestApp().GetBool(CMainFrame::kOptionWelcome));
    // Switched off, it shows nothing.
    driver.RunCommand([] { Main()->ShowWelcome(); }, {});
    TestApp().SetBool(CMainFrame::kOptionWelcome, true);
}

// Counts the ticks that reach the box.
class CountingAboutDlg : public CAboutDlg {
public:
    using CAboutDlg::CAboutDlg;
    void OnTimer(UINT_PTR id) override
    {
        // Counted before the base class handles the tick, which may close the box.
        ++ticks;
        CAboutDlg::OnTimer(id);
    }
    int ticks = 0;
};

// Gives null both when the window has no timer table and when the start-up timer is not in it.
// Asking for the count first keeps at() from throwing.
CWndTimer* StartupTimer(CWnd& window)
{
    return window.m_pTimers != nullptr && window.m_pTimers->count(CAboutDlg::kStartupTimer) != 0
               ? window.m_pTimers->at(CAboutDlg::kStartupTimer)
               : nullptr;
}

TEST_F(StartWindowsTest, TheStartUpAboutBoxClosesOnItsTimerAndAnEarlierCloseStopsIt)
{
    {
        CAboutDlg about(TRUE);
        DialogDriver driver;
        const INT_PTR result = driver.Run(about, {[&about] {
                                              EXPECT_EQ(about.HandleWidget()->windowTitle(), QStringLiteral("About Melvane"));
                                              auto* version = ModalChild<QLabel>("versionLabel");
                                              EXPECT_EQ(version->text(), CAboutDlg::VersionText());
                                              // "Version 1.2.3" fits the pattern; "Version 1.2" or
                                              // text after the last number does not.
                                              EXPECT_TRUE(version->text().contains(QRegularExpression(
                                                  QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"))));
                                              SaveScreenshot(QStringLiteral("about-box.png"));
                                              ASSERT_NE(StartupTimer(about), nullptr);
                                              // Fires the timer by hand, so the test need not wait
                                              // for its interval.
                                              StartupTimer(about)->Fire();
                                          }});
        EXPECT_EQ(result, IDOK);
        // The box closed through the tick and not because the driver ran out of time.
        EXPECT_FALSE(driver.TimedOut());
    }
    for (int button : {IDOK, IDCANCEL}) {
        CountingAboutDlg about(TRUE);
        DialogDriver driver;
        // A tick already on its way when the box closes reaches nothing.
        const INT_PTR result = driver.Run(about, {[&about, button] {
                                              // The tick is set off in the same step that closes
                                              // the box, so it is still waiting when the close
                                              // happens.
                                              StartupTimer(about)->Fire();
                                              if (button == IDOK)
                                                  DialogDriver::Click(about, IDOK);
                                              else
                                                  about.OnCancel();
                                          }});
        // Gives a waiting tick the chance to arrive while the box object still exists; without
        // this the zero count would prove little.
        StartupSettleFor(50);
        EXPECT_EQ(result, button);
        EXPECT_EQ(StartupTimer(about), nullptr);
        EXPECT_EQ(about.ticks, 0);
    }
}

TEST_F(StartWindowsTest, TheAboutCommandOpensTheBoxWithoutATimer)
{
    DialogDriver driver;
    driver.RunCommand([] { Trigger(57664); },
                      {[] {
                          auto* about = dynamic_cast<CAboutDlg*>(DialogDriver::ModalDialog());
                          ASSERT_NE(about, nullptr);
                          // The command opens the box in its plain mode, so no timer may close it
                          // while the user reads.
                          EXPECT_FALSE(about->m_bStartupMode);
                          EXPECT_EQ(StartupTimer(*about), nullptr);
                          DialogDriver::Click(*about, IDOK);
                      }});
}

// A first start runs in a child process of its own: the About box comes
// during start-up, then the Welcome dialog and the Task Window once the
// event loop runs; each is answered as it comes.
TEST(StartWindowsFirstStart, ShowsTheAboutBoxThenTheWelcomeDialogAndTheTaskWindow)
{
    // In this style the child starts the executable anew and runs this test up to the exit check,
    // so it has a fresh application and not the session's running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set before the child is made, which inherits both variables and has them from its first
    // moment.
    setenv("MELVANE_TEST_FIRST_START", "1", 1);
    setenv("MELVANE_TEST_ARGS", "-v", 1);
    const auto run = [] {
        auto* poll = new QTimer(&TestApp());
        // Every 20 milliseconds this looks at the current modal dialog and answers it by its
        // class. A dialog that is not yet visible is left for a later tick. The lines go to stderr
        // because the exit check matches the child's error output.
        QObject::connect(poll, &QTimer::timeout, poll, [] {
            CDialog* dialog = DialogDriver::ModalDialog();
            if (dialog == nullptr || !dialog->HandleWidget()->isVisible())
                return;
            if (auto* about = dynamic_cast<CAboutDlg*>(dialog)) {
                std::fprintf(stderr, "about %s\n", about->m_bStartupMode ? "start-up" : "plain");
                DialogDriver::Click(*about, IDOK);
            } else if (dynamic_cast<CWelcomeDlg*>(dialog) != nullptr) {
                std::fprintf(stderr, "welcome\n");
                DialogDriver::Click(*dialog, IDOK);
            } else if (dynamic_cast<CTaskDlg*>(dialog) != nullptr) {
                std::fprintf(stderr, "task window\n");
                CTaskDlg::CloseTaskWindow();
                // Posted, so the main window closes after the Task Window's own close has had time
                // to finish; closing the main window ends the run.
                PostTask([] { TestApp().GetMainFrame()->close(); });
            }
        });
        // Started before the program runs, since the next call returns only when the program has
        // ended.
        poll->start(20);
        const int code = RunMelvaneApplication(TestApp());
        std::fprintf(stderr, "launches: %d\n", TestApp().GetInt(CMelvane4App::kOptionLaunchCount));
        std::fflush(stderr);
        // Leaves at once, without running exit handlers or static destructors, and passes the
        // program's own code on as the child's.
        _exit(code);
    };
    // The groups between the names match any other output, line breaks included, so only the order
    // of the dialogs and a launch count of 1 are fixed.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "about start-up\n(.|\n)*welcome\n(.|\n)*task window\n(.|\n)*launches: 1\n");
    // Removed again so that child processes of later tests do not inherit a first start.
    unsetenv("MELVANE_TEST_FIRST_START");
    unsetenv("MELVANE_TEST_ARGS");
}

} // namespace
} // namespace jx::test
