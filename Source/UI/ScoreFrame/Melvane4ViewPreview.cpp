// Print preview as a state of the score view: the view keeps what it was
// showing, turns to whole pages at half size with only the hand tool, and
// gives everything back on the return to the main view. The image pane hands
// both commands to the score pane.
#include "CCmdUI.h"
#include "CEMFSplitter.h"
#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CZoomWnd.h"
#include "Commands/JXQtActionManager.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

constexpr int kPreviewToolboxMode = 4;
constexpr int kScoreToolboxMode = 1;
constexpr UINT kPreviewZoomCommand = 40278;   // 50 %
constexpr int kPreviewViewMode = 0;           // pages side by side
// Only the hand tool: no editing marks on the previewed pages.
constexpr std::uint32_t kPreviewModeHandTool = 0x200000;

CMelvane4View::ToolboxModeHook& PreviewToolboxHook()
{
    static CMelvane4View::ToolboxModeHook hook;
    return hook;
}

} // namespace

CMelvane4View::ToolboxModeHook CMelvane4View::SetToolboxModeHook(ToolboxModeHook hook)
{
    ToolboxModeHook previous = std::move(PreviewToolboxHook());
    PreviewToolboxHook() = std::move(hook);
    return previous;
}

void CMelvane4View::RequestToolboxMode(int mode, bool force)
{
    if (const ToolboxModeHook& hook = PreviewToolboxHook())
        hook(mode, force);
}

bool CMelvane4View::IsPrintPreview() const
{
    if (m_pPreview != nullptr)
        return true;
    // The image pane follows the score pane it hands its commands to.
    const CMelvane4View* editing = IsEditingPane() ? this : GetOtherPane();
    return editing != this && editing->m_pPreview != nullptr;
}

void CMelvane4View::OnFilePrintPreview()
{
    // Entering again keeps what the first entry saved: saving the preview's
    // own settings would lose the main view for good.
    const bool entered = m_pPreview != nullptr;
    if (!entered)
        m_pPreview = std::make_unique<TPrintPreviewState>();
    CMelvane4View* pane = GetEditingPane();
    if (pane != this) {
        pane->OnFilePrintPreview();
        return;
    }
    CScore* score = GetScore();
    CPaletteManager& palette = CPaletteManager::Instance();
    CEMFSplitter* splitter = GetSplitter();
    if (!entered) {
        TPrintPreviewState& state = *m_pPreview;
        state.nSplitterSize = splitter != nullptr ? splitter->GetFirstPaneSize() : 0;
        state.dZoom = m_dZoom;
        state.nViewMode = score != nullptr ? score->GetViewMode() : 0;
        state.nMode = palette.GetMode();
        state.nTool = palette.GetCurrentTool();
        const CPoint scroll = GetScrollPosition();
        state.nScrollX = scroll.x;
        state.nScrollY = scroll.y;
        state.bShowScanWindow = false;
    }
    if (splitter != nullptr)
        splitter->ShowScoreOnly();

    RequestToolboxMode(kPreviewToolboxMode, false);
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr)
        frame->ShowWindow(SW_MAXIMIZE);

    OnZoomCommand(kPreviewZoomCommand);
    if (score != nullptr) {
        score->SetViewMode(kPreviewViewMode);
        if (CScoreLayout* layout = GetDocument()->GetLayout())
            layout->RelayoutAll();
    }
    if (m_pContext != nullptr)
        m_pContext->UpdatePageLines();
    palette.SetModeFlags(~std::uint32_t{0}, kPreviewModeHandTool);
    ShowPreviewBar(true);
    RefreshCommandStates();
    UpdateAllViews();
    if (frame != nullptr)
        frame->SetActiveView(this);
}

void CMelvane4View::OnUpdateFilePrintPreview(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsPrintPreview()); }

void CMelvane4View::OnReturnToMainView()
{
    CMelvane4View* pane = GetEditingPane();
    if (pane != this) {
        m_pPreview.reset();
        pane->OnReturnToMainView();
        return;
    }
    RequestToolboxMode(kScoreToolboxMode, true);
    // A return that reached the score pane first leaves no preview behind in
    // the image pane.
    CMelvane4View* other = GetOtherPane();
    if (other != this)
        other->m_pPreview.reset();
    if (m_pPreview != nullptr) {
        const TPrintPreviewState state = *m_pPreview;
        CPaletteManager& palette = CPaletteManager::Instance();
        if (CEMFSplitter* splitter = GetSplitter())
            splitter->SetFirstPaneSize(state.nSplitterSize);
        if (CScore* score = GetScore()) {
            score->SetViewMode(state.nViewMode);
            if (CScoreLayout* layout = GetDocument()->GetLayout())
                layout->RelayoutAll();
        }
        SetZoomFactor(state.dZoom);
        if (other != this)
            other->SetZoomFactor(state.dZoom);
        palette.SetModeFlags(~std::uint32_t{0}, state.nMode);
        if (state.nTool != 0 && !palette.IsToolSelected(state.nTool))
            palette.ToggleTool(state.nTool);
        UpdateAllViews();
        ScrollToPosition(CPoint(state.nScrollX, state.nScrollY));
        if (state.bShowScanWindow)
            if (const CZoomWnd* window = GetScanViewWindow(); window != nullptr && !window->IsOpen())
                OnScanWindowCommand(CZoomWnd::kCmdShow);
    }
    m_pPreview.reset();
    ShowPreviewBar(false);
    // Only now do the commands that preview disables read as enabled again.
    RefreshCommandStates();
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
}

void CMelvane4View::RegisterPreviewCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (const UINT id : {kCmdPrintPreview, kCmdPrintPreviewToolbox})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnFilePrintPreview,
                                   &CMelvane4View::OnUpdateFilePrintPreview);
    Registrar::RegisterCommand(registry, static_cast<int>(kCmdReturnToMainView), &CMelvane4View::OnReturnToMainView);
}

} // namespace jx
