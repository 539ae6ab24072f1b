/*
 * Checks how the action registry picks the handler for a command and keeps the state of its
 * actions current. Registering a handler adds a binding to the action of that ID; a trigger or an
 * update pass then asks the target source for the active objects and uses the first binding that
 * fits one of them. The handlers write to a shared log, which shows who ran and in what order.
 * Later tests cover default shortcuts, commands sent as messages and the update pass that input
 * events start, the last two on the process-wide registry.
 */
#include "Commands/JXQtActionManager.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CWnd.h"
#include "Commands/PostMessageAsCommand.h"
#include "Threads/CMacProgressThread.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace jx {
namespace {

// Handlers append to this log in the order they run. SetUp clears it, and tests that trigger in
// several steps clear it in between.
std::vector<std::string> g_actionCalls;

class ActionTestView : public CObject {
public:
    void OnRun() { g_actionCalls.push_back("view"); }
    void OnUpdateRun(CCmdUI* ui) { ui->SetCheck(1); }
};
// Bindings of the base view fit an object of this class as well, so with one active the registry
// has to choose between the two.
class ActionTestPianoView : public ActionTestView {
public:
    void OnRunDerived() { g_actionCalls.push_back("derived view"); }
    void OnUpdateDisable(CCmdUI* ui) { ui->Enable(FALSE); }
};
class ActionTestApp : public CObject {
public:
    void OnRun() { g_actionCalls.push_back("app"); }
    // Takes the command ID, so one handler can serve many commands and the log tells them apart:
    // 33003 is logged as "app 33003".
    int OnRange(UINT id)
    {
        g_actionCalls.push_back("app " + std::to_string(id));
        return 1;
    }
};

using ViewRegistrar = JXQtCommandRegistrar<ActionTestView, TargetView>;
using DerivedRegistrar = JXQtCommandRegistrar<ActionTestPianoView, TargetView>;
using AppRegistrar = JXQtCommandRegistrar<ActionTestApp, TargetApp>;

constexpr int kShared = 33001;      // view, derived view and application
constexpr int kViewOnly = 33002;
constexpr int kRanged = 33003;
constexpr int kDerivedOff = 33004;  // the derived view's update disables it

// A registry of its own over a main window, with the active objects chosen
// by the test.
class JXQtActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_actionCalls.clear();
        main.Attach(&mainWidget);
        previousMain = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = &main;
        // The source reads activeView whenever it is asked, so a test changes the active view by
        // assigning the member, without registering anything again.
        JXQtActionManager::SetTargetSource([this] {
            // Value-initialised, so targets that are not set below stay null.
            JXQtCommandTargets targets{};
            targets[TargetView] = activeView;
            targets[TargetApp] = &app;
            return targets;
        });
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture and the module state one to its main window.
        // Both have to go before the members do.
        JXQtActionManager::SetTargetSource(nullptr);
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.Detach();
    }

    void RegisterAll()
    {
        // Bases first, as the fixed registration order has it.
        AppRegistrar::RegisterCommand(&registry, kShared, &ActionTestApp::OnRun);
        // The same ID again adds a binding to the existing action instead of making a second one.
        ViewRegistrar::RegisterCommand(&registry, kShared, &ActionTestView::OnRun, &ActionTestView::OnUpdateRun);
        DerivedRegistrar::RegisterCommand(&registry, kShared, &ActionTestPianoView::OnRunDerived);
        ViewRegistrar::RegisterCommand(&registry, kViewOnly, &ActionTestView::OnRun);
        AppRegistrar::RegisterCommand(&registry, kRanged, &ActionTestApp::OnRange);
        ViewRegistrar::RegisterCommand(&registry, kDerivedOff, &ActionTestView::OnRun);
        DerivedRegistrar::RegisterCommand(&registry, kDerivedOff, &ActionTestPianoView::OnRunDerived,
                                          &ActionTestPianoView::OnUpdateDisable);
    }

    // Declared before the registry, which is given its address. Members are destroyed in reverse
    // order, so the widget outlives the registry.
    QWidget mainWidget;
    CWnd main;
    CWnd* previousMain = nullptr;
    JXQtActionManager registry{&mainWidget};
    ActionTestView view;
    ActionTestPianoView derivedView;
    ActionTestApp app;
    // Null means that no view is active.
    CObject* activeView = nullptr;
};

TEST_F(JXQtActionManagerTest, TheFirstResolvingBindingRunsDerivedBeforeBaseAndViewBeforeApplication)
{
    RegisterAll();
    // Seven registrations over four IDs give four actions, and three of the bindings belong to
    // kShared.
    ASSERT_EQ(registry.m_actions.size(), 4u);
    EXPECT_EQ(registry.FindAction(kShared)->m_bindings.size(), 3u);

    struct Case {
        CObject* active;
        const char* expected;
    };
    // With the derived view active all three bindings fit and the derived one wins. With the plain
    // view the derived binding drops out, and with no view only the application is left.
    for (const Case& c : {Case{&derivedView, "derived view"}, Case{&view, "view"}, Case{nullptr, "app"}}) {
        g_actionCalls.clear();
        activeView = c.active;
        registry.FindAction(kShared)->trigger();
        EXPECT_EQ(g_actionCalls, std::vector<std::string>{c.expected});
        EXPECT_TRUE(registry.FindAction(kShared)->isEnabled());
    }
    g_actionCalls.clear();
    registry.FindAction(kRanged)->trigger();
    EXPECT_EQ(g_actionCalls, std::vector<std::string>{"app 33003"});
}

TEST_F(JXQtActionManagerTest, UpdatePassEnablesChecksAndDisables)
{
    RegisterAll();
    activeView = &view;
    registry.UpdateAllActions();
    // The check mark comes from OnUpdateRun, the update handler registered with the plain view's
    // binding.
    EXPECT_TRUE(registry.FindAction(kShared)->isChecked());
    EXPECT_TRUE(registry.FindAction(kViewOnly)->isEnabled());
    // The handler that disables this command hangs on the derived view's binding, which does not
    // fit a plain view. The base binding has no update handler, so the command is simply enabled.
    EXPECT_TRUE(registry.FindAction(kDerivedOff)->isEnabled());

    activeView = &derivedView;
    registry.UpdateAllActions();
    EXPECT_FALSE(registry.FindAction(kDerivedOff)->isEnabled());

    // No view: the view-only command is disabled and its trigger does nothing.
    activeView = nullptr;
    registry.UpdateAllActions();
    EXPECT_FALSE(registry.FindAction(kViewOnly)->isEnabled());
    EXPECT_TRUE(registry.FindAction(kShared)->isEnabled());
    g_actionCalls.clear();
    registry.FindAction(kViewOnly)->trigger();
    EXPECT_TRUE(g_actionCalls.empty());

    // No main window: nothing resolves.
    AfxGetModuleState()->m_pMainWnd = nullptr;
    // The target source still offers the application, so it is the missing main window alone that
    // disables the command.
    registry.UpdateAllActions();
    EXPECT_FALSE(registry.FindAction(kShared)->isEnabled());
    AfxGetModuleState()->m_pMainWnd = &main;
}

TEST_F(JXQtActionManagerTest, SwitchedOffUpdatesLeaveStatesButCommandsStillRun)
{
    RegisterAll();
    activeView = &derivedView;
    registry.UpdateAllActions();
    ASSERT_FALSE(registry.FindAction(kDerivedOff)->isEnabled());
    registry.m_updatesEnabled = false;
    activeView = &view;
    // With a plain view active, this pass would enable kDerivedOff again if updates were on.
    registry.UpdateAllActions();
    EXPECT_FALSE(registry.FindAction(kDerivedOff)->isEnabled());
    // A trigger looks up its target by itself, so it reaches the new view although no pass has run
    // since the change.
    registry.FindAction(kShared)->trigger();
    EXPECT_EQ(g_actionCalls, std::vector<std::string>{"view"});
}

// A task behind a progress dialog may be changing the documents that the
// update handlers read: the dialog's event loop runs no update pass.
TEST_F(JXQtActionManagerTest, NoUpdatePassRunsWhileAProgressTaskWorks)
{
    RegisterAll();
    activeView = &derivedView;
    registry.UpdateAllActions();
    ASSERT_FALSE(registry.FindAction(kDerivedOff)->isEnabled());
    activeView = &view;
    // Starts with the failing value, so the test cannot pass unless the callback has really read
    // the state.
    bool enabledDuring = true;
    // Set in the event loop and read by the task on its own thread, hence atomic.
    std::atomic<bool> updated{false};
    // Fires as soon as an event loop runs, which is the progress dialog's. The task waits for the
    // flag, so the pass is tried while the task is certainly still at work.
    QTimer::singleShot(0, [&] {
        registry.UpdateAllActions();
        enabledDuring = registry.FindAction(kDerivedOff)->isEnabled();
        updated = true;
    });
    CMacProgressThread runner(
        [&](CProgressInterface*) {
            while (!updated)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        },
        1);
    EXPECT_EQ(runner.Execute(), 1);
    EXPECT_FALSE(enabledDuring);
    // The same call works again once the task is over, and the plain view gets the command
    // enabled.
    registry.UpdateAllActions();
    EXPECT_TRUE(registry.FindAction(kDerivedOff)->isEnabled());
}

TEST_F(JXQtActionManagerTest, ToolTipIsTheTipHalfOfTheCommandText)
{
    AppRegistrar::RegisterCommand(&registry, 57600, &ActionTestApp::OnRun);
    // The command text holds a prompt and a tip, parted by a line break; only the tip goes into
    // the tool tip.
    EXPECT_EQ(registry.FindAction(57600)->toolTip(), "New");
}

TEST_F(JXQtActionManagerTest, DefaultShortcutsGoOnlyToExistingActions)
{
    AppRegistrar::RegisterCommand(&registry, 57643, &ActionTestApp::OnRun);
    AppRegistrar::RegisterCommand(&registry, 57632, &ActionTestApp::OnRun);
    // Eight commands in a row share one handler; in the next test the key 2 belongs to the second
    // of them, 16402.
    for (int id = 16401; id <= 16408; ++id)
        AppRegistrar::RegisterCommand(&registry, id, &ActionTestApp::OnRange);
    AppRegistrar::RegisterCommand(&registry, 33207, &ActionTestApp::OnRange);
    registry.InstallDefaultShortcuts();

    EXPECT_EQ(registry.FindAction(57643)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    EXPECT_EQ(registry.FindAction(57632)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Del"), QKeySequence("Backspace")}));
    const QList<QShortcut*> shortcuts = mainWidget.findChildren<QShortcut*>();
    // Nine is the eight commands from 16401 on plus 33207. The keys of 57643 and 57632 are set on
    // the actions themselves and make no QShortcut objects.
    ASSERT_EQ(shortcuts.size(), 9);
    EXPECT_EQ(shortcuts.first()->key(), QKeySequence("1"));
    EXPECT_EQ(shortcuts.last()->key(), QKeySequence("Shift+H"));
    EXPECT_EQ(shortcuts.last()->context(), Qt::ApplicationShortcut);
}

TEST_F(JXQtActionManagerTest, BothUndoKeysReachTheUndoCommand)
{
    AppRegistrar::RegisterCommand(&registry, 57643, &ActionTestApp::OnRange);
    AppRegistrar::RegisterCommand(&registry, 16402, &ActionTestApp::OnRange);
    registry.InstallDefaultShortcuts();
    // Keys set on an action work only once the action is added to a widget. The key 2 needs no
    // such step, as its QShortcut already belongs to the main widget.
    mainWidget.addAction(registry.FindAction(57643));
    mainWidget.show();
    QApplication::setActiveWindow(&mainWidget);
    // Qt matches shortcuts against the active window, so keys sent before the activation could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWidget));

    QTest::keyClick(&mainWidget, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&mainWidget, Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(&mainWidget, Qt::Key_2);
    EXPECT_EQ(g_actionCalls, (std::vector<std::string>{"app 57643", "app 57643", "app 16402"}));
}

// The process-wide registry, made here without a main window so that its
// actions outlive this fixture's: sends run the command later, from the
// event loop, followed by an update pass.
JXQtActionManager* SharedRegistryWithoutMainWindow()
{
    CWnd* const main = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = nullptr;
    // The first call makes the registry and later ones return it, so the main window has to be out
    // of the way just for this call.
    JXQtActionManager* shared = JXQtActionManager::Instance();
    AfxGetModuleState()->m_pMainWnd = main;
    return shared;
}

TEST_F(JXQtActionManagerTest, SentCommandsRunAfterTheSenderReturns)
{
    JXQtActionManager* shared = SharedRegistryWithoutMainWindow();
    constexpr int kSent = 33010;
    // The shared registry outlives the test. Should the test run again in the same process,
    // registering once more would add a second binding.
    if (shared->FindAction(kSent) == nullptr)
        ViewRegistrar::RegisterCommand(shared, kSent, &ActionTestView::OnRun, &ActionTestView::OnUpdateRun);
    activeView = &view;
    // Cleared first, so that the check mark found at the end can only come from the update pass
    // after the commands.
    shared->FindAction(kSent)->setChecked(false);

    EXPECT_EQ(main.SendMessage(WM_COMMAND, kSent, 0), TRUE);
    // The extra bit lies above the low 32 bits of the parameter; the command must still be read as
    // 33010.
    EXPECT_EQ(PostMessageAsCommand(nullptr, 5, (WPARAM{1} << 32) | kSent, 0), 1);
    EXPECT_EQ(main.SendMessage(WM_COMMAND, 33011, 0), TRUE);   // no action: nothing
    // The calls have reported success, yet no handler has run: the commands wait in the event
    // queue until the next line delivers them.
    EXPECT_TRUE(g_actionCalls.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_actionCalls, (std::vector<std::string>{"view", "view"}));
    EXPECT_TRUE(shared->FindAction(kSent)->isChecked());
}

// Input reaching a window updates every action; pointer motion does not.
TEST_F(JXQtActionManagerTest, InputEventsRunTheUpdatePass)
{
    JXQtActionManager* shared = SharedRegistryWithoutMainWindow();
    constexpr int kInput = 33012;
    if (shared->FindAction(kInput) == nullptr)
        ViewRegistrar::RegisterCommand(shared, kInput, &ActionTestView::OnRun);
    QWidget widget;
    CWnd window;
    window.Attach(&widget);
    // Both kinds of event are let through to the window, so the difference below comes from the
    // kind of event and not from the filter.
    window.FilterQtEvents({QEvent::KeyPress, QEvent::MouseMove});
    activeView = nullptr;

    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    // With no view active, an update pass would have disabled this command, so being enabled shows
    // that the move started none.
    EXPECT_TRUE(shared->FindAction(kInput)->isEnabled());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_FALSE(shared->FindAction(kInput)->isEnabled());
    // Delivers what is still queued for the widget while the widget and its window both exist.
    QCoreApplication::sendPostedEvents(&widget);
    window.Detach();
}

} // namespace
} // namespace jx
