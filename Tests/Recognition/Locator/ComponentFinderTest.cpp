// Connected components and first-ink searches on the recognizer's 8-bit
// page image.
#include "Locator/ComponentFinder.h"
#include "vantor/Image.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Paper 255 with ink rectangles (x, y, width, height) painted 0.
vantor::Image Page(std::initializer_list<TXYWHRect> ink)
{
    vantor::Image image(60, 40, 1, 1, 255);
    for (const TXYWHRect& r : ink)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                image.At(x, y) = 0;
    return image;
}

void ExpectBox(const TXYWHRect& box, int x, int y, int width, int height)
{
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);
}

TEST(ComponentFinderTest, AComponentJoinsDiagonalNeighboursAndKeepsToItsSizeLimit)
{
    // An L of two bars and a pixel touching its corner diagonally; a
    // separate blob to the right.
    const vantor::Image image = Page({{10, 10, 3, 12}, {10, 19, 12, 3}, {22, 22, 1, 1}, {40, 5, 4, 4}});
    CComponentFinder finder(&image);
    ExpectBox(finder.GetComponentBounds({11, 12}), 10, 10, 13, 13);
    ExpectBox(finder.GetComponentBounds({41, 6}), 40, 5, 4, 4);
    // The paper around a seed is a component of its own value.
    ExpectBox(finder.FindComponent(0, 0), 0, 0, 60, 40);
    // A window cuts the growth.
    const TXYWHRect window{10, 10, 5, 5};
    ExpectBox(finder.FindComponent(11, 12, &window), 10, 10, 3, 5);
    finder.SetSizeLimit(12, 20);
    ExpectBox(finder.GetComponentBounds({11, 12}), 0, 0, 0, 0);
    ExpectBox(finder.GetComponentBounds({41, 6}), 40, 5, 4, 4);
    finder.SetSizeLimit(0, 0);
    ExpectBox(finder.GetComponentBounds({11, 12}), 10, 10, 13, 13);
}

TEST(ComponentFinderTest, FirstInkFromTheTopTheBottomAndTheCentre)
{
    const vantor::Image image = Page({{30, 8, 2, 2}, {12, 30, 3, 1}, {20, 20, 1, 1}});
    CComponentFinder finder(&image);
    const TXYWHRect all{0, 0, 60, 40};
    EXPECT_EQ(finder.FindTopmostBlack(all), CPoint(30, 8));
    EXPECT_EQ(finder.FindLowestBlack(all), CPoint(12, 30));
    EXPECT_EQ(finder.FindLowestBlack({0, 0, 60, 25}), CPoint(20, 20));
    // The centre pixel itself; else the spiral's nearest ink.
    EXPECT_EQ(finder.FindBlackNearCentre({10, 10, 21, 21}), CPoint(20, 20));
    // Centre (19, 20): one step right.
    EXPECT_EQ(finder.FindBlackNearCentre({17, 17, 6, 7}), CPoint(20, 20));
    // The spiral leaves the rectangle before it meets ink.
    EXPECT_EQ(finder.FindBlackNearCentre({40, 25, 10, 10}), CPoint(-1, -1));
    EXPECT_EQ(finder.FindTopmostBlack({40, 25, 10, 10}), CPoint(-1, -1));
}

} // namespace
} // namespace jx
