#include "DriverNotifications.h"

#include "JXQtTaskEvent.h"

#include <atomic>

namespace jx {

namespace {
std::atomic<DriverNotificationHandler> g_notificationHandler{nullptr};
} // namespace

void SetDriverNotificationHandler(DriverNotificationHandler handler) { g_notificationHandler.store(handler); }

void PostDriverNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    // The handler is looked up when the task runs: the window may be gone by then.
    PostTask([message, wParam, lParam] {
        if (DriverNotificationHandler handler = g_notificationHandler.load())
            handler(message, wParam, lParam);
    });
}

} // namespace jx
