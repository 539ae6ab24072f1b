// An output device as the output router sees it: the driver's capabilities,
// the requested volumes, its channel layouts and the state of its sixteen
// channels. Index 0 of the router's list is the default device ("MIDI
// Mapper"), index i is driver device i - 1 and equals the driver's slot.
#pragma once

#include "IMidiOutputRouter.h"

#include "WinApi/MultimediaTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jx {

struct CMidiChannelLayout {
    std::uint32_t supportFlags = 0;
    std::uint32_t kind = 7;
    // Bit c: channel c is a percussion channel (channel 10 by default).
    std::uint16_t percussionMask = 0x0200;
    std::uint16_t reserved = 0;
};

// A channel's state; program 255 marks the channel free.
struct CMidiChannelState : MidiChannelState {
    static constexpr std::uint8_t kFree = 255;
    CMidiChannelState() { program = kFree; }
    std::uint16_t layoutIndex = 0;
    bool IsFree() const { return program == kFree; }
};

// Bit of a device in an enabled mask: the device number + 1, wrapped to 32 bits.
std::uint32_t SlotBit(int deviceNumber);
bool IsDeviceEnabled(int deviceNumber, std::uint32_t mask);

class CMidiPortInfo {
public:
    static constexpr int kDefaultDevice = -1;

    // A device with these capabilities (all zero when they could not be read).
    CMidiPortInfo(int deviceNumber, const tagMIDIOUTCAPSA& caps);

    int GetDeviceNumber() const { return m_nDevice; }
    const tagMIDIOUTCAPSA& GetCaps() const { return m_caps; }
    // The name, up to the first zero of the capabilities' name field.
    std::string GetName() const;
    int GetSlot() const { return m_nDevice + 1; }
    std::uint32_t GetSlotBit() const { return SlotBit(m_nDevice); }
    bool IsEnabled(std::uint32_t mask) const { return IsDeviceEnabled(m_nDevice, mask); }
    bool IsPercussionChannel(int channel) const;
    // The requested volumes to the driver's slot of this device.
    void SendVolume() const;

    std::vector<CMidiChannelLayout>& Layouts() { return m_layouts; }
    const std::vector<CMidiChannelLayout>& Layouts() const { return m_layouts; }
    CMidiChannelState& Channel(int channel) { return m_channels[static_cast<std::size_t>(channel)]; }
    const CMidiChannelState& Channel(int channel) const { return m_channels[static_cast<std::size_t>(channel)]; }

    std::int32_t m_nLeftVolume = 0xFFFF;
    std::int32_t m_nRightVolume = 0xFFFF;

private:
    int m_nDevice;
    tagMIDIOUTCAPSA m_caps;
    std::vector<CMidiChannelLayout> m_layouts;
    std::array<CMidiChannelState, 16> m_channels;
};

// The default device "MIDI Mapper", then every driver output device.
std::vector<CMidiPortInfo> EnumerateMidiOutDevices();

} // namespace jx
