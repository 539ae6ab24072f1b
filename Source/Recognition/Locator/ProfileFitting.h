// Histograms and level scans over profiles (per-row or per-column black
// counts). The least-squares fits are operations of CRleImage.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>

namespace jx {

// Entries 0-3 the rectangle, 4-7 zero (callers may keep a reference value in
// 6 and the peak count in 7), entry 8 + v counting the profile values v; room
// for 8 + (bottom - top) + 1 entries. Returns the highest count among the
// values 2 to bottom - top - 1, 0 for a rectangle under 3 or over 32,759 high.
int BuildValueHistogram(const TShortRect& rect, const std::int16_t* profile, std::int16_t* histogram);
// The first dominant value of a histogram holding its reference value in
// entry 6 and its peak count in entry 7.
int FindHistogramPeak(const std::int16_t* histogram);
// The rightmost position of [left, right) whose value is at least (below)
// the level; left - 1 when none.
int FindLastAtLeast(int level, const TShortRect& range, const std::int16_t* profile);
int FindLastBelow(int level, const TShortRect& range, const std::int16_t* profile);
// Entry k counts the columns reaching row offset k (bottom - top entries).
int BuildCoverageHistogram(const TShortRect& rect, int firstColumn, int columnLimit, const std::int16_t* heights,
                           std::int16_t* buffer);

} // namespace jx
