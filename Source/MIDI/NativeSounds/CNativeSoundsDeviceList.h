// The five slots of the program's own sound devices: four SoundFont
// synthesizers (slots 0 to 3) and the instrument plug-in device (slot 4).
// The list owns the open devices; the driver holds the same objects as its
// output handles.
#pragma once

#include "CString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CNativeSoundsDevice;

// The numbered options of a SoundFont device slot.
struct NativeSoundsSlotOptions {
    std::int32_t settings;
    std::int32_t soundfonts;
};

class CNativeSoundsDeviceList {
public:
    static constexpr std::uint32_t kSlotCount = 5;
    static constexpr std::uint32_t kVstSlot = 4;

    CNativeSoundsDeviceList();
    ~CNativeSoundsDeviceList();
    CNativeSoundsDeviceList(const CNativeSoundsDeviceList&) = delete;
    CNativeSoundsDeviceList& operator=(const CNativeSoundsDeviceList&) = delete;

    // Null for an empty slot and for a number past the entries.
    CNativeSoundsDevice* GetAt(std::uint32_t slot) const;
    // Puts the device into its slot, deleting the one there; false (and the
    // device deleted) once CloseAll has emptied the list.
    bool Put(std::uint32_t slot, std::unique_ptr<CNativeSoundsDevice> device);
    // Empties the slot and deletes its device.
    void Remove(std::uint32_t slot);
    // Closes and deletes every device; the list has no entries afterwards.
    // The application's exit step, the last use of the list.
    void CloseAll();

private:
    std::vector<std::unique_ptr<CNativeSoundsDevice>> m_devices;
};

// The process-wide list, made with five empty slots on first use.
CNativeSoundsDeviceList& GetNativeSoundsDevices();

// "FluidSynth Device" ... "VST Device" for slots 0 to 4, "" otherwise.
CString GetNativeSoundsDeviceName(std::uint32_t slot);
// The name the driver reports for the slot's output device: "Soundfont A"
// to "Soundfont D", "VST".
const char* GetNativeSoundsCapabilityName(std::uint32_t slot);
// The options of SoundFont slots 0 to 3.
NativeSoundsSlotOptions GetNativeSoundsSlotOptions(std::uint32_t slot);
// The output devices enabled while none are stored: "Soundfont A", "Soundfont B".
std::vector<CString> GetDefaultOutputDeviceNames();

} // namespace jx
