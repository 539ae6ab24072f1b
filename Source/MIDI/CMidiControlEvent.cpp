#include "CMidiControlEvent.h"

namespace jx {

CMidiControlEvent::CMidiControlEvent(MidiId id) : CMidiEvent(id)
{
    SetStatusValue(midiControlChange);
}

CMidiControlEvent::CMidiControlEvent(MidiId id, int controller, int value) : CMidiControlEvent(id)
{
    m_nController = controller;
    SetRawValue(value);
}

CMidiTrackEvent* CMidiControlEvent::Clone() const
{
    auto* copy = new CMidiControlEvent(GetId(), m_nController, m_nValue);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

void CMidiControlEvent::SetRawValue(int value)
{
    m_nValue = value & (HasFourteenBitValue() ? 0x3FFF : 0x7F);
}

std::uint32_t CMidiControlEvent::GetShortMessage(int index) const
{
    if (index < 0)
        return 0;
    const bool fine = HasFourteenBitValue() && index >= 2;
    const int number = fine ? m_nController + 32 : m_nController;
    const int data = fine ? m_nValue & 127 : GetValue7();
    return GetStatus(index) | static_cast<std::uint32_t>(number & 127) << 8 |
           static_cast<std::uint32_t>(data & 127) << 16;
}

} // namespace jx
