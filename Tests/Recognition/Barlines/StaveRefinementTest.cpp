// Stave refinement on drawn pages: line ink, the in-stave and gap searches
// and the system trace.
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(StaveRefinementTest, Explore)
{
    BarlinePage p(1100, 300);
    p.AddStave(50, 1050, 100);
    p.StaveStroke(50, 3, 100);
    p.StaveStroke(300, 3, 100);
    p.StaveStroke(500, 12, 100);
    p.StaveStroke(1020, 3, 100);
    p.StaveStroke(1032, 12, 100);
    ASSERT_TRUE(p.Build());
    EXPECT_EQ(p.Refine(), 1);
    printf("ink %d\n", p.Stave(0).lineInk);
    for (auto [l, k] : p.Barlines(0))
        printf("  %d kind %d\n", l, k);
}

} // namespace
} // namespace jx
