// The 64-bit time functions of the Win32 runtime library over the C library.
// The returned text and calendar records live in storage of the calling
// thread: they stay valid until the same thread calls the same function
// again, and other threads never overwrite them.
#pragma once

#include <cstdint>
#include <ctime>

namespace jx {

// Seconds since 1970-01-01 00:00 UTC.
using time64_t = std::int64_t;

// "Www Mmm dd hh:mm:ss yyyy\n" in local time; null for a null pointer or a
// time the C library cannot convert.
char* _ctime64(const time64_t* time);
// Calendar fields in UTC or local time; null for a null pointer or a time
// the C library cannot convert.
std::tm* _gmtime64(const time64_t* time);
std::tm* _localtime64(const time64_t* time);
// Local calendar fields as a time, normalising the record; -1 on failure.
time64_t _mktime64(std::tm* fields);
// The current time, also stored through `time` when it is not null.
time64_t _time64(time64_t* time);

} // namespace jx
