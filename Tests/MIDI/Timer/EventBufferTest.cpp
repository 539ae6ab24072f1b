/*
 * Exercises the circular event buffer through its handle-based calls, with no clock or device
 * involved. Records go in with Put and come out with Take, which moves them from the records still
 * ahead to a history that can be played backwards. The capacity sets a limit for each side, and
 * the direction decides at which end puts and takes work. The tests also read the buffer's
 * counters directly through BufferOf, so they depend on its internal bookkeeping as well as on its
 * answers.
 */
#include "CircularBuffer.h"
#include "DriverLock.h"
#include "Timer16.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// A buffer for one test, freed at the end; page-lock warnings silenced.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("JX_NOT_IMPLEMENTED", "ignore", 1); }
    void TearDown() override
    {
        if (m_handle)
            FreeCircularBuffer16(m_handle);
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    // Remembers the handle so that TearDown frees it even when an assertion ends the test early.
    // Call it once per test, as a second call would overwrite the first handle.
    std::uint64_t Make(std::uint32_t capacity)
    {
        m_handle = AllocCircularBuffer16(capacity);
        return m_handle;
    }

    static void Put(std::uint64_t h, std::int32_t time)
    {
        tagCBUFEVENT e;
        e.time = time;
        e.forwardMessage = 0x403C90u | static_cast<std::uint32_t>(time) << 8;
        PutEvent16(h, &e);
    }

    static std::int32_t Take(std::uint64_t h)
    {
        tagCBUFEVENT e;
        // The marker -99 tells a successful take that filled in no time apart from -1, which means
        // nothing was taken.
        e.time = -99;
        return GetEvent16(h, &e) ? e.time : -1;
    }

    std::uint64_t m_handle = 0;
};

TEST_F(BufferTest, LimitsAreAQuarterAheadAndAThirdBehind)
{
    struct Case {
        std::uint32_t n, ahead, history;
    };
    // Both limits round down: 40 gives 10 ahead and 40 / 3 = 13 behind, while 3 gives 3 / 4 = 0
    // ahead and 1 behind.
    for (const Case& c : {Case{12, 3, 4}, Case{40, 10, 13}, Case{1000, 250, 333}, Case{3, 0, 1}}) {
        const std::uint64_t h = AllocCircularBuffer16(c.n);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(BufferOf(h)->aheadLimit, c.ahead) << c.n;
        EXPECT_EQ(BufferOf(h)->historyLimit, c.history) << c.n;
        EXPECT_EQ(CBufGetDir16(h), 1);
        EXPECT_EQ(IsBufEmpty16(h), 1);
        FreeCircularBuffer16(h);
    }
}

TEST_F(BufferTest, FourthForwardPutOverflowsAndTheFirstRecordCountsTwice)
{
    const std::uint64_t h = Make(12);
    for (int t = 1; t <= 3; ++t) {
        Put(h, t * 10);
        EXPECT_EQ(BufferOf(h)->overflow, 0);
    }
    // Three puts give a total of 4 because the first record is counted twice, so a capacity of 12
    // is already full at three records.
    EXPECT_EQ(BufferOf(h)->total, 4u);
    EXPECT_EQ(IsBufFull16(h), 1);
    // The refused put changes nothing but the overflow flag: the last put time stays 30 and the
    // three earlier records still come out in order.
    Put(h, 40);
    EXPECT_EQ(BufferOf(h)->overflow, 1);
    EXPECT_EQ(BufferOf(h)->total, 4u);
    EXPECT_EQ(GetLastPutTime16(h), 30u);
    EXPECT_EQ(Take(h), 10);
    EXPECT_EQ(Take(h), 20);
    EXPECT_EQ(Take(h), 30);
    EXPECT_EQ(Take(h), -1);
}

TEST_F(BufferTest, HistoryIsTrimmedToAThird)
{
    const std::uint64_t h = Make(12);
    for (int t = 1; t <= 6; ++t) {
        Put(h, t);
        EXPECT_EQ(Take(h), t);
    }
    // With a capacity of 12 the history limit is 4, so of the six records taken only four remain
    // counted.
    EXPECT_EQ(BufferOf(h)->backwardCount, 4u);
    EXPECT_EQ(BufferOf(h)->forwardCount, 0u);
    EXPECT_EQ(BufferOf(h)->total, 4u);
}

TEST_F(BufferTest, ChangeDirDiscardsTheNextRecordAndPlaysBack)
{
    const std::uint64_t h = Make(40);
    for (int t = 1; t <= 5; ++t)
        Put(h, t);
    EXPECT_EQ(Take(h), 1);
    EXPECT_EQ(Take(h), 2);
    // Record 3 was next when the direction turned. It is skipped, and the record taken last, 2, is
    // the first to come back.
    ChangeDir16(h);
    EXPECT_EQ(CBufGetDir16(h), -1);
    EXPECT_EQ(Take(h), 2);
    EXPECT_EQ(Take(h), 1);
}

TEST_F(BufferTest, BackwardPutsGoBeforeTheStart)
{
    const std::uint64_t h = Make(40);
    CBufSetDir16(h, -1);
    // Times fall while the direction is -1, and takes follow the order of the puts, so 50 comes
    // out first.
    for (int t : {50, 40, 30})
        Put(h, t);
    EXPECT_EQ(GetLastPutTime16(h), 30u);
    EXPECT_EQ(Take(h), 50);
    EXPECT_EQ(Take(h), 40);
    EXPECT_EQ(Take(h), 30);
    EXPECT_EQ(Take(h), -1);
}

TEST_F(BufferTest, EmptyBufferAnswers)
{
    const std::uint64_t h = Make(40);
    EXPECT_EQ(GetLastPutTime16(h), 0u);
    tagCBUFEVENT untouched;
    untouched.time = 1234;
    // 0xFFFFFFFF means there is no next record, and the caller's event must stay as it was; 1234
    // would show any write to it.
    EXPECT_EQ(GetNextTime16(h, &untouched), 0xFFFFFFFFu);
    EXPECT_EQ(untouched.time, 1234);
    EXPECT_EQ(GetLastPutEvent16(h, &untouched), nullptr);
    EXPECT_EQ(GetEvent16(h, &untouched), 0);
    EXPECT_EQ(GetEvent16(0, &untouched), 0);
    EXPECT_EQ(untouched.time, 1234);
    CBufSetDir16(h, -1);
    // An empty buffer answers with the far end for its direction: 0 going forward, the largest
    // signed 32-bit value going backward.
    EXPECT_EQ(GetLastPutTime16(h), 0x7FFFFFFFu);
}

TEST_F(BufferTest, NextTimeIsInMillisecondsAndPeeksWithoutTaking)
{
    // Start values: 96 units per second.
    const std::uint64_t h = Make(40);
    Put(h, 96);
    tagCBUFEVENT peeked;
    // 96 units at 96 units per second are 1000 ms, while the event copied out keeps its time in
    // units.
    EXPECT_EQ(GetNextTime16(h, &peeked), 1000u);
    EXPECT_EQ(peeked.time, 96);
    EXPECT_EQ(GetNextTime16(h, nullptr), 1000u);
    EXPECT_EQ(Take(h), 96);
}

TEST_F(BufferTest, ClearKeepsDirectionAndBookkeeping)
{
    const std::uint64_t h = Make(40);
    Put(h, 1);
    Take(h);
    CBufSetDir16(h, -1);
    SetPending_WM_PERIOD16(h, 1);
    ClearCircularBuffer16(h);
    EXPECT_EQ(BufferOf(h)->total, 0u);
    EXPECT_EQ(BufferOf(h)->current, nullptr);
    EXPECT_EQ(CBufGetDir16(h), -1);
    EXPECT_EQ(IsPending_WM_PERIOD16(h), 1);
    EXPECT_EQ(IsBufEmpty16(h), 1);
}

TEST_F(BufferTest, LateFlagHasHysteresis)
{
    const std::uint64_t h = Make(40);
    // This flag counts its calls instead of storing the value: the 30th set raises it, and once
    // raised it takes ten clears to drop it, so 29 sets or 9 clears change nothing.
    for (int i = 0; i < 29; ++i)
        SetPending_WM_TAKENEVENT16(h, 1);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(h), 0);
    SetPending_WM_TAKENEVENT16(h, 1);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(h), 1);
    for (int i = 0; i < 9; ++i)
        SetPending_WM_TAKENEVENT16(h, 0);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(h), 1);
    SetPending_WM_TAKENEVENT16(h, 0);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(h), 0);
}

TEST_F(BufferTest, PendingFlagsAreStoredAsGiven)
{
    const std::uint64_t h = Make(40);
    SetPending_WM_BUFFEREMPTY16(h, 1);
    SetPending_WM_INPUTEVENT16(h, 1);
    EXPECT_EQ(IsPending_WM_BUFFEREMPTY16(h), 1);
    EXPECT_EQ(IsPending_WM_INPUTEVENT16(h), 1);
    EXPECT_EQ(IsPending_WM_PERIOD16(h), 0);
    SetPending_WM_BUFFEREMPTY16(h, 0);
    EXPECT_EQ(IsPending_WM_BUFFEREMPTY16(h), 0);
}

} // namespace
} // namespace jx
