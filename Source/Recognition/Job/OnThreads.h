// Work over a count of independent items on a few threads at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace jx {

// Calls work(k) once for every k below count, on up to `threads` threads,
// the calling one among them; returns when every call has returned. Should
// no further thread start, those that did do the rest.
template <class Work>
void ForEachOnThreads(std::size_t count, int threads, const Work& work)
{
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        for (std::size_t k = next++; k < count; k = next++)
            work(k);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads && static_cast<std::size_t>(i) < count; ++i) {
        try {
            helpers.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    take();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace jx
