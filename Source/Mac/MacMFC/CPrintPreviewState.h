// What a frame keeps while it shows a print preview, and the close procedure
// a preview names for its frame.
#pragma once

#include "WinTypes.h"

namespace jx {

class CFrameWnd;

// The command a view showing a print preview answers by closing it.
inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;

struct CPrintPreviewState {
    UINT nIDMainPane = 0xE900;
    HMENU hMenu = nullptr;
    DWORD dwStates = 2;
    HWND hWndFocus = nullptr;
    // Called to close the preview; the view layer supplies it.
    void (*lpfnCloseProc)(CFrameWnd* frame) = nullptr;
    HACCEL hAccelTable = nullptr;
};

// The frame's close procedure while a preview is shown: the frame's first
// pane (child id 0xE900) is asked to close the preview.
void AfxPreviewCloseProc(CFrameWnd* frame);

} // namespace jx
