/*
 * Checks how a glyph's box in an image is read back as pixels, in two modes that UseGrid switches
 * between. Raw mode gives the box's own pixels, while grid mode gives a 64 x 64 picture. In both,
 * 1 is ink, 0 is paper and -1 is outside. SetPicture takes the box and trims sparse rows into
 * m_top and m_bottom, which the grid then follows. Further tests cover the two stretching variants
 * and the run walkers, which work on the same pixel values.
 */
#include "GlyphFixtures.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using glyphtest::BlankImage;
using glyphtest::FillBox;

TEST(GlyphPictureTest, RawSizeIsOneLessThanTheBox)
{
    CImage image = BlankImage(12, 12);
    FillBox(image, 0, 0, 12, 12);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 1, 12), 0, 0);
    picture.UseGrid(false);
    // A box one pixel wide still reports 1, not 1 - 1 = 0.
    EXPECT_EQ(picture.GetWidth(), 1);
    picture.UseGrid(true);
    picture.SetPicture(&image, CRect(0, 0, 10, 12), 0, 0);
    picture.UseGrid(false);
    // Width 9 is also the index of the last column: the reads below find ink at x = 9, so a raw
    // loop must run to x <= GetWidth() to cover the box.
    EXPECT_EQ(picture.GetWidth(), 9);
    EXPECT_EQ(picture.GetHeight(), 11);
    // The raw box reads -1 past its last column and row.
    EXPECT_EQ(picture.GetPixel(9, 0), 1);
    EXPECT_EQ(picture.GetPixel(10, 0), -1);
    EXPECT_EQ(picture.GetPixel(0, -1), -1);
}

// Rows holding at most the limit of ink are cut: 0 for widths 1 to 6, 1 for
// 7 to 16, 2 for 17 to 26 and 3 from 27 on.
TEST(GlyphPictureTest, SparseRowLimitGrowsWithTheWidth)
{
    struct Case {
        int width;
        int limit;
    };
    for (const Case c : {Case{1, 0}, Case{6, 0}, Case{7, 1}, Case{16, 1}, Case{17, 2}, Case{26, 2}, Case{27, 3},
                         Case{60, 3}}) {
        SCOPED_TRACE(c.width);
        CImage image = BlankImage(c.width, 20);
        // Solid rows 5 to 14. Blank row 15 below them must survive, because trimming from the
        // bottom stops at the first row above the limit, here row 16.
        FillBox(image, 0, 5, c.width, 10);
        // A top row with exactly the limit of ink goes; one with one more stays.
        FillBox(image, 0, 3, c.limit, 1);
        FillBox(image, 0, 16, c.limit + 1, 1);
        CNormalizedPictureInterface picture;
        picture.SetPicture(&image, CRect(0, 0, c.width, 20), 0, 0);
        // Both bounds are inclusive. For width 7, row 3 holds 1 pixel and is cut, while row 16
        // holds 2 and stays.
        EXPECT_EQ(picture.m_top, 5);
        EXPECT_EQ(picture.m_bottom, 16);
    }
}

TEST(GlyphPictureTest, AllSparseRowsLeaveAnEmptyBox)
{
    CImage image = BlankImage(10, 8);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 10, 8), 0, 0);
    picture.UseGrid(false);
    // With every row trimmed the raw height is still 1, but there is no pixel to read: (0, 0) is
    // already outside. The grid of the same picture keeps its size and reads as paper, not as
    // outside.
    EXPECT_EQ(picture.GetHeight(), 1);
    EXPECT_EQ(picture.GetPixel(0, 0), -1);
    picture.UseGrid(true);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(picture.GetPixel(x, y), 0);
    }
}

TEST(GlyphPictureTest, GridReadsOutsideTheGridAreMinusOne)
{
    CImage image = BlankImage(8, 8);
    FillBox(image, 0, 0, 8, 8);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 8, 8), 0, 0);
    EXPECT_EQ(picture.GetWidth(), 64);
    EXPECT_EQ(picture.GetHeight(), 64);
    EXPECT_EQ(picture.GetPixel(64, 0), -1);
    EXPECT_EQ(picture.GetPixel(-1, 5), -1);
    EXPECT_EQ(picture.GetPixel(0, 64), -1);
    // The image is solid ink, yet the corner cell is paper: the grid reaches beyond the glyph, and
    // inside the grid that reads 0 rather than -1.
    EXPECT_EQ(picture.GetPixel(63, 63), 0);
}

TEST(GlyphPictureTest, ADotLandsAtTheGridCentre)
{
    // Narrower than 7 pixels, so only blank rows are trimmed.
    CImage image = BlankImage(9, 9);
    FillBox(image, 2, 2, 1, 1);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 5, 5), 0, 0);
    // From width 7 on, a row with one ink pixel would be cut, and the dot with it. At width 5 the
    // limit is 0, so row 2 alone remains.
    EXPECT_EQ(picture.m_top, 2);
    EXPECT_EQ(picture.m_bottom, 2);
    EXPECT_EQ(picture.GetPixel(32, 32), 1);
    EXPECT_EQ(picture.GetPixel(0, 0), 0);
    EXPECT_EQ(picture.GetPixel(63, 63), 0);
}

TEST(GlyphPictureTest, AGlyphIsCentredAndScaledOntoTheGrid)
{
    // A 21-pixel bar: the centroid sits at the bar's middle and the grid
    // spans a little more than the bar, so both ends stay inside.
    CImage image = BlankImage(30, 30);
    FillBox(image, 4, 10, 21, 3);
    CNormalizedPictureInterface picture;
    picture.SetPicture(&image, CRect(0, 0, 30, 30), 0, 0);
    EXPECT_EQ(picture.GetPixel(32, 32), 1);
    EXPECT_EQ(picture.GetPixel(0, 32), 0);
    EXPECT_EQ(picture.GetPixel(2, 32), 1);
    // The bar is only 3 rows high and is not stretched to fill the grid's height: 22 cells above
    // the centre is paper.
    EXPECT_EQ(picture.GetPixel(32, 10), 0);
    int row = 0;
    for (int x = 0; x < 64; ++x)
        row += picture.GetPixel(x, 32);
    // Cells inside the grid are 0 or 1, so the sum counts ink cells.
    EXPECT_GT(row, 50);
    EXPECT_LT(row, 64);
}

// A box reaching past the image's right and bottom edges reads paper
// there: its grid is the grid of the same ink on a larger page.
TEST(GlyphPictureTest, ABoxPastTheImageReadsPaperBeyondIt)
{
    CImage small = BlankImage(30, 26);
    CImage large = BlankImage(60, 60);
    for (CImage* image : {&small, &large}) {
        FillBox(*image, 12, 8, 18, 4);
        FillBox(*image, 20, 8, 4, 18);
    }
    CNormalizedPictureInterface cut;
    CNormalizedPictureInterface whole;
    // The offsets 10 and 6 move the box to columns 10 to 37 and rows 6 to 35, while the small
    // image ends at column 29 and row 25. The ink ends exactly there, so both pages hold the same
    // glyph.
    cut.SetPicture(&small, CRect(0, 0, 28, 30), 10, 6);
    whole.SetPicture(&large, CRect(0, 0, 28, 30), 10, 6);
    ASSERT_EQ(cut.m_top, whole.m_top);
    ASSERT_EQ(cut.m_bottom, whole.m_bottom);
    int ink = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(cut.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
            ink += cut.GetPixel(x, y);
        }
    // Two blank grids would also be equal, so some ink must be seen.
    EXPECT_GT(ink, 0);
}

TEST(GlyphPictureTest, OldPictureStretchesTheWholeImage)
{
    CImage image = BlankImage(20, 10);
    FillBox(image, 19, 9, 1, 1);
    CNormalizedPictureInterfaceOld picture;
    picture.SetImage(&image);
    EXPECT_EQ(picture.GetPixel(63, 63), 1);
    // Only the far end may land on the last pixel. Scaling by 20 / 64 and 10 / 64 with truncation
    // would send cell 62 to pixel (19, 9) as well and read ink here.
    EXPECT_EQ(picture.GetPixel(62, 62), 0);
    EXPECT_EQ(picture.GetWidth(), 64);
    picture.UseGrid(false);
    EXPECT_EQ(picture.GetWidth(), 19);
    EXPECT_EQ(picture.GetHeight(), 9);
    EXPECT_EQ(picture.GetPixel(19, 9), 1);
    EXPECT_EQ(picture.GetPixel(20, 9), -1);
}

TEST(GlyphPictureTest, StretchedPictureFillsMissingPointsWithInk)
{
    CNormalizedPictureInterface picture;
    // A null image is accepted here and reads as ink, unlike the paper that SetPicture gives
    // beyond an image's edge.
    picture.SetPictureStretched(nullptr, CRect(0, 0, 10, 10), 0, 0);
    EXPECT_EQ(picture.GetPixel(0, 0), 1);
    CImage image = BlankImage(10, 10);
    // The same object is filled again, so nothing of the earlier ink may remain.
    picture.SetPictureStretched(&image, CRect(0, 0, 10, 10), 0, 0);
    EXPECT_EQ(picture.GetPixel(63, 63), 0);
}

TEST(GlyphPictureTest, RunWalkersStopAtTheBoxEdges)
{
    glyphtest::GridPicture picture;
    for (int x = 10; x < 20; ++x)
        picture.cells[5][x] = 1;
    CPoint first;
    CPoint after;
    int length = 0;
    // The walker returns the pixel value of the run through the start point, wherever in the run
    // that point lies. The end is exclusive: 20 - 10 = 10 cells.
    EXPECT_EQ(picture.GetRunX(CPoint(14, 5), first, after, length), 1);
    EXPECT_EQ(first, CPoint(10, 5));
    EXPECT_EQ(after, CPoint(20, 5));
    EXPECT_EQ(length, 10);
    EXPECT_EQ(picture.GetRunY(CPoint(3, 0), first, after, length), 0);
    // A run reaching the border ends one cell outside the grid.
    EXPECT_EQ(after, CPoint(3, 64));
    EXPECT_EQ(length, 64);
    EXPECT_EQ(picture.GetRunAntiDiagonal(CPoint(0, 63), first, after, length), 0);
    EXPECT_EQ(length, 64);
    // A start outside the grid has no run: the value is -1, the length 0, and the start point
    // comes back as the first cell.
    EXPECT_EQ(picture.GetRunDiagonal(CPoint(70, 0), first, after, length), -1);
    EXPECT_EQ(first, CPoint(70, 0));
    EXPECT_EQ(length, 0);
}

} // namespace
} // namespace jx
