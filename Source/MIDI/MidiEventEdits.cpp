/*
 * Creates one event, inserts it into a measure within the caller's transaction and returns the
 * event found there afterwards. The id drawn at the start ties these steps together, as the event
 * is looked up by it after the insert and the end-of-track update.
 */
#include "MidiEventEdits.h"

#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "IMidiEditOperations.h"
#include "MidiEventFactory.h"
#include "Operations/CEditTransaction.h"

namespace jx {

CMidiTrackEvent* InsertMidiPathEvent(CEditTransaction& transaction, CMidiMeasure& measure, int offset, int status,
                                     int subType)
{
    IMidiEditOperations& operations = GetMidiEditOperations();
    if (measure.IsRepeatPrevious())
        measure.SetRepeatPrevious(transaction, false);
    const auto id = static_cast<MidiId>(transaction.NextId());
    CMidiTrackEvent* event = CreateMidiEvent(id, status, subType);
    if (!event)
        return nullptr;
    event->SetTimes(offset, offset);
    operations.InsertEvent(transaction, measure, event);
    if (CMidiTrack* track = measure.GetTrack())
        track->UpdateEndOfTrack(transaction, false);
    if (CMidiTrackEvent* found = measure.FindEventById(id))
        return found;
    // A miss in the given measure is normal for events that belong to the column's first measure,
    // so that one is searched too.
    const CMidiSystem* column = measure.GetSystem();
    CMidiMeasure* first = column ? column->GetFirstMeasure() : nullptr;
    return first && first != &measure ? first->FindEventById(id) : nullptr;
}

} // namespace jx
