// The scrolling view: its widget, the document and bar sizes with their
// steps, scrolling by code and by amount, the wheel and the drawing origin.
#include "CScrView.h"

#include "CFrameWnd.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSplitterWnd.h"
#include "Document/JXQtScrollArea.h"
#include "GDI/CDC.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace jx {

namespace {

constexpr UINT kScrViewKind = MakeControlKind("View");
constexpr UINT kScrViewControlKey = 0x0008;
constexpr UINT kScrViewHorizontalWheel = 0x8000;
constexpr DWORD kScrViewBarStyle = 0x50000000;

QScrollBar* ScrViewAreaBar(QWidget* widget, int bar)
{
    auto* area = dynamic_cast<JXQtScrollArea*>(widget);
    if (area == nullptr)
        return nullptr;
    return bar == SB_HORZ ? area->horizontalScrollBar() : area->verticalScrollBar();
}

// A position in device units as whole bar units: the nearest step, so that a
// move shorter than a step still reaches the bar when it is at least half a
// step.
int ScrViewNearestStep(int position, int step) { return step > 1 ? (position + step / 2) / step : position; }

} // namespace

IMPLEMENT_DYNCREATE(CScrView, CView)

BEGIN_MESSAGE_MAP(CScrView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrView::CScrView() = default;

CScrView::~CScrView()
{
    delete m_pHorzBar;
    delete m_pVertBar;
}

// ---- Creation ------------------------------------------------------------------------------

int CScrView::OnCreate(LPCREATESTRUCT cs)
{
    CWnd* parent = GetParent();
    QWidget* parentWidget = parent != nullptr ? parent->HandleWidget() : nullptr;
    auto* area = new JXQtScrollArea(this, parentWidget);
    m_hWnd = area;
    m_pWindowWidget = area;
    m_bOwnsWidget = TRUE;
    FilterQtEvents({2, 3, 4, 5, 11, 14, 31, 1001}, area->viewport());
    FilterQtEvents({6, 7, 83, 1002}, area);
    BindHandle();
    const int id = parent != nullptr ? parent->GetChildID(this) : 0;
    StoreControlID(area, ControlID{id, kScrViewKind});

    if (dynamic_cast<CSplitterWnd*>(parent) != nullptr) {
        // The area must already be the view's widget here: CreateScrollBar fetches it through
        // HandleWidget to put the new controls in place of its bars.
        CreateScrollBar(false);
        CreateScrollBar(true);
    } else {
        // In an MDI subwindow the area joins the inner widget's layout, which sizes it from then
        // on.
        if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget);
            subWindow != nullptr && subWindow->widget() != nullptr && subWindow->widget()->layout() != nullptr)
            subWindow->widget()->layout()->addWidget(area);
        if (CFrameWnd* frame = parent != nullptr && parent->IsFrameWnd() ? static_cast<CFrameWnd*>(parent) : nullptr) {
            CScrollBar* horz = frame->EnsureScrollBar(WS_HSCROLL);
            CScrollBar* vert = frame->EnsureScrollBar(WS_VSCROLL);
            // The area is the context object of both connections, so Qt drops them when the area
            // is destroyed and a frame bar that outlives it no longer calls into this view.
            if (horz != nullptr)
                QObject::connect(horz, &CScrollBar::scrollActionTriggered, area,
                                 [this](UINT code, UINT position, CScrollBar* bar) { OnHScroll(code, position, bar); });
            if (vert != nullptr)
                QObject::connect(vert, &CScrollBar::scrollActionTriggered, area,
                                 [this](UINT code, UINT position, CScrollBar* bar) { OnVScroll(code, position, bar); });
        }
    }
    // The area's own bars report user moves as thumb tracks; a pane's bar
    // controls report theirs themselves.
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        // A direction with its own control is skipped: CreateScrollBar has connected it, and a
        // second connection would handle each user move twice.
        if ((bar == SB_HORZ ? m_pHorzBar : m_pVertBar) != nullptr)
            continue;
        QScrollBar* slider = ScrViewAreaBar(area, bar);
        // Qt emits actionTriggered with sliderPosition already moved but value() still the old
        // one. With the area's own bar in use, OnScrollBy therefore still finds a difference
        // between old and new position and repaints.
        QObject::connect(slider, &QAbstractSlider::actionTriggered, area, [this, slider, bar](int) {
            // The slider's value is already the new one: track to it.
            const int position = slider->sliderPosition();
            if (bar == SB_HORZ)
                OnScroll(0xFF00 | SB_THUMBTRACK, static_cast<UINT>(position), TRUE);
            else
                OnScroll((SB_THUMBTRACK << 8) | 0xFF, static_cast<UINT>(position), TRUE);
        });
    }
    area->show();
    return CView::OnCreate(cs);
}

void CScrView::OnDestroy()
{
    if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget()))
        area->m_pOwner = nullptr;
    CView::OnDestroy();
}

// A scroll area shows its content on the viewport, so that is the widget to update. The call only
// schedules a paint, and several requests in a row merge into one.
void CScrView::RequestRepaint()
{
    if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget()))
        area->viewport()->update();
}

// Gives null when Create fails and then leaves the present bar in its slot. On success the view
// owns the new control, and the one it replaces is deleted.
CScrollBar* CScrView::CreateScrollBar(bool vertical)
{
    auto* bar = new CScrollBar;
    const DWORD style = kScrViewBarStyle | (vertical ? SBS_VERT : 0);
    if (!bar->Create(style, CRect(0, 0, 1, 1), this, vertical ? kVertBarId : kHorzBarId)) {
        delete bar;
        return nullptr;
    }
    CScrollBar*& slot = vertical ? m_pVertBar : m_pHorzBar;
    delete slot;
    slot = bar;
    // The area lays the control out along its edge and shows it while the
    // document is larger than the window: a pane's bars are the area's.
    if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget()))
        if (auto* slider = qobject_cast<QScrollBar*>(bar->HandleWidget())) {
            if (vertical)
                area->setVerticalScrollBar(slider);
            else
                area->setHorizontalScrollBar(slider);
        }
    if (vertical)
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, bar,
                         [this](UINT code, UINT position, CScrollBar* from) { OnVScroll(code, position, from); });
    else
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, bar,
                         [this](UINT code, UINT position, CScrollBar* from) { OnHScroll(code, position, from); });
    return bar;
}

// Outside a splitter the frame's bar comes first and the view's own control only stands in when
// the frame lacks that bar; with no frame the answer is null. Null sends the bar helpers below to
// the scroll area's slider.
CScrollBar* CScrView::GetScrollBarCtrl(int bar) const
{
    CWnd* parent = GetParent();
    if (dynamic_cast<CSplitterWnd*>(parent) == nullptr) {
        CFrameWnd* frame = GetViewFrame();
        if (frame == nullptr)
            return nullptr;
        if (CScrollBar* frameBar = bar == SB_HORZ ? frame->m_pHorzScrollBar : frame->m_pVertScrollBar)
            return frameBar;
    }
    return bar == SB_HORZ ? m_pHorzBar : m_pVertBar;
}

void CScrView::GetClientRect(LPRECT rect) const
{
    // A hidden area has not laid its viewport out yet: its own size stands.
    auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget());
    if (area == nullptr || rect == nullptr || !area->isVisible()) {
        CView::GetClientRect(rect);
        return;
    }
    const QSize size = area->viewport()->size();
    *rect = RECT{0, 0, size.width(), size.height()};
}

// ---- Bars ------------------------------------------------------------------------------------

int CScrView::BarPosition(int bar) const
{
    // This helper, SetBarPosition, BarRange and SetBarInfo all ask for the control first and fall
    // back on the area's slider, so a position is read from the same bar it was written to. With
    // neither, the position is 0.
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollPos();
    QScrollBar* slider = ScrViewAreaBar(HandleWidget(), bar);
    return slider != nullptr ? slider->value() : 0;
}

void CScrView::SetBarPosition(int bar, int position)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar)) {
        control->SetScrollPos(position, TRUE);
        return;
    }
    if (QScrollBar* slider = ScrViewAreaBar(HandleWidget(), bar)) {
        // Unblocked, setValue would emit valueChanged and the scroll area would react with its own
        // scrolling, besides the repaint that OnScrollBy asks for.
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
    }
}

void CScrView::BarRange(int bar, int& minimum, int& maximum) const
{
    // Zero ends stand when there is no bar, and OnScrollBy then clamps that direction to 0.
    minimum = 0;
    maximum = 0;
    if (CScrollBar* control = GetScrollBarCtrl(bar)) {
        control->GetScrollRange(&minimum, &maximum);
        return;
    }
    if (QScrollBar* slider = ScrViewAreaBar(HandleWidget(), bar)) {
        minimum = slider->minimum();
        maximum = slider->maximum();
    }
}

// Both kinds of bar end at the bar maximum, so that no position lies beyond
// the document: a control's range is given with the page added back, the
// area's slider takes the maximum itself.
bool CScrView::SetBarInfo(int bar, int page)
{
    const int maximum = bar == SB_HORZ ? m_sizeBar.cx : m_sizeBar.cy;
    if (CScrollBar* control = GetScrollBarCtrl(bar)) {
        // Undoes the disabling that SetScrollSizes does while the document fits the window.
        control->EnableWindow(TRUE);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The position is left out of the mask because SetScrollSizes restores it once both bars
        // have their ranges.
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        // With a maximum of 500 and a page of 100, nMax is 599, and a Windows scroll bar stops at
        // nMax - nPage + 1 = 500. A page of 0 counts as 1, which leaves nMax at the maximum.
        info.nMax = maximum + std::max(page, 1) - 1;
        info.nPage = static_cast<UINT>(std::max(page, 1));
        return control->SetScrollInfo(&info, TRUE) != FALSE;
    }
    QScrollBar* slider = ScrViewAreaBar(HandleWidget(), bar);
    if (slider == nullptr)
        return false;
    const QSignalBlocker blocker(slider);
    slider->setRange(0, maximum);
    slider->setPageStep(std::max(page, 1));
    return true;
}

void CScrView::ShowScrollBar(int bar, bool show)
{
    auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget());
    if (area == nullptr)
        return;
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (bar == SB_VERT)
        area->setVerticalScrollBarPolicy(policy);
    else
        area->setHorizontalScrollBarPolicy(policy);
}

int CScrView::GetScrollPos(int bar) const { return BarPosition(bar) * (bar == SB_HORZ ? m_nStepX : m_nStepY); }

void CScrView::GetScrollRange(int bar, int& minimum, int& maximum) const
{
    BarRange(bar, minimum, maximum);
    const int step = bar == SB_HORZ ? m_nStepX : m_nStepY;
    minimum *= step;
    maximum *= step;
}

// A whole number of steps, so it can lie just under m_sizeRange: a range of 100001 with a step of
// 4 gives a bar maximum of 25000 and a limit of 100000.
int CScrView::GetScrollLimit(int bar)
{
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(bar, minimum, maximum);
    return maximum;
}

CPoint CScrView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

// ---- Sizes -----------------------------------------------------------------------------------

void CScrView::SetScrollSizes(CSize total, CSize line)
{
    CRect client;
    GetClientRect(&client);
    const CSize clientSize(std::max(0, client.Width() - m_nInsetX), std::max(0, client.Height() - m_nInsetY));
    // Taken before the steps change below: the position is the bar's value times the present step,
    // and the new step would give another place in the document.
    const CPoint remembered = GetScrollPosition();

    m_sizeTotal = total;
    m_sizeLine = line;
    m_sizePage = clientSize;
    m_sizeRange = CSize(std::max(0, total.cx - clientSize.cx), std::max(0, total.cy - clientSize.cy));
    // The smallest whole step is not sought, only one that keeps the bar within kMaxBarRange. A
    // range of 32760 keeps step 1; 32761 gives 1 + 1 = 2 and a bar maximum of 16380; 100000 gives
    // 3 + 1 = 4 and 25000.
    m_nStepX = m_sizeRange.cx > kMaxBarRange ? static_cast<int>(static_cast<unsigned>(m_sizeRange.cx) / kMaxBarRange) + 1 : 1;
    m_nStepY = m_sizeRange.cy > kMaxBarRange ? static_cast<int>(static_cast<unsigned>(m_sizeRange.cy) / kMaxBarRange) + 1 : 1;
    m_sizeBar = CSize(m_sizeRange.cx / m_nStepX, m_sizeRange.cy / m_nStepY);

    // Without a widget only the sizes are kept; OnSize passes them in again later.
    if (HandleWidget() != nullptr) {
        const int bars[2] = {m_sizeBar.cx, m_sizeBar.cy};
        const int pages[2] = {clientSize.cx, clientSize.cy};
        const int steps[2] = {m_nStepX, m_nStepY};
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            if (bars[bar] > 0) {
                // With m_bHorzBarOff the horizontal range is still set and only the bar is hidden,
                // so the pane can still be scrolled by code.
                ShowScrollBar(bar, bar != SB_HORZ || !m_bHorzBarOff);
                // The page is given in bar units like the maximum: 800 device units at a step of 4
                // are 200.
                if (!SetBarInfo(bar, pages[bar] / steps[bar])) {
                    if (CScrollBar* control = GetScrollBarCtrl(bar))
                        control->SetScrollRange(0, bars[bar], TRUE);
                }
            } else {
                SetBarPosition(bar, 0);
                ShowScrollBar(bar, false);
                if (CScrollBar* control = GetScrollBarCtrl(bar)) {
                    control->SetScrollRange(0, 0, TRUE);
                    // ShowScrollBar reaches only the area's own bars, so a frame's bar is disabled
                    // here instead.
                    control->EnableWindow(FALSE);
                } else if (QScrollBar* slider = ScrViewAreaBar(HandleWidget(), bar)) {
                    const QSignalBlocker blocker(slider);
                    slider->setRange(0, 0);
                }
            }
        }
    }
    // The old place is sought again in device units: ScrollToX divides it by the new step and
    // OnScrollBy clamps it, so after the document shrinks the view ends at the last valid
    // position.
    ScrollToX(SB_THUMBTRACK, remembered.x);
    ScrollToY(SB_THUMBTRACK, remembered.y);
}

void CScrView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    SetScrollSizes(m_sizeTotal, m_sizeLine);
    JXQtActionManager::Instance()->UpdateAllActions();
}

// ---- Scrolling -------------------------------------------------------------------------------

void CScrView::OnHScroll(UINT code, UINT position, CScrollBar* /*bar*/) { OnScroll(code | 0xFF00, position, TRUE); }

// The vertical code goes into the high byte and 0xFF fills the low one: SB_LINEDOWN, 1, becomes
// 0x01FF. OnHScroll does the reverse and makes 0xFF01 of it. The 0xFF half matches no move in
// OnScroll, so that direction stays put.
void CScrView::OnVScroll(UINT code, UINT position, CScrollBar* /*bar*/)
{
    OnScroll((code << 8) + 0xFF, position, TRUE);
}

// Only SB_THUMBTRACK uses the position. It is passed in whole bar units, so with a step of 4 an x
// of 301 becomes 75 and lands on 300. A negative x survives the cast to UINT because OnScroll
// casts it back to int, and it ends at 0.
void CScrView::ScrollToX(int code, int x) { OnScroll(static_cast<UINT>(code) | 0xFF00, static_cast<UINT>(x / m_nStepX), TRUE); }

void CScrView::ScrollToY(int code, int y)
{
    OnScroll(static_cast<UINT>(code) * 256 + 0xFF, static_cast<UINT>(y / m_nStepY), TRUE);
}

void CScrView::ScrollToPosition(CPoint p)
{
    ScrollToX(SB_THUMBTRACK, p.x);
    ScrollToY(SB_THUMBTRACK, p.y);
}

// Line and page moves stay in device units whatever the step; OnScrollBy
// puts the bar on the nearest whole step.
BOOL CScrView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const int x = BarPosition(SB_HORZ) * m_nStepX;
    const int y = BarPosition(SB_VERT) * m_nStepY;
    const auto target = [nPos](UINT code, int position, int line, int page, int step) -> long long {
        switch (code) {
        case SB_LINEUP:
            return static_cast<long long>(position) - line;
        case SB_LINEDOWN:
            return static_cast<long long>(position) + line;
        case SB_PAGEUP:
            return static_cast<long long>(position) - page;
        case SB_PAGEDOWN:
            return static_cast<long long>(position) + page;
        case SB_THUMBTRACK:
            // Signed: a position left of the start clamps to 0, not to the end.
            return static_cast<long long>(step) * static_cast<int>(nPos);
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        // 0xFF and the codes not listed, SB_THUMBPOSITION among them, keep the position.
        default:
            return position;
        }
    };
    const UINT horzCode = nScrollCode & 0xFF;
    const UINT vertCode = (nScrollCode >> 8) & 0xFF;
    const long long newX = target(horzCode, x, m_sizeLine.cx, m_sizePage.cx, m_nStepX);
    // Codes of 8 and above (0xFF included) leave the vertical position.
    const long long newY = vertCode >= 8 ? y : target(vertCode, y, m_sizeLine.cy, m_sizePage.cy, m_nStepY);
    // A step of 100 times a bar position of 30000000 is 3000000000, more than an int holds.
    // Clamping keeps the sign of the move, and OnScrollBy then limits it to the bar's range.
    const auto delta = [](long long to, int from) {
        return static_cast<int>(std::clamp<long long>(to - from, INT_MIN, INT_MAX));
    };
    return OnScrollBy(CSize(delta(newX, x), delta(newY, y)), bDoScroll);
}

// The view's own scroll area stands in for the window's scroll-bar styles.
bool CScrView::HasScrollDirection(int bar) const
{
    if (GetScrollBarCtrl(bar) != nullptr || ScrViewAreaBar(HandleWidget(), bar) != nullptr)
        return true;
    // Reached only while there is neither a control nor an area.
    return (GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

BOOL CScrView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const int x = BarPosition(SB_HORZ) * m_nStepX;
    const int y = BarPosition(SB_VERT) * m_nStepY;
    if (!HasScrollDirection(SB_HORZ))
        sizeScroll.cx = 0;
    if (!HasScrollDirection(SB_VERT))
        sizeScroll.cy = 0;
    int minimum = 0;
    int maximumX = 0;
    int maximumY = 0;
    BarRange(SB_HORZ, minimum, maximumX);
    BarRange(SB_VERT, minimum, maximumY);
    // In 64 bits: a jump to the bottom must not overflow.
    const auto clampTo = [](int from, int by, long long maximum) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + by, 0, std::max(0LL, maximum)));
    };
    const int newX = clampTo(x, sizeScroll.cx, static_cast<long long>(maximumX) * m_nStepX);
    const int newY = clampTo(y, sizeScroll.cy, static_cast<long long>(maximumY) * m_nStepY);
    // A trial call answers TRUE whether or not the position would change.
    if (!bDoScroll)
        return TRUE;
    bool moved = false;
    if (newX != x) {
        // With a step of 4, a move from 100 to 103 sets the bar to (103 + 2) / 4 = 26, which reads
        // back as 104. The limit needs scaling by the step above because newX is still in device
        // units here.
        SetBarPosition(SB_HORZ, std::min(ScrViewNearestStep(newX, m_nStepX), maximumX));
        moved = true;
    }
    if (newY != y) {
        SetBarPosition(SB_VERT, std::min(ScrViewNearestStep(newY, m_nStepY), maximumY));
        moved = true;
    }
    if (moved)
        RequestRepaint();
    return TRUE;
}

void CScrView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC->IsPrinting()) {
        // With an inset of 20 and a position of 300 the origin is -280, so document point 300
        // appears at client point 20, right after the ruler's room. A printed page has neither
        // scrolling nor rulers and starts at 0.
        const CPoint position = GetScrollPosition();
        pDC->SetViewportOrg(m_nInsetX - position.x, m_nInsetY - position.y);
    } else {
        pDC->SetViewportOrg(0, 0);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CScrView::OnMouseMove(UINT flags, CPoint point)
{
    m_ptLastMouse = point;
    CView::OnMouseMove(flags, point);
}

BOOL CScrView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    const bool horizontal = (flags & kScrViewHorizontalWheel) != 0;
    // Ctrl with the horizontal wheel fits neither branch and moves nothing here.
    if ((flags & kScrViewControlKey) == 0) {
        // The moving byte is SB_LINEUP for a positive delta and SB_LINEDOWN otherwise, the other
        // byte is 0xFF. One event moves one line, however large the delta is.
        if (horizontal)
            OnScroll(delta > 0 ? 0xFF00 : 0xFF01, 0, TRUE);
        else
            OnScroll(delta > 0 ? 0x00FF : 0x01FF, 0, TRUE);
    } else if (!horizontal) {
        // The wheel reports a screen point; zooming keeps the point under
        // the cursor, which it needs in the drawing area's coordinates.
        CPoint client = point;
        if (auto* area = dynamic_cast<JXQtScrollArea*>(HandleWidget())) {
            const QPoint local = area->viewport()->mapFromGlobal(QPoint(point.x, point.y));
            client = CPoint(local.x(), local.y());
        }
        if (delta > 0)
            ZoomIn(flags, client);
        else
            ZoomOut(flags, client);
    }
    CView::OnMouseWheel(flags, delta, point);
    // The wheel is spent: the area's own handling would move a bar again.
    SetMessageHandled(TRUE);
    return TRUE;
}

} // namespace jx
