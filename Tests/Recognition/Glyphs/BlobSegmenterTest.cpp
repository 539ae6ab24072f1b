/*
 * These tests draw boxes, rings and single pixels on small clear images and check what
 * segmentation makes of them. They go from the pixel cursor, through static blob extraction and
 * the dot test, to full runs that filter, merge and sort blobs into lines. Segment sets the areas
 * and the image before it calls Run, and AllBlobs then flattens the resulting lines for checks by
 * index. Each test builds its own images, so the tests share no state.
 */
#include "GlyphFixtures.h"

#include "Glyphs/BilevelImageIterator.h"
#include "Glyphs/BlobSegmenter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace jx {
namespace {

using glyphtest::BlankImage;
using glyphtest::DrawRing;
using glyphtest::FillBox;

bool IsBlank(const CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetPixel(x, y) != 0)
                return false;
        }
    }
    return true;
}

// Runs a segmenter over an image of its own and returns it.
std::unique_ptr<CBlobSegmenter> Segment(CImage image, std::list<CRect> areas = {})
{
    auto segmenter = std::make_unique<CBlobSegmenter>();
    // The default empty list applies no area filter: the tests that pass no areas still get their
    // blobs back.
    segmenter->SetAreas(areas);
    segmenter->SetImage(std::make_unique<CImage>(std::move(image)));
    segmenter->Run();
    // The lines point back at their segmenter, so it is handed over by pointer and keeps its
    // address.
    return segmenter;
}

std::vector<CBlob> AllBlobs(const CBlobSegmenter& segmenter)
{
    // The blobs are copied line by line, so an index follows line order first and the order within
    // the line second.
    std::vector<CBlob> blobs;
    for (const CBlobLine& line : segmenter.GetLines())
        blobs.insert(blobs.end(), line.GetBlobs().begin(), line.GetBlobs().end());
    return blobs;
}

TEST(BlobSegmenterTest, IteratorWalksBitsAcrossBytesAndRows)
{
    CImage image = BlankImage(20, 3);
    image.SetPixel(7, 1, true);
    image.SetPixel(8, 1, true);
    CBilevelImageIterator cursor(image);
    cursor.SetXY(6, 1);
    // The cursor speaks in grey levels: clear reads 255 and ink 0, whereas CImage::GetPixel gives
    // 1 for ink.
    EXPECT_EQ(cursor.GetValue(), 255);
    cursor.NextX();
    EXPECT_EQ(cursor.GetValue(), 0);
    // Columns 7 and 8 are the last bit of one byte and the first of the next, so this step crosses
    // a byte edge.
    cursor.NextX();
    EXPECT_EQ(cursor.GetValue(), 0);
    EXPECT_EQ(cursor.GetX(), 8);
    cursor.PrevX();
    cursor.PrevX();
    EXPECT_EQ(cursor.GetGray(), 255.0f);
    cursor.NextY();
    // NextY kept the column, so the cursor is at (6, 2); writing 0 there sets ink.
    cursor.SetValue(0);
    EXPECT_EQ(image.GetPixel(6, 2), 1);
    cursor.PrevY();
    cursor.SetX(8);
    // Back on the ink pixel (8, 1), a grey of 200 clears it.
    cursor.SetValue(200);
    EXPECT_EQ(image.GetPixel(8, 1), 0);
    float red = 1;
    float green = 1;
    float blue = 1;
    cursor.GetRGB(red, green, blue);
    // The pixel was just cleared, so the channels add up to 765; a channel left at its starting 1
    // would fall short.
    EXPECT_EQ(red + green + blue, 3 * 255.0f);
}

TEST(BlobSegmenterTest, ExtractionFindsComponentsAndClearsTheImage)
{
    CImage image = BlankImage(400, 40);
    // A diagonal chain reaching the last column.
    FillBox(image, 390, 5, 9, 3);
    // This pixel touches the box only at the corner (398, 7), so diagonal neighbours must count as
    // connected.
    image.SetPixel(399, 8, true);
    // Too wide to be text: dropped, its pixels gone all the same.
    FillBox(image, 0, 20, 351, 10);
    // A separate small mark.
    FillBox(image, 10, 2, 2, 2);
    const std::vector<CBlob> blobs = CBlobSegmenter::ExtractBlobs(image);
    EXPECT_TRUE(IsBlank(image));
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0].left, 10);
    EXPECT_EQ(blobs[0].pixelCount, 4);
    // Columns 390 to 399 and rows 5 to 8 give 10 by 4, with 27 box pixels plus the corner one.
    EXPECT_EQ(blobs[1].left, 390);
    EXPECT_EQ(blobs[1].width, 10);
    EXPECT_EQ(blobs[1].height, 4);
    EXPECT_EQ(blobs[1].pixelCount, 28);
    // IsInk takes coordinates relative to the blob: (9, 3) is image pixel (399, 8).
    EXPECT_TRUE(blobs[1].IsInk(9, 3));
    EXPECT_FALSE(blobs[1].IsInk(0, 3));
}

TEST(BlobSegmenterTest, ExtractionFindsLonePixelsOnEveryByteAndWordEdge)
{
    // Blank stretches are passed a byte or eight at a time; a pixel on
    // either side of each edge, and in the last column of a row whose width
    // is no whole byte, is still found.
    const int columns[] = {0, 7, 8, 15, 56, 63, 64, 71, 72, 136, 140};
    // Each pixel gets an odd row of its own with a blank row between, so no two join and scan
    // order equals index order. Width 141 is 17 bytes and 5 bits.
    CImage image = BlankImage(141, 2 * static_cast<int>(std::size(columns)));
    for (std::size_t i = 0; i < std::size(columns); ++i)
        image.SetPixel(columns[i], 2 * static_cast<int>(i) + 1, true);
    const std::vector<CBlob> blobs = CBlobSegmenter::ExtractBlobs(image);
    EXPECT_TRUE(IsBlank(image));
    ASSERT_EQ(blobs.size(), std::size(columns));
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(blobs[i].left, columns[i]);
        EXPECT_EQ(blobs[i].top, 2 * static_cast<int>(i) + 1);
        EXPECT_EQ(blobs[i].pixelCount, 1);
    }
}

TEST(BlobSegmenterTest, SpecksAndBlobsOutsideTheAreasAreRemoved)
{
    CImage image = BlankImage(100, 100);
    FillBox(image, 10, 10, 2, 4);   // area 8: a speck
    FillBox(image, 20, 10, 3, 3);   // area 9: stays
    FillBox(image, 30, 50, 10, 12); // inside the second area
    FillBox(image, 50, 80, 10, 12); // below every area
    // The second area spans rows 40 to 70: the box on rows 50 to 61 lies inside, the one starting
    // at row 80 does not.
    const auto segmenter = Segment(std::move(image), {CRect(0, 0, 100, 20), CRect(0, 40, 100, 70)});
    const std::vector<CBlob> blobs = AllBlobs(*segmenter);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0].left, 20);
    EXPECT_EQ(blobs[1].left, 30);
}

TEST(BlobSegmenterTest, DotsAreSmallSolidAndAboveTheLastRows)
{
    CBlobSegmenter segmenter;
    // The segmenter holds a blank image of the same height as the one the blobs come from, because
    // the dot test depends on how near a blob is to the bottom.
    segmenter.SetImage(std::make_unique<CImage>(BlankImage(50, 20)));
    CImage image = BlankImage(50, 20);
    FillBox(image, 5, 5, 4, 4);
    FillBox(image, 20, 16, 4, 4);  // ends on the last row
    FillBox(image, 30, 15, 4, 4);  // ends on the second-to-last row
    DrawRing(image, 40, 2, 8, 8, 2);
    std::vector<CBlob> blobs = CBlobSegmenter::ExtractBlobs(image);
    // In scan order: the ring (top 2), the dot, then the two low squares.
    ASSERT_EQ(blobs.size(), 4u);
    EXPECT_FALSE(segmenter.IsDot(blobs[0]));
    EXPECT_TRUE(segmenter.IsDot(blobs[1]));
    EXPECT_EQ(blobs[1].dot, 1);
    EXPECT_EQ(blobs[2].top, 15);
    EXPECT_FALSE(segmenter.IsDot(blobs[2]));
    EXPECT_FALSE(segmenter.IsDot(blobs[3]));
    // The answer is cached.
    blobs[1].dot = 0;
    EXPECT_FALSE(segmenter.IsDot(blobs[1]));
}

TEST(BlobSegmenterTest, UmlautDotsJoinAndMarkTheirLetter)
{
    CImage image = BlankImage(60, 40);
    FillBox(image, 10, 5, 4, 4);
    FillBox(image, 16, 5, 4, 4);
    DrawRing(image, 9, 12, 12, 12, 2);
    const auto segmenter = Segment(std::move(image));
    const std::vector<CBlob> blobs = AllBlobs(*segmenter);
    ASSERT_EQ(blobs.size(), 2u);
    // The test does not rely on which blob comes first: the one with umlaut 0 is taken as the
    // dots.
    const CBlob& dots = blobs[0].umlaut == 0 ? blobs[0] : blobs[1];
    const CBlob& letter = blobs[0].umlaut == 0 ? blobs[1] : blobs[0];
    EXPECT_EQ(dots.umlaut, 0);
    EXPECT_EQ(dots.left, 10);
    // The joined box runs from column 10 to 19, including the two blank columns between the
    // squares.
    EXPECT_EQ(dots.width, 10);
    EXPECT_EQ(dots.height, 4);
    EXPECT_EQ(dots.pixelCount, 32);
    // The 7 equals the distance from the dots' top at row 5 to the letter's top at row 12.
    EXPECT_EQ(letter.umlaut, 7);
}

TEST(BlobSegmenterTest, TheDotOfAnIJoinsItsStem)
{
    CImage image = BlankImage(40, 40);
    FillBox(image, 10, 5, 3, 3);
    FillBox(image, 10, 10, 3, 14);
    const auto segmenter = Segment(std::move(image));
    const std::vector<CBlob> blobs = AllBlobs(*segmenter);
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].top, 5);
    // Dot and stem span rows 5 to 23, which makes 19.
    EXPECT_EQ(blobs[0].height, 19);
    EXPECT_EQ(blobs[0].pixelCount, 9 + 42);
    EXPECT_TRUE(blobs[0].IsInk(1, 1));
    // Blob row 3 is image row 8, in the gap: joining adds no ink between the parts.
    EXPECT_FALSE(blobs[0].IsInk(1, 3));
}

TEST(BlobSegmenterTest, LinesAreCutTopToBottomAndReadLeftToRight)
{
    CImage image = BlankImage(200, 80);
    // Two lines of three glyphs each, drawn right to left.
    for (int i = 2; i >= 0; --i) {
        // The tops are staggered at 10, 11 and 12, and the three glyphs must still form one line.
        FillBox(image, 20 + 30 * i, 10 + i, 10, 14);
        FillBox(image, 25 + 30 * i, 50, 10, 14);
    }
    const auto segmenter = Segment(std::move(image));
    const std::vector<CBlobLine>& lines = segmenter->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CBlobLine& line : lines) {
        ASSERT_EQ(line.GetBlobs().size(), 3u);
        EXPECT_LT(line.GetBlobs()[0].left, line.GetBlobs()[1].left);
        EXPECT_LT(line.GetBlobs()[1].left, line.GetBlobs()[2].left);
        EXPECT_EQ(line.GetSegmenter(), segmenter.get());
    }
    EXPECT_EQ(lines[0].GetBlobs()[0].top, 10);
    EXPECT_EQ(lines[1].GetBlobs()[0].top, 50);
}

} // namespace
} // namespace jx
