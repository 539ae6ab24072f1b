/*
 * Checks a pool that lends engines and makes new ones on demand, using makers that count their
 * calls and can be slow or fail. A lease gives its engine back when it goes out of scope, so
 * blocks and the lifetime of locals decide who has to wait.
 */
#include "TextOcr/EnginePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace jx;

namespace {

struct PoolEngine {
    int number;
};

// Makes engines numbered from 1, each taking `makeTime`.
struct PoolMaker {
    std::chrono::milliseconds makeTime{0};
    // Counted up before the sleep, so another thread can tell that making has begun while it still
    // goes on.
    std::atomic<int> started{0};
    std::unique_ptr<PoolEngine> operator()()
    {
        const int number = ++started;
        std::this_thread::sleep_for(makeTime);
        return std::make_unique<PoolEngine>(PoolEngine{number});
    }
};

} // namespace

TEST(EnginePoolTest, AnEngineGivenBackIsLentAgainAndTwoLeasesAtOnceGetTwo)
{
    PoolMaker maker;
    EnginePool<PoolEngine> pool([&] { return maker(); });
    {
        const auto first = pool.Borrow();
        EXPECT_EQ(first->number, 1);
    }
    const auto again = pool.Borrow();
    EXPECT_EQ(again->number, 1);
    // Making took no time, so the second lease does not wait for the first.
    const auto second = pool.Borrow();
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(pool.Made(), 2);
}

TEST(EnginePoolTest, AThreadWaitsForTheEngineBeingMadeWhenItsUseIsShort)
{
    PoolMaker maker;
    maker.makeTime = std::chrono::milliseconds(300);
    EnginePool<PoolEngine> pool([&] { return maker(); });
    std::thread first([&] {
        const auto lease = pool.Borrow();
        (void)lease;
    });
    // The second Borrow has to come while engine 1 is being made; otherwise this thread might make
    // it itself.
    while (maker.started.load() == 0)
        std::this_thread::yield();
    const auto lease = pool.Borrow();
    first.join();
    EXPECT_EQ(lease->number, 1);
    EXPECT_EQ(pool.Made(), 1);
}

TEST(EnginePoolTest, AThreadMakesItsOwnWhenEveryEngineStaysLentForLongerThanMakingOne)
{
    PoolMaker maker;
    maker.makeTime = std::chrono::milliseconds(50);
    EnginePool<PoolEngine> pool([&] { return maker(); });
    const auto held = pool.Borrow();
    const auto start = std::chrono::steady_clock::now();
    const auto lease = pool.Borrow();
    EXPECT_EQ(lease->number, 2);
    // Waiting for 50 ms and then making for 50 ms gives the 100.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
        << "waited for a return as long as making took, then made one";
}

TEST(EnginePoolTest, AFailedMakeLeavesThePoolUsable)
{
    int calls = 0;
    EnginePool<PoolEngine> pool([&] {
        if (++calls == 1)
            throw std::runtime_error("no data");
        // calls is 2 by now, so the failed attempt used up number 1.
        return std::make_unique<PoolEngine>(PoolEngine{calls});
    });
    EXPECT_THROW(pool.Borrow(), std::runtime_error);
    EXPECT_EQ(pool.Made(), 0);
    EXPECT_EQ(pool.Borrow()->number, 2);
}
