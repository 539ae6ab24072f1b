// The MDI child frame in which documents are shown; templates create it by
// class. Its caption is the document title, the frame number and a suffix.
#pragma once

#include "CMDIChildWnd.h"

namespace jx {

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
    DECLARE_MESSAGE_MAP()

public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    CString m_strCaptionSuffix;         // appended to every caption; empty
};

} // namespace jx
