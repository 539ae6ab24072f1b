// A horizontal or vertical scroll bar.
#pragma once

#include "CWnd.h"

namespace jx {

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar();

    // The value and range of the bar's slider; the program's changes are
    // made with the widget's signals blocked. Without a slider widget the
    // getters answer 0 and the setters do nothing.
    int GetScrollPos() const;
    // TRUE, not the previous position.
    int SetScrollPos(int position, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minimum, LPINT maximum) const;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    // SIF_PAGE sets the page (and page step), SIF_LINESIZE the line step,
    // SIF_RANGE the range nMin .. nMax - page + 1, SIF_POS the value. TRUE.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);

    int m_nPage = 0;   // the page size last given
};

} // namespace jx
