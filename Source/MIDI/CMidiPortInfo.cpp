/*
 * Describes the MIDI output devices and sends their volumes to the driver. The enumeration builds
 * one entry per device, with the mapper in front, and that position matches the slot used both in
 * the enabled mask and in the volume commands.
 */
#include "CMidiPortInfo.h"

#include "DriverCalls.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace jx {

// Device -1 takes bit 0 and device 0 takes bit 1. The mask keeps the shift below 32, so device 31
// shares bit 0 with the mapper.
std::uint32_t SlotBit(int deviceNumber) { return 1u << ((deviceNumber + 1) & 31); }

bool IsDeviceEnabled(int deviceNumber, std::uint32_t mask) { return (mask & SlotBit(deviceNumber)) != 0; }

CMidiPortInfo::CMidiPortInfo(int deviceNumber, const tagMIDIOUTCAPSA& caps) : m_nDevice(deviceNumber), m_caps(caps)
{
    // There is one layout from the start, so the channels' initial layout index 0 is valid.
    CMidiChannelLayout layout;
    layout.supportFlags = caps.dwSupport;
    m_layouts.push_back(layout);
}

std::string CMidiPortInfo::GetName() const
{
    // The length is bounded by the field, as a name that fills it may have no terminating zero.
    return std::string(m_caps.szPname, strnlen(m_caps.szPname, sizeof m_caps.szPname));
}

bool CMidiPortInfo::IsPercussionChannel(int channel) const
{
    if (channel < 0 || channel > 15)
        return false;
    const std::size_t layout = m_channels[static_cast<std::size_t>(channel)].layoutIndex;
    // Channels count from 0: the default mask 0x0200 has bit 9 set, so channel 9 gives true.
    return layout < m_layouts.size() && ((m_layouts[layout].percussionMask >> channel) & 1) != 0;
}

void CMidiPortInfo::SendVolume() const
{
    const auto slot = static_cast<std::uint32_t>(GetSlot());
    const auto left = static_cast<std::uint32_t>(m_nLeftVolume);
    const auto right = static_cast<std::uint32_t>(m_nRightVolume);
    MidiMessage(MakeCommandSlot16(0x83, slot, left), 0);
    MidiMessage(MakeCommandSlot16(0x84, slot, right), 0);
    // The louder side as a percentage: 0xFFFF gives 100, 0x8000 gives 50.
    MidiMessage(MakeCommandSlot16(0x85, slot, std::max(left, right) * 100 / 0xFFFF), 0);
}

std::vector<CMidiPortInfo> EnumerateMidiOutDevices()
{
    std::vector<CMidiPortInfo> devices;
    tagMIDIOUTCAPSA mapper{};
    std::strncpy(mapper.szPname, "MIDI Mapper", sizeof mapper.szPname - 1);
    devices.emplace_back(CMidiPortInfo::kDefaultDevice, mapper);
    const std::uint32_t count = MidiOutGetNumDevs();
    for (std::uint32_t n = 0; n < count; ++n) {
        tagMIDIOUTCAPSA caps{};
        // A device that cannot be queried still gets an entry, with blank capabilities, since
        // skipping it would shift the slots of the devices after it.
        if (MidiOutGetDevCapsA(n, &caps, sizeof caps) != MMSYSERR_NOERROR)
            caps = tagMIDIOUTCAPSA{};
        devices.emplace_back(static_cast<int>(n), caps);
    }
    return devices;
}

} // namespace jx
