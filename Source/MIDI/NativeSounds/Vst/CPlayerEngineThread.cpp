#include "CPlayerEngineThread.h"

#include "CPlayerEngine.h"

namespace jx {

CPlayerEngineThread::~CPlayerEngineThread() { Stop(); }

bool CPlayerEngineThread::Start(CPlayerEngine* engine)
{
    Stop();
    {
        std::lock_guard lock(m_mutex);
        m_pEngine = engine;
        m_bPending = false;
        m_pBuffers = nullptr;
        m_nFrames = m_nTime = m_nChannels = 0;
        m_bStop = false;
    }
    m_bBusy = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CPlayerEngineThread::Stop()
{
    if (!m_thread.joinable()) {
        m_pEngine = nullptr;
        return true;
    }
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard lock(m_mutex);
    m_bStop = false;
    m_pEngine = nullptr;
    return true;
}

bool CPlayerEngineThread::Request(float** buffers, std::uint32_t frames, std::uint32_t channels, std::uint32_t time)
{
    // The flag is read and set under one hold of its lock, so that a block
    // is never handed over while another still renders into the buffers.
    if (!m_busyLock.AcquireWithin(1000))
        return false;
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_busyLock.Release();
    if (busy)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_pBuffers = buffers;
        m_nFrames = frames;
        m_nChannels = channels;
        m_nTime = time;
        m_bPending = true;
    }
    m_wake.notify_all();
    return true;
}

bool CPlayerEngineThread::StopAsked()
{
    std::lock_guard lock(m_mutex);
    return m_bStop;
}

void CPlayerEngineThread::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || m_bPending; });
        if (m_bStop)
            return;
        m_bPending = false;
        float** buffers = m_pBuffers;
        const std::uint32_t frames = m_nFrames;
        const std::uint32_t channels = m_nChannels;
        const std::uint32_t time = m_nTime;
        CPlayerEngine* engine = m_pEngine;
        lock.unlock();
        if (engine != nullptr)
            engine->Render(buffers, frames, channels, time);
        // A timer thread that stalls while it holds the flag's lock does not
        // end the rendering: the thread waits on until it comes back or a
        // stop is asked.
        while (!m_busyLock.AcquireWithin(1000))
            if (StopAsked())
                return;
        m_bBusy = false;
        m_busyLock.Release();
        lock.lock();
    }
}

} // namespace jx
