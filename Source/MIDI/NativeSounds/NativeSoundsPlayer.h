// The eight custom output hooks through which the MIDI driver plays the
// program's own sound devices, with the driver's result codes: 0 success,
// 2 bad device number, 5 invalid handle, 8 not supported, 11 invalid
// parameter, 65 close failed, 67 send failed, 68 open failed.
#pragma once

#include <cstdint>

namespace jx {

class CNativeSoundsDevice;
struct tagMIDIOUTCAPSA;

std::uint32_t NativeSoundsGetNumDevs();
std::uint32_t NativeSoundsGetDevCaps(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size);
std::uint32_t NativeSoundsOpen(CNativeSoundsDevice** device, std::uint32_t number, std::uint64_t callback,
                               std::uint64_t instance, std::uint32_t flags);
std::uint32_t NativeSoundsClose(CNativeSoundsDevice* device);
std::uint32_t NativeSoundsReset(CNativeSoundsDevice* device);
std::uint32_t NativeSoundsShortMsg(CNativeSoundsDevice* device, std::uint32_t message);
std::uint32_t NativeSoundsGetVolume(CNativeSoundsDevice* device, std::uint32_t* volume);
std::uint32_t NativeSoundsSetVolume(CNativeSoundsDevice* device, std::uint32_t volume);

// Registers the eight hooks with the driver; done before the driver starts.
void RegisterNativeSoundsHooks();
// Registers the SoundFont devices' options with their defaults into the
// current set of the program's options: the SoundFont lists first, then the
// synthesizer settings of the four devices.
void RegisterNativeSoundsOptions();

} // namespace jx
