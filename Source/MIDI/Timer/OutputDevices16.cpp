// The driver's output devices: the program's own sound devices through the
// custom hooks first, then the MIDI ports of the port layer.
#include "DriverResults.h"
#include "Timer16.h"

#include "WinApi/WinApiMidi.h"

#include <new>

namespace jx {

// What MidiOutOpen16 hands out: kind tells whether device belongs to the port layer or to the
// custom hooks, and the calls below choose by it. MidiOutClose16 deletes it.
struct tagOUTHANDLE {
    std::int32_t kind;
    void* device;
};

namespace {

// kNone stays on a handle opened for the default device: opening succeeds with no device behind
// it, and later calls on it answer kResultInvalidHandle.
enum HandleKind : std::int32_t { kNone = 0, kPort = 1, kCustom = 2 };

// OpenSlot asks for device slot - 1, so slot 0 arrives here as this number.
constexpr std::uint32_t kDefaultDevice = 0xFFFFFFFF;

// Registered once at start-up, before any device is opened.
struct CustomHooks {
    CustomMidiOutGetNumDevsProc count = nullptr;
    CustomMidiOutGetDevCapsAProc caps = nullptr;
    CustomMidiOutOpenProc open = nullptr;
    CustomMidiOutCloseProc close = nullptr;
    CustomMidiOutResetProc reset = nullptr;
    CustomMidiOutShortMsgProc shortMsg = nullptr;
    CustomMidiOutGetVolumeProc getVolume = nullptr;
    CustomMidiOutSetVolumeProc setVolume = nullptr;
} g_hooks;

// Without a count hook there are no custom devices, and port numbers start at 0.
std::uint32_t CustomCount() { return g_hooks.count ? g_hooks.count() : 0; }

CNativeSoundsDevice* CustomDevice(const tagOUTHANDLE* handle) { return static_cast<CNativeSoundsDevice*>(handle->device); }

} // namespace

void RegisterCustomMidiOutGetNumDevsProc16(CustomMidiOutGetNumDevsProc proc) { g_hooks.count = proc; }
void RegisterCustomMidiOutGetDevCapsAProc16(CustomMidiOutGetDevCapsAProc proc) { g_hooks.caps = proc; }
void RegisterCustomMidiOutOpenProc16(CustomMidiOutOpenProc proc) { g_hooks.open = proc; }
void RegisterCustomMidiOutCloseProc16(CustomMidiOutCloseProc proc) { g_hooks.close = proc; }
void RegisterCustomMidiOutResetProc16(CustomMidiOutResetProc proc) { g_hooks.reset = proc; }
void RegisterCustomMidiOutShortMsgProc16(CustomMidiOutShortMsgProc proc) { g_hooks.shortMsg = proc; }
void RegisterCustomMidiOutGetVolumeProc16(CustomMidiOutGetVolumeProc proc) { g_hooks.getVolume = proc; }
void RegisterCustomMidiOutSetVolumeProc16(CustomMidiOutSetVolumeProc proc) { g_hooks.setVolume = proc; }

// Custom devices are numbered before the ports: with two custom devices and three ports, devices 0
// and 1 are custom and 2 to 4 are ports 0 to 2.
std::uint32_t MidiOutGetNumDevs16() { return midiOutGetNumDevs() + CustomCount(); }

std::uint32_t MidiOutGetDevCapsA16(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    const std::uint32_t custom = CustomCount();
    if (g_hooks.count && device < custom && g_hooks.caps)
        return g_hooks.caps(device, caps, size);
    // The subtraction is unsigned. A custom device without a caps hook wraps to a huge number
    // here, fails the port test and ends as a bad device.
    const std::uint32_t port = device - custom;
    if (port < midiOutGetNumDevs())
        return midiOutGetDevCapsA(port, caps, size);
    return kResultBadDevice;
}

// On success the caller owns the handle and gives it back through MidiOutClose16. On failure
// *handle is null, so there is nothing to close.
std::uint32_t MidiOutOpen16(tagOUTHANDLE** handle, std::uint32_t device, std::uint64_t callback,
                            std::uint64_t instance, std::uint32_t flags)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;
    auto* opened = new (std::nothrow) tagOUTHANDLE{kNone, nullptr};
    *handle = opened;
    if (opened == nullptr)
        return MMSYSERR_NOMEM;
    std::uint32_t result = MMSYSERR_NOERROR;
    const std::uint32_t custom = CustomCount();
    // The custom range is tested first, because a port number is what remains after taking the
    // custom count off.
    if (device < custom) {
        opened->kind = kCustom;
        CNativeSoundsDevice* object = nullptr;
        // Custom devices that are counted but have no open hook fail with an error, which removes
        // the wrapper below.
        result = g_hooks.open ? g_hooks.open(&object, device, callback, instance, flags) : MMSYSERR_ERROR;
        opened->device = object;
    } else if (device != kDefaultDevice) {
        opened->kind = kPort;
        // A port number beyond the count is refused here: some MIDI systems
        // crash when asked to open a port they do not have.
        const std::uint32_t port = device - custom;
        if (port >= midiOutGetNumDevs()) {
            result = kResultBadDevice;
        } else {
            // The port handle goes through a local of the type midiOutOpen fills, then into the
            // untyped device field.
            HMIDIOUT out = nullptr;
            result = midiOutOpen(&out, port, callback, instance, flags);
            opened->device = out;
        }
    }
    // The wrapper was allocated before the device was tried, so a refused device must release it
    // here.
    if (result != MMSYSERR_NOERROR) {
        delete opened;
        *handle = nullptr;
    }
    return result;
}

std::uint32_t MidiOutClose16(tagOUTHANDLE* handle)
{
    if (handle == nullptr)
        return kResultInvalidHandle;
    // This answer stands for a default-device handle, and for a custom one without a close hook.
    std::uint32_t result = kResultInvalidHandle;
    if (handle->kind == kPort)
        result = midiOutClose(handle->device);
    else if (handle->kind == kCustom && g_hooks.close)
        result = g_hooks.close(CustomDevice(handle));
    // The wrapper goes even when the device reports an error, so the handle must not be used again
    // whatever the result.
    delete handle;
    return result;
}

std::uint32_t MidiOutReset16(tagOUTHANDLE* handle)
{
    if (handle == nullptr)
        return kResultInvalidHandle;
    if (handle->kind == kPort)
        return midiOutReset(handle->device);
    if (handle->kind == kCustom && g_hooks.reset)
        return g_hooks.reset(CustomDevice(handle));
    return kResultInvalidHandle;
}

// The message is packed with the status in the low byte, then the two data bytes;
// DispatchChannelMessage has removed the slot byte by then.
std::uint32_t MidiOutShortMsg16(tagOUTHANDLE* handle, std::uint32_t message)
{
    if (handle == nullptr)
        return kResultInvalidHandle;
    if (handle->kind == kPort)
        return midiOutShortMsg(handle->device, message);
    if (handle->kind == kCustom && g_hooks.shortMsg)
        return g_hooks.shortMsg(CustomDevice(handle), message);
    return kResultInvalidHandle;
}

std::uint32_t MidiOutGetVolume16(tagOUTHANDLE* handle, std::uint32_t* volume)
{
    if (handle == nullptr)
        return kResultInvalidHandle;
    if (handle->kind == kPort) {
        DWORD unused = 0;
        return midiOutGetVolume(handle->device, &unused);
    }
    if (handle->kind == kCustom && g_hooks.getVolume)
        return g_hooks.getVolume(CustomDevice(handle), volume);
    return kResultInvalidHandle;
}

// The left volume is in the low 16 bits and the right in the high 16, the layout midiOutSetVolume
// expects.
std::uint32_t MidiOutSetVolume16(tagOUTHANDLE* handle, std::uint32_t volume)
{
    if (handle == nullptr)
        return kResultInvalidHandle;
    if (handle->kind == kPort)
        return midiOutSetVolume(handle->device, volume);
    if (handle->kind == kCustom && g_hooks.setVolume)
        return g_hooks.setVolume(CustomDevice(handle), volume);
    return kResultInvalidHandle;
}

} // namespace jx
