// The run-length image answers every query as a plain scan of the pixels.
#include "RlePageFixture.h"

#include "Locator/RectHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace jx {
namespace {

// Draws random pages, builds the run-length image of each and compares its answers with counts and
// runs read straight off the pixels. The brute helpers below are that reference: they see the page
// only through its pixel lookup and share nothing with the encoded records. For each page the test
// goes from single runs to record headers, row walks and lines off the page, then to random
// rectangles and slanted bands. The first mismatch ends the test. A run is half-open, with colour
// 0 for ink and 1 for paper.
struct RleBruteRun {
    int from, to, colour;
};

// Grows outwards from x while the neighbour has the same colour. With ink at columns 3 to 5 of a
// row 8 wide, x = 4 gives {3, 6, 0} and x = 7 gives {6, 8, 1}. The edge tests come first in both
// loops, so no pixel outside the page is read.
RleBruteRun RleBruteRowRun(const TestRlePage& page, int x, int y)
{
    const bool ink = page.At(x, y);
    int from = x, to = x;
    while (from > 0 && page.At(from - 1, y) == ink)
        --from;
    while (to < page.width && page.At(to, y) == ink)
        ++to;
    return {from, to, ink ? 0 : 1};
}

// The same search turned by ninety degrees: from and to are rows here, and to may equal the page
// height.
RleBruteRun RleBruteColumnRun(const TestRlePage& page, int x, int y)
{
    const bool ink = page.At(x, y);
    int from = y, to = y;
    while (from > 0 && page.At(x, from - 1) == ink)
        --from;
    while (to < page.height && page.At(x, to) == ink)
        ++to;
    return {from, to, ink ? 0 : 1};
}

// Right and bottom are exclusive, so one row is asked for as y to y + 1 and an empty range counts
// zero.
int RleBruteCount(const TestRlePage& page, int left, int top, int right, int bottom)
{
    int black = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            black += page.At(x, y);
    return black;
}

// Random pages of mixed texture: noise, long runs and solid bands, so that
// whole bytes of one colour and single-pixel runs both occur.
void RleFillRandom(TestRlePage& page, std::mt19937& random)
{
    // Texture 0 draws each pixel on its own, about a third of them ink. The others flip the colour
    // with a chance of 1 in 4 or 1 in 40, giving runs of about 4 or 40 pixels.
    const int texture = random() % 3;
    for (int y = 0; y < page.height; ++y) {
        bool ink = random() & 1;
        for (int x = 0; x < page.width; ++x) {
            if (texture == 0)
                ink = random() % 3 == 0;
            else if (random() % (texture == 1 ? 4 : 40) == 0)
                ink = !ink;
            page.black[y][x] = ink;
        }
    }
}

TEST(RleImagePropertyTest, EveryQueryMatchesAScanOfThePixels)
{
    // One-pixel lines, and widths on and beside multiples of 8 and 32, where packed bits end
    // exactly at or just past a unit.
    const int sizes[][2] = {{1, 1}, {1, 37}, {53, 1}, {8, 8}, {31, 17}, {32, 33}, {33, 5}, {70, 45}, {129, 19}, {40, 100}};
    for (int seed = 1; seed <= 24; ++seed) {
        for (const auto& size : sizes) {
            // Seed and size alone fix the generator, so the trace message below is enough to
            // rebuild a failing page. The size part stays below 1000 and differs for each size, so
            // no two pages share a start value.
            std::mt19937 random(seed * 1000 + size[0] * 7 + size[1]);
            TestRlePage page(size[0], size[1]);
            RleFillRandom(page, random);
            // Both bit polarities get half of the seeds. The expected values ignore the polarity,
            // as the colours must come out the same.
            const bool oneIsWhite = seed % 2 == 0;
            ASSERT_TRUE(page.Build(oneIsWhite, &random));
            const CRleImage& image = page.recognizer.Image();
            SCOPED_TRACE(testing::Message() << "seed " << seed << " size " << size[0] << "x" << size[1]);

            for (int y = 0; y < page.height; ++y) {
                for (int x = 0; x < page.width; ++x) {
                    const RleBruteRun row = RleBruteRowRun(page, x, y);
                    // The start goes in as the pixel asked about and comes back as the run's
                    // start. The end begins at -1, which no run can have, so an end left unwritten
                    // fails.
                    int from = x, to = -1;
                    ASSERT_EQ(image.GetRowRun(from, to, y), row.colour) << x << "," << y;
                    ASSERT_EQ(from, row.from) << x << "," << y;
                    ASSERT_EQ(to, row.to) << x << "," << y;
                    const RleBruteRun column = RleBruteColumnRun(page, x, y);
                    from = y;
                    ASSERT_EQ(image.GetColumnRun(x, from, to), column.colour) << x << "," << y;
                    ASSERT_EQ(from, column.from) << x << "," << y;
                    ASSERT_EQ(to, column.to) << x << "," << y;
                }
            }

            // Records chain through their lengths, and the previous length is
            // kept in each header.
            const std::int16_t* rows = image.RowData();
            // Value 0 of a record is its own length and value 1 that of the record before; row 0
            // has none before it, so the loop starts at 1.
            for (int y = 1; y < page.height; ++y)
                ASSERT_EQ(image.GetRowRecord(y, rows)[1], image.GetRowRecord(y - 1, rows)[0]);
            const std::int16_t* columns = image.ColumnData();
            // Value 2 of a column's record holds the ink count of the whole column.
            for (int x = 0; x < page.width; ++x)
                ASSERT_EQ(image.GetColumnRecord(x, columns)[2], RleBruteCount(page, x, 0, x + 1, page.height));

            // A walk along each row, off the page at both ends and once
            // back to its start, answers as GetRowRun.
            for (int y = -1; y <= page.height; ++y) {
                CRleRowWalk walk(image, y);
                std::vector<int> positions{-1};
                for (int x = 0; x < page.width; x += 1 + static_cast<int>(random() % 3))
                    positions.push_back(x);
                // Going back to 0 after the rising positions makes the walk answer for a place it
                // has already passed.
                positions.push_back(0);
                positions.push_back(page.width);
                for (const int x : positions) {
                    // Both ends start from the same -5, so the comparison also holds where neither
                    // call writes an end, whatever the position or row.
                    int walkFrom = x, walkTo = -5, from = x, to = -5;
                    ASSERT_EQ(walk.RunAt(walkFrom, walkTo), image.GetRowRun(from, to, y)) << x << "," << y;
                    ASSERT_EQ(walkFrom, from);
                    ASSERT_EQ(walkTo, to);
                }
            }

            // Lines off the page count no ink.
            for (const int line : {-1, page.height})
                ASSERT_EQ(image.CountRowBlack(line, 0, page.width), 0);
            for (const int line : {-1, page.width})
                ASSERT_EQ(image.CountColumnBlack(line, 0, page.height), 0);

            // Line counts, profiles and totals over random rectangles.
            std::vector<std::int16_t> buffer(std::max(page.width, page.height) + 1);
            for (int trial = 0; trial < 60; ++trial) {
                // Right is at least left + 1 and at most the width, likewise for the rows, so no
                // rectangle is empty and the averages never divide by zero.
                const int left = random() % page.width, right = left + 1 + random() % (page.width - left);
                const int top = random() % page.height, bottom = top + 1 + random() % (page.height - top);
                const int y = random() % page.height;
                ASSERT_EQ(CRleImage::CountRecordBlack(left, right, image.GetRowRecord(y, rows)),
                          RleBruteCount(page, left, y, right, y + 1));
                const int x = random() % page.width;
                ASSERT_EQ(CRleImage::CountRecordBlack(top, bottom, image.GetColumnRecord(x, columns)),
                          RleBruteCount(page, x, top, x + 1, bottom));
                ASSERT_EQ(image.CountRowBlack(y, left, right), RleBruteCount(page, left, y, right, y + 1));
                ASSERT_EQ(image.CountColumnBlack(x, top, bottom), RleBruteCount(page, x, top, x + 1, bottom));

                const TShortRect rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                      static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
                int minimum, maximum, average, sum = -1;
                std::vector<int> expected;
                for (int r = top; r < bottom; ++r)
                    expected.push_back(RleBruteCount(page, left, r, right, r + 1));
                int total = 0;
                for (int v : expected)
                    total += v;
                const int spread = image.GetRowProfile(rect, minimum, maximum, average, buffer.data(), rows);
                ASSERT_EQ(minimum, *std::min_element(expected.begin(), expected.end()));
                ASSERT_EQ(maximum, *std::max_element(expected.begin(), expected.end()));
                ASSERT_EQ(spread, maximum - minimum);
                // The average is rounded to nearest, halves upwards: 7 ink pixels over 2 rows give
                // (7 + 1) / 2 = 4.
                ASSERT_EQ(average, (total + (bottom - top) / 2) / (bottom - top));
                for (int r = top; r < bottom; ++r)
                    ASSERT_EQ(buffer[r - top], expected[r - top]);

                expected.clear();
                for (int c = left; c < right; ++c)
                    expected.push_back(RleBruteCount(page, c, top, c + 1, bottom));
                image.GetColumnProfile(rect, minimum, maximum, average, buffer.data(), columns, &sum);
                // The total still comes from the row counts, so this also ties the column profile
                // to the row profile of the same rectangle.
                ASSERT_EQ(sum, total);
                ASSERT_EQ(minimum, *std::min_element(expected.begin(), expected.end()));
                ASSERT_EQ(maximum, *std::max_element(expected.begin(), expected.end()));
                ASSERT_EQ(average, (total + (right - left) / 2) / (right - left));
                for (int c = left; c < right; ++c)
                    ASSERT_EQ(buffer[c - left], expected[c - left]);

                ASSERT_EQ(image.CountColumnsBlack(left, top, right - left, bottom - top, nullptr), total);
                ASSERT_EQ(image.CountBlack(left, top, right - left, bottom - top, buffer.data()), total);

                // A band along a random segment: column counts under the
                // rasterised line.
                const TLineBand band(left, top, right - 1, static_cast<int>(random() % page.height),
                                     1 + static_cast<int>(random() % 4));
                std::vector<std::int32_t> ys(right - left);
                RasterizeLineY(PackPoint(band.x0, band.y0), PackPoint(band.x1, band.y1), ys.data(), right - left);
                int bandTotal = 0;
                for (int c = left; c < right; ++c) {
                    const int y0 = ys[c - left];
                    // A column where the band leaves the page at the top or bottom is dropped
                    // whole, not clipped. At height 45 and thickness 4, a band starting at row 41
                    // counts, and one at row 42 adds nothing even though three of its rows are on
                    // the page.
                    if (y0 >= 0 && y0 + band.thickness <= page.height)
                        bandTotal += RleBruteCount(page, c, y0, c + 1, y0 + band.thickness);
                }
                ASSERT_EQ(image.CountBlackAlongLine(band, buffer.data()), bandTotal);
            }
        }
    }
}

} // namespace
} // namespace jx
