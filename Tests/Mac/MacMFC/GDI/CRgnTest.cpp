/*
 * Exercises a region that holds one rectangle and, after a union, a list of rectangles as well.
 * With an empty list the single rectangle is the region; with a filled list the box spans the
 * entries. A separate null flag can hide the shape without erasing it, and the copy, offset and
 * clip tests follow how that flag and the two forms interact.
 */
#include "GDI/CRgn.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// B of the union tests: a region holding two rectangles.
void MakeTwoRectRegion(CRgn& region)
{
    CRgn left;
    CRgn right;
    left.CreateRectRgn(0, 0, 10, 10);
    right.CreateRectRgn(50, 60, 70, 80);
    // The destination is created before it is combined into. Its own empty rectangle does not
    // enter the list.
    region.CreateRectRgn(0, 0, 0, 0);
    region.CombineRgn(&left, &right, RGN_OR);
}

TEST(CRgn, CreateRectRgnOrdersTheCornersAndEmptiesTheList)
{
    CRgn region;
    EXPECT_EQ(region.GetSafeHandle(), nullptr);
    MakeTwoRectRegion(region);
    // Reversed corners are swapped, so (10, 20, 0, 5) is stored as (0, 5, 10, 20). The list left
    // by the union must go too, or the region would still count as complex.
    EXPECT_TRUE(region.CreateRectRgn(10, 20, 0, 5));
    EXPECT_EQ(region.GetSafeHandle(), &region);
    EXPECT_TRUE(region.m_rects.empty());

    CRect box;
    EXPECT_EQ(region.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 5, 10, 20));
}

TEST(CRgn, UnionListsTheFirstRegionsRectanglesThenTheSeconds)
{
    CRgn a;
    a.CreateRectRgn(20, 30, 40, 50);
    CRgn b;
    MakeTwoRectRegion(b);

    CRgn result;
    result.CreateRectRgn(0, 0, 1, 1);
    // A union returns 0, just like the modes that do nothing, so the kind of the result has to be
    // read through GetRgnBox.
    EXPECT_EQ(result.CombineRgn(&a, &b, RGN_OR), 0);
    const std::vector<CRect> expected{CRect(20, 30, 40, 50), CRect(0, 0, 10, 10), CRect(50, 60, 70, 80)};
    EXPECT_EQ(result.m_rects, expected);

    CRect box;
    EXPECT_EQ(result.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 70, 80));
}

TEST(CRgn, UnionMayUseTheRegionItselfAsAnOperand)
{
    CRgn region;
    MakeTwoRectRegion(region);
    CRgn other;
    other.CreateRectRgn(1, 2, 3, 4);
    // The destination is also the first operand, so its rectangles must be gathered before the old
    // list is replaced; clearing first would lose two of the three entries.
    region.CombineRgn(&region, &other, RGN_OR);
    const std::vector<CRect> expected{CRect(0, 0, 10, 10), CRect(50, 60, 70, 80), CRect(1, 2, 3, 4)};
    EXPECT_EQ(region.m_rects, expected);
}

TEST(CRgn, OtherCombineModesChangeNothing)
{
    CRgn a;
    a.CreateRectRgn(0, 0, 5, 5);
    CRgn b;
    b.CreateRectRgn(3, 3, 9, 9);
    CRgn region;
    region.CreateRectRgn(1, 1, 2, 2);
    for (int mode : {RGN_AND, RGN_XOR, RGN_DIFF, RGN_COPY}) {
        EXPECT_EQ(region.CombineRgn(&a, &b, mode), 0) << mode;
        EXPECT_TRUE(region.m_rects.empty()) << mode;
        EXPECT_EQ(region.m_rect, CRect(1, 1, 2, 2)) << mode;
    }
}

TEST(CRgn, CopyFromNothingIsTheNullRegionUntilMoved)
{
    CRgn region;
    region.CreateRectRgn(1, 2, 3, 4);
    // Copying from null only marks the region: the box is still (1, 2, 3, 4), and the later move
    // clears the mark and shifts that kept rectangle.
    EXPECT_EQ(region.CopyRgn(nullptr), NULLREGION);

    CRect box;
    EXPECT_EQ(region.GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(box, CRect(1, 2, 3, 4));

    region.OffsetRgn(CPoint(10, 100));
    EXPECT_EQ(region.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(11, 102, 13, 104));
}

TEST(CRgn, CopyTakesRectangleAndListButNotTheNullFlag)
{
    CRgn source;
    MakeTwoRectRegion(source);
    source.CopyRgn(nullptr);

    CRgn copy;
    copy.CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(copy.CopyRgn(&source), COMPLEXREGION);
    EXPECT_EQ(copy.m_rects, source.m_rects);
    EXPECT_FALSE(copy.m_bNull);

    CRgn simple;
    simple.CreateRectRgn(5, 6, 7, 8);
    EXPECT_EQ(copy.CopyRgn(&simple), SIMPLEREGION);
    EXPECT_EQ(copy.m_rect, CRect(5, 6, 7, 8));
    EXPECT_TRUE(copy.m_rects.empty());

    EXPECT_EQ(copy.CopyRgn(&copy), SIMPLEREGION);
    EXPECT_EQ(copy.m_rect, CRect(5, 6, 7, 8));
}

TEST(CRgn, OffsetMovesEveryRectangleOfTheList)
{
    CRgn region;
    MakeTwoRectRegion(region);
    region.OffsetRgn(CPoint(-1, 2));
    const std::vector<CRect> expected{CRect(-1, 2, 9, 12), CRect(49, 62, 69, 82)};
    EXPECT_EQ(region.m_rects, expected);
}

TEST(CRgn, IntersectWithRectClipsEachRectangleAndClearsTheNullFlag)
{
    CRgn simple;
    simple.CreateRectRgn(0, 0, 100, 100);
    simple.CopyRgn(nullptr);
    simple.IntersectWithRect(CRect(50, -10, 200, 60));
    CRect box;
    EXPECT_EQ(simple.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(50, 0, 100, 60));

    CRgn complex;
    MakeTwoRectRegion(complex);
    complex.IntersectWithRect(CRect(5, 5, 60, 65));
    const std::vector<CRect> expected{CRect(5, 5, 10, 10), CRect(50, 60, 60, 65)};
    EXPECT_EQ(complex.m_rects, expected);

    // Entries clipped to nothing stay in the list as empty rectangles, so the indices 0 and 1
    // remain valid.
    complex.IntersectWithRect(CRect(200, 200, 300, 300));
    EXPECT_TRUE(complex.m_rects[0].IsRectEmpty());
    EXPECT_TRUE(complex.m_rects[1].IsRectEmpty());
}

} // namespace
} // namespace jx
