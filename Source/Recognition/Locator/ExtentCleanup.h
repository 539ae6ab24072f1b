// Clean-up of a traced outline: one 16-bit run extent per row, -1 for a row
// where nothing was measured.
#pragma once

#include <cstdint>

namespace jx {

// With clean set, extents above the limit, extents jumping by more than 5
// from the row before and short isolated extents beside missing rows
// become missing; then every missing row is filled by linear interpolation
// between its known neighbours (0 beyond the last known one).
void CleanExtentArray(std::int16_t* values, int count, int limit, bool clean);

} // namespace jx
