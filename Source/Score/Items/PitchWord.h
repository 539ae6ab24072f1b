// The pitch word: an item's vertical place relative to a staff. Bits 24-29
// anchor it to a staff (own, above, below), bits 8-23 hold the staff step
// biased by 0x8000 (the bottom line; each step half a staff space upward)
// and bits 0-7 a fraction of a step in 255ths.
#pragma once

#include <cstdint>

namespace jx {

constexpr std::uint32_t kPitchAnchorMask = 0x2F000000u;
constexpr std::uint32_t kPitchAnchorOwnStaff = 0x08000000u;
constexpr std::uint32_t kPitchAnchorStaffAbove = 0x20000000u;
constexpr std::uint32_t kPitchAnchorStaffBelow = 0x01000000u;

// A word stored without any anchor bits lies on the item's own staff.
constexpr std::uint32_t AnchorPitchWord(std::uint32_t word)
{
    return (word & kPitchAnchorMask) == 0 ? word + kPitchAnchorOwnStaff : word;
}

constexpr std::int32_t PitchWordStep(std::int32_t word)
{
    return (word >> 8) & 0xFFFF;
}

} // namespace jx
