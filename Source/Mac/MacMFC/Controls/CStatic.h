// A label, frame or group box.
#pragma once

#include "CWnd.h"

namespace jx {

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    CStatic();
    ~CStatic() override;

    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    // A QLabel with the text, aligned by SS_LEFT, SS_CENTER or SS_RIGHT.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
    // A black frame draws a one-pixel black border; every other type leaves
    // the painting to the label.
    void OnDraw(CDC* dc) override;
    // With SS_NOTIFY the parent is told STN_CLICKED; otherwise the click
    // goes on to the widget.
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()
};

} // namespace jx
