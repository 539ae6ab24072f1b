/*
 * Answers the MIDI driver's output calls with the program's own synthesizer devices.
 * RegisterNativeSoundsHooks hands the functions to the driver; NativeSoundsOpen then creates a
 * device for a slot, and the pointer it returns is the handle that the later calls receive. The
 * device list owns an opened device until NativeSoundsClose removes it, so a handle must not be
 * used after a successful close. Device results are translated into the driver's numeric codes.
 */
#include "NativeSoundsPlayer.h"

#include "CFluidSynthDevice.h"
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CNativeSoundsDeviceList.h"
#include "CVstDevice.h"
#include "Timer16.h"

#include "WinApi/MultimediaTypes.h"
#include "base/Logging.h"

#include <cstring>

namespace jx {

namespace {

// The values are part of the interface with the driver and follow the Windows multimedia codes, in
// which the MIDI-specific errors start above 64.
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kBadDeviceId = 2;
constexpr std::uint32_t kInvalidHandle = 5;
constexpr std::uint32_t kNotSupported = 8;
constexpr std::uint32_t kInvalidParameter = 11;
constexpr std::uint32_t kStillPlaying = 65;
constexpr std::uint32_t kNotReady = 67;
constexpr std::uint32_t kNoDevice = 68;

constexpr WORD kSoftwareSynthesizer = 7;
// Volume control and patch caching.
constexpr DWORD kSynthesizerSupport = 0x1 | 0x4;

// The device of a slot: SoundFont synthesizers in 0 to 3, the instrument
// plug-in device in 4.
std::unique_ptr<CNativeSoundsDevice> CreateDevice(std::uint32_t slot)
{
    if (slot == CNativeSoundsDeviceList::kVstSlot)
        return std::make_unique<CVstDevice>();
    if (slot > CNativeSoundsDeviceList::kVstSlot)
        return nullptr;
    // Each SoundFont slot has its own settings and SoundFont options, so the four synthesizers are
    // configured independently.
    const NativeSoundsSlotOptions options = GetNativeSoundsSlotOptions(slot);
    return std::make_unique<CFluidSynthDevice>(static_cast<std::int32_t>(slot), options.settings, options.soundfonts);
}

} // namespace

std::uint32_t NativeSoundsGetNumDevs() { return CNativeSoundsDeviceList::kSlotCount; }

std::uint32_t NativeSoundsGetDevCaps(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    // The size must match the structure exactly; the parameters are checked before the device
    // number, so a call with both wrong reports 11.
    if (caps == nullptr || size != sizeof(tagMIDIOUTCAPSA))
        return kInvalidParameter;
    if (device >= CNativeSoundsDeviceList::kSlotCount)
        return kBadDeviceId;
    std::memset(caps, 0, sizeof *caps);
    // At most one byte less than the field is copied into the zeroed structure, so the name always
    // ends with a null even when it is cut.
    std::strncpy(caps->szPname, GetNativeSoundsCapabilityName(device), sizeof caps->szPname - 1);
    caps->wTechnology = kSoftwareSynthesizer;
    caps->dwSupport = device == CNativeSoundsDeviceList::kVstSlot ? 0 : kSynthesizerSupport;
    return kOk;
}

// Creates, opens and only then stores the device, so a device that fails to open never replaces
// the one in the slot. The last three parameters are ignored.
std::uint32_t NativeSoundsOpen(CNativeSoundsDevice** device, std::uint32_t number, std::uint64_t, std::uint64_t,
                               std::uint32_t)
{
    if (number >= CNativeSoundsDeviceList::kSlotCount)
        return kBadDeviceId;
    if (device == nullptr)
        return kInvalidParameter;
    const CString name = GetNativeSoundsDeviceName(number);
    std::unique_ptr<CNativeSoundsDevice> created = CreateDevice(number);
    // The raw pointer is kept because the unique_ptr is emptied by the move into the list; it
    // stays valid as long as the list holds the device.
    CNativeSoundsDevice* opened = created.get();
    // After the exit step has emptied the list no device may open: nothing
    // would own it.
    if (!opened || !opened->Open() || !GetNativeSoundsDevices().Put(number, std::move(created))) {
        LOG(ERROR) << static_cast<const char*>(name) << " initialization failed";
        return kNoDevice;
    }
    LOG(INFO) << static_cast<const char*>(name) << " was successfully initialized";
    *device = opened;
    return kOk;
}

std::uint32_t NativeSoundsClose(CNativeSoundsDevice* device)
{
    if (device == nullptr) {
        LOG(ERROR) << "Closing attempt of invalid output device handle";
        return kInvalidHandle;
    }
    // The name is fetched now because the device no longer exists when the success line is logged.
    const CString name = GetNativeSoundsDeviceName(static_cast<std::uint32_t>(device->GetIndex()));
    // When the device refuses to close, it is neither removed nor deleted, and its handle stays
    // valid.
    if (!device->Close()) {
        LOG(ERROR) << static_cast<const char*>(name) << " cannot be finalized";
        return kStillPlaying;
    }
    CNativeSoundsDeviceList& list = GetNativeSoundsDevices();
    const auto slot = static_cast<std::uint32_t>(device->GetIndex());
    // A device held by the list has to leave through Remove, which also empties the slot; deleting
    // it directly would leave the list with a dangling owner.
    if (list.GetAt(slot) == device)
        list.Remove(slot);
    else
        delete device;
    LOG(INFO) << static_cast<const char*>(name) << " was successfully closed";
    return kOk;
}

std::uint32_t NativeSoundsReset(CNativeSoundsDevice* device)
{
    if (device == nullptr) {
        LOG(ERROR) << "Reset attempt of invalid output device handle";
        return kInvalidHandle;
    }
    // The outcome decides only whether a line is logged; any non-null handle gets result 0.
    if (device->Reset())
        LOG(INFO) << static_cast<const char*>(GetNativeSoundsDeviceName(static_cast<std::uint32_t>(device->GetIndex())))
                  << " was successfully reset";
    return kOk;
}

std::uint32_t NativeSoundsShortMsg(CNativeSoundsDevice* device, std::uint32_t message)
{
    if (device == nullptr)
        return kInvalidHandle;
    return device->PlayShortMessage(message) ? kOk : kNotReady;
}

std::uint32_t NativeSoundsGetVolume(CNativeSoundsDevice* device, std::uint32_t* volume)
{
    if (device == nullptr)
        return kInvalidHandle;
    const auto [supported, value] = device->GetVolume();
    if (!supported)
        return kNotSupported;
    // A null pointer is accepted, so a caller can ask just whether volume is supported.
    if (volume)
        *volume = value;
    return kOk;
}

std::uint32_t NativeSoundsSetVolume(CNativeSoundsDevice* device, std::uint32_t volume)
{
    if (device == nullptr)
        return kInvalidHandle;
    return device->SetVolume(volume) ? kOk : kNotSupported;
}

// The order is free, but each function must keep the parameter types its registration call
// expects.
void RegisterNativeSoundsHooks()
{
    RegisterCustomMidiOutGetNumDevsProc16(&NativeSoundsGetNumDevs);
    RegisterCustomMidiOutGetDevCapsAProc16(&NativeSoundsGetDevCaps);
    RegisterCustomMidiOutOpenProc16(&NativeSoundsOpen);
    RegisterCustomMidiOutCloseProc16(&NativeSoundsClose);
    RegisterCustomMidiOutResetProc16(&NativeSoundsReset);
    RegisterCustomMidiOutShortMsgProc16(&NativeSoundsShortMsg);
    RegisterCustomMidiOutGetVolumeProc16(&NativeSoundsGetVolume);
    RegisterCustomMidiOutSetVolumeProc16(&NativeSoundsSetVolume);
}

void RegisterNativeSoundsOptions()
{
    CFluidSynthSoundfontsManager::RegisterDefaults();
    // The loop ends before the plug-in slot, which has no SoundFont options.
    for (std::uint32_t slot = 0; slot < CNativeSoundsDeviceList::kVstSlot; ++slot)
        CFluidSynthSettingsManager::RegisterDefaults(GetNativeSoundsSlotOptions(slot).settings);
}

} // namespace jx
