// What the recognizer reports: one classified symbol, or a symbol with a
// ranked list of classes.
#pragma once

#include "vantor/SymbolCode.h"

#include <cstdint>
#include <vector>

namespace vantor {

// Pixels x .. x + width - 1 and y .. y + height - 1 of the page.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A record made by a classify call starts all zero, so a net that is not
// loaded reports code 0 and margin 0.
struct SymbolData {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    SymbolCode code = kNoSymbol;
    float margin = 0.0f;   // how far the best class leads the second
};

struct SymbolResult {
    SymbolCode code = kNoSymbol;
    float probability = 0.0f;   // 0 .. 1
    std::uint32_t flags = 0;
};

// The owner sizes `results` before classification; the net fills the
// entries best first.
struct ComplexSymbolData {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<SymbolResult> results;
};

} // namespace vantor
