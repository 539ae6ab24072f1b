#include "MidiScoreEdits.h"

#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiScoreControlEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CMeasureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/ITempoChange.h"

namespace jx {

namespace {

// The item behind an event: its score partner, or the item whose
// controller change made it.
CMeasureChunk* PartnerItem(CMidiTrackEvent& event)
{
    if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(&event))
        return dynamic_cast<CMeasureChunk*>(control->GetControlSource());
    return dynamic_cast<CMeasureChunk*>(event.GetScorePartner());
}

} // namespace

bool MoveScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction, std::int64_t tick)
{
    CMeasureChunk* item = PartnerItem(event);
    CMidiTrack* track = event.GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    if (!item || !part)
        return false;
    CMidiSystem* column = part->FindSystem(tick, 0);
    CSystem* system = column ? column->GetScoreSystem() : nullptr;
    if (!system)
        return false;
    const auto time = static_cast<std::int32_t>(column->TicksToScoreUnits(tick - column->GetStart()));
    if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(&event)) {
        control->GetControlSource()->SetControlTime(transaction, system, control->GetControlIndex(), time);
        return true;
    }
    if (auto* tempo = dynamic_cast<ITempoChange*>(item)) {
        tempo->SetTempoTime(transaction, system, time);
        return true;
    }
    if (auto* midiItem = dynamic_cast<CMidiChunk*>(item)) {
        midiItem->MoveTo(transaction, system, time);
        return true;
    }
    return false;
}

bool DeleteScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction)
{
    CMeasureChunk* item = PartnerItem(event);
    if (!item)
        return false;
    item->Delete(transaction, nullptr);
    return true;
}

} // namespace jx
