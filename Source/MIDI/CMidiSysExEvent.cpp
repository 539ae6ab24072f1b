/*
 * Stores system exclusive and system common messages as raw bytes and moves them between a MIDI
 * file, a measure and the score. Reading fills the byte vector and writing puts the status and a
 * length in front of it again. The system common class keeps the first byte apart as the type, so
 * its read, write, get and set must split or join that byte each time. Edits go through the linked
 * score item when there is one, otherwise through the MIDI edit operations.
 */
#include "CMidiSysExEvent.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Items/CMidiChunk.h"
#include "Operations/CEditTransaction.h"

namespace jx {

CMidiSysExEvent::CMidiSysExEvent(MidiId id) : CMidiSysExEvent(id, midiSysEx, midiSysEx) {}

CMidiSysExEvent::CMidiSysExEvent(MidiId id, int status, int type) : CMidiTrackEvent(id), m_nType(type)
{
    SetStatusValue(status);
}

CMidiTrackEvent* CMidiSysExEvent::Clone() const
{
    auto* copy = new CMidiSysExEvent(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->m_data = m_data;
    return copy;
}

bool CMidiSysExEvent::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    // Three data bytes go out as F0, 03 and the bytes. No closing F7 is added, so one appears only
    // if the data holds it. A failed write stops the chain and leaves what was already written.
    return buffer.WriteByte(0xF0) && buffer.WriteVarLen(static_cast<std::uint32_t>(m_data.size())) &&
           buffer.WriteBytes(static_cast<int>(m_data.size()), m_data.data());
}

bool CMidiSysExEvent::ReadData(int length, CMidiFileBuffer& reader)
{
    return reader.ReadBytes(length, m_data);
}

void CMidiSysExEvent::ChangeData(CEditTransaction& transaction, const std::vector<std::uint8_t>& bytes)
{
    // The bytes are meant without the type, also for a system common event, because m_data never
    // holds it there.
    if (bytes == m_data)
        return;
    // The score item holds the data and renders the event again.
    if (auto* item = dynamic_cast<CSysExEvChunk*>(GetScorePartner())) {
        // Stored first, because GetData() in the next line must return the new bytes, with the
        // type in front for a system common event.
        m_data = bytes;
        item->SetData(transaction, GetData());
        return;
    }
    GetMidiEditOperations().ChangeSysEx(transaction, *this, bytes);
}

void CMidiSysExEvent::Delete(CEditTransaction& transaction)
{
    transaction.Begin(kIdsDeleteMidiEvent);
    CMidiTrackEvent::Delete(transaction);
    transaction.End();
}

CMidiTrackEvent* CMidiSysExEvent::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    if (measure.GetScorePartner())
        return InsertThroughScore(measure, transaction, *this, offset, nullptr);
    const bool common = GetStatusValue() == midiSysCommon;
    transaction.Begin(kIdsInsertMidiEvent);
    // The cast gives null when no event of this class comes back; End still runs, so the step is
    // closed either way.
    auto* event = dynamic_cast<CMidiSysExEvent*>(
        InsertMidiPathEvent(transaction, measure, offset, GetStatusValue(), common ? m_nType : 0));
    if (event)
        event->ChangeData(transaction, m_data);
    transaction.End();
    return event;
}

CString CMidiSysExEvent::GetSystemMessageName(int type)
{
    // Types without a case, such as 244 or 249, keep this id.
    UINT id = 20496;   // "Simple"
    switch (type) {
    case 240: id = 20491; break;
    case 241: id = 20493; break;
    case 242: id = 20494; break;
    case 243: id = 20495; break;
    case 246: id = 20481; break;
    case 247: id = 20482; break;
    case 248: id = 20498; break;
    case 250: id = 20500; break;
    case 251: id = 20501; break;
    case 252: id = 20502; break;
    case 254: id = 20504; break;
    case 255: id = 20505; break;
    default: break;
    }
    CString name;
    name.LoadString(id);
    return name;
}

CMidiSysCommon::CMidiSysCommon(MidiId id, int type) : CMidiSysExEvent(id, midiSysCommon, type) {}

CMidiTrackEvent* CMidiSysCommon::Clone() const
{
    auto* copy = new CMidiSysCommon(GetId(), GetType());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    // Assigned directly, since SetData would take the first data byte as the type.
    copy->Data() = Data();
    return copy;
}

bool CMidiSysCommon::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    // The length counts the type byte too: type F2 with two data bytes is written as F7, 03, F2
    // and the two bytes.
    return buffer.WriteByte(0xF7) && buffer.WriteVarLen(static_cast<std::uint32_t>(Data().size() + 1)) &&
           buffer.WriteByte(static_cast<std::uint8_t>(GetType())) &&
           buffer.WriteBytes(static_cast<int>(Data().size()), Data().data());
}

bool CMidiSysCommon::ReadData(int length, CMidiFileBuffer& reader)
{
    // The base read puts the type in front of the data, where TakeTypeFromData expects it.
    if (!CMidiSysExEvent::ReadData(length, reader))
        return false;
    TakeTypeFromData();
    return true;
}

std::vector<std::uint8_t> CMidiSysCommon::GetData() const
{
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(GetType())};
    bytes.insert(bytes.end(), Data().begin(), Data().end());
    return bytes;
}

void CMidiSysCommon::SetData(const std::vector<std::uint8_t>& bytes)
{
    Data() = bytes;
    TakeTypeFromData();
}

void CMidiSysCommon::TakeTypeFromData()
{
    // Empty data leaves the type as it was.
    if (Data().empty())
        return;
    SetType(Data().front());
    Data().erase(Data().begin());
}

} // namespace jx
