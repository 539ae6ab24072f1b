// What the articulation-mark probes take and what the arc tracer returns.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>

namespace jx {

// One object (a stem with its heads, or a rest) and its stave: the size
// unit a (line ink for stems, line spacing for rests), the width unit b
// (head width, or the rest's width), the rows of the stave's top and
// bottom lines at the object, and two scratch buffers that hold a profile
// of the band and the arcs' edge lists (each at least 4 x the band's
// height plus its width).
struct TMarkProbe {
    TShortRect box;
    int a = 0;
    int b = 0;
    int topLine = 0;
    int bottomLine = 0;
    int spacing = 0;   // the stave's line spacing
    std::int16_t* profile = nullptr;
    std::int16_t* outline = nullptr;
};

// An arc or wedge traced from its apex: the apex, and for each arm its
// (left, right) edges per row away from the apex, in the outline buffer.
struct TArcTrace {
    int apexX = 0;
    int apexY = 0;
    int leftLength = 0;
    int rightLength = 0;
    std::int16_t* left = nullptr;    // pairs
    std::int16_t* right = nullptr;   // pairs
    // The shape's measures once the arms were compared.
    int rows = 0;                    // N, the shorter arm rounded down to even
    int spanLeft = 0;
    int spanRight = 0;               // inclusive
    int widthLeft = 0;
    int widthRight = 0;
};

} // namespace jx
