// The program's scrolling view: a Qt scroll area (or, in a splitter pane, two
// scroll-bar controls of its own) holding positions in device units. The bars
// hold positions divided by a step so that their ranges stay within 32760.
#pragma once

#include "Document/CView.h"

namespace jx {

class CScrollBar;

class CScrView : public CView {
    DECLARE_DYNCREATE(CScrView)
    DECLARE_MESSAGE_MAP()

public:
    // The largest range a scroll bar is given.
    static constexpr int kMaxBarRange = 32760;
    static constexpr UINT kHorzBarId = 59904;
    static constexpr UINT kVertBarId = 59920;

    CScrView();
    ~CScrView() override;

    void OnDraw(CDC* /*pDC*/) override {}

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    // In a splitter its own controls; otherwise the frame's bar, if any.
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    // The area the view draws in: the scroll area less its shown bars.
    void GetClientRect(LPRECT rect) const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // Plain: one line; Ctrl on the vertical wheel zooms about the point
    // under the cursor (ZoomIn and ZoomOut get it in client coordinates).
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // Low byte: horizontal code, high byte: vertical code; 0xFF keeps a
    // direction.
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    // The origin moves by the insets and back by the scroll position.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void RequestRepaint() override;

    virtual void ScrollToX(int code, int x);
    virtual void ScrollToY(int code, int y);
    // Device units: the bar's position or range times the step.
    virtual int GetScrollPos(int bar) const;
    virtual int GetScrollLimit(int bar);
    virtual void GetScrollRange(int bar, int& minimum, int& maximum) const;
    virtual void ZoomIn(UINT /*flags*/, CPoint /*point*/) {}
    virtual void ZoomOut(UINT /*flags*/, CPoint /*point*/) {}

    // The document size and line size in device units.
    void SetScrollSizes(CSize total, CSize line);
    CPoint GetScrollPosition() const;
    void ScrollToPosition(CPoint p);
    // A pane's own bar control (id 59920 vertical, 59904 horizontal).
    CScrollBar* CreateScrollBar(bool vertical);
    // The scroll area's bar policy: shown as needed, or always hidden.
    void ShowScrollBar(int bar, bool show);

    CSize m_sizeRange;      // document size less the client size, never negative
    CSize m_sizeTotal;
    CSize m_sizePage;       // client size less the insets
    CSize m_sizeLine;
    CSize m_sizeBar;        // range / step: the bar maximum in bar units
    CPoint m_ptLastMouse;
    int m_nInsetY = 0;      // room kept at the top for a ruler
    int m_nInsetX = 0;      // room kept at the left for a ruler
    int m_nStepX = 1;       // device units per bar unit
    int m_nStepY = 1;
    CScrollBar* m_pHorzBar = nullptr;   // owned; only in a splitter pane
    bool m_bHorzBarOff = false;         // the horizontal bar stays hidden (another pane scrolls)
    CScrollBar* m_pVertBar = nullptr;

private:
    // The bar of a direction in bar units: the control's, or the area's.
    int BarPosition(int bar) const;
    void SetBarPosition(int bar, int position);
    void BarRange(int bar, int& minimum, int& maximum) const;
    bool SetBarInfo(int bar, int page);
    bool HasScrollDirection(int bar) const;
};

} // namespace jx
