// A scroll view that hosts a form of controls and remembers the control that
// had the focus.
#pragma once

#include "Document/CScrollView.h"

class QWidget;

namespace jx {

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
    DECLARE_MESSAGE_MAP()

public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The remembered focus widget does not get the focus back.
    void OnSetFocus(CWnd* oldWindow) override {}
    void OnDraw(CDC* pDC) override {}

    LPCTSTR m_lpszTemplateName;         // the form's 16-bit resource id
    CCreateContext* m_pCreateContext = nullptr;   // set only while Create runs
    QWidget* m_pFocusWidget = nullptr;  // not owned
};

} // namespace jx
