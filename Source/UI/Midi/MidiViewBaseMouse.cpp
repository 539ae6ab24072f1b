// What the mouse does in a time-line MIDI view: hover with resize zones and
// boundaries, boundary drags, rubber bands, the zoom tool, shuttle scrubbing
// with auto-scroll, and double clicks.
#include "CMidiViewBase.h"

#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "CStatusBarMac.h"
#include "MidiColumnSteps.h"
#include "Playback/CMidiPlayer.h"
#include "ScoreContext/CPaletteManager.h"
#include "WinApi/WinApiCursors.h"

#include <QCursor>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// Edge bits of a hover zone; all four together move the item.
constexpr int kZoneLeft = 1;
// Each edge has its own bit, so corners are sums: left and top give 3, right and bottom give 12.
constexpr int kZoneTop = 2;
constexpr int kZoneRight = 4;
constexpr int kZoneBottom = 8;
constexpr int kZoneMove = 15;
// In pixels, so the zone that catches a resize stays equally wide at each zoom level.
constexpr int kResizeMargin = 2;
// A zoom-tool band this small or smaller is a click.
constexpr int kSmallBand = 5;
// The left button multiplies by this and the right button by its inverse, so one click of each
// brings the factors back.
constexpr double kZoomToolFactor = 1.5;
constexpr int kPositionPane = 2;

// Both ends of the range count, and the reach before the edge is set apart from the reach after
// it.
bool CatchesEdge(int value, int edge)
{
    return edge - CMidiViewBase::kEdgeBefore <= value && value <= edge + CMidiViewBase::kEdgeAfter;
}

// The hover zone of a content point over an item's pixel box.
int ZoneInBox(const CRect& box, CPoint q)
{
    // The box edges themselves count as inside. Zero means that the point is outside, since a hit
    // ends with at least one bit set.
    if (q.x < box.left || q.x > box.right || q.y < box.top || q.y > box.bottom)
        return 0;
    int zone = 0;
    if (q.x <= box.left + kResizeMargin)
        zone |= kZoneLeft;
    if (q.x >= box.right - kResizeMargin)
        zone |= kZoneRight;
    if (q.y <= box.top + kResizeMargin)
        zone |= kZoneTop;
    if (q.y >= box.bottom - kResizeMargin)
        zone |= kZoneBottom;
    // On a very small item opposite edges are caught together, and neither can be preferred. With
    // a box from 100 to 103 and x at 101, both left (up to 102) and right (from 101) match, so the
    // item is moved instead. The middle of the box, with no edge near, moves it too.
    if (zone == 0 || zone == (kZoneLeft | kZoneRight) || zone == (kZoneTop | kZoneBottom))
        zone = kZoneMove;
    return zone;
}

} // namespace

// Opposite zones share a cursor: top left (3) and bottom right (12) lie on one diagonal, top right
// (6) and bottom left (9) on the other. Combinations not listed get the arrow.
UINT CMidiViewBase::CursorForZone(int zone)
{
    switch (zone) {
    case 1:
    case 4: return IDC_SIZEWE;
    case 2:
    case 8: return IDC_SIZENS;
    case 3:
    case 12: return IDC_SIZENWSE;
    case 6:
    case 9: return IDC_SIZENESW;
    case 15: return IDC_SIZEALL;
    default: return IDC_ARROW;
    }
}

void CMidiViewBase::SetCursorById(UINT id)
{
    SetCursor(LoadCursorA(nullptr, id));
}

void CMidiViewBase::ShowToolTip(const CString& text)
{
    // Qt hides the current tip when the text is empty, so moving off to an item without a text
    // also clears the old one.
    QToolTip::showText(QCursor::pos(), QString::fromLocal8Bit(static_cast<const char*>(text)), HandleWidget());
}

CString CMidiViewBase::GetToolTipText(CMidiRect* /*rect*/) const
{
    // The base view has no tip texts; the empty string makes ShowToolTip show nothing.
    return CString();
}

// A view without a CMidi, or a CMidi without a player, counts as not running, so callers need no
// check of their own before asking.
bool CMidiViewBase::IsPlayerRunning() const
{
    CMidi* midi = GetMidi();
    IMidiPlayer* player = midi ? midi->FindPlayer() : nullptr;
    return player && player->IsRunning();
}

// ---- Hover -----------------------------------------------------------------------------------------

void CMidiViewBase::HitTestItems(CPoint point, CPoint content, UINT& cursor)
{
    // Expects hoverRect to be null on entry, as OnSetCursor leaves it, because the loop ends as
    // soon as it is set. Sets hoverRect, and for an editable item hoverZone and the cursor too.
    const int end = std::min(static_cast<int>(rows.size()), GetRowEnd());
    for (int index = GetFirstRow(); index < end && !hoverRect; ++index) {
        const CMidiRowRects& row = rows[static_cast<std::size_t>(index)];
        if (row.empty())
            continue;
        const CRect rowBox = row.front().ScaledBox(zoomX, zoomY);
        if (content.y < rowBox.top || content.y > rowBox.bottom)
            continue;
        // Measures are in time order: start at the first that reaches the point.
        auto cell = std::partition_point(row.begin(), row.end(), [&](const CMidiMeasureRect& rect) {
            return static_cast<int>(rect.box.right * zoomX) < content.x;
        });
        for (; cell != row.end(); ++cell) {
            const CRect box = cell->ScaledBox(zoomX, zoomY);
            // Later measures start even further right, so none of them can hold the point.
            if (box.left > content.x)
                break;
            if (box.top <= content.y && content.y <= box.bottom) {
                // Without a hit the walk goes on to the next measure, because neighbours share an
                // edge pixel: if one ends at 192 and the next starts at 192, both contain x = 192.
                if (CMidiRect* item = cell->FindItem(content.x, content.y, zoomX, zoomY)) {
                    hoverRect = item;
                    break;
                }
            }
        }
    }
    (void)point;
    if (!hoverRect)
        return;
    CMidiRect::Highlight(hoverRect, true);
    CMidiTrackEvent* event = hoverRect->GetObject();
    CMidiTrack* track = event ? event->GetTrack() : nullptr;
    // Items that can't be edited are still highlighted, but they keep the arrow cursor.
    if (displayMode != 1 || !track || !track->IsEditable())
        return;
    CRect box = hoverRect->ScaledBox(zoomX, zoomY);
    // An item's box is relative to its measure, so the measure's corner has to be added before it
    // is compared with a content point.
    box.OffsetRect(hoverRect->owner->ScaledBox(zoomX, zoomY).TopLeft());
    int zone = ZoneInBox(box, content);
    // Where an item goes on in another piece, the edge between them is no real end of it, so
    // catching that edge moves the item instead of resizing it.
    if (hoverRect->prevPiece && (zone & kZoneLeft))
        zone = kZoneMove;
    // Otherwise a corner gives up its vertical part and becomes a plain side: top left, 3, turns
    // into 1, and bottom right, 12, into 4.
    if (hoverRect->nextPiece && (zone & kZoneRight))
        zone = kZoneMove;
    else if (zone != kZoneMove && (zone & (kZoneLeft | kZoneRight)))
        zone &= ~(kZoneTop | kZoneBottom);
    hoverZone = zone;
    const UINT zoneCursor = CursorForZone(zone);
    cursor = (zone == 1 || zone == 2 || zone == 4 || zone == 8 || zone == 15) ? zoneCursor : IDC_ARROW;
}

void CMidiViewBase::HitTestBoundaries(CPoint point, CPoint content, UINT& cursor)
{
    // Boundary 0 is the lower edge of the ruler, and 1 upwards are the lower edges of the rows,
    // counted from the first row shown. Columns count the same way from the right edge of the
    // label column. Both members must be -1 on entry, since a miss leaves them unchanged.
    if (CatchesEdge(point.y, headerHeight)) {
        rowBoundary = 0;
        cursor = IDC_SIZENS;
    }
    if (point.x < leftWidth && point.y > headerHeight) {
        // The edges are added up as a double, as DrawGrid does it, so the catch zones sit on the
        // lines that are drawn.
        double edge = 0;
        int position = 1;
        for (int row = GetFirstRow(); row < GetRowEnd(); ++row, ++position) {
            edge += GetRowHeight(row) * zoomY;
            if (CatchesEdge(content.y, static_cast<int>(edge))) {
                rowBoundary = position;
                cursor = IDC_SIZENS;
                break;
            }
            // Once an edge lies further below the point than the catch reach, all later ones do as
            // well.
            if (edge > content.y + kEdgeBefore)
                break;
        }
    }
    if (CatchesEdge(point.x, leftWidth)) {
        columnBoundary = 0;
        cursor = IDC_SIZEWE;
    }
    if (point.y < headerHeight && point.x > leftWidth) {
        const CMidiRowRects& row = rows[static_cast<std::size_t>(GetFirstRow())];
        // Finds the first measure whose right edge isn't too far left to be caught. Edges before
        // it are out of reach, so testing this one is enough.
        auto cell = std::partition_point(row.begin(), row.end(), [&](const CMidiMeasureRect& rect) {
            return static_cast<int>(rect.box.right * zoomX) < content.x - kEdgeAfter;
        });
        if (cell != row.end() && CatchesEdge(content.x, static_cast<int>(cell->box.right * zoomX))) {
            // Counted from 1, because 0 stands for the label column; FinishBoundaryDrag takes the
            // 1 off again.
            columnBoundary = static_cast<int>(cell - row.begin()) + 1;
            cursor = IDC_SIZEWE;
        }
    }
}

// Besides choosing the cursor, this does the hover test. The hoverRect, rowBoundary and
// columnBoundary found here decide what the next button press or double click does. The point
// comes from lastMousePoint, which OnMouseMove stores.
BOOL CMidiViewBase::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Returning before the reset below keeps the boundary index fixed for the whole drag, even
    // when the mouse strays from the line.
    if (boundaryDrag)
        return TRUE;
    if (hitTest != HTCLIENT)
        return CMidiScrView::OnSetCursor(window, hitTest, message);
    if (IsZoomToolOn()) {
        hoverRect = nullptr;
        hoverZone = 0;
        if (CCursor* cursor = CPaletteManager::Instance().GetCursor())
            SetCursor(cursor);
        return TRUE;
    }
    const CPoint point = lastMousePoint;
    const CPoint scroll = GetScrollPosition();
    // From client to content pixels: the scroll is added and the label column and the header are
    // taken off. With x 250, a scroll of 50 and a left column of 100, the content x is 200.
    const CPoint content(point.x + scroll.x - leftWidth, point.y + scroll.y - headerHeight);
    // The old highlight must go before the hit test, which may highlight the very same item again.
    CMidiRect::Highlight(hoverRect, false);
    prevHoverRect = hoverRect;
    hoverRect = nullptr;
    rowBoundary = columnBoundary = -1;
    UINT cursor = IDC_ARROW;
    if (HasFirstRow()) {
        if (IsInDataArea(point))
            HitTestItems(point, content, cursor);
        else
            HitTestBoundaries(point, content, cursor);
    }
    // The tip and the repaint wait for a real change, so moving within one item costs neither.
    // Both the item left and the item entered need a repaint, as each changes its highlight.
    if (hoverRect != prevHoverRect) {
        if (hoverRect)
            ShowToolTip(GetToolTipText(hoverRect));
        for (CMidiRect* rect : {prevHoverRect, hoverRect}) {
            if (rect) {
                const CRect device = ModelRectToDevice(rect->GetFullRect());
                InvalidateRect(&device, TRUE);
            }
        }
    }
    SetCursorById(cursor);
    return TRUE;
}

// ---- Buttons ---------------------------------------------------------------------------------------

void CMidiViewBase::OnLButtonDown(UINT flags, CPoint point)
{
    // One press starts at most one kind of action, tried in this order: zoom band, boundary drag,
    // shuttle, selection band. The anchor is stored in each case, since OnLButtonUp builds its
    // band from it.
    anchorPoint = currentPoint = point;
    CMidi* midi = GetMidi();
    if (IsZoomToolOn()) {
        if (IsInDataArea(point)) {
            firstMove = rubberBand = true;
            SetCapture();
        }
    } else if (rowBoundary >= 0 || columnBoundary >= 0) {
        boundaryDrag = firstMove = true;
        SetCapture();
    } else if (shuttleMode && point.x > leftWidth && midi && !CMelvane4Doc::IsJukeboxPlaying()) {
        // The shuttle needs a running player, so playback is started first if need be and then
        // moved to the tick under the mouse.
        if (!IsPlayerRunning()) {
            midi->Stop();
            midi->Play();
        }
        int tick = 0;
        int unit = 0;
        DeviceToModel(point, tick, unit);
        // A point left of the start gives a negative tick, which is raised to 0.
        if (auto* player = dynamic_cast<CMidiPlayer*>(midi->FindPlayer()))
            player->Locate(std::max(tick, 0));
        shuttleDrag = true;
        SetCapture();
    } else if (IsInDataArea(point) && displayMode == 1) {
        firstMove = rubberBand = true;
        SetCapture();
    }
    CMidiScrView::OnLButtonDown(flags, point);
    // The timer keeps auto-scroll going while the mouse rests outside the data area and sends no
    // moves. Boundary drags don't scroll the view, so they get no timer.
    if (IsTracking() && rowBoundary < 0 && columnBoundary < 0)
        SetTimer(kAutoScrollTimer, 0);
}

// Gives the scroll step for a point outside the data area: half the distance to the edge, limited
// to what is left to scroll. With the left column at 100 and x at 60 the step is -20, but at a
// scroll position of 12 it is -12. Vertical steps come up just when x lies between the label
// column and the right edge.
CSize CMidiViewBase::AutoScrollDelta(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    CSize delta(0, 0);
    if (point.x <= leftWidth) {
        if (scroll.x > 0)
            delta.cx = std::max((point.x - leftWidth) / 2, -scroll.x);
    } else if (point.x < client.right) {
        if (point.y <= headerHeight && scroll.y > 0) {
            delta.cy = std::max((point.y - headerHeight) / 2, -scroll.y);
        } else if (point.y >= client.bottom) {
            const int limit = GetScrollLimit(SB_VERT);
            if (scroll.y < limit)
                delta.cy = std::min((point.y - client.bottom) / 2, limit - scroll.y);
        }
    } else {
        // The remaining way to the limit caps the step, so the view can't be sent past its end.
        const int limit = GetScrollLimit(SB_HORZ);
        if (scroll.x < limit)
            delta.cx = std::min((point.x - client.right) / 2, limit - scroll.x);
    }
    return delta;
}

// Also called by OnTimer to repeat the last position. Each call asks for a full repaint, because
// the feedback lines are drawn by OnDraw from the members set here.
void CMidiViewBase::OnMouseMove(UINT flags, CPoint point)
{
    Invalidate(FALSE);
    // Stored before anything is scrolled or painted, as DrawDragFeedback works out its step from
    // this point.
    lastMousePoint = point;
    if (CMidiPart* part = GetPart()) {
        int tick = 0;
        int unit = 0;
        DeviceToModel(point, tick, unit);
        CFrameWnd* frame = GetParentFrame();
        // Left of the first measure the pane shows the time of tick 0, not a negative one.
        if (CStatusBarMac* bar = frame ? frame->GetExistingStatusBar() : nullptr)
            bar->SetPaneText(kPositionPane, part->FormatTime(std::max(tick, 0)), TRUE);
    }
    if (boundaryDrag || rubberBand) {
        const CSize delta = AutoScrollDelta(point);
        if (rubberBand && (delta.cx != 0 || delta.cy != 0)) {
            const CPoint scroll = GetScrollPosition();
            ScrollToPosition(CPoint(scroll.x + delta.cx, scroll.y + delta.cy));
            // The rubber band and the shuttle scroll the view for real, whereas a boundary drag
            // has its point shifted by the step instead.
            RepaintNow();
        } else if (boundaryDrag && (rowBoundary >= 1 || (rowBoundary < 0 && columnBoundary >= 1))) {
            point -= delta;
        }
        // From here on DrawDragFeedback may draw a line at currentPoint as well. The last value
        // stored there is also the far corner of the band in OnLButtonUp.
        firstMove = false;
        currentPoint = point;
    } else if (shuttleDrag) {
        const CSize delta = AutoScrollDelta(point);
        if (delta.cx != 0 || delta.cy != 0) {
            const CPoint scroll = GetScrollPosition();
            ScrollToPosition(CPoint(scroll.x + delta.cx, scroll.y + delta.cy));
            RepaintNow();
        }
        // The view has just scrolled by delta, so the same amount comes off the point before it is
        // turned into a tick.
        point -= delta;
        if (IsPlayerRunning()) {
            int tick = 0;
            int unit = 0;
            DeviceToModel(point, tick, unit);
            if (auto* player = dynamic_cast<CMidiPlayer*>(GetMidi()->FindPlayer()))
                player->Locate(std::max(tick, 0));
        }
    }
    CMidiScrView::OnMouseMove(flags, point);
}

void CMidiViewBase::OnTimer(UINT_PTR id)
{
    if (id != kAutoScrollTimer) {
        CMidiScrView::OnTimer(id);
        return;
    }
    // A timer message carries no position, so the cursor is asked and converted to client
    // coordinates. A mouse that needs no scrolling ends here without a repaint.
    CPoint point = QCursor::pos();
    ScreenToClient(&point);
    const CSize delta = AutoScrollDelta(point);
    if (delta.cx != 0 || delta.cy != 0)
        OnMouseMove(0, point);
}

// Puts the old factors back into the members and passes the new ones as arguments, so that SetZoom
// starts from the zoom that is still in effect. The dragging code has already written the new
// value into zoomX.
void CMidiViewBase::ApplyDraggedZoom(double savedX, double savedY)
{
    const double newX = zoomX;
    const double newY = zoomY;
    zoomX = savedX;
    zoomY = savedY;
    SetZoom(newX, newY);
}

void CMidiViewBase::FinishBoundaryDrag(CPoint point)
{
    const double savedX = zoomX;
    const double savedY = zoomY;
    // The distance in device pixels from the point where the button went down.
    const CSize moved(point.x - anchorPoint.x, point.y - anchorPoint.y);
    if (rowBoundary == 0) {
        // Moving the header edge or the edge of the label column changes no zoom, so both cases
        // return before ApplyDraggedZoom.
        SetHeaderHeight(headerHeight + moved.cy);
        UpdateScrollSizes();
        Invalidate();
        return;
    }
    if (rowBoundary >= 1) {
        const int row = GetFirstRow() + rowBoundary - 1;
        // Row heights are stored without zoom, so the pixels are divided by it: 30 pixels at zoom
        // 1.5 add 20.
        SetRowHeight(row, GetRowHeight(row) + static_cast<int>(moved.cy / zoomY));
    } else if (columnBoundary == 0) {
        SetLeftWidth(leftWidth + moved.cx);
        Invalidate();
        return;
    } else if (columnBoundary >= 1) {
        const CMidiRowRects& row = rows[static_cast<std::size_t>(GetFirstRow())];
        if (columnBoundary > static_cast<int>(row.size()))
            return;
        // Dragging the end of a measure scales the whole time axis until that end meets the mouse.
        // An end at 1920 with zoom 0.1 lies at pixel 192; 48 pixels further gives 240 / 1920 =
        // 0.125. An end at 0 can't be scaled and would divide by zero.
        const int end = row[static_cast<std::size_t>(columnBoundary - 1)].box.right;
        if (end > 0)
            zoomX = (static_cast<int>(end * zoomX) + moved.cx) / static_cast<double>(end);
    }
    ApplyDraggedZoom(savedX, savedY);
}

// A click on the row labels changes the vertical zoom alone, and a click on the ruler the
// horizontal one alone. The coordinate that has no meaning there is replaced by the centre of the
// data area. In the corner both factors stay as they are.
void CMidiViewBase::ZoomToolClick(CPoint point, double factor)
{
    const CRect data = DataArea();
    const CPoint centre(leftWidth + data.Width() / 2, headerHeight + data.Height() / 2);
    double newX = zoomX * factor;
    double newY = zoomY * factor;
    if (point.x < leftWidth) {
        newX = zoomX;
        point.x = centre.x;
    }
    if (point.y < headerHeight) {
        newY = zoomY;
        point.y = centre.y;
    }
    ZoomAt(newX, newY, point);
}

void CMidiViewBase::OnLButtonUp(UINT flags, CPoint point)
{
    // Stopped first, so that no further auto-scroll step follows the end of the drag.
    KillTimer(kAutoScrollTimer);
    CRect band(anchorPoint, currentPoint);
    band.NormalizeRect();
    const bool zoomTool = IsZoomToolOn();
    // Exceeding the limit in one direction is enough: 6 by 2 pixels is a band, 5 by 5 is a click
    // and goes on to ZoomToolClick.
    const bool bigBand = band.Width() > kSmallBand || band.Height() > kSmallBand;
    if ((boundaryDrag && HasFirstRow()) || (rubberBand && (!zoomTool || bigBand))) {
        if (rubberBand && zoomTool) {
            const CRect model = DeviceRectToModel(band);
            const CRect data = DataArea();
            // The band is fitted to the data area, each axis by itself: 800 pixels over 3200 ticks
            // give a zoom of 0.25. An empty side would divide by zero, so such a band changes
            // nothing.
            if (model.Width() > 0 && model.Height() > 0)
                ZoomAt(data.Width() / static_cast<double>(model.Width()),
                       data.Height() / static_cast<double>(model.Height()), band.CenterPoint());
        } else if (rubberBand) {
            if (displayMode == 1) {
                SelectInRect(band);
                SendViewsHint(hintSelectionChanged, nullptr, false);
            }
        } else {
            FinishBoundaryDrag(point);
        }
    } else if (zoomTool && !boundaryDrag) {
        ZoomToolClick(point, kZoomToolFactor);
    } else if (shuttleDrag) {
        if (IsPlayerRunning()) {
            CMidi* midi = GetMidi();
            // Read before Stop, so that the player can be put back to the tick the scrub had
            // reached.
            const int reached = playTick;
            midi->Stop();
            if (auto* player = dynamic_cast<CMidiPlayer*>(midi->FindPlayer()); player && reached >= 0)
                player->Locate(reached);
        }
        shuttleDrag = false;
    } else if (!boundaryDrag) {
        // A plain click moves the current position.
        int tick = 0;
        int unit = 0;
        DeviceToModel(point, tick, unit);
        SetCurrentPosition(std::max(tick, 0));
        if (CMidi* midi = GetMidi())
            midi->DeselectAll(true);
        SendViewsHint(hintSelectionChanged, nullptr, false);
    }
    // All drag states end here, whichever branch ran, and not earlier, since the branches above
    // depend on them.
    rubberBand = false;
    boundaryDrag = false;
    shuttleDrag = false;
    ReleaseCapture();
    CMidiScrView::OnLButtonUp(flags, point);
}

void CMidiViewBase::OnRButtonDown(UINT flags, CPoint point)
{
    CMidiScrView::OnRButtonDown(flags, point);
}

void CMidiViewBase::OnRButtonUp(UINT flags, CPoint point)
{
    // With the zoom tool a right click zooms out by 1 / 1.5, about 0.67, and the base class isn't
    // told of it.
    if (!IsZoomToolOn()) {
        CMidiScrView::OnRButtonUp(flags, point);
        return;
    }
    ZoomToolClick(point, 1 / kZoomToolFactor);
}

// ---- Double clicks and selection -------------------------------------------------------------------

CMidiSystem* CMidiViewBase::ColumnAtX(int x) const
{
    if (!HasFirstRow())
        return nullptr;
    // From a client x to content pixels, to match the scaled measure boxes.
    const int contentX = x + GetScrollPosition().x - leftWidth;
    for (const CMidiMeasureRect& cell : rows[static_cast<std::size_t>(GetFirstRow())]) {
        const CRect box = cell.ScaledBox(zoomX, zoomY);
        // Both edges count, so on a pixel shared by two measures the earlier one wins. Past the
        // last measure the result is null, although the ruler shows numbers there.
        if (box.left <= contentX && contentX <= box.right)
            return cell.object ? cell.object->GetSystem() : nullptr;
        if (box.left > contentX)
            break;
    }
    return nullptr;
}

void CMidiViewBase::EditColumnAt(int x)
{
    CMidiSystem* column = ColumnAtX(x);
    if (column)
        EditMeasureProperties(*column, GetRowObject(column, -1), this);
}

void CMidiViewBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The place decides what is opened: the corner the global settings, an editable item its
    // event, the ruler the measure's properties. The item is the one last found by OnSetCursor.
    if (IsZoomToolOn() || IsTracking())
        return;
    if (point.x < leftWidth && point.y < headerHeight) {
        OnGlobalSettings();
        return;
    }
    CMidiTrackEvent* event = hoverRect ? hoverRect->GetObject() : nullptr;
    CMidiTrack* track = event ? event->GetTrack() : nullptr;
    if (displayMode == 1 && point.x > leftWidth && track && track->IsEditable()) {
        const bool programChange = dynamic_cast<CMidiPChRect*>(hoverRect) != nullptr;
        // Program changes answer to a double click in the ruler's height, all other items to one
        // below it.
        if ((programChange && point.y < headerHeight) || (!programChange && point.y > headerHeight)) {
            EditEvent(event, this, nullptr, true);
            return;
        }
    }
    if (point.y < headerHeight && point.x > leftWidth)
        EditColumnAt(point.x);
    CMidiScrView::OnLButtonDblClk(flags, point);
}

void CMidiViewBase::SelectInRect(const CRect& band)
{
    // Takes the band in client pixels and moves it into content pixels. Events it meets are
    // selected, none are deselected here, and the play cursor is then set to the earliest of them.
    const CPoint scroll = GetScrollPosition();
    CRect content = band;
    content.OffsetRect(scroll.x - leftWidth, scroll.y - headerHeight);
    // A value of -1 means that nothing has been hit yet.
    std::int64_t earliest = -1;
    const int end = std::min(GetRowEnd(), static_cast<int>(rows.size()));
    for (int index = std::max(GetFirstRow(), 0); index < end; ++index) {
        const CMidiRowRects& row = rows[static_cast<std::size_t>(index)];
        if (row.empty())
            continue;
        const CRect rowBox = row.front().ScaledBox(zoomX, zoomY);
        if (rowBox.top > content.bottom)
            break;
        if (rowBox.bottom < content.top)
            continue;
        // The row is searched from its first measure, not from the first visible one, because
        // auto-scroll can carry the anchor of the band out of the window.
        for (const CMidiMeasureRect& cell : row) {
            for (const auto& item : cell.GetItems()) {
                const CRect full = item->GetFullRect();
                // The full rectangle already counts from the start of the view, so unlike in
                // HitTestItems no measure offset is added, just the zoom.
                const CRect pixels(static_cast<int>(full.left * zoomX), static_cast<int>(full.top * zoomY),
                                   static_cast<int>(full.right * zoomX), static_cast<int>(full.bottom * zoomY));
                CRect meet;
                // IntersectRect is true just for an overlap with an area, so items that merely
                // touch the band don't count.
                if (!meet.IntersectRect(&pixels, &content) || !item->GetObject())
                    continue;
                CMidiTrackEvent* event = item->GetObject();
                event->Select();
                const std::int64_t time = event->GetTime(displayMode);
                if (earliest < 0 || time < earliest)
                    earliest = time;
            }
        }
    }
    // Nothing was hit, which is also the case after a click without a drag, as its band has no
    // area. The position then comes from the band's top left corner, not below tick 0.
    if (earliest < 0) {
        int tick = 0;
        int unit = 0;
        DeviceToModel(band.TopLeft(), tick, unit);
        earliest = std::max(tick, 0);
    }
    if (CMidi* midi = GetMidi()) {
        // The position is snapped before it is stored, so the cursor may end up beside the
        // earliest event instead of exactly on it.
        midi->SetPlayCursor(Snap(static_cast<int>(earliest), 0));
        SendViewsHint(hintPositionChanged, nullptr, true);
    }
}

} // namespace jx
