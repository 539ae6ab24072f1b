/*
 * Checks how an MDI main frame and its children behave over real Qt widgets: arranging
 * sub-windows, routing commands, titles, activation, closing and menu updates. The fixture holds a
 * main frame whose area measures 900 by 600 and adds children on demand. Tests call the frame's
 * handlers directly or act on the Qt windows, then read back geometry, options and recorded calls.
 * Message boxes go to a handler that stores the text and returns a preset answer, so no test waits
 * for a user. Box texts, receivers and the application's command lists outlive a test, so SetUp
 * and TearDown clear them.
 */
#include "CMDIFrameWnd.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCmdUI.h"
#include "CMenu.h"
#include "Commands/JXQtAction.h"
#include "CMDIChildWnd.h"
#include "FrameTestSupport.h"

#include <QMdiSubWindow>
#include <QRect>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {

// The main frame handles both ids while the child handles just kRoutedToChild. The overlap is
// deliberate: whichever frame records that id shows who was asked first.
BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
    ON_COMMAND(kRoutedToChild, OnMainCommand)
    ON_COMMAND(kRoutedToMain, OnMainCommand)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(TestChildFrame, CMDIChildWnd)
    ON_COMMAND(kRoutedToChild, OnChildCommand)
END_MESSAGE_MAP()

namespace {

// What an update handler set.
class MdiRecordingCmdUI : public CCmdUI {
public:
    explicit MdiRecordingCmdUI(UINT id) { m_nID = id; }
    // The overrides keep the last state in plain flags, so an update handler can be run without a
    // menu item behind it.
    void Enable(BOOL bOn = TRUE) override { m_enabled = bOn != FALSE; }
    void SetCheck(int nCheck = 1) override { m_checked = nCheck != 0; }
    bool m_enabled = false;
    bool m_checked = false;
};

std::vector<std::string> g_mdiBoxes;
// SetUp does not reset this answer, so a test that changes it has to put IDOK back before it ends.
int g_mdiBoxAnswer = IDOK;

int MdiTestMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    // A null text is stored as an empty string, because building a std::string from a null pointer
    // is undefined.
    g_mdiBoxes.emplace_back(text != nullptr ? text : "");
    return g_mdiBoxAnswer;
}

class CMDIFrameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mdiBoxes.clear();
        FrameTestReceivers().clear();
        previousBox = AfxSetMessageBoxHandler(MdiTestMessageBox);
    }
    // Puts back the previous box handler and empties what a test may have set on the application,
    // so that a save callback or handled id does not leak into the next test.
    void TearDown() override
    {
        AfxSetMessageBoxHandler(previousBox);
        TestApp()->m_handledCommands.clear();
        TestApp()->m_receivedCommands.clear();
        TestApp()->m_saveAllModified = nullptr;
    }

    // Returns the geometries in the area's default list order, which is creation order. Index 0 is
    // therefore the first child added, whatever the stacking or activation.
    std::vector<QRect> SubWindowGeometries() const
    {
        std::vector<QRect> geometries;
        for (QMdiSubWindow* window : frames.m_main->m_area->subWindowList())
            geometries.push_back(window->geometry());
        return geometries;
    }

    // Built before SetUp and destroyed after TearDown, so the frames are torn down with the
    // previous message box handler back in place.
    FrameTestMain frames;
    AfxMessageBoxHandler previousBox = nullptr;
};

TEST_F(CMDIFrameWndTest, LoadFrameMakesASubWindowThatBecomesTheActiveFrame)
{
    TestMainFrame* main = frames.m_main.get();
    EXPECT_EQ(main->GetActiveFrame(), main) << "no child yet";
    EXPECT_EQ(main->MDIGetActive(), nullptr);

    TestChildFrame* child = frames.AddChild();
    ASSERT_NE(child, nullptr);
    // qobject_cast gives null for any other widget class, so the check below proves that the
    // child's handle is the MDI sub-window itself and not the widget inside it.
    auto* subWindow = qobject_cast<QMdiSubWindow*>(child->HandleWidget());
    ASSERT_NE(subWindow, nullptr);
    EXPECT_TRUE(subWindow->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_NE(dynamic_cast<JXQtMdiWidget*>(subWindow->widget()), nullptr);
    EXPECT_EQ(CFrameWnd::FromWidget(subWindow), child);
    EXPECT_EQ(main->GetActiveFrame(), child);
    EXPECT_EQ(main->MDIGetActive(), child);

    // A sub-window of no frame leaves the main frame its own active frame.
    auto* stranger = main->m_area->addSubWindow(new QWidget);
    // The stranger becomes the active sub-window but maps to no CFrameWnd. The lookup has to cope
    // with that and fall back to the main frame instead of reporting the earlier child.
    stranger->show();
    main->m_area->setActiveSubWindow(stranger);
    EXPECT_EQ(main->GetActiveFrame(), main);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(CMDIFrameWndTest, RowsAndColumnsShareTheAreaAmongVisibleSubWindows)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(frames.AddChild(), nullptr);
    TestMainFrame* main = frames.m_main.get();
    ASSERT_EQ(main->m_area->size(), QSize(900, 600));

    // Three visible windows share the height: 600 / 3 = 200, so the tops are 0, 200 and 400 at the
    // full width of 900. The command also stores arrangement 1.
    EXPECT_TRUE(main->OnMDIWindowCmd(57651));
    EXPECT_EQ(SubWindowGeometries(),
              (std::vector<QRect>{QRect(0, 0, 900, 200), QRect(0, 200, 900, 200), QRect(0, 400, 900, 200)}));
    EXPECT_EQ(frames.m_options.GetInt(kOptionMdiArrangement), 1);

    // Columns split the width the same way: 900 / 3 = 300 at the full height of 600, stored as
    // arrangement 0.
    EXPECT_TRUE(main->OnMDIWindowCmd(57652));
    EXPECT_EQ(SubWindowGeometries(),
              (std::vector<QRect>{QRect(0, 0, 300, 600), QRect(300, 0, 300, 600), QRect(600, 0, 300, 600)}));
    EXPECT_EQ(frames.m_options.GetInt(kOptionMdiArrangement), 0);

    // A hidden sub-window keeps its place and leaves the others more room.
    QMdiSubWindow* hidden = main->m_area->subWindowList().at(1);
    hidden->hide();
    // Two windows are left to share 600, so both get 300. The second one, hidden, still has its
    // column rectangle from the step before.
    EXPECT_TRUE(main->OnMDIWindowCmd(57651));
    const std::vector<QRect> placed = SubWindowGeometries();
    EXPECT_EQ(placed[0], QRect(0, 0, 900, 300));
    EXPECT_EQ(placed[1], QRect(300, 0, 300, 600));
    EXPECT_EQ(placed[2], QRect(0, 300, 900, 300));

    // An id outside the window commands is refused and must leave the stored arrangement as it
    // was, here 1 from the last rows command.
    EXPECT_FALSE(main->OnMDIWindowCmd(57653)) << "not a window command";
    EXPECT_EQ(frames.m_options.GetInt(kOptionMdiArrangement), 1);
}

TEST_F(CMDIFrameWndTest, WindowCommandsCheckTheLastArrangementUnlessTabbed)
{
    ASSERT_NE(frames.AddChild(), nullptr);
    TestMainFrame* main = frames.m_main.get();
    // Uses a fresh recorder for every query. Its flag starts false, so an id for which the handler
    // never sets a check also counts as unchecked.
    const auto checked = [main](UINT id) {
        MdiRecordingCmdUI state(id);
        main->OnUpdateMDIWindowCmd(&state);
        return state.m_checked;
    };
    struct Case {
        UINT command;
        int arrangement;
    };
    // Pairs a command with the number it stores. After each command exactly its own id may be
    // checked; 57648 is queried as well but stores no arrangement here, so it has to stay
    // unchecked throughout.
    for (const Case& c : {Case{57649, 2}, Case{57650, 3}, Case{57651, 1}, Case{57652, 0}}) {
        main->OnMDIWindowCmd(c.command);
        EXPECT_EQ(frames.m_options.GetInt(kOptionMdiArrangement), c.arrangement) << c.command;
        for (UINT other : {57648u, 57649u, 57650u, 57651u, 57652u})
            EXPECT_EQ(checked(other), other == c.command) << c.command << " / " << other;
    }

    // The last command in the loop was 57652, which would still be checked from the stored option.
    // Tabbed view overrides that and clears the check from all four.
    MdiSetTabbed(main->m_area, true);
    EXPECT_TRUE(main->IsTabbedView());
    for (UINT id : {57649u, 57650u, 57651u, 57652u})
        EXPECT_FALSE(checked(id)) << id;

    // Choosing an arrangement while tabbed leaves the tabbed view first: the view mode and the
    // stored tab flag both change back, and the check mark returns.
    main->OnMDIWindowCmd(57651);
    EXPECT_EQ(main->m_area->viewMode(), QMdiArea::SubWindowView);
    EXPECT_FALSE(frames.m_options.GetBool(kOptionMdiTabbed));
    EXPECT_TRUE(checked(57651));
}

TEST_F(CMDIFrameWndTest, WindowCommandsNeedAnActiveChild)
{
    TestMainFrame* main = frames.m_main.get();
    for (UINT id : {57648u, 57649u, 57650u, 57651u, 57652u}) {
        MdiRecordingCmdUI state(id);
        // Starts enabled, so the expectation below holds only if the handler really disables the
        // item. The recorder's own default of false would prove nothing.
        state.m_enabled = true;
        main->OnUpdateMDIWindowCmd(&state);
        EXPECT_FALSE(state.m_enabled) << id;
    }
    MdiRecordingCmdUI state(57651);
    frames.AddChild();
    main->OnUpdateMDIWindowCmd(&state);
    EXPECT_TRUE(state.m_enabled);

    // Rows and columns with no visible sub-window place nothing.
    QMdiSubWindow* window = main->m_area->subWindowList().at(0);
    window->hide();
    const QRect before = window->geometry();
    // With no visible sub-window there is no count to divide the width by, so the command must
    // leave the hidden window's rectangle untouched.
    main->OnMDIWindowCmd(57652);
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(CMDIFrameWndTest, NewWindowWithoutADocumentShowsTheMessage)
{
    // Without a child there is no document to open a second window on, and one box appears. A
    // child that has no document leads to the same message, hence the count of two.
    frames.m_main->OnWindowNew();
    EXPECT_EQ(g_mdiBoxes.size(), 1u);
    frames.AddChild();
    frames.m_main->OnWindowNew();
    EXPECT_EQ(g_mdiBoxes.size(), 2u) << "the child shows no document";
}

TEST_F(CMDIFrameWndTest, CommandsGoThroughTheActiveChildsChainBeforeTheMainFrame)
{
    TestChildFrame* child = frames.AddChild();
    TestMainFrame* main = frames.m_main.get();
    CFrameWnd* const routingBefore = AfxGetThreadState()->m_pRoutingFrame;

    // The child's own chain ends with the application, so the application
    // comes before the main frame while a child is active.
    TestApp()->m_handledCommands = {kRoutedToChild, kRoutedToApp};
    // The application is set to accept kRoutedToChild too, yet the child's own handler takes it
    // first. kRoutedToMain passes the child and the application, neither of which handles it yet,
    // and reaches the main frame.
    EXPECT_TRUE(main->OnCmdMsg(kRoutedToChild, 0, nullptr, nullptr));
    EXPECT_TRUE(main->OnCmdMsg(kRoutedToMain, 0, nullptr, nullptr));
    EXPECT_TRUE(main->OnCmdMsg(kRoutedToApp, 0, nullptr, nullptr));
    EXPECT_FALSE(main->OnCmdMsg(33004, 0, nullptr, nullptr)) << "nobody handles it";
    EXPECT_EQ(FrameTestReceivers(), (std::vector<std::string>{"child", "main"}));
    // The application records just the ids it accepts, so neither 33004 nor the first
    // kRoutedToMain appears here.
    EXPECT_EQ(TestApp()->m_receivedCommands, (std::vector<UINT>{kRoutedToApp}));
    // Once the application accepts kRoutedToMain, the same command stops there and no longer gets
    // to the main frame.
    TestApp()->m_handledCommands.insert(kRoutedToMain);
    EXPECT_TRUE(main->OnCmdMsg(kRoutedToMain, 0, nullptr, nullptr));
    EXPECT_EQ(TestApp()->m_receivedCommands, (std::vector<UINT>{kRoutedToApp, kRoutedToMain}));
    EXPECT_EQ(AfxGetThreadState()->m_pRoutingFrame, routingBefore) << "the routing frame is restored";

    // Without a child the main frame comes before the application.
    FrameTestReceivers().clear();
    // The application still accepts kRoutedToMain from the step above, so the main frame receiving
    // it now proves that the order has changed.
    child->DestroyWindow();
    ASSERT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_TRUE(main->OnCmdMsg(kRoutedToMain, 0, nullptr, nullptr));
    EXPECT_EQ(FrameTestReceivers(), (std::vector<std::string>{"main"}));
}

TEST_F(CMDIFrameWndTest, ChildTitleIsCutAndNumbered)
{
    TestChildFrame* child = frames.AddChild();
    child->m_strTitle = "Score";
    child->m_nWindow = 2;
    // The window number follows the title after a colon, giving "Score:2".
    child->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(child->HandleWidget()->windowTitle(), "Score:2");

    // The title is longer than the limit and is cut from 600 to 515 characters. The window number
    // is still 2 but is dropped rather than appended past the limit.
    child->m_strTitle = CString(std::string(600, 'x').c_str());
    child->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(child->HandleWidget()->windowTitle(), QString(515, 'x')) << "cut, and no room for the number";

    // The main window names the active child after its own title.
    frames.m_main->m_strTitle = "Melvane";
    child->m_strTitle = "Doc";
    // The child's number is still 2, but the main title takes the child's title alone.
    frames.m_main->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(frames.m_main->HandleWidget()->windowTitle(), "Melvane - Doc");
}

TEST_F(CMDIFrameWndTest, DestroyingAChildLeavesTheFrameList)
{
    TestChildFrame* child = frames.AddChild();
    // QPointer turns null when the widget is deleted, so the test can watch the sub-window without
    // owning it. The child pointer must not be used after DestroyWindow.
    QPointer<QWidget> subWindow(child->HandleWidget());
    EXPECT_TRUE(child->DestroyWindow());
    EXPECT_EQ(CFrameWnd::FromWidget(subWindow), nullptr);
    // No event loop runs in the test, so pending deferred deletions have to be delivered by hand
    // before the widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(subWindow.isNull());
    EXPECT_EQ(frames.m_main->GetActiveFrame(), frames.m_main.get());
}

TEST_F(CMDIFrameWndTest, ClosingASubWindowDestroysItsFrame)
{
    TestChildFrame* child = frames.AddChild();
    QPointer<QWidget> subWindow(child->HandleWidget());
    // Starts from the Qt side instead of DestroyWindow. The sub-window has WA_DeleteOnClose, so an
    // accepted close also schedules its deletion, and the frame must already be unlinked by then.
    subWindow->close();
    EXPECT_EQ(CFrameWnd::FromWidget(subWindow), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(subWindow.isNull());
}

TEST_F(CMDIFrameWndTest, ClosingTheMainWindowAsksToSaveThroughTheMessageBox)
{
    // The application asks about its modified documents as the document
    // layer does: one Yes/No/Cancel box.
    TestApp()->m_saveAllModified = [] {
        // Cancel is the one answer that gives false and stops the close. Yes and No both let it go
        // on.
        return AfxMessageBox("Save changes to Score 1?", MB_YESNOCANCEL) != IDCANCEL;
    };
    // Has the frame watch close events, so that closing the Qt window reaches the save question.
    frames.m_main->FilterQtEvents({QEvent::Close});
    QMainWindow* window = frames.m_main->m_window;

    g_mdiBoxAnswer = IDCANCEL;
    window->close();
    EXPECT_EQ(g_mdiBoxes, (std::vector<std::string>{"Save changes to Score 1?"}));
    EXPECT_TRUE(window->isVisible()) << "a refusal keeps the window open";

    // No differs from IDCANCEL, so the callback returns true and the window closes. The count of
    // two shows that the question was asked again and not remembered from the refusal.
    g_mdiBoxAnswer = IDNO;
    window->close();
    EXPECT_EQ(g_mdiBoxes.size(), 2u);
    EXPECT_FALSE(window->isVisible());
    g_mdiBoxAnswer = IDOK;
}

TEST_F(CMDIFrameWndTest, HidingTheActiveChildLeavesItPseudoInactive)
{
    TestChildFrame* child = frames.AddChild();
    ASSERT_EQ(frames.m_main->MDIGetActive(), child);
    // Hiding through ActivateFrame marks the child pseudo-inactive, and the later call with -1 has
    // to show it and clear that mark together.
    child->ActivateFrame(SW_HIDE);
    EXPECT_FALSE(child->HandleWidget()->isVisible());
    EXPECT_TRUE(child->m_bPseudoInactive);
    child->ActivateFrame(-1);
    EXPECT_TRUE(child->HandleWidget()->isVisible());
    EXPECT_FALSE(child->m_bPseudoInactive) << "showing it activates it again";
}

TEST_F(CMDIFrameWndTest, MenuPopupEnablesItemsWithHandlers)
{
    CMenu menu;
    auto* handled = new JXQtAction(&menu, kRoutedToMain);
    menu.addAction(handled);
    menu.addSeparator();
    auto* unhandled = new JXQtAction(&menu, 33099);
    menu.addAction(unhandled);
    // Each action starts in the opposite state: the handled one disabled, the other enabled as Qt
    // makes it. Both must therefore change during the update pass.
    handled->setEnabled(false);
    frames.m_main->OnInitMenuPopup(&menu, 0, FALSE);
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(unhandled->isEnabled());

    // Disabled again so that a skipped update is visible: had the pass run for the system menu,
    // the item would come back enabled.
    handled->setEnabled(false);
    frames.m_main->OnInitMenuPopup(&menu, 0, TRUE);
    EXPECT_FALSE(handled->isEnabled()) << "the system menu is left alone";
}

TEST_F(CMDIFrameWndTest, ClientRectIsTheAreasViewport)
{
    const QSize viewport = frames.m_main->m_area->viewport()->size();
    EXPECT_EQ(frames.m_main->GetMdiClientRect(), CRect(0, 0, viewport.width(), viewport.height()));
    // A frame that was merely constructed has no area to measure and must return an empty
    // rectangle.
    CMDIFrameWnd bare;
    EXPECT_EQ(bare.GetMdiClientRect(), CRect());
}

TEST_F(CMDIFrameWndTest, MdiWidgetAsksForItsShareOfTheArea)
{
    TestChildFrame* child = frames.AddChild();
    auto* subWindow = static_cast<QMdiSubWindow*>(child->HandleWidget());
    QWidget* content = subWindow->widget();
    // 0.8 * 900 = 720 and 0.8 * 600 = 480, taken from the area around the sub-window.
    EXPECT_EQ(content->sizeHint(), QSize(720, 480)) << "0.8 of 900 by 600";
    // The same fractions without an area have nothing to be a share of, so the plain QWidget hint
    // applies.
    JXQtMdiWidget loose;
    loose.m_dWidthFraction = 0.8;
    loose.m_dHeightFraction = 0.8;
    EXPECT_EQ(loose.sizeHint(), QWidget().sizeHint()) << "outside an MDI area";
}

TEST_F(CMDIFrameWndTest, StoredArrangementIsAppliedAgain)
{
    frames.AddChild();
    frames.AddChild();
    // Writes the option directly, without a window command, so the rows below can come only from
    // ArrangeSubWindows reading it. Two windows get 600 / 2 = 300 each.
    frames.m_options.SetInt(kOptionMdiArrangement, 1);
    frames.m_main->ArrangeSubWindows();
    EXPECT_EQ(SubWindowGeometries(), (std::vector<QRect>{QRect(0, 0, 900, 300), QRect(0, 300, 900, 300)}));
    MdiSetTabbed(frames.m_main->m_area, true);
    EXPECT_TRUE(frames.m_options.GetBool(kOptionMdiTabbed));
    EXPECT_TRUE(frames.m_main->m_area->tabsClosable());
    // Arrangement 0 would give columns of the full 600 height. A height still at 300 shows that
    // the call did nothing while tabbed.
    frames.m_options.SetInt(kOptionMdiArrangement, 0);
    frames.m_main->ArrangeSubWindows();
    EXPECT_EQ(SubWindowGeometries()[0].height(), 300) << "tabs are not arranged";
}

} // namespace

} // namespace jx::test
