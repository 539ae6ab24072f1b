#include "DriverStartup.h"

#include "DriverLock.h"
#include "DriverState.h"
#include "RtMidiPortLayer.h"
#include "Timer16.h"

#include "WinApi/WinApiMidi.h"

#include <algorithm>
#include <new>

namespace jx {

namespace {

constexpr std::uint32_t kMaxInputDevices = 32;

// Lives until the process ends: the timer and MIDI input threads may still
// reach it while the program shuts down.
RtMidiPortLayer* g_portLayer = nullptr;

void InitializeDriverState(QWidget* window, bool storeWindow)
{
    DriverLockScope lock;
    DisableSound16();
    ResetChannelTables();
    Driver().inputDeviceCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(midiInGetNumDevs(), kMaxInputDevices));
    if (storeWindow)
        Driver().window = window;
}

} // namespace

bool InitMidiDriver(QWidget* window)
{
    if (g_portLayer == nullptr) {
        auto* layer = new (std::nothrow) RtMidiPortLayer;
        if (layer == nullptr)
            return false;
        // No MIDI system (no ALSA sequencer in a container, say) leaves the
        // layer without ports; the software devices must still play.
        layer->CreatePorts();
        g_portLayer = layer;
    }
    MidiPortLayer::Install(g_portLayer);
    if (!CreateDriverLock()) {
        MidiPortLayer::Install(nullptr);
        delete g_portLayer;
        g_portLayer = nullptr;
        return false;
    }
    return InitializeDll16(window) == 1;
}

std::int32_t InitializeDll16(QWidget* window)
{
    InitializeDriverState(window, true);
    return 1;
}

std::int32_t DllEntryPoint(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t, std::uint16_t)
{
    InitializeDriverState(nullptr, false);
    return 1;
}

std::int32_t BeforeFreeDll16() { return 0; }

void StartNote16(char, char, char, std::uint32_t) {}

void StopNote16(char, char, std::int32_t) {}

} // namespace jx
