/*
 * Common base of the scrolling MIDI views: it maps ticks and row units to pixels, keeps one
 * rectangle for each row and measure, and handles zoom, the play cursor and update hints.
 * RebuildRects derives the rectangles from the part, and hit testing and highlighting work on
 * them, so they must be rebuilt when the part or its measures change. Hover pointers refer into
 * those rectangles and are dropped before them. Zoom and scroll changes are passed to the
 * surrounding CMidiFrame, if there is one, to keep its panes together, and other views are reached
 * through hints.
 */
#include "CMidiViewBase.h"

#include "CMidiFrame.h"

#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "CStatusBarMac.h"
#include "CSynchronizeHint.h"
#include "MidiFrameClose.h"
#include "MidiHints.h"
#include "Options/ProgramOptions.h"
#include "Playback/PlayHints.h"
#include "ScoreContext/CPaletteManager.h"
#include "ScoreContext/CScoreLayout.h"

#include <QAbstractScrollArea>

#include <algorithm>
#include <utility>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiViewBase, CMidiScrView)

bool CMidiViewBase::shuttleMode = false;

namespace {

// Status bar panes: 1 to 3 show texts, 4 to 8 are hidden, 9 is narrow.
constexpr int kStatusPanes = 10;
constexpr int kStatusTextPaneWidth = 100;
constexpr int kStatusLastPaneWidth = 30;

} // namespace

CMidiViewBase::CMidiViewBase()
    : playCursorPen(PS_SOLID, 1, 0x80A000),
      beatPen(PS_SOLID, 1, 0xE08080),
      measurePen(PS_SOLID, 1, 0x0000A0),
      framePen(PS_SOLID, 2, 0x000000),
      positionPen(PS_SOLID, 1, 0x0000FF)
{
    // The insets reserve the left column and the header strip, and must follow leftWidth and
    // headerHeight whenever those change.
    m_nInsetX = leftWidth;
    m_nInsetY = headerHeight;
    for (auto [font, record] : {std::pair{&rowFont, &rowFontRecord}, std::pair{&rulerFont, &rulerFontRecord}}) {
        font->CreateStockObject(DEFAULT_GUI_FONT);
        font->GetLogFont(record);
    }
}

CMidiViewBase::~CMidiViewBase()
{
    // These point into rows, so they are cleared before it.
    hoverRect = nullptr;
    prevHoverRect = nullptr;
    rows.clear();
}

// ---- Coordinates -----------------------------------------------------------------------------------

CPoint CMidiViewBase::ModelToDevice(double tick, double unit) const
{
    // With zoomX 0.25, leftWidth 60 and a scroll of 20, tick 480 lands at 120 + 60 - 20 = 160. The
    // scaled value is truncated before the offsets are added.
    const CPoint scroll = GetScrollPosition();
    return CPoint(static_cast<int>(tick * zoomX) + leftWidth - scroll.x,
                  static_cast<int>(unit * zoomY) + headerHeight - scroll.y);
}

CRect CMidiViewBase::ModelRectToDevice(const CRect& rect) const
{
    const CPoint topLeft = ModelToDevice(rect.left, rect.top);
    const CPoint bottomRight = ModelToDevice(rect.right, rect.bottom);
    return CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CMidiViewBase::DeviceToModel(CPoint point, int& tick, int& unit) const
{
    // The inverse of ModelToDevice: with the same numbers, x 160 gives (160 + 20 - 60) / 0.25 =
    // 480. Truncation can lose a fraction of a pixel, so a round trip need not be exact. Points
    // over the left column or header can give negative results.
    const CPoint scroll = GetScrollPosition();
    tick = static_cast<int>((point.x + scroll.x - leftWidth) / zoomX);
    unit = static_cast<int>((point.y + scroll.y - headerHeight) / zoomY);
}

CRect CMidiViewBase::DeviceRectToModel(const CRect& rect) const
{
    CRect model;
    DeviceToModel(rect.TopLeft(), model.left, model.top);
    DeviceToModel(CPoint(rect.right, rect.bottom), model.right, model.bottom);
    return model;
}

int CMidiViewBase::RowAtPoint(CPoint point) const
{
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    // The row range may have grown since the rectangles were last built, so it is limited to the
    // lists that exist.
    const int end = std::min(GetRowEnd(), static_cast<int>(rows.size()));
    for (int row = std::max(GetFirstRow(), 0); row < end; ++row) {
        const auto& list = rows[static_cast<std::size_t>(row)];
        // All boxes of a row have the same top and bottom, so the first one is enough. Both edges
        // count as inside, so a unit on a shared edge goes to the upper row: with boxes 0 to 10
        // and 10 to 20, unit 10 is the first row.
        if (!list.empty() && list.front().box.top <= unit && unit <= list.front().box.bottom)
            return row;
    }
    return -1;
}

CRect CMidiViewBase::DataArea() const
{
    CRect client;
    GetClientRect(&client);
    client.left = leftWidth;
    client.top = headerHeight;
    return client;
}

bool CMidiViewBase::HasFirstRow() const
{
    const int first = GetFirstRow();
    return first >= 0 && first < static_cast<int>(rows.size());
}

bool CMidiViewBase::IsZoomToolOn() const
{
    // The mode is a set of bits, so the zoom tool is tested with a mask rather than by equality.
    return (CPaletteManager::Instance().GetMode() & modeZoom) != 0;
}

// ---- Rectangles and sizes --------------------------------------------------------------------------

void CMidiViewBase::RebuildRects()
{
    // The hover pointers go first, since clearing the rows destroys what they point to. Without a
    // part the method stops after clearing, which SetPart relies on.
    hoverRect = nullptr;
    prevHoverRect = nullptr;
    for (CMidiRowRects& row : rows)
        row.clear();
    CMidiPart* part = GetPart();
    if (!part)
        return;
    const int first = GetFirstRow();
    const int end = GetRowEnd();
    // The index into rows is the row number itself, so rows before the first shown one keep empty
    // lists, which RowAtPoint skips.
    rows.resize(static_cast<std::size_t>(std::max(end, 0)));
    std::int64_t start = 0;
    for (CMidiSystem* column = part->GetFirstSystem(); column; column = column->GetNext()) {
        for (int measure = 0; measure < column->GetMeasureCount(); ++measure) {
            // Measures of a column follow one another in time: two of length 1920 in the first
            // column cover 0 to 1920 and 1920 to 3840, and the next column starts at 3840.
            const std::int64_t stop = start + column->GetMeasureLength();
            int y = 0;
            // Heights are stacked from 0 at the first shown row, in unzoomed units; zoomY is
            // applied only when mapping to pixels.
            for (int row = std::max(first, 0); row < end; ++row) {
                const int height = GetRowHeight(row);
                CMidiMeasure* object = GetRowObject(column, row);
                // A row without a measure object here still gets its box, only unfilled, so each
                // row has one rectangle for every measure.
                CMidiMeasureRect& rect = rows[static_cast<std::size_t>(row)].emplace_back(
                    object, this, CRect(static_cast<int>(start), y, static_cast<int>(stop), y + height));
                y += height;
                if (object)
                    FillMeasureRect(rect, object, row);
            }
            start = stop;
        }
    }
}

void CMidiViewBase::UpdateScrollSizes()
{
    CMidiPart* part = GetPart();
    // With neither part nor model, the previous length stays in use.
    if (part) {
        length = static_cast<int>(part->GetEndTime());
    } else if (CMidi* midi = GetMidi()) {
        length = static_cast<int>(midi->GetEndTime());
    }
    int totalRows = 0;
    for (int row = std::max(GetFirstRow(), 0); row < GetRowEnd(); ++row)
        totalRows += GetRowHeight(row);
    // SetLeftWidth leaves its inset to this assignment.
    m_nInsetX = leftWidth;
    m_nInsetY = headerHeight;
    // The second size is one tick wide and half the first row high, in pixels. Rounding up keeps
    // it from becoming 0 at small zooms: a zoomX of 0.25 gives 1.
    SetScrollSizes(CSize(static_cast<int>(length * zoomX), static_cast<int>(totalRows * zoomY)),
                   CSize(static_cast<int>(std::ceil(zoomX)),
                         static_cast<int>(std::ceil(GetRowHeight(GetFirstRow()) * zoomY * 0.5))));
}

void CMidiViewBase::UpdateTitle()
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->SetMidiViewTitleSuffix(*this, GetPart() ? GetPart()->GetDisplayName(false) : CString());
}

// ---- Zoom ------------------------------------------------------------------------------------------

void CMidiViewBase::SetZoomX(double zoom)
{
    // Brings the zoom within its limits before comparing, so a request beyond the limit already
    // reached does not set the change flag.
    const double clamped = std::max(std::min(maxZoomX, zoom), minZoomX);
    if (clamped != zoomX)
        zoomXChanged = true;
    zoomX = clamped;
    UpdateScrollSizes();
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncScroll(this);
}

// Unlike SetZoomX, this updates neither the scroll sizes nor the frame, so the caller follows it
// with UpdateScrollSizes, as SetZoom and ZoomAt do. The answer is the zoom before the change.
double CMidiViewBase::SetZoomY(double zoom)
{
    const double previous = zoomY;
    const double clamped = std::max(std::min(maxZoomY, zoom), minZoomY);
    if (clamped != zoomY)
        rowFontChanged = true;
    zoomY = clamped;
    return previous;
}

void CMidiViewBase::SetZoom(double newZoomX, double newZoomY)
{
    SetZoomX(newZoomX);
    SetZoomY(newZoomY);
    UpdateScrollSizes();
    Invalidate();
}

void CMidiViewBase::ZoomAt(double newZoomX, double newZoomY, CPoint point)
{
    const CRect data = DataArea();
    const CPoint centre(data.Width() / 2, data.Height() / 2);
    const CPoint scroll = GetScrollPosition();
    // The model position under the point is taken before the zoom changes, as it depends on the
    // old factors.
    const double modelX = (point.x - leftWidth + scroll.x) / zoomX;
    const double modelY = (point.y - headerHeight + scroll.y) / zoomY;
    SetZoomX(newZoomX);
    SetZoomY(newZoomY);
    // The new scroll range must be in place before scrolling, or the target could lie outside the
    // old one.
    UpdateScrollSizes();
    // Brings the point to the middle of the data area. With leftWidth 60, no scroll, zoomX 0.5 and
    // x 260, the model position is 400; at zoomX 1 and a data width of 600 the view scrolls to 400
    // - 300 = 100. The member zoomX is used, not the argument, because the request may have been
    // limited. Near the start the scroll stops at 0 and the point stays left of the middle.
    ScrollToX(SB_THUMBTRACK, std::max(0, static_cast<int>(modelX * zoomX) - centre.x));
    ScrollToY(SB_THUMBTRACK, std::max(0, static_cast<int>(modelY * zoomY) - centre.y));
    Invalidate();
}

void CMidiViewBase::ZoomInStep()
{
    CRect client;
    GetClientRect(&client);
    ZoomAt(2 * zoomX, 2 * zoomY, client.CenterPoint());
}

void CMidiViewBase::ZoomOutStep()
{
    CRect client;
    GetClientRect(&client);
    ZoomAt(0.5 * zoomX, 0.5 * zoomY, client.CenterPoint());
}

void CMidiViewBase::ZoomIn(UINT /*flags*/, CPoint /*point*/)
{
    // The click position is ignored: the step zooms about the middle of the client area.
    ZoomInStep();
}

void CMidiViewBase::ZoomOut(UINT /*flags*/, CPoint /*point*/)
{
    ZoomOutStep();
}

int CMidiViewBase::SetRowHeight(int row, int height)
{
    const int first = GetFirstRow();
    const double old = GetRowHeight(row);
    // Counts the rows from the first shown one down to this one. The height change is shared among
    // them, as one zoom serves all rows: with old height 20, new height 32 and three rows, each
    // grows by 4, so zoomY is multiplied by 24 / 20 = 1.2.
    const int visible = row - first + 1;
    if (old > 0 && visible > 0)
        SetZoomY(((height - old) / visible + old) * zoomY / old);
    return first;
}

void CMidiViewBase::SetHeaderHeight(int height)
{
    // A minimum of 5 pixels keeps the strip from vanishing. The scroll sizes are not recomputed
    // here, unlike in SetLeftWidth.
    headerHeight = std::max(height, 5);
    rulerFontChanged = true;
    m_nInsetY = headerHeight;
}

void CMidiViewBase::SetLeftWidth(int width)
{
    leftWidthChanged = true;
    leftWidth = std::max(width, 5);
    UpdateScrollSizes();
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncScroll(this);
}

// ---- Play cursor -----------------------------------------------------------------------------------

void CMidiViewBase::InvalidateCursorColumn(int tick)
{
    // A negative tick means that no cursor is shown, so there is nothing to repaint.
    if (tick < 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int x = ModelToDevice(tick, 0).x;
    // Covers the cursor's pixel and one on either side; the right edge is exclusive.
    const CRect column(x - 1, client.top, x + 2, client.bottom);
    InvalidateRect(&column, FALSE);
}

void CMidiViewBase::SetPlayPosition(int tick, bool forward, int style)
{
    // Style 0 moves the cursor without scrolling. Other styles scroll only when the tick has left
    // the data area.
    if (tick >= 0 && style != 0) {
        CRect client;
        GetClientRect(&client);
        const int x = ModelToDevice(tick, 0).x;
        if (x >= client.right || x < leftWidth)
            ScrollToTick(tick, forward, style, client.Width() / 10);
    }
    // Any scrolling is done by now, so both columns are computed with the new scroll position: the
    // old one to erase the cursor, the new one to draw it.
    const int old = playTick;
    playTick = tick;
    InvalidateCursorColumn(old);
    InvalidateCursorColumn(playTick);
}

void CMidiViewBase::RemovePlayCursor()
{
    const int old = playTick;
    playTick = -1;
    InvalidateCursorColumn(old);
}

void CMidiViewBase::ScrollHorizontallyTo(int x)
{
    ScrollToX(SB_THUMBTRACK, std::max(0, x));
    RepaintNow();
}

void CMidiViewBase::RepaintNow()
{
    Invalidate(FALSE);
    // A scroll area draws its content on the viewport, so that is the widget to repaint. In Qt
    // repaint() paints at once, where update() would wait for the event loop.
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(HandleWidget()))
        area->viewport()->repaint();
    else if (QWidget* widget = HandleWidget())
        widget->repaint();
}

void CMidiViewBase::ScrollToTick(int tick, bool forward, int style, int margin)
{
    if (style == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const double x = tick * zoomX;
    double position = 0;
    // Style 1 turns pages: going forward the tick lands on the left edge of the data area, going
    // backward on the right one. Other styles keep it the margin inside the edge it is heading
    // for. With client width 660, leftWidth 60, x 1000 and margin 66, style 1 scrolls to 1000 or
    // 400, the others to 466 or 934.
    if (style == 1)
        position = forward ? static_cast<int>(x) : static_cast<int>(x - client.Width() + leftWidth);
    else
        position = forward ? x - client.Width() + leftWidth + margin : x - margin;
    ScrollHorizontallyTo(static_cast<int>(position));
}

// ---- Hints -----------------------------------------------------------------------------------------

void CMidiViewBase::SendViewsHint(int code, CObject* hint, bool skipSelf)
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument())) {
        // The document can leave this view out; on the model's route below, skipSelf has no
        // effect.
        document->UpdateMidiViews(skipSelf ? this : nullptr, code, hint);
    } else if (CMidi* midi = GetMidi()) {
        midi->SendHint(code, hint);
    }
}

void CMidiViewBase::RelayoutScore()
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        if (CScoreLayout* layout = document->GetLayout())
            layout->RelayoutAll();
}

void CMidiViewBase::SetCurrentPosition(int tick)
{
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // Reference 0 adds no target of its own, since 0 is already a grid point.
    midi->SetPlayCursor(Snap(tick, 0));
    SendViewsHint(hintPositionChanged, nullptr, true);
}

void CMidiViewBase::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* hintObject)
{
    CMidiPart* part = GetPart();
    // Without a part, all hints are ignored.
    if (!part)
        return;
    switch (hint) {
    case hintRebuild: {
        UpdateScrollSizes();
        // The hovered event is remembered by its object, because its rectangle is destroyed by the
        // rebuild; the new rectangle is then looked up from it.
        CMidiTrackEvent* hovered = hoverRect ? hoverRect->GetObject() : nullptr;
        RebuildRects();
        hoverRect = CMidiMeasureRect::FindRect(hovered, this);
        CMidiRect::Highlight(hoverRect, true);
        Invalidate();
        break;
    }
    case hintPlayHighlight: {
        auto* highlight = dynamic_cast<CPlayHighlight*>(hintObject);
        CMidiTrackEvent* event = highlight ? highlight->GetEvent() : nullptr;
        if (!event || !event->GetTrack() || event->GetTrack()->GetPart() != part)
            return;
        // Mode 1 shows the notated events, so a played event is traced back to the one it came
        // from before its rectangle is sought.
        if (displayMode == 1)
            event = event->GetSourceEvent();
        if (CMidiRect* rect = CMidiMeasureRect::FindRect(event, this)) {
            CMidiRect::Highlight(rect, highlight->IsOn());
            const CRect device = ModelRectToDevice(rect->GetFullRect());
            InvalidateRect(&device, TRUE);
        }
        break;
    }
    case hintPlayTime: {
        auto* time = dynamic_cast<CPlayTimeHint*>(hintObject);
        const int tick = time ? time->GetPartTime(part) : -1;
        // A non-negative tick implies that the hint exists, as a missing one gives -1. Scrubbing
        // uses the margin style, normal playback turns pages.
        if (tick >= 0)
            SetPlayPosition(tick, time->IsForward(), time->IsScrubMode() ? 2 : 1);
        break;
    }
    case midiHintTrackRemoving:
    case midiHintTrackRemoved:
        // The rectangles may point into the leaving track's measures, which
        // can be freed with it: they are built again before and after it
        // leaves the part, while its measures still exist.
        OnUpdate(nullptr, hintRebuild, nullptr);
        break;
    case hintSelectionChanged:
    case hintPositionChanged: Invalidate(); break;
    case midiHintPartRemoving: {
        auto* removed = dynamic_cast<CMidiPartRemoveHint*>(hintObject);
        if (!removed || removed->GetObject() != part)
            return;
        CMidi* midi = part->GetMidi();
        const int index = midi ? midi->GetPartIndex(part) : -1;
        CMidiPart* next = nullptr;
        // Prefers the following part, then the one before: of three parts, removing index 0 shows
        // index 1, and removing index 2 shows index 1.
        if (midi && index + 1 < midi->GetPartCount())
            next = midi->GetPart(index + 1);
        else if (midi && index > 0)
            next = midi->GetPart(index - 1);
        SetPart(next);
        if (!next) {
            CloseParentFrameLater(*this);
            return;
        }
        // SetPart rebuilds the rectangles only for a null part, so after switching to another part
        // they are rebuilt here.
        OnUpdate(nullptr, hintRebuild, nullptr);
        break;
    }
    case midiHintPartRemoved:
    case midiHintPartInserted: UpdateTitle(); break;
    case hintSynchronize: {
        auto* sync = dynamic_cast<CSynchronizeHint*>(hintObject);
        // Only views of the same part follow. The hint carries a tick, so views with different
        // zooms still start at the same time.
        if (sync && sync->m_nPosition >= 0 && sync->m_nIdentifier == part->GetPartIndex())
            ScrollHorizontallyTo(static_cast<int>(sync->m_nPosition * zoomX));
        break;
    }
    case hintPlaybackStopped: {
        CMidi* midi = GetMidi();
        // The cursor stays if the model reports that it is still playing.
        if (!midi || !midi->IsPlaying())
            RemovePlayCursor();
        break;
    }
    default: break;
    }
}

void CMidiViewBase::UpdateSyncedViews(int tick)
{
    CMidiPart* part = GetPart();
    if (!part || tick < 0 || GetProgramOption(kOptionSynchronizeMidiViews, 0) == 0)
        return;
    // The hint lives on the stack, so receivers may use it only during this call.
    CSynchronizeHint hint(part->GetPartIndex(), tick);
    SendViewsHint(hintSynchronize, &hint, true);
}

void CMidiViewBase::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    CMidiScrView::OnHScroll(code, position, bar);
    // Read after the base class has scrolled, so the other views get the new position: 300 pixels
    // at zoomX 0.25 is tick 1200.
    UpdateSyncedViews(static_cast<int>(GetScrollPosition().x / zoomX));
    Invalidate();
}

// ---- Life cycle ------------------------------------------------------------------------------------

void CMidiViewBase::OnInitialUpdate()
{
    if (CMidi* midi = GetMidi()) {
        SetSnap(static_cast<UINT>(midi->GetSnapCommand()));
        if (!GetPart() && midi->GetPartCount() > 0)
            SetPart(midi->GetPart(0));
        if (!midi->GetScore())
            SetMode(1);
    }
    // The part is chosen before this call, because in MFC it triggers the first OnUpdate, which
    // does nothing without one.
    CMidiScrView::OnInitialUpdate();
}

int CMidiViewBase::OnCreate(LPCREATESTRUCT cs)
{
    if (CMidiScrView::OnCreate(cs) == -1)
        return -1;
    // Hover hit tests and boundary cursors follow the mouse without a button.
    if (QWidget* widget = HandleWidget()) {
        widget->setMouseTracking(true);
        // The viewport is a widget of its own that receives the mouse events, and Qt does not pass
        // the tracking setting on to children.
        if (auto* area = dynamic_cast<QAbstractScrollArea*>(widget))
            area->viewport()->setMouseTracking(true);
    }
    CFrameWnd* frame = GetParentFrame();
    // The status bar belongs to the frame, so a view created in a frame that already has one
    // leaves its panes alone.
    if (frame && !frame->GetExistingStatusBar()) {
        if (CStatusBarMac* bar = frame->GetStatusBar(kStatusPanes)) {
            for (int pane = 1; pane < kStatusPanes; ++pane)
                bar->SetPaneWidth(pane, pane <= 3 ? kStatusTextPaneWidth
                                                  : pane == kStatusPanes - 1 ? kStatusLastPaneWidth : 0);
        }
    }
    return 0;
}

void CMidiViewBase::SetMode(int mode)
{
    // Stored first, so that the frame finds the new mode when it is handed this view.
    CMidiScrView::SetMode(mode);
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncMode(this);
}

void CMidiViewBase::SetPart(CMidiPart* part)
{
    // The part is set before the title and the frame are updated, as both go by the view's current
    // part.
    CMidiPerPartView::SetPart(part);
    // Without a part no rectangle may keep pointing into the one before,
    // which may be on its way out of the model.
    if (!part)
        RebuildRects();
    UpdateTitle();
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncPart(this);
}

BOOL CMidiViewBase::OnScroll(UINT code, UINT position, BOOL doScroll)
{
    const BOOL scrolled = CMidiScrView::OnScroll(code, position, doScroll);
    // A horizontal move: the other pane of the frame follows.
    if (doScroll && (code & 0xFF) != 0xFF)
        if (CMidiFrame* frame = GetMidiFrame())
            frame->SyncScroll(this);
    return scrolled;
}

// Null when the parent frame is of another kind, so callers test the result.
CMidiFrame* CMidiViewBase::GetMidiFrame() const { return dynamic_cast<CMidiFrame*>(GetParentFrame()); }

} // namespace jx
