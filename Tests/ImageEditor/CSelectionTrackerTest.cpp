/*
 * Exercises a rectangle tracker through its drag cycle: a hit test names the part under the
 * pointer, BeginTrack takes that code, Track moves the part, and EndTrack settles the rectangle
 * and tells whether anything is left of it. Drawing a tracked line is checked separately on an
 * image.
 */
#include "CSelectionTracker.h"

#include "GDI/CDC.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CSelectionTrackerTest, HitCodesOfEdgesCornersAndInside)
{
    const CSelectionTracker tracker(CRect(0, 0, 100, 100));
    struct Case { int x, y, code; };
    // Code 1 is the inside, 2 to 5 are left, right, top and bottom, 6 to 9 the corners, and 0 a
    // miss. Edges still answer 3 pixels outside, but not 4 below.
    const Case cases[] = {{50, 50, 1}, {2, 50, 2},  {98, 50, 3}, {50, 2, 4},   {50, 98, 5},
                          {2, 2, 6},   {98, 98, 7}, {98, 2, 8},  {2, 98, 9},   {200, 200, 0},
                          {-3, 50, 2}, {103, 50, 3}, {-5, 50, 0}, {50, 104, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tracker.HitTest(CPoint(c.x, c.y)), c.code) << c.x << "," << c.y;
    EXPECT_EQ(CSelectionTracker().HitTest(CPoint(0, 0)), 0);
}

TEST(CSelectionTrackerTest, DraggedPartFollowsAndNormalisingSwapsSides)
{
    CSelectionTracker tracker(CRect(0, 0, 100, 100));
    EXPECT_EQ(tracker.BeginTrack(CPoint(2, 50), nullptr, tracker.HitTest(CPoint(2, 50)), 0), 2);
    EXPECT_EQ(tracker.HitTest(CPoint(500, 500)), 2); // the dragged part while tracking
    // The left edge goes to the pointer's x, 150, and y is ignored; as it passes the right edge at
    // 100, normalising swaps the two.
    tracker.Track(CPoint(150, 60));
    EXPECT_TRUE(tracker.EndTrack(TRUE));
    EXPECT_EQ(tracker.rect, CRect(100, 0, 150, 100));

    tracker.BeginTrack(CPoint(120, 50), nullptr, 1, 0);
    tracker.Track(CPoint(130, 45));
    // Moving adds up to the whole pointer path, 20 right and 10 up, however many steps it takes.
    tracker.Track(CPoint(140, 40));
    EXPECT_TRUE(tracker.EndTrack(TRUE));
    EXPECT_EQ(tracker.rect, CRect(120, -10, 170, 90));
}

TEST(CSelectionTrackerTest, EmptyEndsCollapseToTopLeftAndAnswerFalse)
{
    CSelectionTracker tracker(CRect(0, 0, 100, 100));
    tracker.BeginTrack(CPoint(98, 50), nullptr, 3, 0);
    // Zero width is enough to count as empty, and the height of 100 is given up too.
    tracker.Track(CPoint(0, 50));
    EXPECT_FALSE(tracker.EndTrack(TRUE));
    EXPECT_EQ(tracker.rect, CRect(0, 0, 0, 0));

    // A click on empty space starts a new rectangle that never grows.
    CSelectionTracker click;
    EXPECT_EQ(click.BeginTrack(CPoint(30, 40), nullptr, click.HitTest(CPoint(30, 40)), 7), 7);
    EXPECT_EQ(click.value, 7);
    EXPECT_FALSE(click.EndTrack(TRUE));
    EXPECT_EQ(click.rect, CRect(30, 40, 30, 40));

    // A line keeps its direction without normalising.
    CSelectionTracker line;
    line.BeginTrack(CPoint(80, 10), nullptr, 0, 0);
    line.Track(CPoint(20, 30));
    EXPECT_TRUE(line.EndTrack(FALSE));
    EXPECT_EQ(line.rect, CRect(80, 10, 20, 30));
}

TEST(CSelectionTrackerTest, DrawLineInksOnlyAlongTheLine)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto* painter = new QPainter(&image);
    CDC dc;
    dc.Attach(painter);
    CSelectionTracker tracker(CRect(5, 20, 35, 20));
    tracker.DrawLine(&dc, 3, RGB(0, 0, 0), R2_COPYPEN);
    // The painter must be finished before the pixels are read and before the image it paints on is
    // destroyed.
    dc.DeleteDC();
    EXPECT_EQ(QColor(image.pixel(20, 20)), QColor(Qt::black));
    // A width of 3 centred on row 20 reaches row 21.
    EXPECT_EQ(QColor(image.pixel(20, 21)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(20, 25)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(2, 20)), QColor(Qt::white));
}

} // namespace
} // namespace jx
