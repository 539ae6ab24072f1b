// A push button, check box, radio button, group box or radio group of a
// form or made at run time.
#pragma once

#include "CWnd.h"

namespace jx {

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    CButton();
    ~CButton() override;

    // The widget follows the button type (style & 0x0F): push button, auto
    // check box, group box, auto radio button or radio group; other types
    // make nothing and the creation fails.
    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Owner-drawn buttons draw nothing here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    int GetCheck() const;
    // Any n > 0 checks (so BST_INDETERMINATE does too); signals blocked.
    void SetCheck(int check);
    // The low byte of the stored window style.
    UINT GetButtonStyle() const;
    // Replaces the whole stored window style.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // For a radio group, the position of its checked button (-1 when none);
    // for other buttons GetCheck / SetCheck.
    int GetRadioCheck() const;
    void SetRadioCheck(int check);

    // Buttons keep the pointer of their style.
    void SetCursor(CCursor* cursor) override;
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

} // namespace jx
