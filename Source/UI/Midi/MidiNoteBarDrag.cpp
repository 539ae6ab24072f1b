// The part of a note drag the piano roll and the overview share: the bar's
// feedback along the time line and the bar found again after a key change.
#include "CMidiViewBase.h"

#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiRect.h"
#include "MidiNoteRects.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

// The start follows the pointer while fixed holds the end: with value 480 and fixed 960, a tick
// snapped to 960 leaves the start at 480. hoverRect must be set, here and in the two other drags.
void CMidiViewBase::DragBarStart(MidiNoteDrag& drag, int tick, CSize scrollStep)
{
    drag.value = drag.NextStart(std::max(Snap(tick, drag.origin), 0));
    const CRect full = hoverRect->GetFullRect();
    SetDragFeedbackModel(CRect(), CRect(drag.value, full.top, drag.fixed, full.bottom), scrollStep);
}

void CMidiViewBase::DragBarEnd(MidiNoteDrag& drag, int tick, CSize scrollStep)
{
    drag.value = drag.NextEnd(Snap(tick, drag.origin));
    const CRect full = hoverRect->GetFullRect();
    SetDragFeedbackModel(CRect(), CRect(drag.fixed, full.top, drag.value, full.bottom), scrollStep);
}

void CMidiViewBase::DragBarBody(MidiNoteDrag& drag, CPoint point, CSize scrollStep)
{
    int grabTick = 0;
    int unit = 0;
    // The grab offset comes off before the conversion, so that the bar's start is what snaps, not
    // the pointer.
    DeviceToModel(CPoint(point.x - drag.grabOffset.cx, point.y - drag.grabOffset.cy), grabTick, unit);
    drag.value = std::max(Snap(grabTick, drag.origin), 0);
    const CRect full = hoverRect->GetFullRect();
    // The width never changes: a bar 480 ticks wide dropped at 240 spans 240 to 720.
    SetDragFeedbackModel(CRect(), CRect(drag.value, full.top, drag.value + full.Width(), full.bottom), scrollStep);
}

bool CMidiViewBase::RefindDraggedBar(CMidiNote& note, MidiNoteDrag& drag)
{
    hoverRect = CMidiMeasureRect::FindRect(&note, this);
    if (hoverRect)
        return true;
    // No bar is left to follow, so the operation ends and the drag is dropped; on false the caller
    // finds drag.note null.
    if (CMidi* midi = GetMidi(); midi && midi->GetOperationManager())
        midi->GetOperationManager()->End();
    dragFeedbackPending = false;
    drag.Clear();
    ReleaseCapture();
    return false;
}

} // namespace jx
