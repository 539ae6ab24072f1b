/*
 * Links a channel event to the instrument that gives it its channel and port, and keeps the use
 * counts in step with that link. SetInstrument moves one use from the old instrument to the new,
 * and the destructor gives the last one back. ChangeInstrument, UpdateInstrument and Delete build
 * on it, going through the edit operations when the transaction has a history. For output,
 * GetStatus combines link and status, and WriteSmf and WriteChannelBytes turn the result into file
 * bytes.
 */
#include "CMidiEvent.h"

#include "CMidi.h"
#include "CMidiFileBuffer.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>

namespace jx {

CMidiEvent::~CMidiEvent()
{
    // The link is cleared before the use is given back, so code reached from the counting already
    // finds the event without an instrument.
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
    // Port 2, channel 9 and status 0x90 give 0x02000099.
    return (static_cast<std::uint32_t>(m_pInstrument->GetPort()) << 24) |
           static_cast<std::uint32_t>(m_pInstrument->GetChannel() & 15) |
           static_cast<std::uint32_t>(GetStatusValue());
}

bool CMidiEvent::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    for (int i = 1; i <= GetMessageCount(); ++i) {
        if (i > 1 && !buffer.WriteVarLen(0))
            return false;
        // The data bytes sit in bits 8-14 and 16-22: message 0x00643C90 writes 0x3C, then 0x64.
        const std::uint32_t message = GetShortMessage(i);
        if (!WriteChannelBytes(buffer, 3, static_cast<int>(message >> 8 & 0x7F), static_cast<int>(message >> 16 & 0x7F)))
            return false;
    }
    return true;
}

bool CMidiEvent::WriteChannelBytes(CMidiFileBuffer& buffer, int count, int data1, int data2) const
{
    // The array bounds count to 3; with a count of 2 the second data byte is left out.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(GetStatus(1) & 0xFF), static_cast<std::uint8_t>(data1 & 0x7F),
                                   static_cast<std::uint8_t>(data2 & 0x7F)};
    return buffer.WriteBytes(count, bytes);
}

int CMidiEvent::TransposedKey(int key) const
{
    // Added wide: a transposition read from a hostile file may be any int.
    const std::int64_t transposition = m_pInstrument ? m_pInstrument->GetTransposition() : 0;
    // Key 120 with a transposition of 12 would be 132 and is kept to 127.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{key} + transposition, 0, 127));
}

void CMidiEvent::CountInstrumentUse(MidiInstrument* instrument, bool note, int delta)
{
    // Null is accepted, so SetInstrument can pass both ends of a change without testing them.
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
    // Both counts are settled before the channels are allocated, so the allocation works from the
    // final state.
    CountInstrumentUse(old, false, -1);
    CountInstrumentUse(instrument, false, +1);
    AllocateChannels();
}

int CMidiEvent::GetChannel() const
{
    // A score item's event shows the item's voice where the channel would be.
    if (const int voice = GetScorePartnerVoice(*this); voice >= 0)
        return voice;
    return GetInstrumentChannel();
}

int CMidiEvent::GetInstrumentChannel() const
{
    return m_pInstrument ? m_pInstrument->GetChannel() & 15 : -1;
}

void CMidiEvent::ChangeChannel(CEditTransaction& transaction, int channel)
{
    GetMidiEditOperations().ChangeEventChannel(transaction, *this, channel & 15);
}

void CMidiEvent::ChangeInstrument(CEditTransaction& transaction, MidiInstrument* instrument)
{
    // Choosing the same instrument again leaves before the edit operations are asked for anything.
    if (instrument == m_pInstrument)
        return;
    if (transaction.GetHistory())
        GetMidiEditOperations().ChangeEventInstrument(transaction, *this, instrument);
    else
        SetInstrument(instrument);
}

void CMidiEvent::UpdateInstrument(CEditTransaction& transaction)
{
    CMidiTrack* const track = GetTrack();
    CMidiPart* const part = track != nullptr ? track->GetPart() : nullptr;
    if (m_pInstrument == nullptr || part == nullptr)
        return;
    if (MidiInstrument* inForce = part->FindChannelInstrument(*this, m_pInstrument->GetChannel() & 15, m_pInstrument->GetPort()))
        ChangeInstrument(transaction, inForce);
}

void CMidiEvent::Delete(CEditTransaction& transaction)
{
    if (DeleteScorePartner(*this, transaction))
        return;
    // The release goes through ChangeInstrument, so with a history it belongs to the same
    // transaction as the deletion.
    ChangeInstrument(transaction, nullptr);
    CMidiTrackEvent::Delete(transaction);
}

void CMidiEvent::DeleteAsStep(CEditTransaction& transaction)
{
    transaction.Begin(kIdsDeleteMidiEvent);
    // The qualified call bypasses overrides, so a subclass's Delete can call this method without
    // recursing.
    CMidiEvent::Delete(transaction);
    transaction.End();
}

} // namespace jx
