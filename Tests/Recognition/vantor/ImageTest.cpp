/*
 * Checks how Image takes over samples, crops, scales, inverts and fills. Pictures whose samples
 * follow from their coordinates let the tests work out expected values without asking the class
 * under test. Averaging is also compared, sample for sample, with a slow reference scaler kept
 * here, whose rounding and clamping of block edges must give the same blocks as Image::Scale.
 * Several cases sit on limits: coordinates near integer overflow, empty pictures and ties.
 */
#include "vantor/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace vantor {
namespace {

// A page whose every sample tells where it is: (3x + 7y) mod 251, never 0.
Image NumberedPage(int width, int height)
{
    Image page(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            page.At(x, y) = static_cast<std::uint8_t>((3 * x + 7 * y) % 251 + 1);
    }
    return page;
}

// Must keep the same formula as NumberedPage. One step right changes the value by 3 and one step
// down by 7, modulo 251, so a cut shifted by one sample or with swapped axes is noticed.
std::uint8_t NumberedSample(int x, int y)
{
    return static_cast<std::uint8_t>((3 * x + 7 * y) % 251 + 1);
}

TEST(VantorImageTest, SamplesTakenOverOnlyWhenTheyFillThePicture)
{
    const Image page(3, 2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(page.Width(), 3);
    EXPECT_EQ(page.Height(), 2);
    // Samples run row by row: column 0 of row 1 is index 1 * 3 + 0 = 3, which holds 4.
    EXPECT_EQ(page.At(0, 1), 4);
    EXPECT_EQ(page.At(2, 1), 6);
    // One sample short, one too many, no width, and two negative sides whose product 6 does match
    // the count, so comparing the count with the product is not enough.
    for (const auto& [width, height, count] : {std::tuple{3, 2, 5}, {3, 2, 7}, {0, 2, 0}, {-3, -2, 6}}) {
        const Image refused(width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(count), 9));
        EXPECT_TRUE(refused.IsEmpty());
        EXPECT_EQ(refused.Width(), 0);
        EXPECT_EQ(refused.Height(), 0);
    }
}

TEST(VantorImageTest, CropIsBlackOutsideThePage)
{
    const Image page = NumberedPage(50, 40);
    struct Case {
        const char* what;
        int x, y;
    } cases[] = {
        {"inside", 10, 5},
        {"over the left and top edges", -3, -2},
        {"over the right and bottom edges", 30, 20},
        {"wholly outside", 60, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image cut = page.Crop(c.x, c.y, 29, 29);
        ASSERT_EQ(cut.Width(), 29);
        ASSERT_EQ(cut.Height(), 29);
        for (int y = 0; y < 29; ++y) {
            for (int x = 0; x < 29; ++x) {
                const int pageX = c.x + x;
                const int pageY = c.y + y;
                // The numbered page has no 0 of its own, so a 0 in the cut can only stand for a
                // place off the page. With the corner at (30, 20), only cut columns and rows 0 to
                // 19 are on the page.
                const bool inside = pageX >= 0 && pageX < 50 && pageY >= 0 && pageY < 40;
                ASSERT_EQ(cut.At(x, y), inside ? NumberedSample(pageX, pageY) : 0) << x << "," << y;
            }
        }
    }
}

TEST(VantorImageTest, CropOfHostileRectangles)
{
    const Image page = NumberedPage(20, 20);
    EXPECT_TRUE(page.Crop(0, 0, 0, 5).IsEmpty());
    EXPECT_TRUE(page.Crop(0, 0, 5, -3).IsEmpty());
    // The right edge, INT_MAX - 2 + 3, does not fit an int, so clipping must not form it in int
    // arithmetic. The cut still has its full 3 x 4 size, all black.
    const Image far = page.Crop(INT_MAX - 2, INT_MIN, 3, 4);
    ASSERT_EQ(far.SampleCount(), 12u);
    for (std::size_t i = 0; i < far.SampleCount(); ++i)
        EXPECT_EQ(far.Data()[i], 0);
    // Crop keeps every channel.
    Image colour(4, 4, 1, 3, 9);
    // Cut sample (1, 1) is page sample (3, 3), the last one inside; (2, 2) would be (4, 4), just
    // outside.
    const Image cut = colour.Crop(2, 2, 4, 4);
    EXPECT_EQ(cut.Channels(), 3);
    EXPECT_EQ(cut.At(1, 1, 0, 2), 9);
    EXPECT_EQ(cut.At(2, 2, 0, 2), 0);
}

TEST(VantorImageTest, FitIntoHalvesA58PictureByAreaAveraging)
{
    const Image source = NumberedPage(58, 58);
    const Image fitted = source.FitInto(29, 29, false);
    ASSERT_EQ(fitted.Width(), 29);
    ASSERT_EQ(fitted.Height(), 29);
    // Blocks of 2 x 2, except that the last column and row average only
    // source column and row 56.
    auto expected = [&](int x, int y) {
        // The last block would end at 58, the source size. The scaler steps such an end back by
        // one, which leaves column 56 alone; rows behave alike.
        const int columns = x == 28 ? 1 : 2;
        const int rows = y == 28 ? 1 : 2;
        int sum = 0;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i)
                sum += NumberedSample(2 * x + i, 2 * y + j);
        }
        // The mean is truncated, not rounded, and the scaler has to match that exactly.
        return sum / (rows * columns);
    };
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 29; ++x)
            ASSERT_EQ(fitted.At(x, y), expected(x, y)) << x << "," << y;
    }
}

// Area averaging as first written, block by block and sample by sample:
// the scaler, which adds up rows once per output row, must answer the same.
Image AveragedSampleBySample(const Image& source, int width, int height)
{
    const double columnStep = static_cast<double>(source.Width()) / width;
    const double rowStep = static_cast<double>(source.Height()) / height;
    Image result(width, height);
    // Positions are built up by repeated addition, so their floating-point error grows along the
    // picture and can decide which way an edge rounds.
    double rowPosition = 0.0;
    for (int i = 0; i < height; ++i) {
        // Adding 0.5 before the cast rounds the edge to the nearest source row.
        int rowStart = std::min(static_cast<int>(rowPosition + 0.5), source.Height());
        int rowEnd = std::min(static_cast<int>(rowPosition + rowStep + 0.5), source.Height());
        rowPosition += rowStep;
        // When rows are stretched the start can round up to the height itself. From 10 rows to 29,
        // the last output row starts at 9.66, rounds to 10 and is moved back to row 9.
        if (rowStart == source.Height())
            --rowStart;
        if (rowEnd == source.Height())
            --rowEnd;
        // A block always keeps at least one row, which also prevents a division by zero below.
        // From 10 rows to 29, the first block rounds to 0 up to 0 and becomes row 0.
        if (rowStart >= rowEnd)
            rowEnd = rowStart + 1;
        double columnPosition = 0.0;
        int nextColumn = 0;
        for (int j = 0; j < width; ++j) {
            columnPosition += columnStep;
            const int unclampedEnd = std::min(static_cast<int>(columnPosition + 0.5), source.Width());
            // A block starts where the previous one ended before that end was stepped back, so no
            // gap opens between them. From 45 columns to 29, the step is about 1.55: the first
            // block is columns 0 and 1, the second column 2 alone.
            int columnStart = nextColumn;
            int columnEnd = unclampedEnd;
            nextColumn = unclampedEnd;
            if (columnStart == source.Width())
                --columnStart;
            if (columnEnd == source.Width())
                --columnEnd;
            if (columnStart >= columnEnd)
                columnEnd = columnStart + 1;
            // The tall white case adds up 16843009 samples of 255, which is 4294967295 and too
            // much for a signed 32-bit sum.
            long long sum = 0;
            for (int row = rowStart; row < rowEnd; ++row) {
                for (int column = columnStart; column < columnEnd; ++column)
                    sum += source.At(column, row);
            }
            result.At(j, i) = static_cast<std::uint8_t>(sum / ((rowEnd - rowStart) * (columnEnd - columnStart)));
        }
    }
    return result;
}

TEST(VantorImageTest, AveragingAnswersAsTheSampleBySampleForm)
{
    // Source and target sizes: equal, halved, uneven steps, down to one
    // sample, one row or column, and rows stretched while columns shrink;
    // last, so many white rows that their column sums need more than 32 bits.
    const std::tuple<int, int, int, int, bool> cases[] = {
        {29, 29, 29, 29, false}, {58, 58, 29, 29, false}, {45, 41, 29, 29, false}, {30, 31, 29, 29, false},
        {100, 7, 29, 29, false}, {1, 1, 1, 1, false},     {7, 5, 1, 1, false},     {1, 40, 1, 29, false},
        {40, 1, 29, 1, false},   {29, 10, 29, 29, false}, {31, 3, 29, 29, false},  {640, 480, 29, 29, false},
        {1, 16843010, 1, 1, true},
    };
    for (const auto& [sourceWidth, sourceHeight, width, height, white] : cases) {
        Image source(sourceWidth, sourceHeight);
        // The samples depend only on their index, so a failure repeats, yet they jump about enough
        // that a wrongly placed block edge is likely to change a mean.
        for (std::size_t i = 0; i < source.SampleCount(); ++i)
            source.Data()[i] = white ? 255 : static_cast<std::uint8_t>((i * 2654435761u) >> 13);
        const Image scaled = source.Scale(width, height, false);
        const Image expected = AveragedSampleBySample(source, width, height);
        ASSERT_EQ(scaled.Width(), width);
        ASSERT_EQ(scaled.Height(), height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(scaled.At(x, y), expected.At(x, y))
                    << sourceWidth << "x" << sourceHeight << " at " << x << "," << y;
        }
    }
}

// With the aspect kept, Scale returns just the smaller picture, while FitInto pads it to the full
// target size.
TEST(VantorImageTest, FitIntoStretchesUnlessTheAspectIsKept)
{
    const Image black(40, 20, 1, 1, 0);
    // Stretched: the whole square is black.
    const Image stretched = black.FitInto(29, 29, false);
    for (std::size_t i = 0; i < stretched.SampleCount(); ++i)
        ASSERT_EQ(stretched.Data()[i], 0);
    // Kept: 29 x 15 (14.5 rounded up), centred at row 7 on white.
    EXPECT_EQ(black.Scale(29, 29, true).Height(), 15);
    // The 14 spare rows are split evenly, so the picture fills rows 7 to 21.
    const Image kept = black.FitInto(29, 29, true);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 29; ++x)
            ASSERT_EQ(kept.At(x, y), y >= 7 && y < 22 ? 0 : 255) << x << "," << y;
    }
}

TEST(VantorImageTest, WideningInterpolatesLinearly)
{
    // A 20 x 40 picture of one grey stays that grey wherever it is sampled
    // inside; the picture is widened in both directions at once.
    const Image grey(20, 40, 1, 1, 100);
    // The width grows from 20 to 29 while the height shrinks from 40 to 29, so one call has to
    // handle both directions without disturbing an even grey.
    const Image wide = grey.Scale(29, 29, false);
    ASSERT_EQ(wide.Width(), 29);
    ASSERT_EQ(wide.Height(), 29);
    EXPECT_EQ(wide.At(0, 0), 100);
    EXPECT_EQ(wide.At(14, 14), 100);
    // A left half black and right half white: the middle is in between.
    Image halves(2, 1, 1, 1, 0);
    halves.At(1, 0) = 200;
    const Image row = halves.Scale(5, 1, false);
    EXPECT_EQ(row.At(0, 0), 0);
    // Only strict bounds are checked, so the exact interpolation weights are left open.
    EXPECT_GT(row.At(2, 0), 0);
    EXPECT_LT(row.At(2, 0), 200);
}

TEST(VantorImageTest, ScaleRefusesColourAndEmptyPicturesScaleToBlack)
{
    const Image colour(4, 4, 1, 3, 9);
    // The message is part of the check, which EXPECT_THROW alone would not cover.
    try {
        (void)colour.Scale(29, 29, false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "only scaling grayscale images supported");
    }
    // An empty source still gives a picture of the full target size, and it is black even though
    // the aspect is kept, where padding is otherwise white.
    const Image nothing = Image().FitInto(29, 29, true);
    ASSERT_EQ(nothing.SampleCount(), 29u * 29u);
    EXPECT_EQ(nothing.At(14, 14), 0);
}

TEST(VantorImageTest, MostlyDarkAndInvert)
{
    Image half(4, 2, 1, 1, 255);
    // Four of the eight samples are black, and exactly half is not enough.
    half.FillRect(0, 0, 2, 2, 0);
    EXPECT_FALSE(half.IsMostlyDark());   // a tie
    // 127 still counts as dark and makes it five of eight. Inverting turns it into 255 - 127 =
    // 128, which is light, and leaves three dark samples.
    half.At(2, 0) = 127;
    EXPECT_TRUE(half.IsMostlyDark());
    half.Invert();
    EXPECT_FALSE(half.IsMostlyDark());
    EXPECT_EQ(half.At(0, 0), 255);
    EXPECT_EQ(half.At(2, 0), 128);
    EXPECT_FALSE(Image().IsMostlyDark());
}

TEST(VantorImageTest, FillRectClipsAndTakesTheChannelsOfTheColour)
{
    Image grey(5, 5, 1, 1, 0);
    // The rectangle covers columns 3 to 12 and rows -2 to 1, of which columns 3 and 4 and rows 0
    // and 1 are on the picture. 511 is 0x1FF, so its low byte is 255.
    grey.FillRect(3, -2, 10, 4, 511);   // only the low byte counts
    EXPECT_EQ(grey.At(4, 1), 255);
    EXPECT_EQ(grey.At(3, 0), 255);
    EXPECT_EQ(grey.At(2, 1), 0);
    EXPECT_EQ(grey.At(4, 2), 0);
    // Start plus size exceeds INT_MAX here, so a wrapped sum could pass for a rectangle that
    // reaches the picture.
    grey.FillRect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, 7);   // nowhere
    EXPECT_EQ(grey.At(4, 4), 0);

    Image colour(3, 3, 2, 3, 0);
    // The highest of the three colour bytes goes to channel 0 and the lowest to channel 2, in both
    // planes alike.
    colour.FillRect(1, 1, 1, 1, 0x102030);
    for (int z = 0; z < 2; ++z) {
        EXPECT_EQ(colour.At(1, 1, z, 0), 0x10);
        EXPECT_EQ(colour.At(1, 1, z, 1), 0x20);
        EXPECT_EQ(colour.At(1, 1, z, 2), 0x30);
    }
    EXPECT_EQ(colour.At(0, 1, 0, 0), 0);
    EXPECT_EQ(colour.GetRect(), (Rect{0, 0, 3, 3}));
}

} // namespace
} // namespace vantor
