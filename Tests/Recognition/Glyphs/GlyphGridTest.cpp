#include "GlyphFixtures.h"

#include "Glyphs/GlyphGrid.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using glyphtest::GridPicture;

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

TEST(GlyphGridTest, ReadsEveryPixelAsThePictureDid)
{
    const GridPicture& picture = EdgePicture();
    CGlyphGrid grid;
    grid.Copy(picture);
    ASSERT_EQ(grid.GetWidth(), 64);
    ASSERT_EQ(grid.GetHeight(), 64);
    const CPoint points[] = {CPoint(0, 0),   CPoint(63, 0),  CPoint(0, 63),  CPoint(63, 63), CPoint(10, 40),
                             CPoint(29, 40), CPoint(30, 40), CPoint(20, 20), CPoint(5, 6),   CPoint(-1, 0),
                             CPoint(0, -1),  CPoint(64, 5),  CPoint(5, 64),  CPoint(-9, 70)};
    for (const CPoint& p : points)
        EXPECT_EQ(grid.GetPixel(p.x, p.y), picture.GetPixelAt(p)) << p.x << "," << p.y;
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
    EXPECT_EQ(grid.GetWidth(), 0);
}

} // namespace
} // namespace jx
