#include "CMidiMetaEvent.h"

#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"

namespace jx {

CMidiMetaEvent::CMidiMetaEvent(MidiId id, int type) : CMidiTrackEvent(id), m_nType(type)
{
    SetStatusValue(midiMeta);
}

CMidiTrackEvent* CMidiMetaEOT::Clone() const
{
    auto* copy = new CMidiMetaEOT(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

bool CMidiMetaEOT::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    if (deleteIt && measure && GetMeasure() == measure)
        if (CMidiTrack* track = measure->GetTrack())
            track->ForgetEndOfTrack(this);
    return CMidiMetaEvent::RemoveFromMeasure(measure, deleteIt);
}

void CMidiMetaEOT::ChangeTime(CEditTransaction& transaction, std::int64_t tick)
{
    if (GetMeasure() && tick == GetTime())
        return;
    GetMidiEditOperations().ChangeEventTime(transaction, *this, tick);
}

void CMidiMetaEOT::Delete(CEditTransaction& transaction)
{
    GetMidiEditOperations().DeleteEvent(transaction, *this);
}

CMidiTrackEvent* CMidiTempo::Clone() const
{
    auto* copy = new CMidiTempo(GetId(), m_nTempo);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

} // namespace jx
