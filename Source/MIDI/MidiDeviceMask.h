// Which output devices are enabled, from the names saved under "Midi Devs" /
// "OutDevNames": every name enables the first device of exactly that name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jx {

// The mask for the devices named in `saved` (names each followed by "\n"),
// over the device names in list order ("MIDI Mapper" first, bit 0). An empty
// string stands for "Soundfont A" and "Soundfont B"; when nothing matches,
// the last device's bit. Only the first 32 devices have a bit.
std::uint32_t EnabledDeviceMaskFromNames(const std::vector<std::string>& deviceNames, const std::string& saved);

// The same over the driver's devices and the saved profile entry.
std::uint32_t GetEnabledDeviceMask();

} // namespace jx
