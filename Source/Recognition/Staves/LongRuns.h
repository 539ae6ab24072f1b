// Line candidates of stave detection: rows that carry a long black stretch
// across the middle of the page (or, for a short stave, a quarter of the
// page left of it), followed outwards to their ends.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

// One candidate stave line, in pixels and rows of the page.
struct TLongRun {
    std::int16_t leftX = 0;       // leftmost x reached
    std::int16_t leftRow = 0;     // row where it was reached
    std::int16_t rightX = 0;      // rightmost x reached (exclusive)
    std::int16_t rightRow = 0;
    std::int16_t coreLeft = 0;    // the widest centre stretch
    std::int16_t coreRight = 0;
    std::int16_t centreRow = 0;   // the row that represents the line
    std::int16_t firstRow = 0;    // the row the candidate was created at
    std::int16_t slope = 0;       // 1/1024 pixel per pixel, set by stave assembly
    std::int16_t unused = 0;

    int Length() const { return rightX - leftX; }
};

// Entries 1 .. count - 1, top of the page first.
struct TLongRunList {
    static constexpr int kMaxEntries = 198;

    std::int16_t count = 1;           // entries plus one
    std::int16_t meanLength = 0;      // summed lengths / count
    std::int16_t spacing = 0;         // voted line spacing, 0 when none won
    std::int16_t secondSpacing = 0;   // a second qualifying spacing, the smaller
    std::int16_t mergeDistance = 0;
    std::array<TLongRun, kMaxEntries + 1> runs{};   // runs[0] unused

    void RecomputeMeanLength();
};

} // namespace jx
