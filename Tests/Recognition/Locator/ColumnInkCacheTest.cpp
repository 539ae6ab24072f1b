#include "Locator/ColumnInkCache.h"
#include "Locator/RleImage.h"
#include "RlePageFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace jx {
namespace {

TEST(ColumnInkCacheTest, EveryBandOfEveryColumnCountsAsTheImageDoesWhenAskedAgain)
{
    TestRlePage page(61, 40);
    std::mt19937 noise(11);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            page.black[y][x] = (noise() % 3) == 0 ? 1 : 0;
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    CColumnInkCache cache(image);
    // Hundreds of bands per column, so that many share a slot, each asked
    // twice, the second time in another group: a count that lost its slot
    // is counted again, never taken from the band that took it, and every
    // group answers every band. Bands leaving the page count nothing.
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            cache.SelectGroup(round == 1 ? 3 : 0);
        for (int x = -1; x <= page.width; ++x)
            for (int top = -1; top <= page.height; ++top)
                for (int bottom = top; bottom <= page.height + 1; ++bottom) {
                    const int expected = x >= 0 && top >= 0 && bottom > top
                                             ? image.CountColumnsBlack(x, top, 1, bottom - top, nullptr)
                                             : 0;
                    ASSERT_EQ(cache.Count(x, top, bottom), expected)
                        << "column " << x << " rows " << top << ".." << bottom << " round " << round;
                }
    }
}

} // namespace
} // namespace jx
