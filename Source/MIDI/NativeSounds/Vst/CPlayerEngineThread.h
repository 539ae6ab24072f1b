// The render thread of the plug-in engine: takes one block request at a
// time from the engine's timer and renders it. A request is handed over
// only while no block is being rendered; one that arrives while the thread
// is busy is refused, so a late block is lost rather than postponed.
#pragma once

#include "CTimedSemaphore.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace jx {

class CPlayerEngine;

class CPlayerEngineThread {
public:
    CPlayerEngineThread() = default;
    ~CPlayerEngineThread();
    CPlayerEngineThread(const CPlayerEngineThread&) = delete;
    CPlayerEngineThread& operator=(const CPlayerEngineThread&) = delete;

    // Starts the thread rendering for the engine; a thread that cannot be
    // made throws std::system_error.
    bool Start(CPlayerEngine* engine);
    // Ends and joins the thread.
    bool Stop();
    // Hands a block over; false while the previous one renders or when the
    // busy flag cannot be had within a second (the block is then lost).
    bool Request(float** buffers, std::uint32_t frames, std::uint32_t channels, std::uint32_t time);

    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run();
    bool StopAsked();

    CPlayerEngine* m_pEngine = nullptr;
    bool m_bStop = false;
    // The request waiting for the thread: the thread waits for this flag
    // under the mutex, so a request made while it finishes a block is seen.
    bool m_bPending = false;
    float** m_pBuffers = nullptr;
    std::uint32_t m_nFrames = 0;
    std::uint32_t m_nTime = 0;
    std::uint32_t m_nChannels = 0;
    bool m_bBusy = false;
    CTimedSemaphore m_busyLock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

} // namespace jx
