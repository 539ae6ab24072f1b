// A view that scrolls in device units over a Qt scroll area whose scroll bars
// are its frame's scroll-bar controls.
#pragma once

#include "Document/CView.h"

namespace jx {

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
    DECLARE_MESSAGE_MAP()

public:
    // Page and line sizes of (0, 0) are derived from the total size.
    static const CSize sizeDefault;

    CScrollView();
    ~CScrollView() override;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // The scroll area's viewport repaints.
    void RequestRepaint() override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

    // A tenth of each component whose flag is set.
    virtual CSize GetWheelScrollDistance(CSize sizeDistance, BOOL bHorz, BOOL bVert);
    // The middle button starts no panning.
    virtual BOOL HandleMButtonDown(UINT nFlags, CPoint point) { return FALSE; }

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetDeviceScrollPosition() const;
    void ScrollToDevicePosition(POINT ptDev);
    void UpdateBars();
    // One line scroll at double line size; also called by the splitter.
    BOOL DoMouseWheel(UINT fFlags, short zDelta);

    // The middle-button message goes to HandleMButtonDown.
    void OnMiddleButtonDown(UINT flags, CPoint point);

    CWnd* m_pAnchorWindow = nullptr;    // owned; never set by the framework
    int m_nMapMode = 0;                 // 0 none, -1 scale to fit
    CSize m_totalLog;
    CSize m_totalDev;                   // equals the logical size
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bCenter = FALSE;             // centre output smaller than the window
    BOOL m_bInsideUpdate = FALSE;       // guards UpdateBars against recursion
};

} // namespace jx
