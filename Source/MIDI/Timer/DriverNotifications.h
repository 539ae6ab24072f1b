// The driver's notifications to the playback window: posted as tasks to the
// user-interface thread, where they reach the installed handler (none until
// the playback window exists, and then nothing happens).
#pragma once

#include <cstdint>

namespace jx {

inline constexpr std::uint32_t WM_PERIOD = 1286;
inline constexpr std::uint32_t WM_TAKENEVENT = 1287;
inline constexpr std::uint32_t WM_BUFFEREMPTY = 1288;
inline constexpr std::uint32_t WM_INPUTEVENT = 1289;
inline constexpr std::uint32_t WM_CHANGETIME = 1290;
inline constexpr std::uint32_t WM_CHANGEDATA = 1291;

using DriverNotificationHandler = void (*)(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

// Installed by the playback window while it exists; null removes it.
void SetDriverNotificationHandler(DriverNotificationHandler handler);
// Any thread: posts the notification as a task.
void PostDriverNotification(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
// A start or stop of the clock: the period, taken-event and buffer-empty
// notifications still queued belong to the run that ended and are dropped
// when their task runs, so that a stopped run never moves the next one.
void EndClockRun();

} // namespace jx
