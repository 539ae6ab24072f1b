/*
 * Checks the rectangle, point and size classes: set operations, hit tests, conversions and
 * arithmetic. The three set operations run from tables of RectCase, each row giving two operands,
 * the return value and the resulting rectangle. Destinations start with marker values so that a
 * missing or unwanted write is seen, and each operation is also run with its destination as an
 * operand.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace jx {

// GoogleTest finds this by the argument's namespace, so it must stay in jx beside CRect; failures
// then show coordinates instead of raw bytes.
static void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

static void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// One table row. For SubtractRect the expected rectangle is ignored when the result is FALSE.
struct RectCase {
    CRect a;
    CRect b;
    BOOL result;
    CRect expected;
};

class IntersectRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(IntersectRectTest, FollowsTheAxisRules)
{
    const RectCase& c = GetParam();
    // The marker shows that a FALSE result still clears the destination to zeros.
    CRect dest(99, 99, 99, 99);
    EXPECT_EQ(dest.IntersectRect(&c.a, &c.b), c.result);
    EXPECT_EQ(dest, c.expected);

    // Writing a side before both operands have been read would spoil the later comparisons.
    CRect inPlace = c.a;
    EXPECT_EQ(inPlace.IntersectRect(&inPlace, &c.b), c.result) << "destination is an operand";
    EXPECT_EQ(inPlace, c.expected);
}

// Touching edges do not intersect, since right and bottom lie outside. A zero-width operand can
// still give TRUE: left 5 is below the other's right 20. With both at width zero, 5 is not below
// 5, and the result is FALSE.
INSTANTIATE_TEST_SUITE_P(
    Geometry, IntersectRectTest,
    ::testing::Values(
        RectCase{{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
        RectCase{{5, 5, 15, 15}, {0, 0, 10, 10}, TRUE, {5, 5, 10, 10}},
        RectCase{{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},   // touching edges
        RectCase{{0, 0, 10, 10}, {0, 10, 10, 20}, FALSE, {0, 0, 0, 0}},
        RectCase{{0, 0, 10, 10}, {30, 30, 40, 40}, FALSE, {0, 0, 0, 0}},
        RectCase{{5, 0, 5, 10}, {5, 0, 20, 10}, TRUE, {5, 0, 5, 10}},     // zero width, equal lefts
        RectCase{{5, 0, 5, 10}, {5, 0, 5, 10}, FALSE, {0, 0, 0, 0}},      // both zero width
        RectCase{{2, 2, 4, 4}, {0, 0, 10, 10}, TRUE, {2, 2, 4, 4}}));

class UnionRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(UnionRectTest, TreatsEmptyOperandsAsAbsent)
{
    const RectCase& c = GetParam();
    CRect dest(99, 99, 99, 99);
    EXPECT_EQ(dest.UnionRect(&c.a, &c.b), c.result);
    EXPECT_EQ(dest, c.expected);

    // Here the second operand is overwritten, where the intersection test overwrites the first.
    CRect inPlace = c.b;
    EXPECT_EQ(inPlace.UnionRect(&c.a, &inPlace), c.result) << "destination is an operand";
    EXPECT_EQ(inPlace, c.expected);
}

// An empty operand adds nothing even when its coordinates lie far outside: {10, 10, 10, 20} leaves
// {3, 4, 5, 6} as it is. Two empty operands give FALSE and zeros.
INSTANTIATE_TEST_SUITE_P(
    Geometry, UnionRectTest,
    ::testing::Values(
        RectCase{{0, 0, 0, 0}, {3, 4, 5, 6}, TRUE, {3, 4, 5, 6}},
        RectCase{{3, 4, 5, 6}, {10, 10, 10, 20}, TRUE, {3, 4, 5, 6}},
        RectCase{{1, 1, 1, 1}, {2, 2, 2, 5}, FALSE, {0, 0, 0, 0}},
        RectCase{{0, 0, 2, 2}, {5, -1, 6, 1}, TRUE, {0, -1, 6, 2}}));

class SubtractRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(SubtractRectTest, BoundsWhatRemains)
{
    const RectCase& c = GetParam();
    // Four different values in falling order, so that any write, even a swap of sides, would be
    // noticed. A FALSE result must leave the destination alone, unlike the other two operations.
    const CRect untouched(99, 98, 97, 96);
    CRect dest = untouched;
    EXPECT_EQ(dest.SubtractRect(&c.a, &c.b), c.result);
    EXPECT_EQ(dest, c.result ? c.expected : untouched);
}

// A side moves only if b spans the full height or width of a. Cutting {0, 0, 5, 5} from a corner
// leaves an L shape whose bounds are still all of a.
INSTANTIATE_TEST_SUITE_P(
    Geometry, SubtractRectTest,
    ::testing::Values(
        RectCase{{0, 0, 10, 10}, {0, 0, 5, 10}, TRUE, {5, 0, 10, 10}},
        RectCase{{0, 0, 10, 10}, {5, 0, 10, 10}, TRUE, {0, 0, 5, 10}},
        RectCase{{0, 0, 10, 10}, {0, 5, 10, 10}, TRUE, {0, 0, 10, 5}},
        RectCase{{0, 0, 10, 10}, {0, 0, 10, 10}, FALSE, {}},
        RectCase{{0, 0, 10, 10}, {-5, -5, 20, 20}, FALSE, {}},
        RectCase{{0, 0, 10, 10}, {0, 0, 5, 5}, TRUE, {0, 0, 10, 10}},
        RectCase{{0, 0, 10, 10}, {10, 0, 20, 10}, TRUE, {0, 0, 10, 10}},  // touching only
        RectCase{{0, 0, 10, 10}, {3, 3, 3, 8}, TRUE, {0, 0, 10, 10}},     // empty b
        RectCase{{3, 3, 3, 9}, {0, 0, 1, 1}, FALSE, {}}));                 // empty a

TEST(Geometry, SubtractRectMayWriteOverAnOperand)
{
    CRect r(0, 0, 10, 10);
    const CRect b(0, 0, 4, 10);
    EXPECT_TRUE(r.SubtractRect(&r, &b));
    EXPECT_EQ(r, CRect(4, 0, 10, 10));
}

TEST(Geometry, PtInRectExcludesRightAndBottomEdges)
{
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 5)));

    // Zero width makes it empty, but null requires all four coordinates to be zero. Even a point
    // on its left edge is outside.
    const CRect thin(10, 10, 10, 20);
    EXPECT_TRUE(thin.IsRectEmpty());
    EXPECT_FALSE(thin.IsRectNull());
    EXPECT_FALSE(thin.PtInRect(CPoint(10, 15)));
    EXPECT_TRUE(CRect().IsRectNull());
}

TEST(Geometry, CenterPointTruncatesTowardZero)
{
    // The sum is -3, and -3 / 2 is -1 in C++; halving by a right shift would give -2.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));
    EXPECT_EQ(CRect(1, 2, 4, 7).CenterPoint(), CPoint(2, 4));
}

TEST(Geometry, PackedCoordinateWordIsSignedPerHalf)
{
    // The low word is x and the high word is y, each sign-extended from 16 bits: 0xFFFF becomes
    // -1.
    EXPECT_EQ(CPoint(LPARAM(0xFFFF0001)), CPoint(1, -1));
    EXPECT_EQ(CPoint(MAKELPARAM(0x8000, 0x7FFF)), CPoint(-32768, 32767));
}

TEST(Geometry, QtConversionsRoundTrip)
{
    const QRect q(2, 3, 4, 5);
    // QRect is built from position and size, so right becomes 2 + 4 = 6. QRect::right() would say
    // 5, one less than the edge meant here.
    const CRect r = q;
    EXPECT_EQ(r, CRect(2, 3, 6, 8));
    EXPECT_EQ(QRect(r), q);

    const CPoint p = QPoint(-7, 8);
    EXPECT_EQ(QPoint(p), QPoint(-7, 8));
    const CSize s = QSize(9, 10);
    EXPECT_EQ(s.cx, 9);
    EXPECT_EQ(QSize(s), QSize(9, 10));
}

TEST(Geometry, CornersAreReferencesIntoTheRectangle)
{
    CRect r(1, 2, 3, 4);
    r.TopLeft() = CPoint(10, 20);
    r.BottomRight().Offset(100, 200);
    EXPECT_EQ(r, CRect(10, 20, 103, 204));

    r.right = 50;
    const CRect& cr = r;
    EXPECT_EQ(cr.BottomRight(), CPoint(50, 204));
    // Comparing addresses shows that the const overloads also refer into the rectangle and do not
    // return a copy.
    EXPECT_EQ(&cr.TopLeft().x, &r.left);
    EXPECT_EQ(&cr.BottomRight().y, &r.bottom);
}

TEST(Geometry, RectangleEditsKeepTheirInvariants)
{
    // Each step works on the result of the one before, so one wrong edit fails the later checks as
    // well.
    CRect r(10, 20, 30, 60);
    r.MoveToXY(-5, 0);
    EXPECT_EQ(r, CRect(-5, 0, 15, 40));
    // Four arguments push the sides outwards separately: -5 - 1, 0 - 2, 15 + 3, 40 + 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(-6, -2, 18, 44));
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(-5, 0, 17, 42));
    r.OffsetRect(CSize(5, -1));
    EXPECT_EQ(r, CRect(0, -1, 22, 41));
    EXPECT_EQ(r + CPoint(1, 1), CRect(1, 0, 23, 42));

    CRect inverted(8, 9, 2, 3);
    inverted.NormalizeRect();
    EXPECT_EQ(inverted, CRect(2, 3, 8, 9));

    const CRect fromCorner(CPoint(1, 2), CSize(3, 4));
    EXPECT_EQ(fromCorner, CRect(1, 2, 4, 6));
    EXPECT_EQ(fromCorner.Size().cx, 3);
    EXPECT_EQ(fromCorner.Size().cy, 4);
}

TEST(Geometry, PointArithmetic)
{
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    EXPECT_EQ(p - CSize(4, 5), CPoint(0, 0));
    // A point minus a point is a size, while a point minus a size stays a point.
    const CSize d = CPoint(10, 10) - p;
    EXPECT_EQ(d.cx, 6);
    EXPECT_EQ(d.cy, 5);
    EXPECT_EQ(-p, CPoint(-4, -5));
    EXPECT_NE(p, CPoint(4, 6));
}

} // namespace
} // namespace jx
