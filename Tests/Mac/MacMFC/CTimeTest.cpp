/*
 * Checks CTime against known instants: its local calendar fields, order and subtraction, the
 * current time, and conversion from a FILETIME. The calendar and file-time tests put a ZoneScope
 * in force first, and the earlier zone returns when its block ends. FileTimeOf builds file times
 * from Unix seconds and Same compares the results, so one number can serve as both input and
 * expected value.
 */
#include "CTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace jx {
namespace {

// Runs a test in a chosen time zone and restores the process's zone after.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        // The text is copied into a string because the setenv below may invalidate the pointer
        // getenv returned.
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    // Empty when TZ was not set at all, which the destructor must tell apart from a TZ set to an
    // empty text.
    std::optional<std::string> m_previous;
};

bool Same(const CTime& a, const CTime& b) { return a <= b && b <= a; }

// The file time of a count of seconds since 1970-01-01 UTC.
FILETIME FileTimeOf(std::int64_t unixSeconds)
{
    // File times count 100 ns units from 1601, which is 11644473600 s before 1970. The added
    // 1234567 units are a fraction of 0.1234567 s that the conversion has to drop: 10 gives
    // 116444736101234567 and must still equal CTime(10).
    const std::uint64_t units = static_cast<std::uint64_t>(unixSeconds + 11644473600) * 10000000u + 1234567u;
    return {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

TEST(CTime, CalendarFieldsFollowTheLocalZone)
{
    {
        // POSIX zone texts count westward, so JST-9 is nine hours ahead of UTC and the epoch reads
        // 09:00 on 1 January. EST5 below is five hours behind, where it is still 19:00 on 31
        // December 1969.
        ZoneScope zone("JST-9");
        const CTime epoch;
        EXPECT_EQ(epoch.GetYear(), 1970);
        EXPECT_EQ(epoch.GetMonth(), 1);
        EXPECT_EQ(epoch.GetDay(), 1);
    }
    {
        ZoneScope zone("EST5");
        const CTime epoch;
        EXPECT_EQ(epoch.GetYear(), 1969);
        EXPECT_EQ(epoch.GetMonth(), 12);
        EXPECT_EQ(epoch.GetDay(), 31);
    }
    ZoneScope zone("UTC0");
    const CTime leapDay(951782400); // 2000-02-29 00:00 UTC
    EXPECT_EQ(leapDay.GetYear(), 2000);
    EXPECT_EQ(leapDay.GetMonth(), 2);
    EXPECT_EQ(leapDay.GetDay(), 29);
}

TEST(CTime, ArithmeticAndOrder)
{
    const CTime t(1000);
    EXPECT_TRUE(Same(t - 400, CTime(600)));
    EXPECT_TRUE(Same(t - (-5), CTime(1005)));
    EXPECT_TRUE(CTime(599) < CTime(600));
    EXPECT_FALSE(CTime(600) < CTime(600));
    EXPECT_TRUE(CTime(600) <= CTime(600));
    EXPECT_FALSE(CTime(601) <= CTime(600));
    EXPECT_TRUE(Same(CTime(), CTime(0)));
}

TEST(CTime, CurrentTime)
{
    // The clock may tick between the calls, so the current time is bracketed by two readings
    // instead of compared with one.
    const CTime before(static_cast<std::int64_t>(std::time(nullptr)));
    const CTime now = CTime::GetCurrentTime();
    const CTime after(static_cast<std::int64_t>(std::time(nullptr)));
    EXPECT_TRUE(before <= now && now <= after);
}

TEST(CTime, FromFileTime)
{
    // -2208988800 is 1900-01-01 00:00 UTC. The whole day taken off it below keeps the local time
    // in 1899 (31 December, 09:00) although this zone runs nine hours ahead.
    ZoneScope zone("JST-9");
    // Sub-second parts are dropped.
    EXPECT_TRUE(Same(CTime(FileTimeOf(10)), CTime(10)));
    EXPECT_TRUE(Same(CTime(FileTimeOf(1700000000)), CTime(1700000000)));
    EXPECT_TRUE(Same(CTime(FileTimeOf(-86400)), CTime(-86400))) << "before 1970";
    // Years before 1900 give 0, the file-time epoch included.
    EXPECT_TRUE(Same(CTime(FileTimeOf(-2208988800 - 86400)), CTime()));
    EXPECT_TRUE(Same(CTime(FILETIME{0, 0}), CTime()));
}

TEST(CTime, FromFileTimeWithDaylightSavingFlag)
{
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t summer = 1593604800; // 2020-07-01 12:00 UTC, 14:00 summer time
    EXPECT_TRUE(Same(CTime(FileTimeOf(summer), -1), CTime(summer)));
    EXPECT_TRUE(Same(CTime(FileTimeOf(summer), 1), CTime(summer)));
    // Read as standard time, 14:00 lies an hour later.
    EXPECT_TRUE(Same(CTime(FileTimeOf(summer), 0) - 3600, CTime(summer)));
}

} // namespace
} // namespace jx
