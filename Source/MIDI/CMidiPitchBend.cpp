/*
 * Keeps a pitch bend as a signed distance from centre and converts it to and from the two data
 * bytes of a MIDI message. Edits take one of two routes: where a score item or score measure
 * stands behind the target, the change goes through the score, otherwise straight to the MIDI
 * side. The setter clamps and the reader cannot leave the range, so the packing code relies on it
 * without a check.
 */
#include "CMidiPitchBend.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "Items/CMidiChunk.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

CMidiPitchBend::CMidiPitchBend(MidiId id, int bend) : CMidiEvent(id)
{
    SetStatusValue(midiPitchBend);
    SetBend(bend);
}

CMidiTrackEvent* CMidiPitchBend::Clone() const
{
    auto* copy = new CMidiPitchBend(GetId(), m_nBend);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

void CMidiPitchBend::SetBend(int bend)
{
    m_nBend = std::clamp(bend, -8192, 8191);
}

void CMidiPitchBend::ChangeBend(CEditTransaction& transaction, int bend)
{
    if (bend == m_nBend)
        return;
    if (auto* item = dynamic_cast<CPitchBendChunk*>(GetScorePartner())) {
        MidiChunkData data = item->GetMidiData();
        // Only the bend is replaced in this copy of the item's data, so its other values are
        // applied back as they were.
        data.param1 = bend;
        item->ApplyMidiData(transaction, data);
        return;
    }
    GetMidiEditOperations().ChangePitchBend(transaction, *this, bend);
}

CMidiPitchBend* CMidiPitchBend::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                       MidiInstrument* instrument, int offset, int bend)
{
    if (measure.GetScorePartner())
        return dynamic_cast<CMidiPitchBend*>(
            InsertThroughScore(measure, transaction, CMidiPitchBend(kNoMidiId, bend), offset, instrument));
    // Creation, instrument and bend are three changes; the bracket joins them into one step and is
    // closed even when no event came back.
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiPitchBend*>(InsertMidiPathEvent(transaction, measure, offset, midiPitchBend, 0));
    if (event) {
        event->ChangeInstrument(transaction, instrument);
        event->ChangeBend(transaction, bend);
    }
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiPitchBend::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, measure, GetInstrument(), offset, m_nBend);
}

void CMidiPitchBend::Delete(CEditTransaction& transaction)
{
    DeleteAsStep(transaction);
}

std::uint32_t CMidiPitchBend::GetShortMessage(int /*index*/) const
{
    // Bend 0 becomes 8192, giving data bytes 0 and 64; bend 8191 becomes 16383, giving 127 and
    // 127.
    const auto raw = static_cast<std::uint32_t>(m_nBend + 8192);
    return GetStatus(1) | (raw & 127) << 8 | (raw >> 7 & 127) << 16;
}

bool CMidiPitchBend::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    if (!reader.ReadBytes(2, bytes))
        return false;
    // Masked to 7 bits each, the bytes span 0 to 16383, so the result needs no clamp: 0 and 64
    // give 64 * 128 - 8192 = 0.
    m_nBend = (bytes[1] & 127) * 128 + (bytes[0] & 127) - 8192;
    return true;
}

} // namespace jx
