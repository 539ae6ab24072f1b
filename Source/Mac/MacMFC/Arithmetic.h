// Integer helpers.
#pragma once

namespace jx {

// a × b divided by their greatest common divisor; 0 when both are 0.
int LeastCommonMultiple(int a, int b);

} // namespace jx
