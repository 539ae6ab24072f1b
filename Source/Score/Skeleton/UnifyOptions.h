// What the unification of a part's signatures and spacing does, as the
// unify dialog hands it over.
#pragma once

#include <cstdint>

namespace jx {

struct UnifyOptions {
    std::int32_t unifyKeys = 1;
    std::int32_t unifyTimes = 0;
    std::int32_t unifyClefs = 0;
    std::int32_t unifySpacing = 0;
    // 0: each system after its topmost staff; 1: each staff after its first key.
    std::int32_t keyBasis = 0;
    // 0: the active system; 1: the first system (chosen by the caller).
    std::int32_t spacingBasis = 0;
    std::int32_t parseForChanges = 0;
};

} // namespace jx
