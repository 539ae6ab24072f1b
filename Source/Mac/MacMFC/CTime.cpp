/*
 * Converts file times to whole seconds and reads local calendar fields back out of them. Both
 * directions pass through the process's local time zone.
 */
#include "CTime.h"

#include <ctime>

namespace jx {

namespace {

// Seconds from 1601-01-01 (the file-time epoch) to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 11644473600;
// A file time counts units of 100 nanoseconds.
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;

bool LocalFields(std::int64_t seconds, std::tm& fields)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &fields) != nullptr;
}

} // namespace

CTime::CTime(const FILETIME& fileTime, int dst)
{
    // The halves form one 64-bit count, and the division drops fractions of a second:
    // 116444736000000000 units give 11644473600 seconds, less the offset 0.
    const std::uint64_t units = (std::uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    const std::int64_t seconds = static_cast<std::int64_t>(units / kFileTimeUnitsPerSecond) - kFileTimeEpochOffset;
    std::tm fields{};
    if (!LocalFields(seconds, fields))
        throw CTIME_E_INVALIDARG;
    // tm_year counts from 1900, so a negative value is an earlier year; m_time keeps its 0.
    if (fields.tm_year < 0)
        return;

    std::tm local{};
    local.tm_year = fields.tm_year;
    local.tm_mon = fields.tm_mon;
    local.tm_mday = fields.tm_mday;
    local.tm_hour = fields.tm_hour;
    local.tm_min = fields.tm_min;
    local.tm_sec = fields.tm_sec;
    // The flag localtime_r found is left behind, so `dst` alone decides how mktime reads the hour.
    local.tm_isdst = dst;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        throw CTIME_E_INVALIDARG;
    m_time = time;
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<std::int64_t>(std::time(nullptr))); }

int CTime::GetYear() const
{
    std::tm fields{};
    return LocalFields(m_time, fields) ? fields.tm_year + 1900 : 0;
}

int CTime::GetMonth() const
{
    std::tm fields{};
    return LocalFields(m_time, fields) ? fields.tm_mon + 1 : 0;
}

int CTime::GetDay() const
{
    std::tm fields{};
    return LocalFields(m_time, fields) ? fields.tm_mday : 0;
}

} // namespace jx
