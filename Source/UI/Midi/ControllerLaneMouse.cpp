// Drawing values in the controller lane with the mouse: velocities along a
// line, controller values and tempo changes placed at the pointer with the
// ones passed over removed. Each press to release is one undo step.
#include "CMidiControllersView.h"

#include "CGrCtControllerCmb.h"
#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiFrame.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPianoRoll.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiNoteRects.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kLaneStatusController = 176;
constexpr int kLaneMetaTempo = 81;
constexpr UINT kIdsEditTempo = 63503;
constexpr int kLaneHintTempoChanged = 14;

} // namespace

// Searches the first row only, since its boxes give the horizontal extent of the columns. Both
// edges count as inside, so a point on an edge shared by two boxes goes to the earlier one. The
// column index is written only on a hit.
CMidiMeasureRect* CMidiControllersView::MeasureRectAt(CPoint point, int* column)
{
    if (rows.empty())
        return nullptr;
    int index = 0;
    for (CMidiMeasureRect& rect : rows.front()) {
        if (point.x >= rect.box.left && point.x <= rect.box.right) {
            if (column)
                *column = index;
            return &rect;
        }
        ++index;
    }
    return nullptr;
}

// True for a column that holds several measures played in place. SetControllerAt and SetTempoAt
// both refuse to write into such a column.
bool CMidiControllersView::IsRepeatingColumn(const CMidiMeasureRect& rect) const
{
    const CMidiSystem* system = rect.object ? rect.object->GetSystem() : nullptr;
    return system && system->GetMeasureCount() > 1;
}

// Needs a track, which SetControllerAt checks before calling. A track without a staff gives
// exactly one entry, which may be null; a staff's track can give an empty list, and then no event
// is written.
std::vector<MidiInstrument*> CMidiControllersView::ControllerInstruments()
{
    MidiInstrument* instrument = m_pTrack->GetInstrument();
    CStaff* staff = m_pTrack->GetStaff();
    if (!staff)
        return {instrument};
    // The piano roll above knows the instrument of the staff's track.
    if (CMidiFrame* frame = GetMidiFrame())
        if (auto* roll = dynamic_cast<CMidiPianoRoll*>(frame->GetOtherPane(this)))
            instrument = roll->GetTrackInstrument();
    if (instrument)
        return {instrument};
    // A staff's track without an instrument of its own: the value goes to
    // every voice's instrument, so that each voice plays with it.
    std::vector<MidiInstrument*> voices;
    CMidi* midi = GetMidi();
    CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    // Voices that share an instrument yield it once, so that the caller does not write the same
    // value twice at one tick.
    for (int voice = 0; list && voice < CStaff::kVoiceCount; ++voice)
        if (MidiInstrument* found = list->GetStaffInstrument(*staff, voice);
            found && std::find(voices.begin(), voices.end(), found) == voices.end())
            voices.push_back(found);
    return voices;
}

// Takes a model point, with y counted down from the top of the lane: y 27 gives value 100.
// Controller 7 then stores 100 * 128 = 12800, while controller 64 stores 100 as it is. An event
// already at the tick is changed rather than joined by a second one.
void CMidiControllersView::SetControllerAt(CPoint point)
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    const int unit = std::clamp(static_cast<int>(point.y), 0, 127);
    const int value = 127 - unit;
    // Controllers 1 to 31 keep the drawn value in the upper half of 14 bits.
    const int stored = Controller() < 32 ? value * 128 : value;
    CMidiMeasureRect* rect = MeasureRectAt(point);
    // A transaction exists only when the document does, so this check also covers the later use of
    // midi. The width check keeps the division below from dividing by zero.
    if (!transaction || !m_pTrack || !rect || !rect->object || IsRepeatingColumn(*rect) || rect->box.Width() <= 0)
        return;
    CMidiMeasure& measure = *rect->object;
    const CMidiSystem* system = measure.GetSystem();
    // Scales the distance into the box to the length of the measure: 240 units into a box 960
    // wide, for a measure of 1920 ticks, gives tick 480.
    const int tick = static_cast<int>(static_cast<double>(point.x - rect->box.left) / rect->box.Width() *
                                      static_cast<double>(system ? system->GetMeasureLength() : rect->box.Width()));
    const std::vector<MidiInstrument*> instruments = ControllerInstruments();
    // Written once per voice, each voice keeps its own event at the tick.
    const bool perInstrument = instruments.size() > 1;
    for (MidiInstrument* instrument : instruments) {
        CMidiControlEvent* existing = nullptr;
        for (CMidiTrackEvent* event : measure.GetEvents()) {
            auto* control =
                event->GetStatusValue() == kLaneStatusController ? dynamic_cast<CMidiControlEvent*>(event) : nullptr;
            if (control && control->GetController() == Controller() && control->GetOffset() == tick &&
                (!perInstrument || control->GetInstrument() == instrument)) {
                existing = control;
                break;
            }
        }
        if (existing)
            existing->ChangeController(*transaction, Controller(), stored);
        else
            CMidiControlEvent::Insert(*transaction, measure, instrument, tick, Controller(), stored);
    }
    midi->AllocateChannels();
    OnUpdate(nullptr, hintRebuild, nullptr);
}

CMidiMeasure* CMidiControllersView::LaneSource(const CMidiMeasureRect& rect) const
{
    // Tempo changes live in the column's own events, in the part's first track.
    if (lane == laneTempo)
        return rect.object && rect.object->GetSystem() ? rect.object->GetSystem()->GetMeasure(0) : nullptr;
    return rect.object;
}

// Decides which events a drag in the current lane may change or erase. The tempo branch proves the
// type with dynamic_cast first, and SetTempoAt relies on that when it casts statically.
bool CMidiControllersView::IsLaneEvent(CMidiTrackEvent* event) const
{
    if (lane == laneTempo)
        return dynamic_cast<CMidiTempo*>(event) != nullptr && static_cast<CMidiMetaEvent*>(event)->GetType() == kLaneMetaTempo;
    auto* control = event->GetStatusValue() == kLaneStatusController ? dynamic_cast<CMidiControlEvent*>(event) : nullptr;
    return control && control->GetController() == Controller();
}

// Erases the current lane's events between two points given in either order, and tells whether
// there were any. During a drag to the right the first point is where the last value was written,
// so leaving that point out keeps the value just drawn.
bool CMidiControllersView::EraseBetween(CPoint from, CPoint to)
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!transaction || !m_pTrack || rows.empty())
        return false;
    const int first = std::min(from.x, to.x);
    const int last = std::max(from.x, to.x);
    // An event exactly at the first point stays; one at the last goes.
    std::vector<CMidiTrackEvent*> doomed;
    for (CMidiMeasureRect& rect : rows.front()) {
        CMidiMeasure* source = LaneSource(rect);
        if (!source || rect.box.right < first || rect.box.left > last)
            continue;
        for (CMidiTrackEvent* event : source->GetEvents()) {
            const int tick = rect.box.left + event->GetOffset();
            if (IsLaneEvent(event) && tick > first && tick <= last)
                doomed.push_back(event);
        }
    }
    // Deleting waits until the search is over, so that no measure's event list changes while it is
    // being walked.
    for (CMidiTrackEvent* event : doomed)
        event->Delete(*transaction);
    return !doomed.empty();
}

bool CMidiControllersView::EraseControllers(CPoint from, CPoint to) { return lane >= 2 && EraseBetween(from, to); }

bool CMidiControllersView::EraseTempos(CPoint from, CPoint to) { return lane == laneTempo && EraseBetween(from, to); }

// Places a tempo change at the pointer, or changes the one already at that offset.
void CMidiControllersView::SetTempoAt(CPoint point)
{
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    const int unit = std::clamp(static_cast<int>(point.y), 0, 127);
    CMidiMeasureRect* rect = MeasureRectAt(point);
    CMidiMeasure* source = rect ? LaneSource(*rect) : nullptr;
    // The source is null whenever the rectangle is, so testing it first makes it possible to
    // dereference the rectangle in the last condition.
    if (!transaction || !source || IsRepeatingColumn(*rect))
        return;
    const int bpm = TempoOfUnit(unit);
    // Tempo is kept in microseconds per quarter note: 120 beats per minute give 500000, and 130
    // give 461538 with the fraction dropped. The division needs a bpm other than 0.
    const std::int32_t tempo = 60000000 / bpm;
    const int offset = point.x - rect->box.left;
    CMidiTempo* existing = nullptr;
    for (CMidiTrackEvent* event : source->GetEvents())
        if (IsLaneEvent(event) && event->GetOffset() == offset) {
            existing = static_cast<CMidiTempo*>(event);
            break;
        }
    if (existing)
        existing->ChangeTempo(*transaction, tempo);
    else
        CMidiTempo::Insert(*transaction, *source, offset, tempo);
    OnUpdate(nullptr, hintRebuild, nullptr);
}

// Sets the velocities of the notes between two points to the heights of the line joining them. A
// purely vertical move changes nothing, which also keeps the slope from being divided by zero.
void CMidiControllersView::DrawVelocityLine(CPoint from, CPoint to)
{
    if (from.x == to.x)
        return;
    // Ordered left to right, so that the line comes out the same whichever way the pointer moved.
    const CPoint a = from.x < to.x ? from : to;
    const CPoint b = from.x < to.x ? to : from;
    const int aUnit = std::clamp(static_cast<int>(a.y), 0, 127);
    const int bUnit = std::clamp(static_cast<int>(b.y), 0, 127);
    CMidiMeasureRect* rect = MeasureRectAt(b);
    if (!rect)
        return;
    for (const auto& item : rect->GetItems()) {
        const int m = item->box.left + rect->box.left;
        if (a.x > m + 1 || m >= b.x) {
            hoverRect = nullptr;
            continue;
        }
        // The range test lets m run from a.x - 1 to b.x - 1, so the result stays between the two
        // end heights. From (100, 40) to (200, 90), a note at 149 gets 40 + 50 * 50 / 100 = 65,
        // which is velocity 127 - 65 = 62.
        const int o = aUnit + (bUnit - aUnit) * (m - a.x + 1) / (b.x - a.x);
        auto* note = dynamic_cast<CMidiNote*>(item->GetObject());
        // The bar's top moves only when the note took the new value, so the repaint shows the
        // change without rebuilding the lane.
        if (note && ChangeNoteValues(*note, note->GetPitch(), ClampMidi7Bit(127 - o)))
            item->box.top = std::clamp(o, 0, 127);
        hoverRect = item.get();
    }
    Invalidate();
}

// Sorts a press into one of three: on the controller chooser, on a row or column boundary (or in
// display mode 0) for the base class, or the start of a drawing drag. A drag opens a transaction
// that OnLButtonUp closes.
void CMidiControllersView::OnLButtonDown(UINT flags, CPoint point)
{
    if (!controllerCombo)
        return;
    CRect chooser;
    controllerCombo->GetWindowRect(&chooser);
    ScreenToClient(&chooser);
    // Only the right and bottom edges are compared, so the whole corner above and to the left of
    // the chooser's far edges belongs to it.
    if (point.x <= chooser.right && point.y <= chooser.bottom) {
        Default();
        return;
    }
    if (rowBoundary >= 0 || columnBoundary >= 0 || displayMode == 0) {
        CMidiViewBase::OnLButtonDown(flags, point);
        return;
    }
    CMidi* midi = GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    // Leaving here keeps laneDrag false and no transaction open, so the following moves and the
    // release are handled by the base class alone.
    if (!transaction || !m_pTrack || !m_pTrack->IsEditable())
        return;
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    if (lane == laneVelocity) {
        // A press by itself changes no velocity, because the line needs a second point from
        // OnMouseMove. The two other lanes write a value at once.
        transaction->Begin(kIdsChangeNoteVelocity);
    } else if (lane == laneTempo) {
        transaction->Begin(kIdsEditTempo);
        // Holds the height of the press, not a tempo; the whole drag reuses it, so later vertical
        // movement does not alter the tempo.
        tempoDragValue = unit;
        SetTempoAt(CPoint(tick, unit));
        SendViewsHint(kLaneHintTempoChanged, nullptr, false);
    } else {
        transaction->Begin(kIdsChangeControllerValue);
        SetControllerAt(CPoint(tick, unit));
    }
    laneDrag = true;
    // Kept in device coordinates and converted again on each move, together with the new point.
    lastDragPoint = point;
    // Capturing the mouse brings the release to this view even outside its window, which the open
    // transaction depends on.
    SetCapture();
}

// Works on the stretch between the last handled point and the new one, so that a fast drag leaves
// no gap. The base class sees the move first, whether or not a drag is on.
void CMidiControllersView::OnMouseMove(UINT flags, CPoint point)
{
    CMidiViewBase::OnMouseMove(flags, point);
    if (!laneDrag)
        return;
    int tick = 0;
    int unit = 0;
    DeviceToModel(point, tick, unit);
    int lastTick = 0;
    int lastUnit = 0;
    DeviceToModel(lastDragPoint, lastTick, lastUnit);
    const CPoint current(tick, unit);
    const CPoint last(lastTick, lastUnit);
    if (lane == laneVelocity) {
        DrawVelocityLine(last, current);
    } else if (lane == laneTempo && tick != lastTick) {
        // The tempo of the press reaches over the changes passed to the
        // right; going back left places it at the pointer.
        if (tick < lastTick) {
            // Going from 960 back to 480 removes the changes after 480 up to and including 960,
            // then sets the pressed tempo at 480.
            EraseTempos(CPoint(tick, tempoDragValue), CPoint(lastTick, tempoDragValue));
            SetTempoAt(CPoint(tick, tempoDragValue));
        } else if (!EraseTempos(last, current)) {
            // Nothing was erased, so there is nothing to announce, but the point must still
            // advance because this return skips the assignment at the end.
            lastDragPoint = point;
            return;
        }
        SendViewsHint(kLaneHintTempoChanged, nullptr, false);
        OnUpdate(nullptr, hintRebuild, nullptr);
    } else if (tick != lastTick) {
        const CPoint left = tick < lastTick ? current : last;
        const CPoint right = tick < lastTick ? last : current;
        // Clearing comes before writing, as the erased stretch includes its right end, where the
        // new value is then placed.
        EraseControllers(left, right);
        SetControllerAt(right);
    }
    lastDragPoint = point;
}

void CMidiControllersView::OnLButtonUp(UINT flags, CPoint point)
{
    if (!laneDrag) {
        CMidiViewBase::OnLButtonUp(flags, point);
        return;
    }
    laneDrag = false;
    ReleaseCapture();
    CMidi* midi = GetMidi();
    // Closes every level still open, so that all changes since the press end up in one undo step.
    if (CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr)
        while (transaction->GetNesting() > 0)
            transaction->End();
    SendViewsHint(hintRebuild, nullptr, false);
}

} // namespace jx
