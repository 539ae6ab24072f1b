// A point in time as whole seconds since 1970-01-01 00:00 UTC; calendar
// fields come from the local time zone.
#pragma once

#include <cstdint>

#include "WinTypes.h"

namespace jx {

class CTime {
public:
    CTime() = default;
    explicit CTime(std::int64_t seconds) : m_time(seconds) {}
    // The file time read as local calendar fields, which are then made a time
    // again with the daylight-saving flag `dst` (1 in effect, 0 not, -1 let
    // the time zone decide). A year before 1900 gives 0. Throws the HRESULT
    // 0x80000003 when the fields cannot be made a time.
    explicit CTime(const FILETIME& fileTime, int dst = -1);

    static CTime GetCurrentTime();

    // Local calendar fields: year, month 1..12, day 1..31; 0 when the time
    // cannot be converted.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;

    CTime operator-(std::int64_t seconds) const { return CTime(m_time - seconds); }
    bool operator<(const CTime& other) const { return m_time < other.m_time; }
    bool operator<=(const CTime& other) const { return m_time <= other.m_time; }

private:
    std::int64_t m_time = 0;
};

// Thrown by CTime when a file time cannot be converted.
inline constexpr HRESULT CTIME_E_INVALIDARG = static_cast<HRESULT>(0x80000003u);

} // namespace jx
