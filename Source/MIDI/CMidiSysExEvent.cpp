#include "CMidiSysExEvent.h"

#include "CMidiFileBuffer.h"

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
    return buffer.WriteByte(0xF0) && buffer.WriteVarLen(static_cast<std::uint32_t>(m_data.size())) &&
           buffer.WriteBytes(static_cast<int>(m_data.size()), m_data.data());
}

bool CMidiSysExEvent::ReadData(int length, CMidiFileBuffer& reader)
{
    return reader.ReadBytes(length, m_data);
}

CMidiSysCommon::CMidiSysCommon(MidiId id, int type) : CMidiSysExEvent(id, midiSysCommon, type) {}

CMidiTrackEvent* CMidiSysCommon::Clone() const
{
    auto* copy = new CMidiSysCommon(GetId(), GetType());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->Data() = Data();
    return copy;
}

bool CMidiSysCommon::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return buffer.WriteByte(0xF7) && buffer.WriteVarLen(static_cast<std::uint32_t>(Data().size() + 1)) &&
           buffer.WriteByte(static_cast<std::uint8_t>(GetType())) &&
           buffer.WriteBytes(static_cast<int>(Data().size()), Data().data());
}

bool CMidiSysCommon::ReadData(int length, CMidiFileBuffer& reader)
{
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
    if (Data().empty())
        return;
    SetType(Data().front());
    Data().erase(Data().begin());
}

} // namespace jx
