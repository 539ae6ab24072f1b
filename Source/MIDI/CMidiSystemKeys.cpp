// A measure column's key-signature events, one in force per track.
#include "CMidiSystem.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiTrack.h"

namespace jx {

CMidiMetaKeySignature* CMidiSystem::GetKeySignature(int trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= GetTrackSlotCount())
        return nullptr;
    const CMidiMeasure* measure = GetMeasure(trackIndex);
    if (!measure)
        return nullptr;
    // The search covers the whole track back from this column's end, so the event found may lie in
    // an earlier column. Callers that change or remove it must check its column first.
    if (const CMidiTrack* track = measure->GetTrack())
        if (auto* inForce = dynamic_cast<CMidiMetaKeySignature*>(
                track->FindLastEventBefore(GetEndTime(), midiMeta, midiMetaKeySignature)))
            return inForce;
    // Reached when the measure has no track or the search found nothing.
    return dynamic_cast<CMidiMetaKeySignature*>(measure->FindNextEvent(nullptr, midiMeta, midiMetaKeySignature));
}

void CMidiSystem::SetKeySignatureEvent(int trackIndex, int key, int mode)
{
    CMidiMeasure* measure = trackIndex >= 0 && trackIndex < GetTrackSlotCount() ? GetMeasure(trackIndex) : nullptr;
    if (!measure)
        return;
    // Compared as the event would store them.
    const CMidiMetaKeySignature wanted(0, key, mode);
    const auto same = [&wanted](const CMidiMetaKeySignature* event) {
        return event && event->GetSharps() == wanted.GetSharps() && event->GetMode() == wanted.GetMode();
    };
    CMidiMetaKeySignature* inForce = GetKeySignature(trackIndex);
    if (same(inForce))
        return;
    const CMidiMetaKeySignature* previous = m_pPrev ? m_pPrev->GetKeySignature(trackIndex) : nullptr;
    // An event in force that differs from the previous column's one belongs to this stretch. If
    // the previous column has key 2, this one has 3 and 2 is wanted, removing the event is enough,
    // since the earlier key then carries on.
    if (inForce && previous != inForce && same(previous)) {
        if (CMidiMeasure* own = inForce->GetMeasure())
            own->RemoveEvent(inForce, true);
        return;
    }
    // Changed in place only if it lies in this column; changing an earlier column's event would
    // alter the key of the measures before this one too.
    if (inForce && inForce->GetMeasure() && inForce->GetMeasure()->GetSystem() == this) {
        inForce->SetSharps(key);
        inForce->SetMode(mode);
        return;
    }
    CMidi* midi = GetMidi();
    measure->AddEvent(new CMidiMetaKeySignature(midi ? midi->NewObjectId() : 0, key, mode));
}

void CMidiSystem::RemoveKeySignatureEvent(int trackIndex)
{
    CMidiMetaKeySignature* inForce = GetKeySignature(trackIndex);
    CMidiMeasure* own = inForce ? inForce->GetMeasure() : nullptr;
    // A key carried over from an earlier column stays in force.
    if (own && own->GetSystem() == this)
        own->RemoveEvent(inForce, true);
}

} // namespace jx
