// Base of the worker threads: one operating-system thread that runs the
// object's Run, joined when the object is destroyed.
#pragma once

#include <thread>

namespace jx {

class CMacThread {
public:
    CMacThread();
    // Waits for Run to return. Subclasses make their Run return (a stop flag
    // of their own) before the object is destroyed.
    virtual ~CMacThread();

    CMacThread(const CMacThread&) = delete;
    CMacThread& operator=(const CMacThread&) = delete;

    // The thread body.
    virtual void Run() = 0;

    // Starts the thread that calls Run and answers true. A thread that cannot
    // be created throws std::system_error; an object runs one thread in its
    // life, so starting it a second time ends the process.
    bool Start();

protected:
    // Waits for Run to return; does nothing when no thread is held. A
    // subclass whose Run uses the subclass's own members calls it in its
    // destructor, after asking Run to stop: by the time the base destructor
    // joins, those members are gone.
    void Join();

private:
    std::thread m_thread;
};

} // namespace jx
