/*
 * Stores, loads, writes and edits three kinds of meta event payload: a big-endian number of up to
 * four bytes, a five-byte SMPTE offset and a free block of bytes. Each kind follows the same path:
 * Insert creates the event and then calls its Change method within one transaction step, and
 * InsertCopy feeds the event's own payload to Insert. A Change method leaves at once when nothing
 * differs. It then either stores the payload and refreshes the score partner, or hands the edit to
 * the shared edit operations.
 */
#include "CMidiMetaNumber.h"

#include "CMidiFileBuffer.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

namespace {

int DefaultNumberSize(int type)
{
    switch (type) {
    case midiMetaSequenceNumber: return 2;
    case midiMetaChannelPrefix:
    case midiMetaPortPrefix: return 1;
    default: return 4;
    }
}

} // namespace

// The cap of 4 matches the byte buffers in WriteSmf and ReadData, which would overflow with a
// larger size. A negative size asks for the type's default.
CMidiMetaNumber::CMidiMetaNumber(MidiId id, int size, int type)
    : CMidiMetaEvent(id, type), m_nSize(size < 0 ? DefaultNumberSize(type) : std::min(size, 4))
{
}

CMidiTrackEvent* CMidiMetaNumber::Clone() const
{
    auto* copy = new CMidiMetaNumber(GetId(), m_nSize, GetType());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    // The constructor starts the value at 0, so it is copied here.
    copy->m_nValue = m_nValue;
    return copy;
}

bool CMidiMetaNumber::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    std::uint8_t bytes[4];
    // The highest byte goes first: with size 2 and value 0x0102 the shifts are 8 and 0, giving 01
    // 02. Higher bytes that do not fit the size are dropped.
    for (int i = 0; i < m_nSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(m_nValue >> (8 * (m_nSize - 1 - i)));
    return WriteMeta(buffer, bytes, m_nSize);
}

bool CMidiMetaNumber::ReadData(int length, CMidiFileBuffer& reader)
{
    std::uint8_t bytes[4];
    // A failure leaves the old value in place, because it is cleared only after the bytes have
    // arrived.
    if (length < m_nSize || !reader.ReadBytes(m_nSize, bytes))
        return false;
    m_nValue = 0;
    // Undoes the order of WriteSmf: bytes 01 02 give 1, then 1 << 8 | 2 = 258.
    for (int i = 0; i < m_nSize; ++i)
        m_nValue = m_nValue << 8 | bytes[i];
    return true;
}

void CMidiMetaNumber::ChangeValue(CEditTransaction& transaction, std::uint32_t value)
{
    if (value == m_nValue)
        return;
    // The value must be stored before the refresh, since RefreshScorePartner is handed only the
    // transaction and not the new value.
    if (HasScoreMetaItem()) {
        m_nValue = value;
        RefreshScorePartner(transaction);
        return;
    }
    GetMidiEditOperations().ChangeMetaNumber(transaction, *this, value);
}

CMidiMetaNumber* CMidiMetaNumber::Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                         std::uint32_t value)
{
    transaction.Begin(kIdsInsertMidiEvent);
    // The cast gives null when the event at that place is of another class, and the value is then
    // left alone.
    auto* event = dynamic_cast<CMidiMetaNumber*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, type));
    if (event)
        event->ChangeValue(transaction, value);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiMetaNumber::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, GetType(), measure, offset, m_nValue);
}

void CMidiMetaSMPTE::ChangeOffset(CEditTransaction& transaction, const Offset& smpte)
{
    if (smpte == m_offset)
        return;
    if (HasScoreMetaItem()) {
        m_offset = smpte;
        RefreshScorePartner(transaction);
        return;
    }
    GetMidiEditOperations().ChangeSMPTE(transaction, *this, smpte);
}

CMidiMetaSMPTE* CMidiMetaSMPTE::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                       const Offset& smpte)
{
    // Begin and End enclose both the insertion and the offset change, so the two make one step.
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event =
        dynamic_cast<CMidiMetaSMPTE*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaSMPTE));
    if (event)
        event->ChangeOffset(transaction, smpte);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiMetaSMPTE::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, measure, offset, m_offset);
}

void CMidiMetaData::ChangeData(CEditTransaction& transaction, const std::vector<std::uint8_t>& bytes)
{
    if (bytes == m_data)
        return;
    // As with numbers, the bytes are stored first because the refresh call does not carry them.
    if (HasScoreMetaItem()) {
        m_data = bytes;
        RefreshScorePartner(transaction);
        return;
    }
    GetMidiEditOperations().ChangeMetaData(transaction, *this, bytes);
}

CMidiMetaData* CMidiMetaData::Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                     const std::vector<std::uint8_t>& bytes)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiMetaData*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, type));
    if (event)
        event->ChangeData(transaction, bytes);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiMetaData::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, GetType(), measure, offset, m_data);
}

CMidiTrackEvent* CMidiMetaSMPTE::Clone() const
{
    auto* copy = new CMidiMetaSMPTE(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->m_offset = m_offset;
    return copy;
}

bool CMidiMetaSMPTE::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteMeta(buffer, m_offset.data(), static_cast<int>(m_offset.size()));
}

bool CMidiMetaSMPTE::ReadData(int length, CMidiFileBuffer& reader)
{
    // Reading into a local keeps m_offset whole when the data is too short. A longer length is
    // accepted, but only five bytes are taken.
    Offset offset{};
    if (length < static_cast<int>(offset.size()) || !reader.ReadBytes(static_cast<int>(offset.size()), offset.data()))
        return false;
    m_offset = offset;
    return true;
}

CMidiTrackEvent* CMidiMetaData::Clone() const
{
    auto* copy = new CMidiMetaData(GetId(), GetType());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->m_data = m_data;
    return copy;
}

bool CMidiMetaData::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteMeta(buffer, m_data.data(), static_cast<int>(m_data.size()));
}

bool CMidiMetaData::ReadData(int length, CMidiFileBuffer& reader)
{
    return reader.ReadBytes(length, m_data);
}

bool CMidiMetaData::SetData(const std::vector<std::uint8_t>& bytes)
{
    // Replaces the bytes directly, with no transaction; ChangeData is the way to make an edit that
    // can be undone.
    m_data = bytes;
    return true;
}

} // namespace jx
