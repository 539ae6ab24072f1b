// Where the line layout puts the prefix of a measure in its strip (start
// clef, key and time signature, the repeat sign of a start barline) and the
// courtesy signatures at the end of its line; page units from the measure's
// x, or back from the end of its system.
#pragma once

#include <cstdint>

namespace jx {

struct CMeasurePrefixOffsets {
    std::int32_t clefOffset = 0;
    std::int32_t keyOffset = 0;
    std::int32_t timeOffset = 0;
    // From the start barline to the repeat-sign part of a start repeat.
    std::int32_t repeatOffset = 0;
    // Width of the start barline's box beyond one space.
    std::int32_t barlineExtension = 0;
    std::int32_t courtesyTimeDistance = 0;
    std::int32_t courtesyKeyDistance = 0;
};

} // namespace jx
