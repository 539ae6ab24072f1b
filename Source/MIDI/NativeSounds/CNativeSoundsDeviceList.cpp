/*
 * Owns the program's sound devices in a fixed set of numbered slots and describes each slot by a
 * constant table. The same slot number indexes both, so a device's names and option numbers can be
 * read even while its slot is empty. One shared list serves the whole program.
 */
#include "CNativeSoundsDeviceList.h"

#include "CNativeSoundsDevice.h"

namespace jx {

namespace {

struct SlotRecord {
    const char* deviceName;
    const char* capabilityName;
    NativeSoundsSlotOptions options;
};

// The position is the slot number, so reordering renumbers the devices. The second number of each
// of the first four pairs is an option given a default by
// CFluidSynthSoundfontsManager::RegisterDefaults.
constexpr std::array<SlotRecord, CNativeSoundsDeviceList::kSlotCount> kSlots = {{
    {"FluidSynth Device", "Soundfont A", {8364, 8363}},
    {"FluidSynth Device 2", "Soundfont B", {8380, 8379}},
    {"FluidSynth Device 3", "Soundfont C", {8382, 8381}},
    {"FluidSynth Device 4", "Soundfont D", {8384, 8383}},
    {"VST Device", "VST", {0, 0}},
}};

} // namespace

CNativeSoundsDeviceList::CNativeSoundsDeviceList() : m_devices(kSlotCount) {}

CNativeSoundsDeviceList::~CNativeSoundsDeviceList() = default;

CNativeSoundsDevice* CNativeSoundsDeviceList::GetAt(std::uint32_t slot) const
{
    // Null means either an empty slot or a number out of range. The list keeps ownership.
    return slot < m_devices.size() ? m_devices[slot].get() : nullptr;
}

bool CNativeSoundsDeviceList::Put(std::uint32_t slot, std::unique_ptr<CNativeSoundsDevice> device)
{
    if (slot >= m_devices.size())
        return false;
    // A device already in the slot is deleted without a call to Close here.
    m_devices[slot] = std::move(device);
    return true;
}

void CNativeSoundsDeviceList::Remove(std::uint32_t slot)
{
    if (slot < m_devices.size())
        m_devices[slot].reset();
}

void CNativeSoundsDeviceList::CloseAll()
{
    for (const std::unique_ptr<CNativeSoundsDevice>& device : m_devices)
        if (device)
            device->Close();
    // This removes the slots themselves, not just the devices: afterwards GetAt gives null and Put
    // returns false for any number.
    m_devices.clear();
}

CNativeSoundsDeviceList& GetNativeSoundsDevices()
{
    // A function-local static: made once, also under a concurrent first use,
    // and destroyed at exit with whatever devices are still in it.
    static CNativeSoundsDeviceList list;
    return list;
}

CString GetNativeSoundsDeviceName(std::uint32_t slot)
{
    return slot < kSlots.size() ? CString(kSlots[slot].deviceName) : CString();
}

const char* GetNativeSoundsCapabilityName(std::uint32_t slot)
{
    return slot < kSlots.size() ? kSlots[slot].capabilityName : "";
}

NativeSoundsSlotOptions GetNativeSoundsSlotOptions(std::uint32_t slot)
{
    return slot < kSlots.size() ? kSlots[slot].options : NativeSoundsSlotOptions{0, 0};
}

std::vector<CString> GetDefaultOutputDeviceNames()
{
    // These are the capability names, "Soundfont A" and "Soundfont B", not those
    // GetNativeSoundsDeviceName returns.
    return {CString(kSlots[0].capabilityName), CString(kSlots[1].capabilityName)};
}

} // namespace jx
