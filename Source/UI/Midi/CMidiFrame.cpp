/*
 * Builds the two-row splitter and keeps its panes on the same stretch of music. OnCreateClient
 * sets the pane classes and contexts before it creates the splitter. Later a view passes itself to
 * SyncScroll, SyncPart or SyncMode, and the frame copies that view's settings into the other pane.
 * The three share syncGuard, so a call that comes back while a copy is running returns at once
 * instead of bouncing between the panes.
 */
#include "CMidiFrame.h"

#include "AfxState.h"
#include "CMidiControllersView.h"
#include "CMidiPerTrackView.h"
#include "ChildFrameStatusBar.h"
#include "CMidiViewBase.h"
#include "CWinApp.h"
#include "Document/CCreateContext.h"
#include "Document/CDocument.h"

#include <utility>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)

namespace {

constexpr DWORD kMidiSplitterStyle = 0x50300001;

// Sets the guard for the scope unless it is set already.
class SyncGuardScope {
public:
    explicit SyncGuardScope(BYTE& guard) : m_guard(guard) { m_guard = 1; }
    ~SyncGuardScope() { m_guard = 0; }
    SyncGuardScope(const SyncGuardScope&) = delete;
    SyncGuardScope& operator=(const SyncGuardScope&) = delete;

private:
    BYTE& m_guard;
};

} // namespace

BOOL CMidiFrame::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext)
{
    splitter.frame = this;
    if (pContext != nullptr) {
        splitter.paneClass[0] = pContext->m_pNewViewClass;
        splitter.paneContext[0] = *pContext;
        // The lane shows the document of the frame, like the top pane.
        splitter.paneContext[1] = *pContext;
    }
    splitter.paneClass[1] = RUNTIME_CLASS(CMidiControllersView);
    // The context copied above still names the top pane's view class, so it has to be changed to
    // the lane's.
    splitter.paneContext[1].m_pNewViewClass = splitter.paneClass[1];
    if (!splitter.Create(this, CMidiSplitter::kRows, 1, CSize(kMinPaneSize, kMinPaneSize), pContext,
                         kMidiSplitterStyle, kFirstPaneId))
        return FALSE;
    PlaceStatusBar();
    return TRUE;
}

void CMidiFrame::PlaceStatusBar()
{
    // The first view made the bar; it runs along the bottom, below the splitter.
    PlaceStatusBarBelowClient(*this, kStatusBarHeight);
}

void CMidiFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (bMakeVisible) {
        for (int row = 0; row < splitter.GetRowCount(); ++row)
            if (auto* view = dynamic_cast<CView*>(splitter.GetPane(row, 0))) {
                view->OnInitialUpdate();
                SetActiveView(view, FALSE);
            }
        if (auto* top = dynamic_cast<CView*>(splitter.GetPane(0, 0)))
            SetActiveView(top, FALSE);
        // The main window takes the application's start-up show command, and the exchange leaves
        // -1 behind so that it is used once.
        int show = -1;
        if (CWinApp* app = AfxGetApp(); app != nullptr && AfxGetMainWnd() == this)
            show = std::exchange(app->m_nCmdShow, -1);
        ActivateFrame(show);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
    ShowConvertHint(pDoc);
}

void CMidiFrame::OnDestroy()
{
    splitter.DestroyPanes();
    CMidiBaseFrame::OnDestroy();
}

CMidiViewBase* CMidiFrame::GetOtherPane(const CMidiViewBase* view) const
{
    CWnd* top = splitter.GetPane(0, 0);
    // For the view in the top row this is row 1, or null when there is a single row; for any other
    // view it is the top pane.
    CWnd* other = top != view ? top : (splitter.GetRowCount() > 1 ? splitter.GetPane(1, 0) : nullptr);
    return dynamic_cast<CMidiViewBase*>(other);
}

void CMidiFrame::CopyScroll(CMidiViewBase& from, CMidiViewBase& to)
{
    // Width and zoom come first, because a scroll position stands for the same place in both panes
    // only when these agree.
    to.SetLeftWidth(from.leftWidth);
    to.SetZoomX(from.zoomX);
    to.ScrollToX(SB_THUMBTRACK, from.GetScrollPosition().x);
    to.Invalidate();
}

void CMidiFrame::SyncScroll(CMidiViewBase* view)
{
    CMidiViewBase* other = syncGuard == 0 && view != nullptr ? GetOtherPane(view) : nullptr;
    if (other == nullptr)
        return;
    SyncGuardScope guard(syncGuard);
    CopyScroll(*view, *other);
}

void CMidiFrame::SyncPart(CMidiViewBase* view)
{
    CMidiViewBase* other = syncGuard == 0 && view != nullptr ? GetOtherPane(view) : nullptr;
    if (other == nullptr)
        return;
    SyncGuardScope guard(syncGuard);
    other->SetPart(view->GetPart());
    auto* fromTrack = dynamic_cast<CMidiPerTrackView*>(view);
    // The track is copied only between two per-track views; otherwise the other pane keeps what
    // SetPart left it with.
    if (auto* toTrack = dynamic_cast<CMidiPerTrackView*>(other); toTrack != nullptr && fromTrack != nullptr)
        toTrack->SetTrack(fromTrack->GetTrack());
    other->SetMode(view->displayMode);
    other->Update(view, 0, nullptr);
    // Scrolling comes last, when the other pane already has the new part and mode.
    CopyScroll(*view, *other);
}

void CMidiFrame::SyncMode(CMidiViewBase* view)
{
    CMidiViewBase* other = syncGuard == 0 && view != nullptr ? GetOtherPane(view) : nullptr;
    if (other == nullptr)
        return;
    SyncGuardScope guard(syncGuard);
    other->SetMode(view->displayMode);
    other->Update(view, 0, nullptr);
}

} // namespace jx
