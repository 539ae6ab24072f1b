// How long the thread tests wait: long enough that a thread which should be
// blocked has had every chance to run, and a bound that only a hang exceeds.
#pragma once

#include <chrono>

namespace jx::test {

using namespace std::chrono_literals;

inline constexpr auto kBlockedFor = 50ms;
inline constexpr auto kBound = 10s;

} // namespace jx::test
