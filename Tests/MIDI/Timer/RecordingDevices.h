// Custom output devices for the driver tests: each records the short
// messages it is sent (with the time), so tests see exactly what a slot
// played without a sound card.
#pragma once

#include "Timer16.h"

#include <cstdint>
#include <vector>

namespace jx::test {

struct RecordedMessage {
    std::uint32_t device;
    std::uint32_t message;
    std::uint32_t time;
};

class RecordingDevices {
public:
    // Registers the eight hooks with `count` devices; a device takes the
    // volume itself only when `withVolume` is set.
    static void Register(std::uint32_t count, bool withVolume = false);
    // Restarts the driver's output state: every slot closed, channel tables,
    // tempo and meter back to their start values, nothing recorded.
    static void ResetDriver();

    static std::vector<RecordedMessage>& Sent();
    // The messages sent to one device, in order.
    static std::vector<std::uint32_t> SentTo(std::uint32_t device);
    static int OpenCount();
    // Devices (bit n for device n) that fail to open, as a synthesizer
    // without a sound card does; and how often opening was tried.
    static void SetFailing(std::uint32_t devices);
    static int OpenAttempts();
};

} // namespace jx::test
