#include "CMidiEvent.h"

#include "CMidi.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Operations/CEditTransaction.h"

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
    const IMidiInstrumentServices& services = GetMidiInstrumentServices();
    return (static_cast<std::uint32_t>(services.GetPort(*m_pInstrument)) << 24) |
           static_cast<std::uint32_t>(services.GetChannel(*m_pInstrument)) |
           static_cast<std::uint32_t>(GetStatusValue());
}

void CMidiEvent::CountInstrumentUse(MidiInstrument* instrument, bool note, int delta)
{
    if (!instrument)
        return;
    GetMidiInstrumentServices().CountUse(*instrument, note, delta);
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
        GetMidiInstrumentServices().AllocateChannels(*midi);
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
    return m_pInstrument ? GetMidiInstrumentServices().GetChannel(*m_pInstrument) : -1;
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
