// Pitch words of the line spans come from file bytes: an edge a fixed
// distance from the base pitch is kept in the range of a pitch word rather
// than overflowing.
#pragma once

#include <algorithm>
#include <cstdint>

namespace jx {

inline std::int32_t SpanLinePitchOffset(std::int32_t pitch, std::int64_t delta)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{pitch} + delta, INT32_MIN, INT32_MAX));
}

} // namespace jx
