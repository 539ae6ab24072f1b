// Tasks for the user-interface thread: a callable wrapped in a posted event,
// run by GlobalEventFilter when the event loop reaches it.
#pragma once

#include "JXQtEvent.h"

#include <any>
#include <functional>
#include <utility>

namespace jx {

// The common face of every task event, whatever its result type.
class JXQtTaskEvent : public JXQtEvent {
public:
    JXQtTaskEvent() : JXQtEvent(kTaskEventType) {}
    // Calls the task; its result type-erased (empty for void).
    virtual std::any run() = 0;
};

// A task with a result of type R; made for void, bool and std::int64_t.
template <typename R>
class JXQtTaskEventTmpl : public JXQtTaskEvent {
public:
    explicit JXQtTaskEventTmpl(std::function<R()> task) : m_task(std::move(task)) {}
    // An empty task is a programming error: throws std::bad_function_call.
    std::any run() override;

private:
    std::function<R()> m_task;
};

// Posts the task to the application object at normal priority; it runs later
// on the user-interface thread, after the tasks posted before it. Any thread
// may post. Without an application object nothing happens.
void PostTask(std::function<void()> task);

} // namespace jx
