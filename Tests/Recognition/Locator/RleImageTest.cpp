// Record layout, page edges, refused pages and rebuilds of the run-length
// image.
#include "RlePageFixture.h"

#include "Geometry.h"
#include "Locator/RectHelpers.h"
#include "Locator/RowInkRuns.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace jx {
namespace {

TEST(RleImageTest, RecordsHoldRunsAsPairsWithTheEmptyLastPairOnWhiteEnds)
{
    TestRlePage page(12, 3);
    TestRlePage::FromRows(page, {"............", "##..##......", "..........##"});
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    // Rows are encoded over the padded row of 32 pixels.
    const std::int16_t* white = image.GetRowRecord(0, image.RowData());
    EXPECT_EQ(white[0], 10);
    EXPECT_EQ(white[2], 0);
    EXPECT_EQ(white[8], 32);
    EXPECT_EQ(white[9], 32);
    const std::int16_t* runs = image.GetRowRecord(1, image.RowData());
    EXPECT_EQ(runs[0], 14);
    EXPECT_EQ(runs[1], 10);
    EXPECT_EQ(runs[2], 4);
    const std::int16_t expected[] = {0, 2, 4, 6, 32, 32};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(runs[8 + i], expected[i]) << i;
    // A column that ends black has no empty pair.
    const std::int16_t* column = image.GetColumnRecord(11, image.ColumnData());
    EXPECT_EQ(column[0], 10);
    EXPECT_EQ(column[8], 2);
    EXPECT_EQ(column[9], 3);
}

TEST(RleImageTest, QueriesOffThePageAnswerTheEmptyGapAtTheNearerEdge)
{
    TestRlePage page(10, 4);
    TestRlePage::FromRows(page, {"##########", "##########", "##########", "##########"});
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    struct Case {
        int x, y, from, to;
    } cases[] = {{10, 0, 10, 10}, {-1, 0, 0, 0}, {3, -1, 0, 0}, {3, 4, 0, 0}, {40, 2, 10, 10}};
    for (const Case& c : cases) {
        int x = c.x, to = -1;
        EXPECT_EQ(image.GetRowRun(x, to, c.y), 1) << c.x << "," << c.y;
        EXPECT_EQ(x, c.from);
        EXPECT_EQ(to, c.to);
    }
    // The black run reaching into the padding is clipped to the width.
    int x = 4, to = 0;
    EXPECT_EQ(image.GetRowRun(x, to, 1), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(to, 10);
    int y = 4;
    EXPECT_EQ(image.GetColumnRun(3, y, to), 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(image.GetColumnRun(10, y = 1, to), 1);   // padding column
    EXPECT_EQ(image.GetRowRecord(4, image.RowData()), nullptr);
    EXPECT_EQ(image.GetColumnRecord(-1, image.ColumnData()), nullptr);
}

// A run the span cuts into counts once, however far it reaches outside;
// left out as entering only when it starts left of the span.
TEST(RleImageTest, RowInkRunsCountTheRunsMeetingTheSpan)
{
    TestRlePage page(12, 1);
    TestRlePage::FromRows(page, {"###..##.#..#"});
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    struct Case {
        int left, right;
        bool startingInside;
        int runs;
    } cases[] = {{0, 12, false, 4}, {1, 6, false, 2}, {1, 6, true, 1}, {0, 6, true, 2}, {3, 5, false, 0},
                 {6, 9, true, 1},   {9, 20, false, 1}, {-3, 4, false, 1}, {4, 4, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountRowInkRuns(image, 0, c.left, c.right, c.startingInside), c.runs)
            << c.left << ".." << c.right << (c.startingInside ? " inside" : "");
    EXPECT_EQ(CountRowInkRuns(image, 1, 0, 12), 0);   // off the page
}

TEST(RleImageTest, RectanglesNotInsideThePageCountNothing)
{
    TestRlePage page(6, 5);
    TestRlePage::FromRows(page, {"#.....", "##....", "......", "......", "######"});
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    std::int16_t buffer[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    int minimum = -1, maximum = -1, average = -1;
    EXPECT_EQ(image.GetRowProfile({0, 0, 6, 6}, minimum, maximum, average, buffer, image.RowData()), 0);
    EXPECT_EQ(minimum + maximum + average, 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(image.GetColumnProfile({3, 2, 3, 5}, minimum, maximum, average, buffer, image.ColumnData()), 0);
    EXPECT_EQ(image.CountColumnsBlack(-1, 0, 2, 2, buffer), 0);
    EXPECT_EQ(image.CountBlack(0, 0, 7, 1, buffer), 0);
    EXPECT_EQ(buffer[0], 7);
    // Bottom at the height is inside; the average rounds half up (1 and 2).
    EXPECT_EQ(image.GetRowProfile({0, 0, 2, 2}, minimum, maximum, average, nullptr, image.RowData()), 1);
    EXPECT_EQ(average, 2);
    EXPECT_EQ(image.GetRowProfile({0, 4, 6, 5}, minimum, maximum, average, nullptr, image.RowData()), 0);
    EXPECT_EQ(maximum, 6);
    // A band with thickness 0, a band off the bottom, and one too long.
    EXPECT_EQ(image.CountBlackAlongLine(TLineBand(0, 4, 5, 4, 0), buffer), 0);
    EXPECT_EQ(image.CountBlackAlongLine(TLineBand(0, 4, 5, 4, 2), buffer), 0);
    EXPECT_EQ(image.CountBlackAlongLine(TLineBand(0, 4, 5, 4, 1), buffer), 6);
    EXPECT_EQ(image.CountBlackAlongLine(TLineBand(0, 0, CRleImage::kMaxLineLength, 0, 1), buffer), -1);
    // A stale data pointer finds no record.
    std::int16_t stale[16] = {};
    EXPECT_EQ(image.GetRowRecord(0, stale), nullptr);
    CRect rect(-3, -2, 9, 9);
    image.ClampRect(rect);
    EXPECT_EQ(rect, CRect(0, 0, 6, 5));
}

TEST(RleImageTest, PagesTheImageCannotHoldFailTheBuild)
{
    CPageRecognizer recognizer;
    std::vector<std::uint8_t> bits(8 * 1024 * 1024, 0);
    struct Case {
        const char* what;
        int width, height;
        bool mismatch;
    } cases[] = {{"no width", 0, 5, false},
                 {"no rows", 5, 0, false},
                 {"rows past 16-bit positions", CRleImage::kMaxWidth + 1, 2, false},
                 {"columns past 16-bit records", 8, CRleImage::kMaxHeight + 1, false},
                 {"image size not the rows", 40, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recognizer.SetPageSize(c.width, c.height);
        TPageImageHeader header = recognizer.Header();
        if (c.mismatch)
            header.imageSize += 4;
        EXPECT_EQ(recognizer.Image().Build(header, bits.data()), 0);
        EXPECT_EQ(recognizer.Image().RowData(), nullptr);
        int x = 0, to = 0;
        EXPECT_EQ(recognizer.Image().GetRowRun(x, to, 0), 1);
    }
    recognizer.SetPageSize(16, 16);
    EXPECT_EQ(recognizer.Image().Build(recognizer.Header(), nullptr), 0);
}

TEST(RleImageTest, TheTallestPageWithAlternatingRowsKeepsEveryColumnRecord)
{
    // Every row changes colour, so each column record is as long as a
    // record can be; 16 such columns need far more than the usual headroom.
    const int height = CRleImage::kMaxHeight;
    CPageRecognizer recognizer;
    recognizer.SetPageSize(32, height, false);
    std::vector<std::uint8_t> bits(recognizer.Header().imageSize);
    for (int row = 0; row < height; ++row)
        std::fill_n(bits.begin() + row * 4, 4, row % 2 ? 0xFF : 0x00);
    ASSERT_EQ(recognizer.Image().Build(recognizer.Header(), bits.data()), 1);
    const CRleImage& image = recognizer.Image();
    for (int x : {0, 15, 16, 31}) {
        const std::int16_t* record = image.GetColumnRecord(x, image.ColumnData());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(CRleImage::CountRecordBlack(0, height, record), height / 2);
        // A change at every row (the top row is black) and the empty last pair.
        EXPECT_EQ(record[0], 8 + height + 2);
    }
}

// Whether the encoding is made again or the one kept from before is taken
// back, every record reads as a fresh build of the bits.
void ExpectSameRecords(const CRleImage& built, const CRleImage& fresh, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::int16_t* a = built.GetRowRecord(y, built.RowData());
        const std::int16_t* b = fresh.GetRowRecord(y, fresh.RowData());
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(std::vector<std::int16_t>(a, a + a[0]), std::vector<std::int16_t>(b, b + b[0])) << "row " << y;
    }
    for (int x = 0; x < width; ++x) {
        const std::int16_t* a = built.GetColumnRecord(x, built.ColumnData());
        const std::int16_t* b = fresh.GetColumnRecord(x, fresh.ColumnData());
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(std::vector<std::int16_t>(a, a + a[0]), std::vector<std::int16_t>(b, b + b[0])) << "column " << x;
        int from = height / 2, to = 0, freshFrom = height / 2, freshTo = 0;
        ASSERT_EQ(built.GetColumnRun(x, from, to), fresh.GetColumnRun(x, freshFrom, freshTo));
        ASSERT_EQ(from, freshFrom);
        ASSERT_EQ(to, freshTo);
    }
}

TEST(RleImageTest, EveryRebuildReadsAsAFreshBuildOfItsBits)
{
    const int width = 45, height = 37;
    // Three different pages of one size, each built fresh on its own.
    std::vector<std::unique_ptr<TestRlePage>> pages;
    std::mt19937 random(7);
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_unique<TestRlePage>(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pages.back()->black[y][x] = random() % (2 + i) == 0;
        ASSERT_TRUE(pages.back()->Build());
    }
    struct Case {
        const char* name;
        std::string order;   // page per build, '-' a build that fails
    };
    const Case cases[] = {
        {"back to the image before", "010"},
        {"the same image again", "00"},
        {"swapped back and forth", "01010"},
        {"the one before the last is not kept", "0120"},
        {"a failed build keeps nothing", "01-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageRecognizer worker;
        worker.SetPageSize(width, height, true);
        // One work buffer, overwritten in place as the passes do.
        std::vector<std::uint8_t> bits(worker.Header().imageSize);
        for (char step : c.order) {
            if (step == '-') {
                ASSERT_EQ(worker.Image().Build(worker.Header(), nullptr), 0);
                continue;
            }
            const TestRlePage& page = *pages[static_cast<std::size_t>(step - '0')];
            bits = page.bits;
            ASSERT_EQ(worker.Image().Build(worker.Header(), bits.data()), 1);
            ExpectSameRecords(worker.Image(), page.recognizer.Image(), width, height);
        }
    }
}

} // namespace
} // namespace jx
