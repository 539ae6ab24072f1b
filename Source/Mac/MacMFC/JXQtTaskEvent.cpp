/*
 * Queues callables for the user-interface thread as Qt events and hands back each one's result
 * type-erased when it runs.
 */
#include "JXQtTaskEvent.h"

#include <QCoreApplication>

#include <cstdint>
#include <type_traits>

namespace jx {

template <typename R>
std::any JXQtTaskEventTmpl<R>::run()
{
    if constexpr (std::is_void_v<R>) {
        m_task();
        return {};
    } else {
        return m_task();
    }
}

// The template body is only in this source file, so a result type without a line here fails to
// link.
template class JXQtTaskEventTmpl<void>;
template class JXQtTaskEventTmpl<bool>;
template class JXQtTaskEventTmpl<std::int64_t>;

void PostTask(std::function<void()> task)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    // Qt owns the event from here and deletes it after delivery.
    QCoreApplication::postEvent(app, new JXQtTaskEventTmpl<void>(std::move(task)), Qt::NormalEventPriority);
}

} // namespace jx
