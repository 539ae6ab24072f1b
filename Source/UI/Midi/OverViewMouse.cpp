// The mouse in the overview: a note's edges change its start and length,
// its body (top and bottom edges too) moves it in time and pitch; a track's
// title selects the track, opens a piano roll or the track dialog.
#include "CMidiOverView.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CMidiTrackDialog.h"
#include "Operations/CEditTransaction.h"
#include "Playback/MidiNotePreview.h"
#include "WinApi/WinApiCursors.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// Multiplied by the horizontal line size, with at least 1 taken for that size, to give one
// horizontal wheel step.
constexpr int kWheelLines = 20;
// The window layer marks a horizontal wheel step.
constexpr UINT kHorizontalWheel = 0x8000;

} // namespace

CMidiTrack* CMidiOverView::TrackOfLabel(CPoint point) const
{
    CMidiPart* part = GetPart();
    // The titles lie left of leftWidth and below the header; a point exactly on either boundary is
    // not on a title.
    if (!part || point.x >= leftWidth || point.y <= headerHeight)
        return nullptr;
    const int row = RowAtPoint(point);
    // The row end is exclusive: with a first row of 2 and an end of 5, rows 2 to 4 have a title. A
    // negative first row counts as 0.
    return row >= std::max(GetFirstRow(), 0) && row < GetRowEnd() ? part->GetTrack(row) : nullptr;
}

BOOL CMidiOverView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // While a drag runs the cursor stays as it is, even when the pointer passes over other notes.
    if (drag.active || boundaryDrag)
        return TRUE;
    const BOOL result = CMidiViewBase::OnSetCursor(window, hitTest, message);
    // Velocities are not edited here: the top and bottom edges move the note.
    if (hitTest == HTCLIENT && (hoverZone == kNoteZoneTop || hoverZone == kNoteZoneBottom) && hoverRect) {
        // OnLButtonDown reads this zone later, so the change affects the press as well as the
        // cursor.
        hoverZone = kNoteZoneBody;
        SetCursorById(IDC_SIZEALL);
    }
    return result;
}

void CMidiOverView::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!IsZoomToolOn() && !IsTracking()) {
        if (CMidiTrack* track = TrackOfLabel(point)) {
            track->DeselectAll(true);
            SendViewsHint(hintSelectionChanged, nullptr, false);
            CMidiTrackDialog::OpenMidiView(GetMidi(), CMidiTrackDialog::kPianoRollTemplate, GetPart(), track);
            return;
        }
    }
    CMidiViewBase::OnLButtonDblClk(flags, point);
}

void CMidiOverView::OnLButtonDown(UINT flags, CPoint point)
{
    CMidiTrackEvent* event = hoverRect ? hoverRect->GetObject() : nullptr;
    auto* note = event && event->GetStatusValue() == midiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
    CMidiTrack* track = note ? note->GetTrack() : nullptr;
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    // A press starts a note drag only in mode 1, on a note of an editable track, with no other
    // tracking, zooming or shuttling under way. Anything else goes to the base class.
    if (note && hoverZone != 0 && displayMode == 1 && !shuttleMode && !IsTracking() && !IsZoomToolOn() && track &&
        track->IsEditable() && transaction) {
        const UINT step = hoverZone == kNoteZoneLeft    ? kIdsChangeNoteStart
                          : hoverZone == kNoteZoneRight ? kIdsChangeNoteDuration
                                                    : kIdsMoveNote;
        anchorPoint = currentPoint = point;
        const CRect full = ModelRectToDevice(hoverRect->GetFullRect());
        // The step stays open for the whole drag and is ended in OnLButtonUp, so pitch changes
        // made on the way and the final time change are undone together.
        transaction->Begin(step);
        // The drag works on the first note of a tied chain, whichever piece was grabbed.
        drag.BeginNote(*note->GetFirstTied(), step, displayMode);
        // Where the bar was grabbed: a press at x 104 on a bar starting at 100 gives an offset of
        // 4.
        drag.grabOffset = CSize(point.x - full.left, point.y - full.top);
        firstMove = true;
        SetCapture();
        ShowToolTip(CString());
        SetTimer(kAutoScrollTimer, 0);
        return;
    }
    CMidiViewBase::OnLButtonDown(flags, point);
}

void CMidiOverView::DragNote(CPoint point)
{
    const CSize scrollStep = AutoScrollDelta(point);
    // The scroll step is taken off before the conversion, so the tick, the unit and the pitch test
    // below refer to the same point.
    point -= scrollStep;
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    CMidiNote* note = drag.note;
    switch (drag.step) {
    case kIdsChangeNoteStart: DragBarStart(drag, tick, scrollStep); break;
    case kIdsChangeNoteDuration: DragBarEnd(drag, tick, scrollStep); break;
    case kIdsMoveNote: {
        CMidiPart* part = GetPart();
        const int row = part ? part->GetTrackIndex(note->GetTrack()) : -1;
        // The row is -1 without a part, and an empty row has no box to measure the pitch from. In
        // both cases only the time is dragged.
        if (row >= 0 && row < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(row)].empty()) {
            const PitchRange& range = rowPitchRanges[static_cast<std::size_t>(row)];
            const int rowBottom = rows[static_cast<std::size_t>(row)].front().box.bottom;
            // Counts semitones up from the row's bottom. With a bottom of 200, a unit of 140, 10
            // units per semitone and a low key of 48, the key is 60 / 10 + 48 = 54.
            const int key =
                std::clamp(static_cast<int>((rowBottom - unit) / range.unitsPerSemitone) + range.lowKey, 0, 127);
            const auto distance = [&](int k) { return std::abs(KeyToDeviceY(k, row) - point.y); };
            // The division drops fractions, so the key is taken only if the pointer is at least as
            // near to it as to both neighbours.
            if (key != note->GetPitch() && distance(key) <= distance(key + 1) && distance(key) <= distance(key - 1)) {
                if (ChangeNoteValues(*note, key, note->GetVelocity())) {
                    if (CMidiMeasure* measure = note->GetMeasure()) {
                        measure->Invalidate(false);
                        measure->FlushPartUpdates(true);
                    }
                    PlayPreviewNote(key, note->GetWrittenDuration() / 2, note->GetInstrument(), false, GetMidi());
                    SendViewsHint(hintRebuild, nullptr, false);
                }
                // The rebuild may have replaced the bars, so the dragged one is looked up again
                // before DragBarBody uses it. If it is not found, this move ends here.
                if (!RefindDraggedBar(*note, drag))
                    return;
                firstMove = true;
            }
        }
        DragBarBody(drag, point, scrollStep);
        break;
    }
    default: break;
    }
}

void CMidiOverView::OnMouseMove(UINT flags, CPoint point)
{
    // This drag is handled here without the base class; lastMousePoint is stored before DragNote
    // runs, currentPoint only afterwards.
    if (GetPart() && drag.active && hoverRect) {
        lastMousePoint = point;
        DragNote(point);
        currentPoint = point;
        firstMove = false;
        return;
    }
    if (GetPart() && !hoverRect)
        ShowToolTip(CString());
    CMidiViewBase::OnMouseMove(flags, point);
}

void CMidiOverView::OnLButtonUp(UINT flags, CPoint point)
{
    KillTimer(kAutoScrollTimer);
    CMidi* midi = GetMidi();
    if (drag.active && drag.step) {
        CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
        CMidiNote* note = drag.note;
        if (midi)
            midi->DeselectAll(true);
        // Must run before End, since the change of time is recorded in the step opened by the
        // button press.
        const bool changed = ChangeEventTime(note, drag.step, drag.value);
        if (transaction)
            transaction->End();
        // The time did not change, as with a plain click, so the note is selected and the position
        // set to its start. A drag that changed only the pitch also ends here, because DragNote
        // has already applied the pitch.
        if (!changed) {
            note->Select();
            SetCurrentPosition(static_cast<int>(note->GetTime(displayMode)));
        }
        dragFeedbackPending = false;
        drag.Clear();
        ReleaseCapture();
        SendViewsHint(hintRebuild, nullptr, false);
        return;
    }
    if (!CMidiViewBase::IsTracking() && !IsZoomToolOn() && midi) {
        // A click on a title selects that track alone, after everything else in the model has been
        // deselected.
        if (CMidiTrack* track = TrackOfLabel(point)) {
            midi->DeselectAll(true);
            track->SelectAll(true);
            SendViewsHint(hintSelectionChanged, nullptr, false);
            ReleaseCapture();
            return;
        }
    }
    CMidiViewBase::OnLButtonUp(flags, point);
}

void CMidiOverView::OnRButtonUp(UINT flags, CPoint point)
{
    if (!IsZoomToolOn() && !IsTracking() && GetMidi()) {
        if (CMidiTrack* track = TrackOfLabel(point)) {
            CMidiTrackDialog dialog(this);
            dialog.m_pTrack = track;
            dialog.DoModal();
            return;
        }
    }
    CMidiViewBase::OnRButtonUp(flags, point);
}

BOOL CMidiOverView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if ((flags & kHorizontalWheel) != 0) {
        const CPoint scroll = GetScrollPosition();
        const int step = kWheelLines * std::max(static_cast<int>(m_sizeLine.cx), 1);
        // A positive delta scrolls left, stopping at 0: with a line size of 5 the step is 100, so
        // x 60 goes to 0, not -40.
        ScrollToPosition(CPoint(std::max(scroll.x + (delta > 0 ? -step : step), 0), scroll.y));
        Invalidate();
        return TRUE;
    }
    return CMidiViewBase::OnMouseWheel(flags, delta, point);
}

} // namespace jx
