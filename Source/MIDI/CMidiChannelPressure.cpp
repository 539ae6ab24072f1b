#include "CMidiChannelPressure.h"

#include "CMidiFileBuffer.h"

#include <algorithm>

namespace jx {

CMidiChannelPressure::CMidiChannelPressure(MidiId id, int pressure) : CMidiEvent(id)
{
    SetStatusValue(midiChannelPressure);
    SetPressure(pressure);
}

CMidiTrackEvent* CMidiChannelPressure::Clone() const
{
    auto* copy = new CMidiChannelPressure(GetId(), m_nPressure);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

std::uint32_t CMidiChannelPressure::GetShortMessage(int /*index*/) const
{
    return GetStatus(1) | static_cast<std::uint32_t>(m_nPressure & 127) << 8;
}

bool CMidiChannelPressure::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteChannelBytes(buffer, 2, m_nPressure, 0);
}

bool CMidiChannelPressure::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t pressure = 0;
    if (!reader.ReadByte(pressure))
        return false;
    SetPressure(pressure);
    return true;
}

CMidiKeyPressure::CMidiKeyPressure(MidiId id, int pressure, int key) : CMidiChannelPressure(id, pressure)
{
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
    m_nKey = std::clamp(key, 0, 127);
}

std::uint32_t CMidiKeyPressure::GetShortMessage(int /*index*/) const
{
    return GetStatus(1) | static_cast<std::uint32_t>(m_nKey & 127) << 8 |
           static_cast<std::uint32_t>(GetPressure() & 127) << 16;
}

bool CMidiKeyPressure::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteChannelBytes(buffer, 3, TransposedKey(m_nKey), GetPressure());
}

bool CMidiKeyPressure::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    if (!reader.ReadBytes(2, bytes))
        return false;
    SetKey(bytes[0] & 127);
    SetPressure(bytes[1]);
    return true;
}

} // namespace jx
