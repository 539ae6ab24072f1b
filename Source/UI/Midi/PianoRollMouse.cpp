// The mouse in the piano roll: keys sound from the keyboard, the white-key
// borders rescale the rows, note edges and bodies and program-change
// markers drag, and the right button draws a new note.
#include "CMidiPianoRoll.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Convert/MidiScoreRebuild.h"
#include "Core/CScoreDocumentCore.h"
#include "CMidiInstrumentRef.h"
#include "IMidiEditOperations.h"
#include "IMidiOutputRouter.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"
#include "Playback/MidiNotePreview.h"
#include "Score/Tables/TListedInstrument.h"
#include "WinApi/WinApiCursors.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace jx {

namespace {

// In device pixels on either side, so a border can be caught over five pixel rows.
constexpr int kBorderTolerance = 2;

// Keeps a pointer dragged above or below the rows on the highest or lowest key.
int ClampKey(int key)
{
    return std::clamp(key, 0, CMidiPianoRoll::kKeyCount - 1);
}

} // namespace

// The track is tested for null before it is asked whether it is editable, so a true result also
// promises a track.
bool CMidiPianoRoll::CanEdit() const
{
    return !IsZoomToolOn() && !shuttleMode && !IsTracking() && displayMode == 1 && m_pTrack &&
           m_pTrack->IsEditable();
}

// Turns a device y into a key by counting rows down from the highest key. The tick is discarded,
// so the x passed is only a placeholder. The result can lie outside the keyboard, which is why the
// callers pass it through ClampKey.
int CMidiPianoRoll::KeyAtY(int y) const
{
    int tick = 0;
    int unit = 0;
    DeviceToModel(CPoint(leftWidth, y), tick, unit);
    return kKeyCount - 1 - unit / kRowUnits;
}

// Sounds the key under the pointer once each time the pointer enters it. OnLButtonDown starts it
// and OnMouseMove repeats it while auditionActive is set, so sliding over the keys plays them in
// turn.
void CMidiPianoRoll::AuditionAt(CPoint point)
{
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    const int row = unit / kRowUnits;
    int key = kKeyCount - 1 - row;
    // The unit is tested as well as the key, because integer division rounds towards zero and a
    // point just above the first row would otherwise count as row 0.
    if (unit < 0 || key < 0 || key >= kKeyCount || point.x >= leftWidth)
        return;
    // The right quarter of a black key's row belongs to its white neighbours. Units grow
    // downwards, so the lower half means the next lower key and the upper half the next higher
    // one.
    if (IsBlackKey(key) && point.x > leftWidth * 3 / 4)
        key = ClampKey(unit > row * kRowUnits + kRowUnits / 2 ? key - 1 : key + 1);
    if (key == auditionKey)
        return;
    auditionKey = key;
    PlayPreviewNote(key, 2, m_pTrack ? m_pTrack->GetInstrument() : nullptr, true, GetMidi());
}

// Applies the same shift as the viewport origin in DrawContent, so hit feedback, repainting and
// dragging line up with the drawn marker.
CRect CMidiPianoRoll::MarkerDeviceBox(const CMidiPChRect& marker) const
{
    CRect box = marker.GetTriangleBox(zoomX, MarkerScaleY());
    box.OffsetRect(leftWidth - GetScrollPosition().x, headerHeight / 2);
    return box;
}

// ---- Hover -----------------------------------------------------------------------------------------

void CMidiPianoRoll::HoverKeyboardBorders(CPoint point)
{
    // Client y to scrolled content y: with y 150, a scroll position of 200 and a header of 40 this
    // is 310.
    const int contentY = point.y + GetScrollPosition().y - headerHeight;
    if (rowBoundary < 1) {
        // Only white keys reach the right quarter: the borders between two
        // of them lie in the middle of a black key's row.
        for (int row = 0; row < kKeyCount; ++row) {
            if (!IsBlackKey(kKeyCount - 1 - row))
                continue;
            const int middle = static_cast<int>((row * kRowUnits + kRowUnits / 2) * zoomY);
            if (std::abs(middle - contentY) <= kBorderTolerance) {
                // Boundaries count from 1, so values below 1 are free to mean that none is
                // hovered.
                rowBoundary = row + 1;
                SetCursorById(IDC_SIZENS);
                return;
            }
        }
        return;
    }
    // A boundary is already set here, lying under this row. It is kept only if the keys on both
    // sides are white: between keys 65 and 64 it stays, between 64 and 63 it is dropped because 63
    // is black.
    const int row = rowBoundary - 1;
    const int above = kKeyCount - 1 - row;
    if (IsBlackKey(above) || (above > 0 && IsBlackKey(above - 1))) {
        rowBoundary = -1;
        SetCursorById(IDC_ARROW);
    }
}

// Takes the first marker whose triangle contains the pointer. The track must not be null, which
// OnSetCursor checks before calling.
void CMidiPianoRoll::HoverProgramChanges(CPoint point)
{
    // The reverse of the shift in MarkerDeviceBox, since HitTriangle is given unscrolled
    // coordinates.
    const int x = point.x + GetScrollPosition().x - leftWidth;
    const int y = point.y - headerHeight / 2;
    const double scaleY = MarkerScaleY();
    for (const CMidiMeasureRect& lane : programChangeLane) {
        for (const auto& item : lane.GetItems()) {
            auto* marker = dynamic_cast<CMidiPChRect*>(item.get());
            if (!marker || !marker->HitTriangle(x, y, zoomX, scaleY))
                continue;
            hoverRect = marker;
            CMidiRect::Highlight(marker, true);
            // The drag zone is set only for an editable track; on others the marker is still
            // highlighted and gets its tool tip.
            if (m_pTrack->IsEditable()) {
                hoverZone = kNoteZoneBody;
                SetCursorById(IDC_SIZEALL);
            }
            if (hoverRect != prevHoverRect)
                ShowToolTip(GetToolTipText(marker));
            CRect device = MarkerDeviceBox(*marker);
            // Cut at the label column so that the keyboard is not repainted with the marker.
            device.left = std::max(device.left, static_cast<LONG>(leftWidth));
            InvalidateRect(&device, TRUE);
            return;
        }
    }
}

BOOL CMidiPianoRoll::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // The cursor chosen when the drag began stays until the button is released.
    if (drag.active || boundaryDrag)
        return TRUE;
    // The base goes first because the code below builds on its results: markers are searched only
    // if hoverRect is still empty, and HoverKeyboardBorders may replace the row boundary it finds.
    const BOOL result = CMidiViewBase::OnSetCursor(window, hitTest, message);
    if (hitTest != HTCLIENT || IsZoomToolOn() || !m_pTrack)
        return result;
    const CPoint point = lastMousePoint;
    if (point.x < leftWidth && point.x > leftWidth * 3 / 4 && point.y > headerHeight)
        HoverKeyboardBorders(point);
    else if (point.y < headerHeight && point.x > leftWidth && displayMode == 1 && !hoverRect)
        HoverProgramChanges(point);
    return result;
}

// ---- Left button -----------------------------------------------------------------------------------

void CMidiPianoRoll::BeginEventDrag(CPoint point)
{
    // Expects hoverRect to be set. Without a transaction nothing is started, so no capture or
    // timer is left behind.
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!transaction)
        return;
    CMidiTrackEvent* event = hoverRect->GetObject();
    anchorPoint = currentPoint = point;
    if (auto* note = event->GetStatusValue() == midiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr) {
        // The grabbed zone decides the edit: left edge the start, right edge the duration, top or
        // bottom edge the velocity, and anything else moves the note.
        UINT step = kIdsMoveNote;
        switch (hoverZone) {
        case kNoteZoneLeft: step = kIdsChangeNoteStart; break;
        case kNoteZoneTop:
        case kNoteZoneBottom: step = kIdsChangeNoteVelocity; break;
        case kNoteZoneRight: step = kIdsChangeNoteDuration; break;
        default: break;
        }
        const CRect full = ModelRectToDevice(hoverRect->GetFullRect());
        // This step stays open for the whole drag and is closed in OnLButtonUp, so the changes
        // made on each move belong to one step.
        transaction->Begin(step);
        // The drag begins on the first note of a tied chain, whichever piece was grabbed.
        drag.BeginNote(*note->GetFirstTied(), step, displayMode);
        drag.grabOffset = CSize(point.x - full.left, point.y - full.top);
    } else {
        // A marker borrows the note-start step. DragEvent and OnLButtonUp tell it from a note by
        // drag.note, which is not set on this path.
        const CRect box = MarkerDeviceBox(dynamic_cast<CMidiPChRect&>(*hoverRect));
        transaction->Begin(kIdsChangeNoteStart);
        drag.Clear();
        drag.active = true;
        drag.event = event;
        drag.step = kIdsChangeNoteStart;
        // Value and origin start equal, so a click without movement hands back the event's own
        // time.
        drag.value = drag.fixed = drag.origin = static_cast<int>(event->GetTime(displayMode));
        drag.grabOffset = CSize(point.x - box.left, point.y - box.top);
    }
    firstMove = true;
    // With the mouse captured, moves and the button release arrive even when the pointer leaves
    // the window.
    SetCapture();
    ShowToolTip(CString());
    SetTimer(kAutoScrollTimer, 0);
}

void CMidiPianoRoll::OnLButtonDown(UINT flags, CPoint point)
{
    if (IsZoomToolOn()) {
        CMidiViewBase::OnLButtonDown(flags, point);
        return;
    }
    // A hovered row or column border takes precedence over sounding a key, as pressing there
    // starts a resize.
    if (point.x < leftWidth && m_pTrack && rowBoundary < 0 && columnBoundary < 0) {
        auditionActive = true;
        // No key has this number, so AuditionAt sounds the first one even if it was also the last
        // one played.
        auditionKey = -1;
        AuditionAt(point);
    }
    CMidiTrackEvent* event = hoverRect ? hoverRect->GetObject() : nullptr;
    if (event && hoverZone != 0 && CanEdit()) {
        auto* program = dynamic_cast<CMidiProgramChange*>(event);
        if (event->GetStatusValue() == midiNoteOn) {
            BeginEventDrag(point);
            return;
        }
        if (program && hoverZone == kNoteZoneBody) {
            CMidi* midi = GetMidi();
            // A program change that follows the instrument in a Midi with a score is not
            // draggable. The click selects it, moves the current position to it and then goes on
            // to the base.
            if (!(program->FollowsInstrument() && midi && midi->GetScore())) {
                BeginEventDrag(point);
                return;
            }
            program->Select();
            SetCurrentPosition(static_cast<int>(program->GetTime(displayMode)));
            SendViewsHint(hintSelectionChanged, nullptr, false);
        }
    }
    CMidiViewBase::OnLButtonDown(flags, point);
}

// The measure is invalidated and its part updates flushed before the views are told to rebuild, so
// they read the changed state. A note without a measure only triggers the hint.
void CMidiPianoRoll::ApplyNoteChange(CMidiNote& note)
{
    if (CMidiMeasure* measure = note.GetMeasure()) {
        measure->Invalidate(false);
        measure->FlushPartUpdates(true);
    }
    SendViewsHint(hintRebuild, nullptr, false);
}

// Velocity and pitch are written to the note during the move. A marker's time is not: only its
// feedback box moves, and the new time waits in drag.value until OnLButtonUp applies it.
void CMidiPianoRoll::DragEvent(CPoint point)
{
    const CSize scrollStep = AutoScrollDelta(point);
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    CMidiNote* note = drag.note;
    switch (drag.step) {
    case kIdsChangeNoteVelocity: {
        const int v = note->GetVelocity(displayMode);
        // Upward movement is positive. At zoomY 2, moving from y 100 to y 80 gives 10, so a
        // velocity of 64 becomes 74 from the top edge and 54 from the bottom edge.
        const int delta = static_cast<int>((anchorPoint.y - point.y) / zoomY);
        const int t = hoverZone == kNoteZoneTop ? v + delta : v - delta;
        const int u = std::clamp(t, 0, 127);
        // The anchor follows only while the value is within 0 to 127. Beyond a limit it stays, and
        // the pointer must come back past it before the velocity leaves the limit.
        if (t == u)
            anchorPoint = point;
        if (u != v && ChangeNoteValues(*note, note->GetPitch(), u))
            ApplyNoteChange(*note);
        break;
    }
    case kIdsChangeNoteStart: {
        const int t = std::max(Snap(tick, drag.origin), 0);
        if (note) {
            DragBarStart(drag, tick, scrollStep);
        } else {
            CRect box = MarkerDeviceBox(dynamic_cast<CMidiPChRect&>(*hoverRect));
            const int centre = ModelToDevice(t, 0).x;
            // Centres the marker on the snapped tick: a box from 100 to 112 with the tick at x 300
            // shifts by 194 to 294 to 306.
            box.OffsetRect(centre - box.CenterPoint().x, 0);
            SetDragFeedback(CRect(), box, CRect(leftWidth, 0, 1 << 20, 1 << 20), scrollStep);
            drag.value = t;
        }
        break;
    }
    case kIdsChangeNoteDuration: DragBarEnd(drag, tick, scrollStep); break;
    case kIdsMoveNote: {
        const int key = ClampKey(KeyAtY(point.y));
        if (key != note->GetPitch()) {
            if (ChangeNoteValues(*note, key, note->GetVelocity()))
                ApplyNoteChange(*note);
            PlayPreviewNote(key, note->GetWrittenDuration() / 2, note->GetInstrument(), false, GetMidi());
            // ApplyNoteChange asks for a rebuild, which can replace the bars, so the dragged one
            // is looked up again before DragBarBody works with it. If it is not found, this move
            // ends here.
            if (!RefindDraggedBar(*note, drag))
                return;
            firstMove = true;
        }
        DragBarBody(drag, point, scrollStep);
        break;
    }
    default: break;
    }
}

// An event drag is tried first, then drawing a note, then sounding keys, and only then the base.
// The branches that skip the base store lastMousePoint themselves, because OnSetCursor reads the
// position from it.
void CMidiPianoRoll::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_pTrack) {
        CMidiViewBase::OnMouseMove(flags, point);
        return;
    }
    if (drag.active && drag.event && hoverRect && drag.step) {
        lastMousePoint = point;
        DragEvent(point);
        currentPoint = point;
        firstMove = false;
        return;
    }
    if (drag.active && drag.step == kIdsAddNoteInMidiView) {
        lastMousePoint = point;
        int tick = 0;
        int unit = 0;
        DeviceToModel(point, tick, unit);
        // The key follows the pointer's height throughout the drawing, so the row of the new note
        // is settled only by the last move.
        newNoteKey = ClampKey(KeyAtY(point.y));
        const int t = std::max(Snap(tick, drag.origin), 0);
        const int top = (kKeyCount - 1 - newNoteKey) * kRowUnits;
        // The pointer may go either way from the start: from origin 960 back to 480 the bar covers
        // 480 to 960.
        SetDragFeedbackModel(CRect(), CRect(std::min(drag.origin, t), top, std::max(drag.origin, t), top + kRowUnits),
                             AutoScrollDelta(point));
        drag.value = t;
        currentPoint = point;
        firstMove = false;
        return;
    }
    if (auditionActive) {
        lastMousePoint = point;
        AuditionAt(point);
        return;
    }
    if (!hoverRect)
        ShowToolTip(CString());
    CMidiViewBase::OnMouseMove(flags, point);
}

// The drag is cleared before the capture is released and the views are told to rebuild, so code
// run by those calls finds no drag in progress.
void CMidiPianoRoll::EndDrag()
{
    dragFeedbackPending = false;
    drag.Clear();
    ReleaseCapture();
    SendViewsHint(hintRebuild, nullptr, false);
}

void CMidiPianoRoll::OnLButtonUp(UINT flags, CPoint point)
{
    KillTimer(kAutoScrollTimer);
    if (drag.active && drag.event && drag.step) {
        CMidi* midi = GetMidi();
        CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
        // Kept in a local because EndDrag clears the drag.
        CMidiTrackEvent* event = drag.event;
        if (midi)
            midi->DeselectAll(true);
        // The time is applied while the step is still open, so it joins the changes made during
        // the drag.
        bool changed = ChangeEventTime(event, drag.step, drag.value);
        // A velocity drag leaves the time alone, so whether it changed anything is judged against
        // the velocity at the start of the drag.
        if (drag.step == kIdsChangeNoteVelocity && drag.note)
            changed = drag.note->GetVelocity(displayMode) != drag.startVelocity;
        if (transaction)
            transaction->End();
        // Nothing changed, so the gesture counts as a click: the event is selected and the
        // position moves to it.
        if (!changed) {
            event->Select();
            SetCurrentPosition(static_cast<int>(event->GetTime(displayMode)));
        }
        EndDrag();
        return;
    }
    if (auditionActive) {
        auditionActive = false;
        auditionKey = -1;
        StopPreviewNote();
        return;
    }
    CMidiViewBase::OnLButtonUp(flags, point);
}

// ---- Right button: drawing a note ------------------------------------------------------------------

void CMidiPianoRoll::OnRButtonDown(UINT flags, CPoint point)
{
    // CanEdit also guarantees the track that InsertDrawnNote later uses.
    if (hoverRect || !CanEdit() || !IsInDataArea(point)) {
        CMidiViewBase::OnRButtonDown(flags, point);
        return;
    }
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    const int start = std::max(Snap(tick, 0), 0);
    newNoteKey = ClampKey(KeyAtY(point.y));
    drag.Clear();
    drag.active = true;
    // The event stays unset, which is how the move and release handlers tell a drawn note from the
    // drag of an existing event.
    drag.step = kIdsAddNoteInMidiView;
    drag.value = drag.origin = start;
    anchorPoint = currentPoint = point;
    firstMove = true;
    SetCapture();
    ShowToolTip(CString());
    SetTimer(kAutoScrollTimer, 0);
}

// Inserts the note between the two snapped ticks, whichever came first. If they are equal, as
// after a plain right click, it returns before any step is opened.
void CMidiPianoRoll::InsertDrawnNote()
{
    const int lo = std::min(drag.origin, drag.value);
    const int hi = std::max(drag.origin, drag.value);
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CScoreDocumentCore* document = midi ? midi->GetDocument() : nullptr;
    if (lo >= hi || !transaction || !document)
        return;
    midi->DeselectAll(true);
    // A staff's track gets its note unrecorded; the score measures rebuilt
    // from it carry the note into the step.
    std::optional<CEditTransaction> direct;
    if (m_pTrack->GetStaff()) {
        direct.emplace(document, nullptr, document->GetIdCounter());
        direct->Begin(kIdsAddNoteInMidiView);
    }
    CEditTransaction& target = direct ? *direct : *transaction;
    transaction->Begin(kIdsAddNoteInMidiView);
    // Asked for first and its result dropped, so whatever this call does to the measures is done
    // before the pointer to the start's measure is taken.
    m_pTrack->GetMeasureAt(target, hi, 0);
    CMidiMeasure* measure = m_pTrack->GetMeasureAt(target, lo, 0);
    CMidiNote* note = nullptr;
    if (measure && measure->GetSystem()) {
        TListedInstrument* instrument = m_pTrack->GetInstrumentAt(lo);
        // A staff's note plays with the staff's voice instrument once the
        // score renders it: only a free track gets an instrument made.
        if (!instrument && !direct) {
            instrument = CreateMidiInstrument(target, *midi, 0, GetMidiOutputRouter().GetFirstEnabledDevice(), 0,
                                              false, false);
            if (instrument)
                instrument->Sound().m_nTransposition = 0;
        }
        // Event times count from the start of the system: a note at 2400 in a system starting at
        // 1920 gets 480.
        const int offset = static_cast<int>(lo - measure->GetSystem()->GetStart());
        target.Begin(kIdsInsertMidiEvent);
        auto* model = new CMidiNote(midi->NewObjectId(), newNoteKey, kNewNoteVelocity, 0, 0);
        // The id is kept because the note is fetched from the measure again after the insertion,
        // instead of relying on the model pointer.
        const MidiId id = model->GetId();
        // The note goes in with no length, and ChangeNoteLength then stretches it to its full
        // duration, which may leave a chain of tied pieces.
        model->SetTimes(offset, offset);
        model->SetInstrument(instrument);
        model->SetVoiceIndex(0);
        GetMidiEditOperations().InsertEvent(target, *measure, model);
        note = dynamic_cast<CMidiNote*>(measure->FindEventById(id));
        if (note)
            GetMidiEditOperations().ChangeNoteLength(target, *note, hi - lo);
        target.End();
        // Each tied piece is put in voice 0, not just the first.
        for (CMidiNote* piece = note; piece; piece = piece->GetTiedTo())
            piece->SetVoiceIndex(0);
    }
    if (direct) {
        // The direct step must be finished before the score is rebuilt from its result; the
        // rebuild is recorded in the outer transaction, which closes last.
        direct->End();
        std::vector<CMidiMeasure*> measures;
        if (note)
            CollectChainMeasures(*note, measures);
        RebuildScoreMeasures(measures, *transaction);
        RelayoutScore();
        transaction->End();
    } else {
        transaction->End();
        if (note)
            note->Select();
    }
}

void CMidiPianoRoll::OnRButtonUp(UINT flags, CPoint point)
{
    KillTimer(kAutoScrollTimer);
    if (drag.active && !drag.event && drag.step == kIdsAddNoteInMidiView) {
        // The track is checked once more, as it may have changed during the drawing. EndDrag
        // follows whether or not a note was inserted.
        if (m_pTrack && m_pTrack->IsEditable())
            InsertDrawnNote();
        EndDrag();
        return;
    }
    CMidiViewBase::OnRButtonUp(flags, point);
}

} // namespace jx
