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

// A normalised glyph hands its grid over in one piece: the copy must still
// read every cell where the picture does, rows and columns not swapped.
TEST(GlyphGridTest, ANormalizedGlyphReadsAsThePictureDid)
{
    CImage image = glyphtest::BlankImage(30, 20);
    glyphtest::FillBox(image, 2, 3, 20, 4);
    glyphtest::FillBox(image, 4, 3, 3, 15);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 30, 20), 0, 0);
    ASSERT_TRUE(picture.Normalize());
    CGlyphGrid copy;
    copy.Copy(picture);
    ASSERT_EQ(copy.GetWidth(), 64);
    ASSERT_EQ(copy.GetHeight(), 64);
    int ink = 0, asymmetric = 0;
    for (int y = -1; y <= 64; ++y)
        for (int x = -1; x <= 64; ++x) {
            ASSERT_EQ(copy.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
            ink += copy.GetPixel(x, y) == 1 ? 1 : 0;
            asymmetric += copy.GetPixel(x, y) != copy.GetPixel(y, x) ? 1 : 0;
        }
    // The glyph is no mirror of itself about the diagonal, so a swap shows.
    EXPECT_GT(ink, 0);
    EXPECT_GT(asymmetric, 0);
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
