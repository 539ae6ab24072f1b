#include "CMidiEvent.h"

#include "CMidi.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Operations/CEditTransaction.h"
#include "Tables/TListedInstrument.h"

namespace jx {

CMidiEvent::~CMidiEvent()
{
    if (m_pInstrument) {
        MidiInstrument* const old = m_pInstrument;
        m_pInstrument = nullptr;
        CountInstrumentUse(old, GetStatusValue() == midiNoteOn, -1);
    }
}

std::uint32_t CMidiEvent::GetStatus(int index) const
{
    if (!m_pInstrument)
        return CMidiTrackEvent::GetStatus(index);
    return (static_cast<std::uint32_t>(m_pInstrument->GetPort()) << 24) |
           static_cast<std::uint32_t>(m_pInstrument->GetChannel() & 15) |
           static_cast<std::uint32_t>(GetStatusValue());
}

void CMidiEvent::CountInstrumentUse(MidiInstrument* instrument, bool note, int delta)
{
    if (!instrument)
        return;
    delta > 0 ? instrument->AddUse(note) : instrument->RemoveUse(note);
    CMidiTrack* track = GetTrack();
    if (!track)
        return;
    if (note)
        delta > 0 ? track->AddNoteUse(instrument) : track->RemoveNoteUse(instrument);
    else
        delta > 0 ? track->AddEventUse(instrument) : track->RemoveEventUse(instrument);
}

void CMidiEvent::AllocateChannels()
{
    if (CMidi* midi = GetMidi())
        midi->AllocateChannels();
}

void CMidiEvent::SetInstrument(MidiInstrument* instrument)
{
    if (instrument == m_pInstrument)
        return;
    MidiInstrument* const old = m_pInstrument;
    m_pInstrument = instrument;
    CountInstrumentUse(old, false, -1);
    CountInstrumentUse(instrument, false, +1);
    AllocateChannels();
}

int CMidiEvent::GetChannel() const
{
    return m_pInstrument ? m_pInstrument->GetChannel() & 15 : -1;
}

void CMidiEvent::ChangeInstrument(CEditTransaction& transaction, MidiInstrument* instrument)
{
    if (instrument == m_pInstrument)
        return;
    if (transaction.GetHistory())
        GetMidiEditOperations().ChangeEventInstrument(transaction, *this, instrument);
    else
        SetInstrument(instrument);
}

void CMidiEvent::Delete(CEditTransaction& transaction)
{
    ChangeInstrument(transaction, nullptr);
    CMidiTrackEvent::Delete(transaction);
}

} // namespace jx
