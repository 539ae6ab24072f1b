/*
 * Wraps the C library's time functions, converting between time64_t and time_t and refusing null
 * pointers before they reach the library. Results that need storage go into one thread-local
 * object per function.
 */
#include "WinApi/WinApiTime.h"

namespace jx {

namespace {

// Room for ctime_r's text, which needs at least 26 bytes.
constexpr int kTimeTextSize = 64;

thread_local char t_timeText[kTimeTextSize];
thread_local std::tm t_utcFields;
// Kept apart from the UTC record, so a _gmtime64 result survives a later _localtime64 call on the
// same thread.
thread_local std::tm t_localFields;

} // namespace

char* _ctime64(const time64_t* time)
{
    if (time == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return ctime_r(&t, t_timeText);
}

std::tm* _gmtime64(const time64_t* time)
{
    if (time == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return gmtime_r(&t, &t_utcFields);
}

std::tm* _localtime64(const time64_t* time)
{
    if (time == nullptr)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return localtime_r(&t, &t_localFields);
}

time64_t _mktime64(std::tm* fields)
{
    if (fields == nullptr)
        return -1;
    // -1 is also the valid time one second before the epoch, so it does not prove failure.
    return static_cast<time64_t>(std::mktime(fields));
}

time64_t _time64(time64_t* time)
{
    const time64_t now = static_cast<time64_t>(std::time(nullptr));
    if (time != nullptr)
        *time = now;
    return now;
}

} // namespace jx
