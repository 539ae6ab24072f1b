/*
 * Implements output devices that play nothing and append each short message to a shared list.
 * Register passes the hooks to the driver, which opens a device by number and then uses the
 * pointer that Open returned. Hooks and test helpers meet in g_recorders, so what the driver does
 * through the hooks can be read through RecordingDevices. The hooks refuse bad arguments with
 * fixed codes: 2 for a number out of range, 5 for a null device and 11 for a bad pointer or size.
 */
#include "RecordingDevices.h"

#include "DriverLock.h"
#include "DriverState.h"

#include "WinApi/MultimediaTypes.h"
#include "WinApi/WinApiSystem.h"

#include <cstdio>
#include <cstring>

namespace jx::test {

namespace {

struct RecorderState {
    std::uint32_t count = 0;
    bool withVolume = false;
    int open = 0;
    // Bit n makes device n fail, so this reaches devices 0 to 31.
    std::uint32_t failing = 0;
    int attempts = 0;
    std::vector<RecordedMessage> sent;
} g_recorders;

// The device object is the device number, stored in the pointer itself.
std::uint32_t NumberOf(CNativeSoundsDevice* device)
{
    // Undoes the 1 that Open adds. Device 0 would otherwise be a null pointer, which the hooks
    // refuse; device 3 is stored as 4.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(device) - 1);
}

std::uint32_t Count() { return g_recorders.count; }

std::uint32_t Caps(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    if (device >= g_recorders.count)
        return 2;
    // The size must match exactly; a shorter structure is refused rather than filled in part.
    if (caps == nullptr || size != sizeof(tagMIDIOUTCAPSA))
        return 11;
    *caps = tagMIDIOUTCAPSA{};
    std::snprintf(caps->szPname, sizeof(caps->szPname), "Recorder %u", device);
    caps->wTechnology = 7;
    caps->dwSupport = 5;
    return 0;
}

std::uint32_t Open(CNativeSoundsDevice** device, std::uint32_t number, std::uint64_t, std::uint64_t, std::uint32_t)
{
    if (device == nullptr)
        return 11;
    if (number >= g_recorders.count)
        return 2;
    // Counted before the failure check, so failed opens are included, while numbers out of range
    // are not.
    ++g_recorders.attempts;
    if ((g_recorders.failing >> number) & 1)
        return 68;
    *device = reinterpret_cast<CNativeSoundsDevice*>(std::uintptr_t{number} + 1);
    ++g_recorders.open;
    return 0;
}

std::uint32_t Close(CNativeSoundsDevice* device)
{
    if (device == nullptr)
        return 5;
    --g_recorders.open;
    return 0;
}

std::uint32_t Reset(CNativeSoundsDevice* device) { return device ? 0 : 5; }

std::uint32_t ShortMsg(CNativeSoundsDevice* device, std::uint32_t message)
{
    if (device == nullptr)
        return 5;
    g_recorders.sent.push_back({NumberOf(device), message, timeGetTime()});
    return 0;
}

std::uint32_t GetVolume(CNativeSoundsDevice* device, std::uint32_t* volume)
{
    if (device == nullptr)
        return 5;
    // Without volume support the caller's variable is left unwritten.
    if (!g_recorders.withVolume)
        return 8;
    *volume = 0x80008000;
    return 0;
}

std::uint32_t SetVolume(CNativeSoundsDevice* device, std::uint32_t)
{
    if (device == nullptr)
        return 5;
    return g_recorders.withVolume ? 0 : 8;
}

} // namespace

void RecordingDevices::Register(std::uint32_t count, bool withVolume)
{
    // Calling this again is enough to change the number of devices or the volume support; messages
    // already recorded stay.
    g_recorders.count = count;
    g_recorders.withVolume = withVolume;
    RegisterCustomMidiOutGetNumDevsProc16(&Count);
    RegisterCustomMidiOutGetDevCapsAProc16(&Caps);
    RegisterCustomMidiOutOpenProc16(&Open);
    RegisterCustomMidiOutCloseProc16(&Close);
    RegisterCustomMidiOutResetProc16(&Reset);
    RegisterCustomMidiOutShortMsgProc16(&ShortMsg);
    RegisterCustomMidiOutGetVolumeProc16(&GetVolume);
    RegisterCustomMidiOutSetVolumeProc16(&SetVolume);
}

void RecordingDevices::ResetDriver()
{
    CreateDriverLock();
    InitializeDll16(nullptr);
    Driver() = DriverState{};
    // Cleared after the driver has been reset, so nothing sent on the way stays in the list. The
    // open count is left alone, because it follows the calls to Open and Close.
    g_recorders.sent.clear();
    g_recorders.failing = 0;
    g_recorders.attempts = 0;
}

void RecordingDevices::SetFailing(std::uint32_t devices) { g_recorders.failing = devices; }

int RecordingDevices::OpenAttempts() { return g_recorders.attempts; }

// Returns the list itself and not a copy, which lets tests clear it between steps.
std::vector<RecordedMessage>& RecordingDevices::Sent() { return g_recorders.sent; }

std::vector<std::uint32_t> RecordingDevices::SentTo(std::uint32_t device)
{
    std::vector<std::uint32_t> messages;
    for (const RecordedMessage& m : g_recorders.sent) {
        if (m.device == device)
            messages.push_back(m.message);
    }
    return messages;
}

int RecordingDevices::OpenCount() { return g_recorders.open; }

} // namespace jx::test
