/*
 * Checks that ForEachOnThreads calls its function once per index, on no more distinct threads than
 * asked for, and on the caller's own thread when only one is asked for.
 */
#include "Job/OnThreads.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace jx {
namespace {

TEST(OnThreadsTest, EveryItemIsWorkedOnceWhateverTheCountsOfItemsAndThreads)
{
    for (const std::size_t count : {0u, 1u, 3u, 100u}) {
        for (const int threads : {1, 2, 8}) {
            std::vector<int> calls(count, 0);
            std::mutex lock;
            std::set<std::thread::id> workers;
            ForEachOnThreads(count, threads, [&](std::size_t k) {
                // Guards the set, which the workers share.
                std::lock_guard<std::mutex> hold(lock);
                ++calls[k];
                workers.insert(std::this_thread::get_id());
            });
            EXPECT_EQ(calls, std::vector<int>(count, 1)) << count << " items on " << threads << " threads";
            EXPECT_LE(workers.size(), static_cast<std::size_t>(threads));
            // Without items the set is empty and has no first element to read.
            if (threads == 1)
                EXPECT_TRUE(count == 0 || *workers.begin() == std::this_thread::get_id());
        }
    }
}

} // namespace
} // namespace jx
