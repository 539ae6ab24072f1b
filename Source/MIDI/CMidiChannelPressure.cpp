/*
 * Stores, reads, writes and edits aftertouch events, with the key variant reusing the channel
 * variant's pressure. Edits take one of two routes: an event with a matching score item changes
 * that item, and any other event goes through the MIDI edit operations. Insertion chooses in the
 * same way by whether the measure has a score partner. On the MIDI route the event is created
 * first and then given its values within the same transaction bracket.
 */
#include "CMidiChannelPressure.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "Items/CMidiChunk.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

CMidiChannelPressure::CMidiChannelPressure(MidiId id, int pressure) : CMidiEvent(id)
{
    SetStatusValue(midiChannelPressure);
    SetPressure(pressure);
}

CMidiTrackEvent* CMidiChannelPressure::Clone() const
{
    // The copy keeps the id; times and instrument are not constructor arguments and must be
    // carried over separately.
    auto* copy = new CMidiChannelPressure(GetId(), m_nPressure);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

std::uint32_t CMidiChannelPressure::GetShortMessage(int /*index*/) const
{
    // The pressure sits above the status byte: 100 (0x64) adds 0x6400.
    return GetStatus(1) | static_cast<std::uint32_t>(m_nPressure & 127) << 8;
}

bool CMidiChannelPressure::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteChannelBytes(buffer, 2, m_nPressure, 0);
}

bool CMidiChannelPressure::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t pressure = 0;
    // A failed read leaves the old pressure. SetPressure keeps the low seven bits, so a byte of
    // 200 becomes 72.
    if (!reader.ReadByte(pressure))
        return false;
    SetPressure(pressure);
    return true;
}

void CMidiChannelPressure::ChangePressure(CEditTransaction& transaction, int pressure)
{
    if (pressure == m_nPressure)
        return;
    // The score item the event stands for changes, and renders it anew.
    if (auto* item = dynamic_cast<CChanPressureChunk*>(GetScorePartner())) {
        item->SetPressure(transaction, pressure);
        return;
    }
    GetMidiEditOperations().ChangeChannelPressure(transaction, *this, pressure);
}

CMidiChannelPressure* CMidiChannelPressure::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                                   MidiInstrument* instrument, int offset, int pressure)
{
    // The temporary event only carries the values for this call and has no id of its own. The cast
    // gives null if the result is of another class.
    if (measure.GetScorePartner())
        return dynamic_cast<CMidiChannelPressure*>(InsertThroughScore(
            measure, transaction, CMidiChannelPressure(kNoMidiId, pressure), offset, instrument));
    // Begin and End enclose the insertion and the value changes so that they form one step; End
    // must be reached even when no event was found.
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiChannelPressure*>(
        InsertMidiPathEvent(transaction, measure, offset, midiChannelPressure, 0));
    if (event) {
        event->ChangeInstrument(transaction, instrument);
        event->ChangePressure(transaction, pressure);
    }
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiChannelPressure::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure,
                                                  int offset) const
{
    return Insert(transaction, measure, GetInstrument(), offset, m_nPressure);
}

void CMidiChannelPressure::Delete(CEditTransaction& transaction)
{
    // The key pressure does not override this, so its deletion comes here too.
    DeleteAsStep(transaction);
}

CMidiKeyPressure::CMidiKeyPressure(MidiId id, int pressure, int key) : CMidiChannelPressure(id, pressure)
{
    // The base constructor has already set the channel pressure status, so this call has to follow
    // it.
    SetStatusValue(midiKeyPressure);
    SetKey(key);
}

CMidiTrackEvent* CMidiKeyPressure::Clone() const
{
    auto* copy = new CMidiKeyPressure(GetId(), GetPressure(), m_nKey);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

void CMidiKeyPressure::SetKey(int key)
{
    // Out-of-range keys stop at the limits, while pressures wrap: 130 becomes key 127 but pressure
    // 2.
    m_nKey = std::clamp(key, 0, 127);
}

std::uint32_t CMidiKeyPressure::GetShortMessage(int /*index*/) const
{
    // Key first, then pressure: key 60 and pressure 100 add 0x643C00 to the status.
    return GetStatus(1) | static_cast<std::uint32_t>(m_nKey & 127) << 8 |
           static_cast<std::uint32_t>(GetPressure() & 127) << 16;
}

bool CMidiKeyPressure::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    // The key goes through TransposedKey only for the file; GetShortMessage uses the stored key.
    return WriteChannelBytes(buffer, 3, TransposedKey(m_nKey), GetPressure());
}

void CMidiKeyPressure::ChangeKey(CEditTransaction& transaction, int key)
{
    if (key == m_nKey)
        return;
    if (auto* item = dynamic_cast<CKeyPressureChunk*>(GetScorePartner())) {
        item->SetKey(transaction, key);
        return;
    }
    // The operation takes both values, so the current pressure is passed along unchanged.
    GetMidiEditOperations().ChangeKeyPressure(transaction, *this, GetPressure(), key);
}

CMidiKeyPressure* CMidiKeyPressure::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                           MidiInstrument* instrument, int offset, int pressure, int key)
{
    if (measure.GetScorePartner())
        return dynamic_cast<CMidiKeyPressure*>(InsertThroughScore(
            measure, transaction, CMidiKeyPressure(kNoMidiId, pressure, key), offset, instrument));
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiKeyPressure*>(InsertMidiPathEvent(transaction, measure, offset, midiKeyPressure, 0));
    if (event) {
        // Each of these changes joins the transaction opened above, so undoing the step takes back
        // the values with the event.
        event->ChangeInstrument(transaction, instrument);
        event->ChangePressure(transaction, pressure);
        event->ChangeKey(transaction, key);
    }
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiKeyPressure::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    // The new event gets this one's values but not its id.
    return Insert(transaction, measure, GetInstrument(), offset, GetPressure(), m_nKey);
}

bool CMidiKeyPressure::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    // Both bytes are read before either is stored, so a failed read changes nothing.
    if (!reader.ReadBytes(2, bytes))
        return false;
    // Masking comes before the clamp in SetKey, so a byte of 200 gives key 72 and not 127.
    SetKey(bytes[0] & 127);
    SetPressure(bytes[1]);
    return true;
}

} // namespace jx
