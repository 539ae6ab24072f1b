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

private:
    std::thread m_thread;
};

} // namespace jx
