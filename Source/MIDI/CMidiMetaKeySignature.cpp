/*
 * Keeps a key signature as a sharps count and a mode, both clamped by their setters, and moves
 * them to and from two bytes of file data. Construction and loading store through the setters,
 * while ChangeMode and ChangeKey pass an edit on to the shared edit operations. Insert creates the
 * event first and then gives it its key inside the same transaction step, and InsertCopy reuses it
 * with this event's values.
 */
#include "CMidiMetaKeySignature.h"

#include "CMidiFileBuffer.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

CMidiMetaKeySignature::CMidiMetaKeySignature(MidiId id, int sharps, int mode)
    : CMidiMetaEvent(id, midiMetaKeySignature)
{
    SetSharps(sharps);
    SetMode(mode);
}

CMidiTrackEvent* CMidiMetaKeySignature::Clone() const
{
    auto* copy = new CMidiMetaKeySignature(GetId(), m_nSharps, m_nMode);
    // The constructor takes no times, so both offsets are carried over separately.
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

void CMidiMetaKeySignature::SetSharps(int sharps)
{
    m_nSharps = std::clamp(sharps, -7, 7);
}

void CMidiMetaKeySignature::SetMode(int mode)
{
    m_nMode = std::clamp(mode, 0, 1);
}

void CMidiMetaKeySignature::ChangeKey(CEditTransaction& transaction, int sharps, int mode)
{
    if ((sharps == m_nSharps && mode == m_nMode) || !GetMeasure())
        return;
    GetMidiEditOperations().ChangeKeySignature(transaction, *this, sharps, mode);
}

void CMidiMetaKeySignature::ChangeMode(CEditTransaction& transaction, int mode)
{
    ChangeKey(transaction, m_nSharps, mode);
}

CMidiMetaKeySignature* CMidiMetaKeySignature::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                                     int sharps, int mode)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiMetaKeySignature*>(
        InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaKeySignature));
    if (event)
        event->ChangeKey(transaction, sharps, mode);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiMetaKeySignature::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure,
                                                   int offset) const
{
    return Insert(transaction, measure, offset, m_nSharps, m_nMode);
}

bool CMidiMetaKeySignature::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    // A flat key wraps to its two's complement byte: -3 is written as 0xFD.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(m_nSharps), static_cast<std::uint8_t>(m_nMode)};
    return WriteMeta(buffer, bytes, 2);
}

bool CMidiMetaKeySignature::ReadData(int length, CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    if (length < 2 || !reader.ReadBytes(2, bytes))
        return false;
    // The signed cast turns 0xFD back into -3; taken as unsigned it would be 253 and clamp to 7
    // sharps.
    SetSharps(static_cast<std::int8_t>(bytes[0]));
    SetMode(bytes[1]);
    return true;
}

} // namespace jx
