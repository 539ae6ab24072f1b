#include "Arithmetic.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ArithmeticTest, LeastCommonMultiple)
{
    struct Case {
        int a;
        int b;
        int lcm;
    };
    const Case cases[] = {
        {4, 6, 12}, {6, 4, 12}, {1, 7, 7}, {43008, 14336, 43008}, {5, 5, 5},
        {0, 0, 0},   // no divisor at all: defined as 0 rather than a division by zero
        {0, 9, 0},
        {65536, 65536, 65536},   // a × b exceeds the int range on the way
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeastCommonMultiple(c.a, c.b), c.lcm) << c.a << ", " << c.b;
}

} // namespace
} // namespace jx
