#include "GlyphFixtures.h"

#include "Glyphs/GlyphGrid.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using glyphtest::GridPicture;

struct TRun {
    int value;
    CPoint first;
    CPoint after;
    int length;
};

template <typename Reader>
TRun RunOf(const Reader& reader, int direction, CPoint point)
{
    TRun run{0, CPoint(), CPoint(), 0};
    switch (direction) {
    case 0:
        run.value = reader.GetRunX(point, run.first, run.after, run.length);
        break;
    case 1:
        run.value = reader.GetRunY(point, run.first, run.after, run.length);
        break;
    case 2:
        run.value = reader.GetRunDiagonal(point, run.first, run.after, run.length);
        break;
    default:
        run.value = reader.GetRunAntiDiagonal(point, run.first, run.after, run.length);
        break;
    }
    return run;
}

// Ink on the grid's edges and corners, a bar and a diagonal stroke, so
// that runs start and end on the border, inside and at the corners.
GridPicture& EdgePicture()
{
    static GridPicture picture;
    for (int i = 0; i < 64; ++i) {
        picture.cells[0][i] = 1;
        picture.cells[i][63] = 1;
        picture.cells[i][i] = 1;
    }
    for (int x = 10; x < 30; ++x)
        picture.cells[40][x] = 1;
    picture.cells[63][0] = 1;
    return picture;
}

TEST(GlyphGridTest, ReadsEveryPixelAndRunAsThePictureDid)
{
    const GridPicture& picture = EdgePicture();
    CGlyphGrid grid;
    grid.Copy(picture);
    ASSERT_EQ(grid.GetWidth(), 64);
    ASSERT_EQ(grid.GetHeight(), 64);
    const CPoint points[] = {CPoint(0, 0),   CPoint(63, 0),  CPoint(0, 63),  CPoint(63, 63), CPoint(10, 40),
                             CPoint(29, 40), CPoint(30, 40), CPoint(20, 20), CPoint(5, 6),   CPoint(-1, 0),
                             CPoint(0, -1),  CPoint(64, 5),  CPoint(5, 64),  CPoint(-9, 70)};
    for (const CPoint& p : points) {
        EXPECT_EQ(grid.GetPixelAt(p), picture.GetPixelAt(p)) << p.x << "," << p.y;
        for (int direction = 0; direction < 4; ++direction) {
            const TRun a = RunOf(grid, direction, p);
            const TRun b = RunOf(picture, direction, p);
            EXPECT_EQ(a.value, b.value) << p.x << "," << p.y << " direction " << direction;
            EXPECT_EQ(a.length, b.length) << p.x << "," << p.y << " direction " << direction;
            EXPECT_TRUE(a.first.x == b.first.x && a.first.y == b.first.y && a.after.x == b.after.x
                        && a.after.y == b.after.y) << p.x << "," << p.y << " direction " << direction;
        }
    }
}

TEST(GlyphGridTest, AnEmptyPictureReadsOutsideEverywhere)
{
    class EmptyPicture : public CPictureInterface {
    public:
        int GetPixel(int, int) const override { return -1; }
        int GetWidth() const override { return 0; }
        int GetHeight() const override { return 0; }
    } empty;
    CGlyphGrid grid;
    grid.Copy(EdgePicture());
    grid.Copy(empty);
    EXPECT_EQ(grid.GetPixel(0, 0), -1);
    CPoint first;
    CPoint after;
    int length = 5;
    EXPECT_EQ(grid.GetRunX(CPoint(0, 0), first, after, length), -1);
    EXPECT_EQ(length, 0);
}

} // namespace
} // namespace jx
