// The tool window a plug-in's editor draws into: its client area is the
// editor's rectangle, it ticks the editor every 20 ms while shown, and
// closing it only hides it (the device destroys it when it closes).
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CVstEditor;

class CVstEditorWnd : public CDialog {
public:
    static constexpr UINT kTemplateId = 354;
    static constexpr UINT_PTR kIdleTimer = 24;
    static constexpr UINT kIdlePeriod = 20;

    CVstEditorWnd();

    // Creates the window with a client area of the rectangle (800 wide or
    // 400 high where it is empty) and opens the editor in it; false without
    // an editor or when the window cannot be made.
    bool Open(CVstEditor* editor, const RECT& rect, CWnd* parent);
    // Gives the client area that size: the plug-in's size-window request.
    void Resize(int width, int height);

    BOOL OnInitDialog() override;
    void OnClose() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnTimer(UINT_PTR id) override;

    CVstEditor* GetEditor() const { return m_pEditor; }

private:
    CVstEditor* m_pEditor = nullptr;
};

} // namespace jx
