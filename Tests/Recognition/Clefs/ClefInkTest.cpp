// Small pieces of a clef's ink on drawn pages: the solid-dot search finds a
// pen-drawn clef dot and a disc, not a ring, a bar, a thin slanted line, a
// blob too large or one touching its window.
#include "../Locator/RlePageFixture.h"
#include "Clefs/SolidDot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

TEST(SolidDotTest, FindsSmallSolidBlobsStandingFreeInTheirWindow)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int top;   // first row of the blob in a 24 x 24 page
        bool found;
    } cases[] = {
        {"pen-drawn clef dot",
         {"..#...", "..###.", ".#####", ".#####", ".####.", ".####.", "####..", "####.."},
         6, true},
        {"disc", {".###.", "#####", "#####", "#####", ".###."}, 8, true},
        {"ring", {"######", "######", "##..##", "##..##", "######", "######"}, 8, false},
        {"bar", {"###", "###", "###", "###", "###", "###", "###"}, 7, false},
        {"thin slanted line", {"....#", "...##", "..##.", ".##..", "##...", "#...."}, 8, false},
        {"too large", std::vector<std::string>(11, "##########"), 6, false},
        {"touching the window's top", {"###", "####", "####", "###"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRlePage page(24, 24);
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            for (std::size_t x = 0; x < c.rows[y].size(); ++x)
                page.black[static_cast<std::size_t>(c.top) + y][8 + x] = c.rows[y][x] == '#';
        ASSERT_TRUE(page.Build());
        const TShortRect window{2, 2, 22, 22};
        TShortRect dot{};
        ASSERT_EQ(FindSolidDot(page.recognizer.Image(), window, 3, 10, dot), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(dot.left, 8);
        EXPECT_EQ(dot.top, c.top);
        EXPECT_EQ(dot.right, 8 + static_cast<int>(c.rows[0].size()));
        EXPECT_EQ(dot.bottom, c.top + static_cast<int>(c.rows.size()));
    }
}

} // namespace
} // namespace jx
