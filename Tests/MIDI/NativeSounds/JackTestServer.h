// A private JACK server with the dummy back end for the tests of one
// executable: MIDI ports and FluidSynth's JACK audio driver work against it,
// no sound card needed. Tests that cannot have it skip with the reason.
#pragma once

#include <string>
#include <sys/types.h>

namespace jx::test {

class JackTestServer {
public:
    // Starts the server (once per process, periods of that many frames) and
    // makes it the default server of this process; the reason it could not
    // start, or "". It stops when the process ends.
    static const std::string& Start(int periodFrames = 256);
    static void Stop();

private:
    static inline pid_t s_server = 0;
    static inline std::string s_skip;
    static inline bool s_started = false;
};

} // namespace jx::test
