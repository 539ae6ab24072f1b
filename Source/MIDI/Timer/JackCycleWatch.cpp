/*
 * Registers a JACK client whose process callback adds one to an atomic counter, which
 * WaitForNewCycles polls from the calling thread. Open has to succeed first, since without a
 * client the wait returns at once.
 */
#include "JackCycleWatch.h"

#include <jack/jack.h>

#include <chrono>
#include <thread>

namespace jx {

namespace {

constexpr const char* kWatchClientName = "ZOZIDUWatch";
constexpr std::uint64_t kCyclesToWait = 2;
constexpr auto kLongestWait = std::chrono::seconds(1);

} // namespace

JackCycleWatch::~JackCycleWatch()
{
    if (m_client != nullptr) {
        // Ends the callbacks, which use this object, before it goes away.
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

bool JackCycleWatch::Open()
{
    if (m_client != nullptr)
        return true;
    m_client = jack_client_open(kWatchClientName, JackNoStartServer, nullptr);
    if (m_client == nullptr)
        return false;
    // JACK accepts a process callback only on an inactive client, so it is set before activation.
    // If either fails, the client is closed and Open can be tried again.
    if (jack_set_process_callback(m_client, &JackCycleWatch::OnProcess, this) != 0 || jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
        return false;
    }
    return true;
}

void JackCycleWatch::WaitForNewCycles() const
{
    if (m_client == nullptr)
        return;
    const std::uint64_t start = m_cycles.load();
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (m_cycles.load() - start < kCyclesToWait && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs on the client's real-time thread.
int JackCycleWatch::OnProcess(std::uint32_t /*frames*/, void* watch)
{
    static_cast<JackCycleWatch*>(watch)->m_cycles.fetch_add(1);
    return 0;
}

} // namespace jx
