// The editor of a plug-in: its rectangle, and the window it is open in
// (the window belongs to the playback device).
#pragma once

#include "WinTypes.h"

namespace jx {

class CVstEffectWrapper;
class CWnd;

class CVstEditor {
public:
    explicit CVstEditor(CVstEffectWrapper* wrapper) : m_pWrapper(wrapper) {}

    // The plug-in's rectangle as left, top, right, bottom; false when the
    // plug-in gives none.
    bool GetRect(RECT& rect);
    // Opens the editor in the window's native handle; false without a window.
    bool Open(CWnd* window);
    // Closes the editor when a window is set.
    bool Close();
    bool Idle();
    CWnd* GetWindow() const { return m_pWindow; }

private:
    CVstEffectWrapper* m_pWrapper;
    CWnd* m_pWindow = nullptr;
};

} // namespace jx
