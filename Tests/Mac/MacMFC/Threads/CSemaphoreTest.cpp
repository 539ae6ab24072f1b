/*
 * Probes CSemaphore(initial, maximum) from two sides: threads started through LockOnOtherThread
 * show whether Lock blocks, and the counted Unlock reads back the slots in use. A wait that times
 * out after kBlockedFor counts as blocked, one that is ready within kBound as admitted. A test
 * that leaves a thread waiting must unlock before it ends, because a future from std::async joins
 * its thread on destruction.
 */
#include "Threads/CSemaphore.h"
#include "ThreadTestTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace jx {
namespace {


// Long enough for a thread that is not blocked to get through; a correct
// semaphore never lets it through, however long we look.
using test::kBlockedFor;
using test::kBound;

// The semaphore is captured by reference, so it has to be declared before the future that uses it
// and outlive it.
std::future<void> LockOnOtherThread(CSemaphore& s)
{
    return std::async(std::launch::async, [&s] { s.Lock(); });
}

TEST(Semaphore, InitialCountZeroBlocksTheFirstLockUntilAnUnlock)
{
    CSemaphore s(0, 4);
    std::future<void> waiter = LockOnOtherThread(s);
    EXPECT_EQ(waiter.wait_for(kBlockedFor), std::future_status::timeout);

    s.Unlock();
    EXPECT_EQ(waiter.wait_for(kBound), std::future_status::ready);
}

TEST(Semaphore, FullInitialCountAdmitsMaximumAndBlocksTheNext)
{
    CSemaphore s(4, 4);
    std::future<void> four = std::async(std::launch::async, [&s] {
        for (int i = 0; i < 4; ++i)
            s.Lock();
    });
    ASSERT_EQ(four.wait_for(kBound), std::future_status::ready);

    std::future<void> fifth = LockOnOtherThread(s);
    EXPECT_EQ(fifth.wait_for(kBlockedFor), std::future_status::timeout);

    s.Unlock();
    EXPECT_EQ(fifth.wait_for(kBound), std::future_status::ready);
}

// The slots in use after construction, read back through the counted Unlock
// with a count of 0.
TEST(Semaphore, StartsWithMaximumMinusInitialSlotsInUse)
{
    struct Case {
        LONG initial, maximum, inUse;
    };
    for (const Case& c : {Case{0, 4, 4}, Case{4, 4, 0}, Case{1, 4, 3}, Case{0, 1, 1}}) {
        CSemaphore s(c.initial, c.maximum);
        // No case expects -99, so an Unlock that leaves prev unwritten fails the comparison.
        LONG prev = -99;
        EXPECT_TRUE(s.Unlock(0, &prev));
        EXPECT_EQ(prev, c.inUse) << "initial " << c.initial << ", maximum " << c.maximum;
    }
}

TEST(Semaphore, CountedUnlockReportsPreviousAndStopsAtNoneInUse)
{
    CSemaphore s(2, 4);   // 2 in use
    LONG prev = -99;
    // Releasing 5 with 2 in use succeeds and reports 2; the next call reports 0, so the count
    // stopped there instead of reaching -3.
    EXPECT_TRUE(s.Unlock(5, &prev));
    EXPECT_EQ(prev, 2);

    EXPECT_TRUE(s.Unlock(1, &prev));
    EXPECT_EQ(prev, 0);
    EXPECT_TRUE(s.Unlock(0, &prev));
    EXPECT_EQ(prev, 0);
}

TEST(Semaphore, UnlockWakesEveryWaiterThatFindsASlot)
{
    CSemaphore s(0, 2);
    std::future<void> a = LockOnOtherThread(s);
    std::future<void> b = LockOnOtherThread(s);
    EXPECT_EQ(a.wait_for(kBlockedFor), std::future_status::timeout);

    s.Unlock(2);
    EXPECT_EQ(a.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(b.wait_for(kBound), std::future_status::ready);
}

} // namespace
} // namespace jx
