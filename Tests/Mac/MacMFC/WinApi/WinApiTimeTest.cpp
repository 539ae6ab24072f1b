/*
 * Compares the 64-bit time functions with the C library's own results for the same instants, then
 * checks null arguments and threads. The conversions to fields and text return pointers to storage
 * that they keep themselves: a later call of the same function in the same thread returns the same
 * pointer and overwrites the content. A caller who needs an earlier value must therefore copy it
 * first.
 */
#include "WinApi/WinApiTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <ctime>
#include <string>
#include <thread>

namespace jx {
namespace {

// Compares the nine standard fields; extra members that a platform adds to std::tm, such as its
// zone name, are left out.
bool SameFields(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec && a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday &&
           a.tm_isdst == b.tm_isdst;
}

TEST(WinApiTime, MatchesTheCLibrary)
{
    // 86399 is 23:59:59 UTC on 1 January 1970 and -86400 is the start of the day before, so times
    // before the epoch are covered too.
    const time64_t times[] = {0, 86399, 951782400 /* 2000-02-29 */, 1700000000, -86400};
    for (time64_t t : times) {
        const std::time_t ct = static_cast<std::time_t>(t);
        std::tm expected{};
        ASSERT_NE(gmtime_r(&ct, &expected), nullptr);
        ASSERT_NE(_gmtime64(&t), nullptr) << t;
        EXPECT_TRUE(SameFields(*_gmtime64(&t), expected)) << t;

        ASSERT_NE(localtime_r(&ct, &expected), nullptr);
        ASSERT_NE(_localtime64(&t), nullptr) << t;
        EXPECT_TRUE(SameFields(*_localtime64(&t), expected)) << t;

        char text[64];
        ASSERT_NE(ctime_r(&ct, text), nullptr);
        ASSERT_NE(_ctime64(&t), nullptr) << t;
        EXPECT_STREQ(_ctime64(&t), text) << t;

        // At this point expected holds local time, since localtime_r overwrote the UTC fields, and
        // local time is what _mktime64 takes. The copy lets the call change its argument freely.
        std::tm fields = expected;
        EXPECT_EQ(_mktime64(&fields), t);
    }
}

TEST(WinApiTime, NullPointersAndTheCurrentTime)
{
    EXPECT_EQ(_ctime64(nullptr), nullptr);
    EXPECT_EQ(_gmtime64(nullptr), nullptr);
    EXPECT_EQ(_localtime64(nullptr), nullptr);
    EXPECT_EQ(_mktime64(nullptr), -1);

    const time64_t before = static_cast<time64_t>(std::time(nullptr));
    time64_t stored = -1;
    const time64_t now = _time64(&stored);
    EXPECT_EQ(stored, now);
    EXPECT_GE(now, before);
    EXPECT_LE(now, static_cast<time64_t>(std::time(nullptr)));
    EXPECT_GE(_time64(nullptr), now);
}

// Each thread keeps its own result storage: results of one thread are never
// overwritten by the other.
TEST(WinApiTime, ResultsAreSafeFromOtherThreads)
{
    // Both threads stay alive until both are done, so their storage cannot
    // be the same by reuse.
    std::latch start(2);
    std::latch done(2);
    auto run = [&](time64_t t, bool* ok, const void** storage) {
        // Holds each thread until the other has arrived, so that the loops overlap.
        start.arrive_and_wait();
        const std::time_t ct = static_cast<std::time_t>(t);
        std::tm utc{};
        std::tm local{};
        char text[64];
        gmtime_r(&ct, &utc);
        localtime_r(&ct, &local);
        ctime_r(&ct, text);
        const std::tm* gm = _gmtime64(&t);
        const std::tm* lt = _localtime64(&t);
        const char* ctext = _ctime64(&t);
        *storage = gm;
        *ok = true;
        for (int i = 0; i < 20000 && *ok; ++i) {
            // Call again so the other thread has many chances to interfere,
            // and read the earlier pointers, which must still hold our values.
            *ok = _gmtime64(&t) == gm && _localtime64(&t) == lt && _ctime64(&t) == ctext &&
                  SameFields(*gm, utc) && SameFields(*lt, local) && std::strcmp(ctext, text) == 0;
        }
        done.arrive_and_wait();
    };
    bool ok1 = false;
    bool ok2 = false;
    const void* storage1 = nullptr;
    const void* storage2 = nullptr;
    // The two times are more than 50 years apart, so a result overwritten by the other thread is
    // sure to differ.
    std::thread first(run, time64_t(0), &ok1, &storage1);
    std::thread second(run, time64_t(1700000000), &ok2, &storage2);
    first.join();
    second.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    EXPECT_NE(storage1, storage2);
}

} // namespace
} // namespace jx
