#include "DriverNotifications.h"

#include "JXQtTaskEvent.h"

#include <atomic>

namespace jx {

namespace {
std::atomic<DriverNotificationHandler> g_notificationHandler{nullptr};
std::atomic<std::uint32_t> g_clockRun{0};

bool BelongsToTheRun(std::uint32_t message)
{
    return message == WM_PERIOD || message == WM_TAKENEVENT || message == WM_BUFFEREMPTY;
}
} // namespace

void SetDriverNotificationHandler(DriverNotificationHandler handler) { g_notificationHandler.store(handler); }

void EndClockRun() { ++g_clockRun; }

void PostDriverNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    const std::uint32_t run = g_clockRun.load();
    // The handler is looked up when the task runs: the window may be gone by then.
    PostTask([message, wParam, lParam, run] {
        if (BelongsToTheRun(message) && run != g_clockRun.load())
            return;
        if (DriverNotificationHandler handler = g_notificationHandler.load())
            handler(message, wParam, lParam);
    });
}

} // namespace jx
