// The score view's mouse, wheel and keys: presses in the ruler bands drag
// the rulers' markers, the rest goes to the editing controller; Shift holds
// a temporary nudge mode; the right button opens the score's context menu
// in the modes that place nothing with it.
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CMenu.h"
#include "CPaletteManager.h"
#include "MenuItems.h"
#include "TextTable.h"
#include "WinApi/WinApiCursors.h"
#include "WinApi/WinApiWindows.h"

#include <QTimer>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kViewScoreContextMenu = 22502;
constexpr UINT kViewScorePropertiesText = 24764;
// The modes in which the pointer works on the other pane too.
constexpr std::uint32_t kViewAnyPaneModes = modeHand | modeZoom;

} // namespace

bool CMelvane4View::InScoreArea(CPoint point) { return point.x >= CScoreRuler::kBand && point.y >= CScoreRuler::kBand; }

bool CMelvane4View::TakesPointerInput() const
{
    return IsEditingPane() || (CPaletteManager::Instance().GetMode() & kViewAnyPaneModes) != 0;
}

void CMelvane4View::SyncToolState(bool /*click*/)
{
    // The tool buttons and menu checks follow the actions.
    RefreshCommandStates();
    OnSetCursor(this, HTCLIENT, 0);
}

BOOL CMelvane4View::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    // The palette has no cursors of its own yet: the arrow everywhere.
    if (QWidget* widget = HandleWidget())
        ::jx::SetCursor(LoadCursorA(nullptr, IDC_ARROW), widget);
    return TRUE;
}

// ---- Mouse ------------------------------------------------------------------------------------

void CMelvane4View::OnLButtonDown(UINT flags, CPoint point)
{
    SetCapture();
    m_lastMouse = point;
    if (point.y < CScoreRuler::kBand) {
        m_topRuler.BeginDrag(point.x, point.y);
    } else if (point.x < CScoreRuler::kBand) {
        m_leftRuler.BeginDrag(point.x, point.y);
    } else {
        m_lastPress = point;
        if (m_pContext != nullptr && TakesPointerInput()) {
            const bool pick = (flags & MK_CONTROL) != 0 && (flags & MK_SHIFT) == 0;
            m_pContext->OnLButtonDown(MakePointRecord(point), pick);
            RedrawNow();
            UpdateAllViews();
        }
    }
    SyncToolState(true);
    CScrollZoomView::OnLButtonDown(flags, point);
}

void CMelvane4View::OnLButtonDblClk(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}

void CMelvane4View::OnLButtonUp(UINT flags, CPoint point)
{
    ReleaseCapture();
    if (m_topRuler.IsDragging() || m_leftRuler.IsDragging()) {
        if (m_topRuler.IsDragging())
            m_topRuler.EndDrag();
        else
            m_leftRuler.EndDrag();
        if (m_pContext != nullptr)
            m_pContext->SyncCursor();
        Invalidate(FALSE);
    } else {
        SyncToolState(false);
    }
    CScrollZoomView::OnLButtonUp(flags, point);
}

void CMelvane4View::OnMouseMove(UINT flags, CPoint point)
{
    if (m_leftRuler.IsDragging()) {
        m_leftRuler.DragTo(point.y);
        Invalidate(FALSE);
    } else if (m_topRuler.IsDragging()) {
        m_topRuler.DragTo(point.x);
        Invalidate(FALSE);
    } else if ((CPaletteManager::Instance().GetMode() & modeHand) != 0 && (flags & MK_LBUTTON) != 0) {
        PanBy(point);
    } else if (((flags & (MK_LBUTTON | MK_RBUTTON)) != 0 || InScoreArea(point)) && m_pContext != nullptr &&
               TakesPointerInput()) {
        const TBandPoint record = MakePointRecord(point);
        m_pContext->UpdateCaret(CPoint(record.deviceX, record.deviceY));
    }
    m_lastMouse = point;
    CScrollZoomView::OnMouseMove(flags, point);
}

void CMelvane4View::PanBy(CPoint point)
{
    // Whole line steps; the rest of the motion waits for the next move.
    const int stepX = std::max(1, static_cast<int>(m_sizeLine.cx));
    const int stepY = std::max(1, static_cast<int>(m_sizeLine.cy));
    const int linesX = (m_lastPress.x - point.x) / stepX;
    const int linesY = (m_lastPress.y - point.y) / stepY;
    if (linesX == 0 && linesY == 0)
        return;
    const CPoint scroll = CScrView::GetScrollPosition();
    for (CMelvane4View* pane : {this, GetOtherPane()}) {
        pane->ScrollToX(SB_THUMBTRACK, scroll.x + linesX * stepX);
        pane->ScrollToY(SB_THUMBTRACK, scroll.y + linesY * stepY);
        pane->Invalidate(FALSE);
        if (pane == GetOtherPane())
            break;
    }
    m_lastPress.Offset(-linesX * stepX, -linesY * stepY);
}

void CMelvane4View::OnMouseLeave()
{
    const CMelvane4Doc* document = GetDocument();
    if (document != nullptr && document->IsBusy())
        return;
    if (m_pContext != nullptr && TakesPointerInput()) {
        // The ghost note leaves with the pointer.
        m_pContext->UpdateCaret(CPoint(-1, -1));
        Invalidate(FALSE);
    }
    CScrollZoomView::OnMouseLeave();
}

BOOL CMelvane4View::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_bMirroring)
        return CScrollZoomView::OnMouseWheel(flags, delta, point);
    Invalidate(FALSE);
    const BOOL handled = CScrollZoomView::OnMouseWheel(flags, delta, point);
    // The ghost note stays under the pointer while the page moves.
    if (m_pContext != nullptr && IsEditingPane() && InScoreArea(m_lastMouse)) {
        const TBandPoint record = MakePointRecord(m_lastMouse);
        m_pContext->UpdateCaret(CPoint(record.deviceX, record.deviceY));
    }
    CMelvane4View* other = GetOtherPane();
    if (other != this) {
        m_bMirroring = other->m_bMirroring = true;
        other->OnMouseWheel(flags, delta, point);
        m_bMirroring = other->m_bMirroring = false;
    }
    return handled;
}

bool CMelvane4View::RightPressOpensMenu()
{
    const CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t mode = palette.GetMode();
    return (mode & modeProperties) != 0 || ((mode & (modeInsert | modeDelete)) != 0 && palette.GetCurrentTool() == 0);
}

void CMelvane4View::OnRButtonDown(UINT flags, CPoint point)
{
    m_lastMouse = point;
    if (RightPressOpensMenu()) {
        ShowScoreContextMenu(point);
        return;
    }
    SetCapture();
    if (InScoreArea(point) && m_pContext != nullptr && TakesPointerInput()) {
        m_pContext->OnRButtonDown(MakePointRecord(point));
        RedrawNow();
    }
    CScrollZoomView::OnRButtonDown(flags, point);
}

void CMelvane4View::OnRButtonDblClk(UINT flags, CPoint point) { OnRButtonDown(flags, point); }

void CMelvane4View::OnRButtonUp(UINT flags, CPoint point)
{
    ReleaseCapture();
    UpdateAllViews();
    CScrollZoomView::OnRButtonUp(flags, point);
}

void CMelvane4View::ShowScoreContextMenu(CPoint point)
{
    if (m_pScoreMenu != nullptr)
        m_pScoreMenu->close();
    auto* menu = new CMenu(HandleWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!menu->LoadMenu(kViewScoreContextMenu)) {
        delete menu;
        return;
    }
    AddContextMenuTitle(menu, GetTextTableEntry(kViewScorePropertiesText));
    m_pScoreMenu = menu;
    QWidget* widget = HandleWidget();
    menu->popup(widget != nullptr ? widget->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y));
}

void CMelvane4View::OnScoreProperties()
{
    // At the mouse, kept inside the view.
    const CRect client = GetClientRect();
    const CPoint point(std::clamp(m_lastMouse.x, client.left, std::max(client.left, client.right - 1)),
                       std::clamp(m_lastMouse.y, client.top, std::max(client.top, client.bottom - 1)));
    ShowScoreContextMenu(point);
}

TBandPoint CMelvane4View::MakePointRecord(CPoint point) const
{
    // Zoomed document units: the client point less the rulers, scrolled.
    const CPoint scroll = CScrView::GetScrollPosition();
    TBandPoint record;
    record.deviceX = point.x - m_nInsetX + scroll.x;
    record.deviceY = point.y - m_nInsetY + scroll.y;
    const double zoom = m_pContext ? m_pContext->GetZoom() : 100.0;
    record.pageX = static_cast<std::int32_t>(record.deviceX * 100 / zoom);
    record.pageY = static_cast<std::int32_t>(record.deviceY * 100 / zoom);
    return record;
}

// ---- Keys -------------------------------------------------------------------------------------

void CMelvane4View::PostLineScroll(bool horizontal, UINT code)
{
    std::weak_ptr<CMelvane4View> weak = m_weakSelf;
    QTimer::singleShot(0, [weak, horizontal, code]() {
        if (std::shared_ptr<CMelvane4View> view = weak.lock()) {
            if (horizontal)
                view->OnHScroll(code, 0, nullptr);
            else
                view->OnVScroll(code, 0, nullptr);
        }
    });
}

void CMelvane4View::StartTemporaryNudge()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    const bool graphs = m_pContext != nullptr && m_pContext->IsEditingControllers();
    if (IsPrintPreview() || (palette.GetMode() & modeTemporaryNudge) != 0 || graphs)
        return;
    palette.PushCurrentToRecent();
    palette.ClearToolSelection(true);
    SetEditorMode(modeNudge | modeTemporaryNudge);
    SyncToolState(false);
    Invalidate(FALSE);
}

void CMelvane4View::EndTemporaryNudge()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    if ((palette.GetMode() & modeTemporaryNudge) == 0)
        return;
    palette.RestoreFromRecent();
    palette.SetModeFlags(modeTemporaryNudge, 0);
    SyncToolState(false);
    UpdateAllViews();
}

void CMelvane4View::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnKeyDown(ch, repeat, flags);
        return;
    }
    if (ch == VK_ESCAPE) {
        // Esc leaves the print preview, elsewhere it is the properties mode.
        if (IsPrintPreview())
            OnReturnToMainView();
        else
            OnCancelCommand();
        return;
    }
    if (m_pContext != nullptr && m_pContext->GetRubberBand() != nullptr) {
        m_pContext->DropRubberBand();
        if (ch != VK_CONTROL)
            m_pContext->ClearSelection(true);
        Invalidate(FALSE);
    }
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (ch) {
    case VK_SHIFT: StartTemporaryNudge(); break;
    case VK_CAPITAL: UpdateAllViews(); break;
    case VK_PRIOR: OnPrevPage(); break;
    case VK_NEXT: OnNextPage(); break;
    case VK_END: OnVScroll(SB_BOTTOM, 0, nullptr); break;
    case VK_HOME: OnVScroll(SB_TOP, 0, nullptr); break;
    case VK_LEFT: PostLineScroll(true, SB_LINELEFT); break;
    case VK_RIGHT: PostLineScroll(true, SB_LINERIGHT); break;
    case VK_UP:
    case VK_DOWN:
        if (!control)
            OnVScroll(ch == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
        break;
    default: CScrollZoomView::OnKeyDown(ch, repeat, flags); break;
    }
}

void CMelvane4View::OnKeyUp(UINT ch, UINT repeat, UINT flags)
{
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnKeyUp(ch, repeat, flags);
        return;
    }
    if (ch == VK_SHIFT)
        EndTemporaryNudge();
    CScrollZoomView::OnKeyUp(ch, repeat, flags);
}

} // namespace jx
