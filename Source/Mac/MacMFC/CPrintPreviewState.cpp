/*
 * Hands the preview-close command straight to the pane's WindowProc; without a frame or pane
 * nothing happens.
 */
#include "CPrintPreviewState.h"

#include "CFrameWnd.h"

namespace jx {

void AfxPreviewCloseProc(CFrameWnd* frame)
{
    CWnd* pane = frame != nullptr ? frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)) : nullptr;
    if (pane != nullptr)
        pane->WindowProc(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
}

} // namespace jx
