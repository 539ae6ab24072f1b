// A private JACK server with the dummy back end for the tests of one
// executable: FluidSynth's JACK audio driver plays into it, no sound card
// needed. Tests that cannot have it skip with the reason.
#pragma once

#include <string>
#include <sys/types.h>

namespace jx::test {

class JackTestServer {
public:
    // Starts the server (once per process) and makes it the default server
    // of this process; the reason it could not start, or "".
    static const std::string& Start();
    static void Stop();

private:
    static inline pid_t s_server = 0;
    static inline std::string s_skip;
    static inline bool s_started = false;
};

} // namespace jx::test
