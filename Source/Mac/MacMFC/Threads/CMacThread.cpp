#include "CMacThread.h"

#include <QtGlobal>

#include <future>
#include <system_error>

namespace jx {

CMacThread::CMacThread() = default;

CMacThread::~CMacThread()
{
    Join();
}

void CMacThread::Join()
{
    if (!m_thread.joinable())
        return;
    // A destructor must not throw: when the thread cannot be waited for (it is
    // destroying its own object, or the join fails) it is left to finish on
    // its own.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        qWarning("CMacThread: thread object destroyed on its own thread; detaching it");
        m_thread.detach();
        return;
    }
    try {
        m_thread.join();
    } catch (const std::system_error& e) {
        qWarning("CMacThread: join failed (%s); detaching the thread", e.what());
        m_thread.detach();
    }
}

bool CMacThread::Start()
{
    if (m_thread.joinable())
        qFatal("CMacThread: Start called while the object still holds a thread");
    // A thread may finish at once and delete its own object: it waits until
    // its handle is stored, so that the destructor finds and detaches it
    // instead of the handle being written into freed memory.
    std::promise<void> stored;
    m_thread = std::thread([this, ready = stored.get_future()] {
        ready.wait();
        Run();
    });
    stored.set_value();
    return true;
}

} // namespace jx
