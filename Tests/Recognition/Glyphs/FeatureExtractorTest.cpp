#include "GlyphFixtures.h"

#include "Glyphs/FeatureVector.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using glyphtest::BlankImage;
using glyphtest::FillBox;
using glyphtest::GridPicture;

CVector FeaturesOf(CPictureInterface& picture, int count = kGlyphFeatureCount)
{
    CFeatureExtractor extractor;
    extractor.SetPicture(&picture);
    extractor.Prepare();
    CVector features(kGlyphFeatureCount);
    for (int i = 0; i < kGlyphFeatureCount; ++i)
        features.SetAt(i, -7);
    int width = 0;
    int height = 0;
    extractor.GetFeatures(count, features, width, height);
    return features;
}

TEST(FeatureExtractorTest, FeatureZeroIsTheRawBoxAspect)
{
    CImage image = BlankImage(40, 120);
    FillBox(image, 0, 0, 40, 120);
    CNormalizedPictureInterface picture;
    int width = 0;
    int height = 0;
    const CVector features = glyphtest::MeasureGlyph(picture, image, CRect(0, 0, 20, 30), width, height);
    EXPECT_EQ(width, 19);
    EXPECT_EQ(height, 29);
    EXPECT_EQ(features.GetAt(0), 15);
    // The picture is back in grid mode.
    EXPECT_EQ(picture.GetWidth(), 64);

    // 10 wide and 100 high: raw 9 and 99, at least 9.9 times as tall.
    EXPECT_EQ(glyphtest::MeasureGlyph(picture, image, CRect(0, 0, 10, 100), width, height).GetAt(0), 99);

    CNormalizedPictureInterfaceOld old;
    old.SetImage(&image);
    EXPECT_EQ(FeaturesOf(old).GetAt(0), 10);
}

TEST(FeatureExtractorTest, ABarAcrossTheGridRunsHorizontally)
{
    GridPicture picture;
    for (int x = 0; x < 64; ++x)
        picture.cells[20][x] = 1;
    const CVector f = FeaturesOf(picture);
    EXPECT_EQ(f.GetAt(1), 1);   // maxV
    EXPECT_EQ(f.GetAt(2), 64);  // maxH
    EXPECT_EQ(f.GetAt(3), 1);
    EXPECT_EQ(f.GetAt(4), 1);
    // Row band 1 (rows 16 to 31) holds only direction 2.
    EXPECT_EQ(f.GetAt(69 + 4 * 1 + 1), 100);
    EXPECT_EQ(f.GetAt(69 + 4 * 1 + 0), 0);
    // Every column band holds a quarter of the bar, all of direction 2.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(f.GetAt(85 + 4 * b + 1), 100);
    EXPECT_EQ(f.GetAt(117), 1);   // one run over all rows
    EXPECT_EQ(f.GetAt(118), 64);  // one run in every column
    // Zone (zx 0, zy 1) holds 16 pixels of H = 64 in its 256: mean 4.
    EXPECT_EQ(f.GetAt(5 + 16 * 0 + 4 * 1 + 1), 4);
    // Its density is 16 / 256.
    EXPECT_EQ(f.GetAt(101 + 4 * 1 + 0), 6);
    // The left and right profiles of rows 16 to 23 are 0, of other blocks 64.
    EXPECT_EQ(f.GetAt(135 + 2), 0);
    EXPECT_EQ(f.GetAt(135 + 0), 64);
    EXPECT_EQ(f.GetAt(143 + 2), 0);
    // Every column block of 4 holds 4 ink pixels: 4 / 4.
    EXPECT_EQ(f.GetAt(151), 1);
    // Row block 5 (rows 20 to 23) holds 64: 16.
    EXPECT_EQ(f.GetAt(167 + 5), 16);
    // The top profile reaches the bar at row 20.
    EXPECT_EQ(f.GetAt(119), 20);
    EXPECT_EQ(f.GetAt(127), 43);
}

TEST(FeatureExtractorTest, ATieOfDirectionsTakesTheVertical)
{
    GridPicture picture;
    picture.cells[10][10] = 1;
    const CVector f = FeaturesOf(picture);
    // Row band 0 holds the one pixel, direction 1 (all four runs are 1).
    EXPECT_EQ(f.GetAt(69 + 0), 100);
    EXPECT_EQ(f.GetAt(69 + 1), 0);
    EXPECT_EQ(f.GetAt(85 + 0), 100);
}

TEST(FeatureExtractorTest, InkOnTheTopRowZeroesItsProfileBlock)
{
    GridPicture picture;
    picture.cells[0][3] = 1;
    picture.cells[40][0] = 1;  // column 0 alone would give 40
    const CVector f = FeaturesOf(picture);
    EXPECT_EQ(f.GetAt(119), 0);
    EXPECT_EQ(f.GetAt(120), 64);
}

TEST(FeatureExtractorTest, ProjectionBlocksTruncateTheirQuarter)
{
    GridPicture picture;
    const int heights[4] = {5, 6, 6, 6};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < heights[x]; ++y)
            picture.cells[y][x] = 1;
    }
    EXPECT_EQ(FeaturesOf(picture).GetAt(151), 5);
}

TEST(FeatureExtractorTest, ACountLeavesTheLaterFeaturesUnwritten)
{
    GridPicture picture;
    picture.cells[30][30] = 1;
    const CVector f = FeaturesOf(picture, 150);
    EXPECT_EQ(f.GetAt(149), 64);
    for (int i = 150; i < kGlyphFeatureCount; ++i)
        EXPECT_EQ(f.GetAt(i), -7) << i;
}

TEST(FeatureExtractorTest, AnEmptyGridGivesZerosAndFullProfiles)
{
    GridPicture picture;
    const CVector f = FeaturesOf(picture);
    for (int i = 1; i < kGlyphFeatureCount; ++i) {
        const double expected = i >= 119 && i <= 150 ? 64 : 0;
        EXPECT_EQ(f.GetAt(i), expected) << i;
    }
}

TEST(FeatureExtractorTest, EveryFeatureStaysWithinItsMaximum)
{
    // A filled grid: the runs, densities and profiles at their extremes.
    GridPicture picture;
    for (auto& row : picture.cells)
        std::fill(std::begin(row), std::end(row), 1);
    const CVector f = FeaturesOf(picture);
    EXPECT_EQ(f.GetAt(1), 64);
    EXPECT_EQ(f.GetAt(3), 64);
    for (int i = 1; i < kGlyphFeatureCount; ++i) {
        EXPECT_GE(f.GetAt(i), 0) << i;
        EXPECT_LE(f.GetAt(i), kGlyphFeatureMaxima[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(f.GetAt(101), 100);
    EXPECT_EQ(f.GetAt(151), 64);
}

} // namespace
} // namespace jx
