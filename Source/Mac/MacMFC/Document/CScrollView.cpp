// The scroll view: sizes, the frame's scroll bars, scrolling by code and by
// amount, the wheel and the mapping of its device context.
#include "Document/CScrollView.h"

#include "CFrameWnd.h"
#include "ControlID.h"
#include "Controls/CScrollBar.h"
#include "Document/JXQtScrollArea.h"
#include "GDI/CDC.h"
#include "WinApi/NotImplemented.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// Keeps a drawing's extents and turns scroll requests into bar positions. SetScrollSizes stores
// the sizes, and UpdateBars sets them against the client area to choose ranges and bars; OnSize
// runs it again when the window changes. Bar actions and the wheel reach OnHScroll and OnVScroll,
// which pack their code for OnScroll; that works out a target, and OnScrollBy limits it and moves
// the bar. The view has no position field of its own: OnPrepareDC reads the bars back to shift the
// origin before drawing.
constexpr int kScrollViewBarSize = 15;
constexpr int kScrollViewScaleToFit = -1;
constexpr int kScrollViewAnisotropic = 8;
constexpr UINT kScrollViewKind = MakeControlKind("View");

} // namespace

const CSize CScrollView::sizeDefault(0, 0);

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    JX_ON_WM(WM_MBUTTONDOWN, AfxSig_v_w32_pt, OnMiddleButtonDown)
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

CScrollView::~CScrollView()
{
    if (m_pAnchorWindow != nullptr) {
        m_pAnchorWindow->DestroyWindow();
        delete m_pAnchorWindow;
    }
}

// ---- Creation ------------------------------------------------------------------------------

int CScrollView::OnCreate(LPCREATESTRUCT cs)
{
    CWnd* parent = GetParent();
    CFrameWnd* frame = GetViewFrame();
    CScrollBar* horz = frame != nullptr ? frame->EnsureScrollBar(WS_HSCROLL) : nullptr;
    CScrollBar* vert = frame != nullptr ? frame->EnsureScrollBar(WS_VSCROLL) : nullptr;

    QWidget* parentWidget = parent != nullptr ? parent->HandleWidget() : nullptr;
    auto* area = new JXQtScrollArea(this, parentWidget);
    if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget);
        subWindow != nullptr && subWindow->widget() != nullptr && subWindow->widget()->layout() != nullptr)
        subWindow->widget()->layout()->addWidget(area);
    m_hWnd = area;
    m_pWindowWidget = area;
    m_bOwnsWidget = TRUE;
    FilterQtEvents({2, 3, 5, 11, 14, 31, 1001}, area->viewport());
    BindHandle();
    const int id = parent != nullptr ? parent->GetChildID(this) : 0;
    StoreControlID(area, ControlID{id, kScrollViewKind});

    // The area takes the frame's bars as its own: it lays them out along
    // its edges and shows each while its range is not empty.
    if (horz != nullptr) {
        if (auto* slider = qobject_cast<QScrollBar*>(horz->HandleWidget())) {
            area->setHorizontalScrollBar(slider);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        // With the area as context object, Qt drops the connection when the area is destroyed, so
        // the captured view is not called through it afterwards.
        QObject::connect(horz, &CScrollBar::scrollActionTriggered, area,
                         [this](UINT code, UINT position, CScrollBar* bar) { OnHScroll(code, position, bar); });
    }
    if (vert != nullptr) {
        if (auto* slider = qobject_cast<QScrollBar*>(vert->HandleWidget())) {
            area->setVerticalScrollBar(slider);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        QObject::connect(vert, &CScrollBar::scrollActionTriggered, area,
                         [this](UINT code, UINT position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    }
    area->show();
    // The base call adds the view to its document, so it comes last, when the widget and the bars
    // are already in place.
    return CView::OnCreate(cs);
}

void CScrollView::OnDestroy()
{
    // The area's pointer back to the view is cleared while the widget can still be reached, before
    // the base class takes the window down.
    if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget()))
        area->m_pOwner = nullptr;
    CView::OnDestroy();
}

void CScrollView::RequestRepaint()
{
    // A Qt scroll area shows its content in the viewport, so updating the area itself would not
    // redraw that content.
    if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget()))
        area->viewport()->update();
}

// ---- Sizes and bars --------------------------------------------------------------------------

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    const int oldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = CSize(sizeTotal.cx, sizeTotal.cy);
    m_totalDev = m_totalLog;
    m_pageDev = CSize(sizePage.cx, sizePage.cy);
    m_lineDev = CSize(sizeLine.cx, sizeLine.cy);
    m_totalDev.cy = std::abs(m_totalDev.cy);
    m_pageDev.cy = std::abs(m_pageDev.cy);
    m_lineDev.cy = std::abs(m_lineDev.cy);
    // Page comes before line because a missing line size is a tenth of the page: a total of 800 by
    // 1200 gives pages of 80 by 120 and lines of 8 by 12. The division drops fractions, so a total
    // below 10 gives a page of 0.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != nullptr) {
        UpdateBars();
        if (oldMapMode != m_nMapMode)
            RequestRepaint();
    }
}

void CScrollView::UpdateBars()
{
    // Changing the bars can lead back here through OnSize. Each return past this point has to
    // clear the flag, or the bars would stop following later changes.
    if (m_bInsideUpdate)
        return;
    m_bInsideUpdate = TRUE;

    CRect client;
    GetClientRect(&client);
    CSize clientSize(client.Width(), client.Height());
    CScrollBar* horzBar = GetScrollBarCtrl(SB_HORZ);
    CScrollBar* vertBar = GetScrollBarCtrl(SB_VERT);
    // Room is reserved only for a bar that has no control: cx is the width a vertical bar takes,
    // cy the height of a horizontal one.
    const CSize barSize(vertBar == nullptr ? kScrollViewBarSize : 0, horzBar == nullptr ? kScrollViewBarSize : 0);
    const DWORD style = GetStyle();
    if ((style & WS_VSCROLL) != 0)
        clientSize.cx += barSize.cx;
    if ((style & WS_HSCROLL) != 0)
        clientSize.cy += barSize.cy;

    // With no room beyond the bars the ranges are left alone and the bars only disabled; an empty
    // client area skips even that.
    if (clientSize.cx <= barSize.cx || clientSize.cy <= barSize.cy) {
        if (!client.IsRectEmpty()) {
            if (horzBar != nullptr)
                horzBar->EnableWindow(FALSE);
            if (vertBar != nullptr)
                vertBar->EnableWindow(FALSE);
        }
        m_bInsideUpdate = FALSE;
        return;
    }

    // The range is what sticks out past the client area: a total of 1000 in a width of 600 leaves
    // 400 to scroll.
    CSize range(m_totalDev.cx - clientSize.cx, m_totalDev.cy - clientSize.cy);
    CPoint moveTo(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    bool needHorz = range.cx > 0;
    if (needHorz)
        range.cy += barSize.cy;
    else
        moveTo.x = 0;
    const bool needVert = range.cy > 0;
    if (needVert)
        range.cx += barSize.cx;
    else
        moveTo.y = 0;
    // The vertical bar's width can make the horizontal one necessary. With 15 for each bar, a
    // total of 590 by 500 in 600 by 400 starts with ranges of -10 and 100; the vertical bar raises
    // the first to 5, so the horizontal bar is needed too and the second becomes 115.
    if (needVert && !needHorz && range.cx > 0) {
        needHorz = true;
        range.cy += barSize.cy;
    }
    if (range.cx > 0)
        moveTo.x = std::clamp(moveTo.x, 0, range.cx);
    if (range.cy > 0)
        moveTo.y = std::clamp(moveTo.y, 0, range.cy);

    if (needHorz)
        clientSize.cy -= barSize.cy;
    if (needVert)
        clientSize.cx -= barSize.cx;

    // The position moves before the ranges change, so a shrinking range finds it already inside.
    ScrollToDevicePosition(moveTo);

    const bool needs[2] = {needHorz, needVert};
    CScrollBar* bars[2] = {horzBar, vertBar};
    const int clients[2] = {clientSize.cx, clientSize.cy};
    const int totals[2] = {m_totalDev.cx, m_totalDev.cy};
    const int lines[2] = {m_lineDev.cx, m_lineDev.cy};
    const int ranges[2] = {range.cx, range.cy};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (bars[bar] != nullptr)
            bars[bar]->EnableWindow(needs[bar] ? TRUE : FALSE);
        if (!needs[bar]) {
            // An empty range hides the bar the area shows.
            if (bars[bar] != nullptr)
                bars[bar]->SetScrollRange(0, 0, TRUE);
            continue;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_PAGE | SIF_RANGE | SIF_LINESIZE;
        info.nPage = static_cast<UINT>(clients[bar]);
        info.nMin = 0;
        // nMax is inclusive and the page takes up part of the range, so the last position is nMax
        // - nPage + 1: a total of 1000 with a client of 600 gives 999 - 600 + 1 = 400, the same
        // limit the fallback sets directly.
        info.nMax = totals[bar] - 1;
        info.nLineSize = lines[bar];
        if (!SetScrollInfo(bar, &info, TRUE))
            SetScrollRange(bar, 0, ranges[bar], TRUE);
    }
    m_bInsideUpdate = FALSE;
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    SetScrollPos(SB_HORZ, ptDev.x);
    SetScrollPos(SB_VERT, ptDev.y);
    RequestRepaint();
}

// Gives the device point shown at the client's top left corner. Centred output smaller than the
// client yields a negative value: 300 in a width of 500 gives -100, the opposite of the origin
// OnPrepareDC sets.
CPoint CScrollView::GetDeviceScrollPosition() const
{
    if (m_nMapMode == kScrollViewScaleToFit)
        return CPoint(0, 0);
    CPoint position(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    if (m_bCenter) {
        CRect client;
        GetClientRect(&client);
        if (m_totalDev.cx < client.Width())
            position.x = -((client.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < client.Height())
            position.y = -((client.Height() - m_totalDev.cy) / 2);
    }
    return position;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Scaling maps the logical total onto the device total, which OnSize sets to the client area.
    // The mode goes first because extents count only in a scalable mapping mode.
    if (m_nMapMode == kScrollViewScaleToFit) {
        pDC->SetMapMode(kScrollViewAnisotropic);
        pDC->SetWindowExt(m_totalLog.cx, m_totalLog.cy);
        pDC->SetViewportExt(m_totalDev.cx, m_totalDev.cy);
    } else {
        pDC->SetMapMode(m_nMapMode);
    }
    CPoint origin(0, 0);
    // Printing ignores the bars and the centring, so a page does not depend on how far the window
    // is scrolled.
    if (!pDC->IsPrinting()) {
        origin = CPoint(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
        if (m_bCenter) {
            CRect client;
            GetClientRect(&client);
            if (m_totalDev.cx < client.Width())
                origin.x = (client.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < client.Height())
                origin.y = (client.Height() - m_totalDev.cy) / 2;
        }
    }
    pDC->SetViewportOrg(origin.x, origin.y);
    CView::OnPrepareDC(pDC, pInfo);
}

// ---- Scrolling -------------------------------------------------------------------------------

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // Each code gives the target position only; OnScrollBy moves the bar,
    // so that one step moves the view by one step.
    auto target = [nPos](UINT code, int position, int line, int page) {
        switch (code) {
        case SB_LINEUP:
            return position - line;
        case SB_LINEDOWN:
            return position + line;
        case SB_PAGEUP:
            return position - page;
        case SB_PAGEDOWN:
            return position + page;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        case SB_THUMBTRACK:
            return static_cast<int>(nPos);
        default:
            return position;
        }
    };
    const int startX = GetScrollPos(SB_HORZ);
    const int startY = GetScrollPos(SB_VERT);
    // The low byte is the horizontal code and the next byte the vertical: 0x01FF is SB_LINEDOWN
    // for y, while 0xFF matches no case and leaves x where it is.
    const int x = target(nScrollCode & 0xFF, startX, m_lineDev.cx, m_pageDev.cx);
    const int y = target((nScrollCode >> 8) & 0xFF, startY, m_lineDev.cy, m_pageDev.cy);
    const BOOL result = OnScrollBy(CSize(x - startX, y - startY), bDoScroll);
    if (result && bDoScroll)
        RequestRepaint();
    return result;
}

// Returns whether the position would change, so a call with bDoScroll FALSE is a query. It asks
// for no repaint itself; OnScroll does that on success.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const DWORD style = GetStyle();
    CScrollBar* vertBar = GetScrollBarCtrl(SB_VERT);
    if ((vertBar != nullptr && !vertBar->IsWindowEnabled()) || (vertBar == nullptr && (style & WS_VSCROLL) == 0))
        sizeScroll.cy = 0;
    CScrollBar* horzBar = GetScrollBarCtrl(SB_HORZ);
    if ((horzBar != nullptr && !horzBar->IsWindowEnabled()) || (horzBar == nullptr && (style & WS_HSCROLL) == 0))
        sizeScroll.cx = 0;

    const int oldX = GetScrollPos(SB_HORZ);
    const int oldY = GetScrollPos(SB_VERT);
    // In 64 bits: a jump to the bottom must not overflow.
    const int x = static_cast<int>(std::clamp<long long>(static_cast<long long>(oldX) + sizeScroll.cx, 0,
                                                         GetScrollLimit(SB_HORZ)));
    const int y = static_cast<int>(std::clamp<long long>(static_cast<long long>(oldY) + sizeScroll.cy, 0,
                                                         GetScrollLimit(SB_VERT)));
    if (x == oldX && y == oldY)
        return FALSE;
    if (!bDoScroll)
        return TRUE;
    if (x != oldX)
        SetScrollPos(SB_HORZ, x);
    if (y != oldY)
        SetScrollPos(SB_VERT, y);
    return TRUE;
}

void CScrollView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_nMapMode != kScrollViewScaleToFit) {
        UpdateBars();
        return;
    }
    if (m_hWnd != nullptr && (GetStyle() & (WS_HSCROLL | WS_VSCROLL)) != 0) {
        SetScrollPos(SB_HORZ, 0);
        SetScrollPos(SB_VERT, 0);
        if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ))
            bar->EnableWindow(FALSE);
        if (CScrollBar* bar = GetScrollBarCtrl(SB_VERT))
            bar->EnableWindow(FALSE);
    }
    CRect client;
    GetClientRect(&client);
    // With the total equal to the client area, UpdateBars has no range left to offer on either
    // axis.
    m_totalDev = CSize(client.Width(), client.Height());
    UpdateBars();
    RequestRepaint();
}

void CScrollView::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    WarnNotImplemented("Source/Mac/MacMFC/Document/ScrollView", 889);
    // Actions from a null bar, or from one that is not this view's, are dropped. 0xFF00 holds the
    // vertical axis still.
    if (bar != nullptr && bar == GetScrollBarCtrl(SB_HORZ))
        OnScroll(code | 0xFF00, position, TRUE);
}

void CScrollView::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (bar != nullptr && bar == GetScrollBarCtrl(SB_VERT))
        OnScroll(0xFF | (code << 8), position, TRUE);
}

BOOL CScrollView::DoMouseWheel(UINT fFlags, short zDelta)
{
    const bool horizontal = (fFlags & 0x8000) != 0;
    const UINT code = zDelta <= 0 ? SB_LINEDOWN : SB_LINEUP;
    // A reference, so the doubling reaches the field OnScroll reads: a line of 12 moves 24. It
    // must be put back afterwards, or the step would grow with each turn of the wheel.
    int& line = horizontal ? m_lineDev.cx : m_lineDev.cy;
    const int saved = line;
    line *= 2;
    if (horizontal)
        OnHScroll(code, 0, GetScrollBarCtrl(SB_HORZ));
    else
        OnVScroll(code, 0, GetScrollBarCtrl(SB_VERT));
    line = saved;
    return TRUE;
}

BOOL CScrollView::OnMouseWheel(UINT flags, short delta, CPoint /*point*/)
{
    // Inside a splitter the view leaves the wheel alone, because the splitter calls DoMouseWheel
    // itself.
    if ((flags & (MK_SHIFT | MK_CONTROL)) != 0 || GetParentSplitter(this, TRUE) != nullptr)
        return FALSE;
    return DoMouseWheel(flags, delta);
}

void CScrollView::OnMiddleButtonDown(UINT flags, CPoint point) { HandleMButtonDown(flags, point); }

CSize CScrollView::GetWheelScrollDistance(CSize sizeDistance, BOOL bHorz, BOOL bVert)
{
    return CSize(bHorz ? sizeDistance.cx / 10 : 0, bVert ? sizeDistance.cy / 10 : 0);
}

} // namespace jx
