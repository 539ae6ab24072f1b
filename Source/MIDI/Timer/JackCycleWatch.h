// Counts the JACK server's process cycles from a client of its own. JACK
// makes a connection live only when a cycle begins after it was asked for;
// a message a port sends before that is lost. A port just connected waits
// here until the server runs on the new graph.
#pragma once

#include <atomic>
#include <cstdint>

typedef struct _jack_client jack_client_t;

namespace jx {

class JackCycleWatch {
public:
    JackCycleWatch() = default;
    ~JackCycleWatch();
    JackCycleWatch(const JackCycleWatch&) = delete;
    JackCycleWatch& operator=(const JackCycleWatch&) = delete;

    // Opens and starts the counting client on the running server; false
    // when there is none.
    bool Open();
    // Returns once the server has run two cycles after the call, so that
    // at least one began after it; after a second at most, when the server
    // stands still.
    void WaitForNewCycles() const;
    std::uint64_t GetCycleCount() const { return m_cycles.load(); }

private:
    static int OnProcess(std::uint32_t frames, void* watch);

    jack_client_t* m_client = nullptr;
    std::atomic<std::uint64_t> m_cycles{0};
};

} // namespace jx
