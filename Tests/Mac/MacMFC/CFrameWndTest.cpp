/*
 * Checks the frame window on real Qt widgets: titles, layout, creation, activation, the list of
 * live frames, and the command updates for key indicators and bars. WidgetFrame owns the widget it
 * is bound to, so most tests need nothing but a local frame. FrameRecordingCmdUI stands in for a
 * menu item and records what an update handler decides; a handler that takes no decision leaves
 * m_bContinueRouting set.
 */
#include "CFrameWnd.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CPrintPreviewState.h"
#include "CStatusBarMac.h"
#include "MessageMap.h"
#include "CapsLockState.h"
#include "FrameLayout.h"

#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// A frame over a widget of the test, as the main window makes its own.
class WidgetFrame : public CFrameWnd {
public:
    WidgetFrame()
    {
        m_hWnd = &m_widget;
        m_pWindowWidget = &m_widget;
        BindHandle();
    }
    // The widget is a member and is destroyed before the CFrameWnd part. Detaching here keeps the
    // base destructor from working with a handle to a dead widget.
    ~WidgetFrame() override { Detach(); }
    // Does nothing because the test owns the frame, on the stack or through a unique_ptr. Deleting
    // the object here, as MFC frames do, would free it twice.
    void PostNcDestroy() override {}

    QWidget m_widget;
};

class FrameRecordingCmdUI : public CCmdUI {
public:
    explicit FrameRecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL bOn = TRUE) override { m_enabled = bOn; }
    void SetCheck(int nCheck = 1) override { m_check = nCheck; }
    // -1 means that the handler has not called the setter, which 0 or 1 could not show.
    int m_enabled = -1;
    int m_check = -1;
};

// A first pane that counts the requests to close its preview.
class PreviewPane : public CWnd {
public:
    void OnPreviewClose() { ++closed; }
    int closed = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PreviewPane, CWnd)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
END_MESSAGE_MAP()

TEST(CFrameWnd, ThePreviewCloseProcedureAsksTheFirstPane)
{
    WidgetFrame frame;
    AfxPreviewCloseProc(&frame);   // no pane yet: nothing to ask
    AfxPreviewCloseProc(nullptr);
    QWidget paneWidget(&frame.m_widget);
    PreviewPane pane;
    pane.Attach(&paneWidget);
    frame.AddChild(static_cast<int>(AFX_IDW_PANE_FIRST), &pane);
    AfxPreviewCloseProc(&frame);
    EXPECT_EQ(pane.closed, 1);
    CPrintPreviewState state;
    state.lpfnCloseProc(&frame);
    EXPECT_EQ(pane.closed, 2) << "a preview's state names the procedure";
    // The pane and its widget are destroyed before the frame, so both links are undone by hand
    // first.
    frame.RemoveChild(&pane);
    pane.Detach();
}

TEST(CFrameWnd, TitleJoinsBaseTitleDocumentAndWindowNumber)
{
    WidgetFrame frame;
    frame.m_strTitle = "Base";
    struct Case {
        const char* document;
        int window;
        const char* title;
    };
    // Only a positive window number is added, so -1 and 0 both give "Base - Doc". Without a
    // document the number is dropped too, and the title is just "Base".
    for (const Case& c : {Case{"Doc", -1, "Base - Doc"}, Case{"Doc", 2, "Base - Doc:2"}, Case{"Doc", 0, "Base - Doc"},
                          Case{nullptr, 2, "Base"}}) {
        frame.m_nWindow = c.window;
        frame.UpdateFrameTitleForDocument(c.document);
        EXPECT_EQ(frame.m_widget.windowTitle(), c.title) << c.title;
    }
}

TEST(CFrameWnd, LayoutPutsBarsAroundTheView)
{
    const CRect client(0, 0, 500, 400);
    const FrameLayout all = ComputeFrameLayout(client, true, true, true);
    // The status bar takes the lowest 20 of the 400 rows, so it starts at 380. The scroll bars are
    // 15 thick: the vertical one starts at 500 - 15 = 485, the horizontal one at 380 - 15 = 365,
    // and the view gets what is left.
    EXPECT_EQ(all.statusBar, CRect(0, 380, 485, 400));
    EXPECT_EQ(all.vertBar, CRect(485, 0, 500, 365));
    EXPECT_EQ(all.horzBar, CRect(0, 365, 485, 380));
    EXPECT_EQ(all.view, CRect(0, 0, 485, 365));

    const FrameLayout statusOnly = ComputeFrameLayout(client, true, false, false);
    EXPECT_EQ(statusOnly.statusBar, CRect(0, 380, 485, 400)) << "15 short of the edge without a scroll bar too";
    EXPECT_EQ(statusOnly.view, CRect(0, 0, 500, 380));
}

TEST(CFrameWnd, CreatePlacesTheHandleAndNeedsOne)
{
    WidgetFrame frame;
    EXPECT_TRUE(frame.Create(nullptr, "Title", 0, CRect(10, 20, 110, 70)));
    // CRect holds edges and QRect holds a size: 110 - 10 gives the width 100, and 70 - 20 the
    // height 50.
    EXPECT_EQ(frame.m_widget.geometry(), QRect(10, 20, 100, 50));
    EXPECT_EQ(frame.GetTitle(), CString("Title"));

    // This frame has no widget to place, so Create has to refuse.
    CFrameWnd bare;
    EXPECT_FALSE(bare.Create(nullptr, "Title", 0, CFrameWnd::rectDefault));
    EXPECT_EQ(CFrameWnd::rectDefault, CRect(400, 400, 800, 800));
}

TEST(CFrameWnd, LoadFrameTitlesTheFrameFromItsResourceText)
{
    WidgetFrame frame;
    frame.m_strTitle = "Kept";
    // Succeeds although id 1 has no text, and still stores the id for help.
    EXPECT_TRUE(frame.LoadFrame(1, 0));
    EXPECT_EQ(frame.m_nIDHelp, 1u);
    EXPECT_EQ(frame.GetTitle(), CString("Kept")) << "an id without text keeps the title";
    EXPECT_TRUE(frame.LoadFrame(32818, 0));
    EXPECT_EQ(frame.GetTitle(), CString("Modify Page structures"));
    // The default rectangle runs from 400 to 800 both ways, which makes a frame 400 wide and 400
    // high.
    EXPECT_EQ(frame.m_widget.geometry(), QRect(400, 400, 400, 400));
}

TEST(CFrameWnd, ActivateFrameShowsAHiddenFrame)
{
    WidgetFrame frame;
    frame.ActivateFrame(-1);
    EXPECT_TRUE(frame.m_widget.isVisible());
    frame.ActivateFrame(-1);
    EXPECT_TRUE(frame.m_widget.isVisible()) << "a visible frame is only raised";
    frame.ActivateFrame(SW_HIDE);
    EXPECT_FALSE(frame.m_widget.isVisible());
}

TEST(CFrameWnd, FrameListFindsLiveFramesByWidget)
{
    auto frame = std::make_unique<WidgetFrame>();
    QWidget* widget = &frame->m_widget;
    EXPECT_EQ(CFrameWnd::FromWidget(widget), frame.get());
    EXPECT_EQ(CFrameWnd::FromWidget(nullptr), nullptr);
    frame.reset();
    // The destroyed frame must have left the list, or this walk would run into freed memory.
    // Frames still listed need a handle.
    for (CFrameWnd* f = AfxGetModuleState()->m_pFirstFrameWnd; f != nullptr; f = f->m_pNextFrameWnd)
        EXPECT_NE(f->m_hWnd, nullptr);
}

TEST(CFrameWnd, KeyIndicatorsFollowTheKeyState)
{
    WidgetFrame frame;
    struct Case {
        UINT id;
        bool capsOn;
        int enabled;
    };
    // Only 59137 follows Caps Lock. The other three ids are disabled even while it is on, but
    // still count as handled.
    for (const Case& c : {Case{59137, true, TRUE}, Case{59137, false, FALSE}, Case{59138, true, FALSE},
                          Case{59139, true, FALSE}, Case{59142, true, FALSE}}) {
        // The provider is shared by the whole program, so it is reset after the loop. The lambda
        // copies the flag instead of referring to c.
        SetCapsLockProvider([on = c.capsOn] { return on; });
        FrameRecordingCmdUI state(c.id);
        frame.OnUpdateKeyIndicator(&state);
        EXPECT_EQ(state.m_enabled, c.enabled) << c.id << " " << c.capsOn;
        EXPECT_FALSE(state.m_bContinueRouting);
    }
    SetCapsLockProvider(nullptr);
    FrameRecordingCmdUI other(59140);
    frame.OnUpdateKeyIndicator(&other);
    EXPECT_TRUE(other.m_bContinueRouting);
}

TEST(CFrameWnd, BarCheckTogglesAListedBarAndChecksItsMenuItem)
{
    WidgetFrame frame;
    frame.m_widget.show();
    CStatusBarMac* bar = frame.GetStatusBar(10);
    EXPECT_EQ(frame.GetStatusBar(10), bar) << "made once";
    bar->setParent(&frame.m_widget);
    bar->show();
    EXPECT_EQ(frame.GetMessageBar(), bar);

    EXPECT_FALSE(frame.OnBarCheck(59393)) << "not among the frame's bars";
    FrameRecordingCmdUI unlisted(59393);
    frame.OnUpdateControlBarMenu(&unlisted);
    EXPECT_TRUE(unlisted.m_bContinueRouting);

    // The bar is a widget as well as a CWnd, and the cast stores its address as a CWnd.
    frame.m_listControlBars.AddTail(static_cast<CWnd*>(bar));
    FrameRecordingCmdUI state(59393);
    frame.OnUpdateControlBarMenu(&state);
    EXPECT_EQ(state.m_check, 1);
    // Each successful call flips the visibility: the bar is hidden here and the check drops from 1
    // to 0, then the next call shows it again.
    EXPECT_TRUE(frame.OnBarCheck(59393));
    EXPECT_FALSE(bar->isVisible());
    frame.OnUpdateControlBarMenu(&state);
    EXPECT_EQ(state.m_check, 0);
    EXPECT_TRUE(frame.OnBarCheck(59393));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(frame.OnBarCheck(0));
    // Qt deletes the bar together with its parent m_widget, which happens before the part of the
    // frame holding this list is destroyed.
    frame.m_listControlBars.RemoveAll();
}

TEST(CFrameWnd, OnCreateGreetsInTheStatusBar)
{
    WidgetFrame frame;
    // Made before Create, so that there is a first pane to receive the greeting.
    frame.GetStatusBar(10);
    EXPECT_TRUE(frame.Create(nullptr, "Title", 0, CFrameWnd::rectDefault));
    EXPECT_EQ(frame.m_pStatusBar->GetPane(0)->text(), "Ready");
}

} // namespace
} // namespace jx
