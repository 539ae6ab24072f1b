// What a frame keeps while it shows a print preview. The program shows no
// preview, so the record only carries its initial values.
#pragma once

#include "WinTypes.h"

namespace jx {

class CFrameWnd;

struct CPrintPreviewState {
    UINT nIDMainPane = 0xE900;
    HMENU hMenu = nullptr;
    DWORD dwStates = 2;
    HWND hWndFocus = nullptr;
    // Called to close the preview; the view layer supplies it.
    void (*lpfnCloseProc)(CFrameWnd* frame) = nullptr;
    HACCEL hAccelTable = nullptr;
};

} // namespace jx
