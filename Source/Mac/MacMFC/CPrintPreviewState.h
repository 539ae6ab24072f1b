// What a frame keeps while it shows a print preview, and the close procedure
// a preview names for its frame.
#pragma once

#include "WinTypes.h"

namespace jx {

class CFrameWnd;

// The command a view showing a print preview answers by closing it.
inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;

// The frame's close procedure while a preview is shown: the frame's first
// pane (child id 0xE900) is asked to close the preview.
void AfxPreviewCloseProc(CFrameWnd* frame);

struct CPrintPreviewState {
    UINT nIDMainPane = 0xE900;
    HMENU hMenu = nullptr;
    DWORD dwStates = 2;
    HWND hWndFocus = nullptr;
    // Called to close the preview: a preview closes through its first pane.
    void (*lpfnCloseProc)(CFrameWnd* frame) = &AfxPreviewCloseProc;
    HACCEL hAccelTable = nullptr;
};

} // namespace jx
