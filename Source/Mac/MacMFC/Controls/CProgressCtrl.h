// A progress bar; only made for the progress bars of forms.
#pragma once

#include "CWnd.h"

namespace jx {

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    // Fail: progress bars exist only as form widgets.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The minimum first, then the maximum (Qt moves the other bound when
    // they cross).
    void SetRange(int lower, int upper);
    // Answers 1, not the previous position.
    int SetPos(int position);
};

} // namespace jx
