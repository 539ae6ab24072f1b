// Putting the voices of a measure's vertical events in the order that keeps
// each voice continuous, and carrying the pass along the staff.
#include "Skeleton/CMeasure.h"

#include "Items/CClefChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <vector>

namespace jx {

namespace {

// The clef in force at the start of the staff's first measure says so.
bool VoiceOrderOnTablatureStaff(const CMeasure& measure)
{
    const CStaff* staff = measure.GetStaff();
    const CMeasure* first = staff ? staff->GetMeasure(0) : nullptr;
    const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
    return clef && clef->GetKind() == clefTablature;
}

} // namespace

void CMeasure::NormalizeVoices(CEditTransaction& transaction, bool graceOnly, bool noNeighbours)
{
    if (VoiceOrderOnTablatureStaff(*this))
        return;
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t k = 0; k < GetChunkCount(); ++k)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(GetChunk(k)))
            events.push_back(event);
    if (!graceOnly)
        for (CVerticalEventChunk* event : events)
            if (event->GetGrace() == graceNone)
                event->MakeVoicesContinuous(transaction, true);
    // Grace events look at the event after them, so they go from the end.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if ((*it)->GetGrace() != graceNone)
            (*it)->MakeVoicesContinuous(transaction, true);
    if (!graceOnly && !noNeighbours) {
        if (CMeasure* next = GetNextSystemMeasure())
            next->NormalizeVoices(transaction, false, false);
        // The first events here may have changed the reference of the grace
        // notes that end the measure before.
        if (CMeasure* previous = GetPrevSystemMeasure())
            previous->NormalizeVoices(transaction, true, false);
    }
    if (m_pSystem)
        m_pSystem->RecalcTimes();
}

} // namespace jx
