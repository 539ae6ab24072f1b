/*
 * Checks that a critical section can be locked again by its owner and keeps other threads out
 * until each Lock has its Unlock. A second thread tries to lock it, and its future shows whether
 * it is still waiting. The other test checks the runtime class records.
 */
#include "Threads/CCriticalSection.h"
#include "Threads/CSemaphore.h"
#include "ThreadTestTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace jx {
namespace {


using test::kBlockedFor;
using test::kBound;

// Locked twice by this thread; another thread (asking with a time-out of 0,
// which is not honoured) gets it only after the second Unlock.
TEST(CriticalSection, IsRecursiveAndIgnoresTimeOuts)
{
    CCriticalSection cs;
    EXPECT_TRUE(cs.Lock());
    EXPECT_TRUE(cs.Lock());

    std::future<void> other = std::async(std::launch::async, [&cs] {
        cs.Lock(0);
        cs.Unlock();
    });
    // A time-out here is the wanted result: Lock(0) is still waiting instead of giving up at once.
    EXPECT_EQ(other.wait_for(kBlockedFor), std::future_status::timeout);

    EXPECT_TRUE(cs.Unlock());
    EXPECT_EQ(other.wait_for(kBlockedFor), std::future_status::timeout) << "still held once";

    EXPECT_TRUE(cs.Unlock());
    EXPECT_EQ(other.wait_for(kBound), std::future_status::ready);
}

TEST(SyncObjects, HaveClassRecordsUnderCSyncObject)
{
    CCriticalSection cs;
    CSemaphore sem(1, 1);
    EXPECT_STREQ(cs.GetRuntimeClass()->m_lpszClassName, "CCriticalSection");
    EXPECT_STREQ(sem.GetRuntimeClass()->m_lpszClassName, "CSemaphore");
    EXPECT_TRUE(cs.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_TRUE(sem.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_FALSE(sem.IsKindOf(RUNTIME_CLASS(CCriticalSection)));
    EXPECT_EQ(RUNTIME_CLASS(CSyncObject)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // A null creation function means that the class cannot be created from its record.
    EXPECT_EQ(RUNTIME_CLASS(CSyncObject)->m_pfnCreateObject, nullptr);
}

} // namespace
} // namespace jx
