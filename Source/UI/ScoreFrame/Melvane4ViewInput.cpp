// The score view's mouse, wheel and keys: presses in the ruler bands drag
// the rulers' markers, the rest goes to the editing controller; Shift holds
// a temporary nudge mode; the right button opens the score's context menu
// in the modes that place nothing with it.
#include "CCheckedMessageBox.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CMidi.h"
#include "IMidiPlayback.h"
#include "CMenu.h"
#include "CPaletteManager.h"
#include "CZoomWnd.h"
#include "MenuItems.h"
#include "Options/ProgramOptions.h"
#include "TextTable.h"
#include "WinApi/WinApiCursors.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace jx {

namespace {

// Client points become scrolled, zoomed document points in DevicePoint and go to m_pContext, whose
// answers decide what is repainted. A press takes the capture, moves try the ruler drags, hand
// panning and the controller in that order, and the release ends a ruler drag or goes to the
// controller. m_lastMouse carries the pointer's position over to the wheel and to the properties
// command. With two panes, keys are forwarded to the editing one, while the wheel, panning and
// zooming act on both. Deferred work holds only a weak pointer, so it does nothing once the view
// is gone.
constexpr UINT kViewScoreContextMenu = 22502;
constexpr UINT kViewScorePropertiesText = 24764;
// "Dynamic markings for piano": the hint after a dynamic on a grand staff.
constexpr UINT kViewPianoNotice = 8365;
// The modes in which the pointer works on the other pane too.
constexpr std::uint32_t kViewAnyPaneModes = modeHand | modeZoom;

// Takes the shortcut override of a key without Ctrl, Alt or Meta while the
// controller wants typed keys, so that the key is typed instead of
// triggering a shortcut.
class ViewTypedKeysFilter : public QObject {
public:
    ViewTypedKeysFilter(std::function<bool()> takesKeys, QObject* parent)
        : QObject(parent), m_takesKeys(std::move(takesKeys))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && m_takesKeys()) {
            // Qt carries ShortcutOverride in a QKeyEvent, so the static cast holds here and must
            // stay behind the type test.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift is not in the mask, so capitals and shifted signs are typed as well, while
            // Ctrl, Alt and Meta combinations remain shortcuts.
            if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_takesKeys;
};

} // namespace

// Installs one filter on the view's widget and, if that is a scroll area, a second on its
// viewport, which gets events of its own. Each filter is a child of the widget it watches and is
// destroyed with it. m_weakSelf must be set before this call: an empty copy would make the test
// answer false for good.
void CMelvane4View::InstallTypedKeysFilter()
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    std::weak_ptr<CMelvane4View> weak = m_weakSelf;
    const auto takesKeys = [weak]() {
        const std::shared_ptr<CMelvane4View> view = weak.lock();
        return view != nullptr && view->m_pContext != nullptr && view->m_pContext->TakesTypedKeys();
    };
    widget->installEventFilter(new ViewTypedKeysFilter(takesKeys, widget));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->installEventFilter(new ViewTypedKeysFilter(takesKeys, area->viewport()));
}

// Only the left and top edges are tested: a point exactly at kBand belongs to the score, and so
// does one beyond the right or bottom edge.
bool CMelvane4View::InScoreArea(CPoint point) { return point.x >= CScoreRuler::kBand && point.y >= CScoreRuler::kBand; }

// The pane that is not being edited ignores the pointer, except in the hand and zoom modes.
bool CMelvane4View::TakesPointerInput() const
{
    return IsEditingPane() || (CPaletteManager::Instance().GetMode() & kViewAnyPaneModes) != 0;
}

void CMelvane4View::SyncToolState(bool /*click*/)
{
    // The tool buttons and menu checks follow the actions.
    RefreshCommandStates();
    ShowHiddenSymbolsModeOnButtons();
    OnSetCursor(this, HTCLIENT, 0);
}

// Also called directly to refresh the cursor, so none of the arguments are used; the result
// depends on m_bOverRuler, the palette and the buttons held now.
BOOL CMelvane4View::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    // The cursor of the tool and mode; the hand closes while the button is down.
    QWidget* widget = HandleWidget();
    if (m_bOverRuler) {
        ::jx::SetCursor(::jx::LoadCursorA(nullptr, IDC_ARROW), widget);
        return TRUE;
    }
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.UpdateCursor(false, false, (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0 ? 1 : 0);
    ::jx::SetCursor(palette.GetCursor(), widget);
    return TRUE;
}

// ---- Mouse ------------------------------------------------------------------------------------

void CMelvane4View::OnLButtonDown(UINT flags, CPoint point)
{
    // The capture keeps moves and the release coming here when a drag leaves the window;
    // OnLButtonUp gives it back.
    SetCapture();
    m_lastMouse = point;
    SampleRecognizedLayout();
    // The top band is tested first, so the corner where the two bands cross belongs to the top
    // ruler.
    if (point.y < CScoreRuler::kBand) {
        m_topRuler.BeginDrag(point.x, point.y);
    } else if (point.x < CScoreRuler::kBand) {
        m_leftRuler.BeginDrag(point.x, point.y);
    } else {
        // PanBy measures the hand's motion from this point and moves it along as it scrolls.
        m_lastPress = point;
        if (m_pContext != nullptr && TakesPointerInput()) {
            if (m_pContext->OnLButtonDown(DevicePoint(point), flags)) {
                Invalidate(FALSE);
                UpdateAllViews();
            }
        }
    }
    SyncToolState(true);
    CScrollZoomView::OnLButtonDown(flags, point);
}

void CMelvane4View::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The second press is handled as an ordinary one first, so quick clicks with a tool each
    // count. The mode is read only afterwards, as the press has left it.
    OnLButtonDown(flags, point);
    // A double click opens the object's properties, unless it places a tool,
    // types a text or the properties mode opened them with the press.
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    // OpenObjectProperties stands last in the chain because it acts: it must run only when all the
    // other tests have passed. IsEditingPane is asked rather than TakesPointerInput, so a double
    // click with the hand or zoom in the other pane opens nothing.
    if (m_pContext != nullptr && IsEditingPane() && InScoreArea(point) && m_pContext->GetTextEditor() == nullptr &&
        (mode & (modeInsert | modeProperties)) == 0 && m_pContext->OpenObjectProperties(MakePointRecord(point))) {
        Invalidate(FALSE);
        UpdateAllViews();
    }
}

void CMelvane4View::OnLButtonUp(UINT flags, CPoint point)
{
    ReleaseCapture();
    // The release that ends a ruler drag is kept from the controller, which was not given the
    // press either.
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
        if (m_pContext != nullptr && TakesPointerInput()) {
            m_pContext->OnLButtonUp(DevicePoint(point));
            UpdateAllViews();
        }
    }
    AfterEdit(true);
    CScrollZoomView::OnLButtonUp(flags, point);
}

void CMelvane4View::OnMouseMove(UINT flags, CPoint point)
{
    // A ruler drag comes before everything else, so the marker keeps following the pointer even
    // when it has left the band.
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
        // With a button held, the controller also gets moves over the ruler bands, so a drag goes
        // on there; without one it gets only those over the score. The answer is stored so that
        // the Scan View Window is brought up to date before the views are.
        const bool changed = m_pContext->OnMouseMove(DevicePoint(point), flags);
        TrackScanWindow(point);
        if (changed)
            UpdateAllViews();
        // Bands and dragged symbols are drawn by the next paint.
        if (m_pContext->GetDragMode() != CScoreContext::dragNone || m_pContext->GetRubberBand() != nullptr)
            Invalidate(FALSE);
    }
    m_lastMouse = point;
    // The cursor is set anew only when the pointer crosses between bands and score. m_bOverRuler
    // must change first, since OnSetCursor reads it.
    if (const bool overRuler = !InScoreArea(point); overRuler != m_bOverRuler) {
        m_bOverRuler = overRuler;
        OnSetCursor(this, HTCLIENT, 0);
    }
    CScrollZoomView::OnMouseMove(flags, point);
}

// Scrolls both panes by the pointer's distance from m_lastPress. With a line step of 20, a press
// at 100 and the pointer at 145, the division gives -2 lines: the scroll position falls by 40 and
// m_lastPress moves to 140, leaving 5 for the next move.
void CMelvane4View::PanBy(CPoint point)
{
    // Whole line steps; the rest of the motion waits for the next move.
    const int stepX = std::max(1, static_cast<int>(m_sizeLine.cx));
    // A line size of 0 would divide by zero below, so a step is at least 1.
    const int stepY = std::max(1, static_cast<int>(m_sizeLine.cy));
    const int linesX = (m_lastPress.x - point.x) / stepX;
    const int linesY = (m_lastPress.y - point.y) / stepY;
    if (linesX == 0 && linesY == 0)
        return;
    // Read once before the loop, so that both panes go to the same position, counted from this
    // pane's.
    const CPoint scroll = CScrView::GetScrollPosition();
    for (CMelvane4View* pane : {this, GetOtherPane()}) {
        pane->ScrollToX(SB_THUMBTRACK, scroll.x + linesX * stepX);
        pane->ScrollToY(SB_THUMBTRACK, scroll.y + linesY * stepY);
        pane->Invalidate(FALSE);
        // Without a split GetOtherPane returns this view, and the loop stops here instead of
        // scrolling it a second time.
        if (pane == GetOtherPane())
            break;
    }
    m_lastPress.Offset(-linesX * stepX, -linesY * stepY);
}

void CMelvane4View::OnMouseLeave()
{
    // While the document is busy the controller is not told, and the base class is skipped too.
    const CMelvane4Doc* document = GetDocument();
    if (document != nullptr && document->IsBusy())
        return;
    if (m_pContext != nullptr && TakesPointerInput()) {
        m_pContext->OnMouseLeave();
        Invalidate(FALSE);
    }
    CScrollZoomView::OnMouseLeave();
}

BOOL CMelvane4View::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // This is the call passed on by the other pane: it only scrolls. Without this exit the two
    // panes would call each other without end.
    if (m_bMirroring)
        return CScrollZoomView::OnMouseWheel(flags, delta, point);
    Invalidate(FALSE);
    // The scroll has to come before UpdateCaret, because DevicePoint adds the scroll position to
    // the pointer's.
    const BOOL handled = CScrollZoomView::OnMouseWheel(flags, delta, point);
    // The ghost note stays under the pointer while the page moves.
    if (m_pContext != nullptr && IsEditingPane() && InScoreArea(m_lastMouse))
        m_pContext->UpdateCaret(DevicePoint(m_lastMouse));
    CMelvane4View* other = GetOtherPane();
    if (other != this) {
        m_bMirroring = other->m_bMirroring = true;
        other->OnMouseWheel(flags, delta, point);
        m_bMirroring = other->m_bMirroring = false;
    }
    return handled;
}

// Insert and delete mode open the menu only while the current tool is 0; with another tool the
// right press goes to the controller. Properties mode opens it whatever the tool.
bool CMelvane4View::RightPressOpensMenu()
{
    const CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t mode = palette.GetMode();
    return (mode & modeProperties) != 0 || ((mode & (modeInsert | modeDelete)) != 0 && palette.GetCurrentTool() == 0);
}

void CMelvane4View::OnRButtonDown(UINT flags, CPoint point)
{
    m_lastMouse = point;
    // The menu is opened before the capture is taken, and neither the controller nor the base
    // class sees this press. The position is not tested, so a press over the rulers opens it too.
    if (RightPressOpensMenu()) {
        ShowScoreContextMenu(point);
        return;
    }
    SetCapture();
    if (InScoreArea(point) && m_pContext != nullptr && TakesPointerInput()) {
        m_pContext->OnRButtonDown(DevicePoint(point), flags);
        Invalidate(FALSE);
    }
    CScrollZoomView::OnRButtonDown(flags, point);
}

void CMelvane4View::OnRButtonDblClk(UINT flags, CPoint point) { OnRButtonDown(flags, point); }

void CMelvane4View::OnRButtonUp(UINT flags, CPoint point)
{
    ReleaseCapture();
    if (m_pContext != nullptr && TakesPointerInput())
        m_pContext->OnRButtonUp(DevicePoint(point));
    UpdateAllViews();
    AfterEdit(true);
    CScrollZoomView::OnRButtonUp(flags, point);
}

// Takes a client point, keeps it in m_ptContextMenu and opens the menu there without blocking. An
// earlier menu is closed first, so two are not open together.
void CMelvane4View::ShowScoreContextMenu(CPoint point)
{
    m_ptContextMenu = point;
    if (m_pScoreMenu != nullptr)
        m_pScoreMenu->close();
    auto* menu = new CMenu(HandleWidget());
    // popup returns at once, so the menu lives on the heap and deletes itself on closing. One that
    // failed to load is never shown or closed, hence the delete by hand below.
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
    CRect client;
    CScrView::GetClientRect(&client);
    // In a client area 800 wide, a mouse at 1000 gives 799. The inner max keeps the upper bound
    // from falling below the lower one when the area is empty, which std::clamp does not allow.
    const CPoint point(std::clamp(m_lastMouse.x, client.left, std::max(client.left, client.right - 1)),
                       std::clamp(m_lastMouse.y, client.top, std::max(client.top, client.bottom - 1)));
    ShowScoreContextMenu(point);
}

// With an inset of 24 and a scroll position of 500, a client x of 300 gives 776.
CPoint CMelvane4View::DevicePoint(CPoint point) const
{
    // Zoomed document units: the client point less the rulers, scrolled.
    const CPoint scroll = CScrView::GetScrollPosition();
    return CPoint(point.x - m_nInsetX + scroll.x, point.y - m_nInsetY + scroll.y);
}

TBandPoint CMelvane4View::MakePointRecord(CPoint point) const
{
    const CPoint device = DevicePoint(point);
    TBandPoint record;
    record.deviceX = device.x;
    record.deviceY = device.y;
    // The zoom is a percentage: at 150 a device x of 300 is page x 200, with fractions cut off.
    // Without a controller, page and device coordinates are equal.
    const double zoom = m_pContext ? m_pContext->GetZoom() : 100.0;
    record.pageX = static_cast<std::int32_t>(record.deviceX * 100 / zoom);
    record.pageY = static_cast<std::int32_t>(record.deviceY * 100 / zoom);
    return record;
}

// ---- What the controller's gestures ask of the view ------------------------------------------

void CMelvane4View::StartViewTimer(int id, unsigned periodMs) { SetTimer(static_cast<UINT_PTR>(id), periodMs); }

void CMelvane4View::StopViewTimer(int id) { KillTimer(static_cast<UINT_PTR>(id)); }

CPoint CMelvane4View::GetScrollMaximum() const
{
    // The cast is there only to call GetScrollLimit from a const method. A negative limit is
    // returned as 0.
    auto* self = const_cast<CMelvane4View*>(this);
    return CPoint(std::max(0, self->GetScrollLimit(SB_HORZ)), std::max(0, self->GetScrollLimit(SB_VERT)));
}

void CMelvane4View::ScrollPanesTo(CPoint position)
{
    CMelvane4View* other = GetOtherPane();
    for (CMelvane4View* pane : {this, other}) {
        pane->ScrollToX(SB_THUMBTRACK, position.x);
        pane->ScrollToY(SB_THUMBTRACK, position.y);
        pane->Invalidate(FALSE);
        // With a single pane both entries of the list are this view, so one pass is enough.
        if (other == this)
            break;
    }
}

void CMelvane4View::ZoomToBand(const CRect& deviceRect)
{
    // Written as a negation so that a NaN is turned away along with zero and negative zooms,
    // before the division by m_dZoom.
    if (!(m_dZoom > 0))
        return;
    // The zoom base measures its bands in page units.
    const auto page = [this](int device) { return static_cast<int>(device * 100 / m_dZoom); };
    ZoomToRect(CRect(page(deviceRect.left), page(deviceRect.top), page(deviceRect.right), page(deviceRect.bottom)), 0);
    ShareZoomWithOtherPane();
}

void CMelvane4View::ZoomAround(CPoint pagePoint, double factor)
{
    // Only this pane is zoomed here; the next call brings the other one to the same zoom.
    ZoomBy(pagePoint, factor);
    ShareZoomWithOtherPane();
}

// The box opens from the event loop, after the current gesture has returned. The option is read at
// that moment, not when posting, so a notice already waiting stays away once the box has been
// ticked. Nothing of the view is used after the box closes, so the view may go while it is open.
void CMelvane4View::PostPianoDynamicsNotice()
{
    std::weak_ptr<CMelvane4View> weak = m_weakSelf;
    QTimer::singleShot(0, [weak]() {
        if (weak.expired() || GetProgramOption(kViewPianoNotice, 1) == 0)
            return;
        CCheckedMessageBox box;
        box.Show(QObject::tr("Dynamic Markings for Piano").toUtf8().constData(),
                 QObject::tr("For scores with two parts joined by a Grand Staff (e.g. piano), any inserted dynamic "
                             "marking will be applied to both parts.\nIf you only want one part to respond to the "
                             "dynamic, go to Hidden Mode (push the eye button) and delete either of the duplicated "
                             "marks.\n(The button is found in the tool palette inside the TOOLS tab.) Remember to "
                             "exit Hidden Mode afterwards.")
                     .toUtf8()
                     .constData(),
                 QObject::tr("Don't show this message again.").toUtf8().constData(), MB_OK | MB_ICONINFORMATION, 0);
        if (box.m_nCheck != 0)
            SetProgramOption(kViewPianoNotice, 0);
    });
}

// ---- Keys -------------------------------------------------------------------------------------

void CMelvane4View::PostLineScroll(bool horizontal, UINT code)
{
    // The weak pointer is locked for the length of the scroll, which keeps the view alive until it
    // is done.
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

// Returns false when nothing is playing or a recording runs, and the caller then scrolls instead.
// A null midi leaves player null, so the test below stops before using it.
bool CMelvane4View::StepPlayPosition(int direction)
{
    CMelvane4Doc* document = GetDocument();
    CMidi* midi = document != nullptr ? document->GetMidi() : nullptr;
    IMidiPlayer* player = midi != nullptr ? midi->FindPlayer() : nullptr;
    if (player == nullptr || !midi->IsPlaying() || midi->IsRecording())
        return false;
    player->StepMeasures(direction);
    return true;
}

void CMelvane4View::StartTemporaryNudge()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    const bool graphs = m_pContext != nullptr && m_pContext->IsEditingControllers();
    // A held Shift repeats its key press. The flag set by the first one stops the repeats, which
    // would otherwise push the tool to the recent list again.
    if (IsPrintPreview() || (palette.GetMode() & modeTemporaryNudge) != 0 || graphs)
        return;
    // The tool must be pushed before the selection is cleared, because EndTemporaryNudge takes it
    // back from there.
    palette.PushCurrentToRecent();
    palette.ClearToolSelection(true);
    SetEditorMode(modeNudge | modeTemporaryNudge);
    // Holding Shift shows the score in the Scan View Window.
    SetScanWindowMode(CZoomWnd::kCmdLnfView);
    SyncToolState(false);
    Invalidate(FALSE);
}

void CMelvane4View::EndTemporaryNudge()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // Done before the test, so the Scan View Window goes back to its image even if no nudge had
    // started.
    SetScanWindowMode(CZoomWnd::kCmdImageView);
    if ((palette.GetMode() & modeTemporaryNudge) == 0)
        return;
    palette.RestoreFromRecent();
    // The flag is cleared explicitly; if it stayed set, the next Shift press would return early.
    palette.SetModeFlags(modeTemporaryNudge, 0);
    SyncToolState(false);
    UpdateAllViews();
}

void CMelvane4View::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    // One of the two panes has to be the editing one: if neither were, they would hand the key to
    // each other without end.
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnKeyDown(ch, repeat, flags);
        return;
    }
    // The text editor and the fret being typed take their keys first.
    if (m_pContext != nullptr &&
        m_pContext->OnKeyDown(static_cast<int>(ch), (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
        Invalidate(FALSE);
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
    // A key that gets this far removes the rubber band and the selection, then still does its own
    // work below. Ctrl keeps the selection, so pressing Ctrl and then Up moves the notes just
    // banded: by the time Up arrives, the band is gone and nothing is cleared.
    if (m_pContext != nullptr && m_pContext->GetRubberBand() != nullptr) {
        m_pContext->DropRubberBand();
        if (ch != VK_CONTROL)
            m_pContext->ClearSelection(true);
        Invalidate(FALSE);
    }
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (ch) {
    // OnKeyUp ends this mode when Shift is released.
    case VK_SHIFT: StartTemporaryNudge(); break;
    case VK_CAPITAL: UpdateAllViews(); break;
    case VK_PRIOR: OnPrevPage(); break;
    case VK_NEXT: OnNextPage(); break;
    case VK_END: OnVScroll(SB_BOTTOM, 0, nullptr); break;
    case VK_HOME: OnVScroll(SB_TOP, 0, nullptr); break;
    case VK_LEFT:
    case VK_RIGHT:
        // During playback the arrows move the play position a measure.
        if (!StepPlayPosition(ch == VK_LEFT ? -1 : 1))
            PostLineScroll(true, ch == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        break;
    case VK_UP:
    case VK_DOWN:
        // Plain arrows scroll a line. With Ctrl and no controller the key does nothing, and it
        // does not scroll either.
        if (!control) {
            OnVScroll(ch == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
        } else if (m_pContext != nullptr) {
            // Ctrl moves the selected notes and rests a staff step.
            m_pContext->ShiftSelectionVertically(ch == VK_UP ? 1 : -1);
            Invalidate(FALSE);
            UpdateAllViews();
        }
        break;
    default: CScrollZoomView::OnKeyDown(ch, repeat, flags); break;
    }
}

void CMelvane4View::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnChar(ch, repeat, flags);
        return;
    }
    // A character the controller takes is not passed to the base class.
    if (m_pContext != nullptr && m_pContext->OnChar(static_cast<std::int32_t>(ch))) {
        Invalidate(FALSE);
        return;
    }
    CScrollZoomView::OnChar(ch, repeat, flags);
}

void CMelvane4View::OnKeyUp(UINT ch, UINT repeat, UINT flags)
{
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnKeyUp(ch, repeat, flags);
        return;
    }
    // Runs even if the controller took the Shift press, as while typing a text; EndTemporaryNudge
    // then finds no flag and leaves the tool alone.
    if (ch == VK_SHIFT)
        EndTemporaryNudge();
    CScrollZoomView::OnKeyUp(ch, repeat, flags);
}

} // namespace jx
