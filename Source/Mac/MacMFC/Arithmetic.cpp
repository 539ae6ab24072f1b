#include "Arithmetic.h"

#include <algorithm>

namespace jx {

int LeastCommonMultiple(int a, int b)
{
    long long smaller = std::min(a, b);
    long long larger = std::max(a, b);
    while (smaller != 0) {
        long long rest = larger % smaller;
        larger = smaller;
        smaller = rest;
    }
    // Both zero: there is no divisor, and 0 is the only common multiple.
    if (larger == 0)
        return 0;
    return static_cast<int>(static_cast<long long>(a) * b / larger);
}

} // namespace jx
