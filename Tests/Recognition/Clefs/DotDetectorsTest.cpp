// The dot detectors on drawn blobs: the round-dot detector's outline tests
// and the dot search's size, closure, ink and obstacle tests.
#include "../Locator/RlePageFixture.h"
#include "Locator/RectHelpers.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace jx {
namespace {

void FillBlock(TestRlePage& page, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
}

// A round blob of the given diameter whose top left corner is (left, top).
void FillDisc(TestRlePage& page, int left, int top, int diameter, bool ring = false)
{
    const double r = diameter / 2.0;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= r * r + 0.5 && (!ring || d2 >= (r - 2) * (r - 2)))
                page.black[static_cast<std::size_t>(top + y)][static_cast<std::size_t>(left + x)] = true;
        }
}

TEST(DotDetectorsTest, RoundDotDetectorJudgesSizeAspectAndOutline)
{
    TestRlePage page(200, 60);
    FillDisc(page, 20, 20, 7);
    FillBlock(page, 60, 16, 67, 31);   // 7 wide, 15 high
    FillDisc(page, 100, 18, 13, true);
    ASSERT_TRUE(page.Build());
    std::vector<std::int16_t> profile(256), outline(256);
    const auto detect = [&](int left, int right, TShortRect& out) {
        const TShortRect window{static_cast<std::int16_t>(left), 10, static_cast<std::int16_t>(right), 40};
        return page.recognizer.DetectRoundDot(window, profile.data(), outline.data(), 4, 15, 0, out);
    };
    TShortRect dot;
    EXPECT_EQ(detect(10, 40, dot), 26);
    EXPECT_EQ(dot.left, 20);
    EXPECT_EQ(dot.top, 20);
    EXPECT_EQ(dot.right, 26);
    EXPECT_EQ(dot.bottom, 27);
    EXPECT_EQ(detect(50, 80, dot), 0);     // the 1:2 rule
    EXPECT_EQ(detect(90, 125, dot), 0);    // the middle rows hold no ink at the axis
    // A right margin keeps a dot off the window's right edge.
    const TShortRect tight{10, 10, 30, 40};
    EXPECT_EQ(page.recognizer.DetectRoundDot(tight, profile.data(), outline.data(), 4, 15, 5, dot), 0);
    // Off the page nothing is found.
    const TShortRect outside{300, 10, 340, 40};
    EXPECT_EQ(page.recognizer.DetectRoundDot(outside, profile.data(), outline.data(), 4, 15, 0, dot), 0);
}

// A slanted dot such as a bass clef's in a pen-drawn font, and its mirror
// image: the middle row stands one column off the blob's centre, and both
// sides are weighed alike.
TEST(DotDetectorsTest, RoundDotDetectorTakesASlantedDotAndItsMirrorImage)
{
    const std::vector<std::string> dot
        = {"..#...", "..###.", ".#####", ".#####", ".#####", ".####.", "#####.", "####.."};
    TestRlePage page(60, 30);
    for (int y = 0; y < static_cast<int>(dot.size()); ++y)
        for (int x = 0; x < 6; ++x) {
            page.black[static_cast<std::size_t>(10 + y)][static_cast<std::size_t>(10 + x)] = dot[y][x] == '#';
            page.black[static_cast<std::size_t>(10 + y)][static_cast<std::size_t>(45 - x)] = dot[y][x] == '#';
        }
    ASSERT_TRUE(page.Build());
    std::vector<std::int16_t> profile(64), outline(64);
    // The windows and the dots' boxes, mirrored too.
    for (const auto& [from, to, left] : {std::array<int, 3>{7, 17, 10}, std::array<int, 3>{39, 49, 40}}) {
        SCOPED_TRACE(from);
        const TShortRect window{static_cast<std::int16_t>(from), 4, static_cast<std::int16_t>(to), 20};
        TShortRect found;
        EXPECT_EQ(page.recognizer.DetectRoundDot(window, profile.data(), outline.data(), 3, 10, 0, found), left + 5);
        EXPECT_EQ(found.left, left);
        EXPECT_EQ(found.top, 11);
        EXPECT_EQ(found.bottom, 18);
    }
}

struct DotSearchPage : TestRlePage {
    TStaveInfo stave;
    CStaveParams params;
    std::vector<std::int16_t> buffers[CStaveParams::kScratchBuffers];
    std::int16_t* table[CStaveParams::kScratchBuffers] = {};

    DotSearchPage() : TestRlePage(240, 60)
    {
        stave.spacing = 20;   // dots between 5 and 13 pixels
        stave.lineInk = 15;
        stave.columns[0].lineCount = 5;
        params.staveInfo = &stave;
        params.staveHeight = 80;
        for (int i = 0; i < CStaveParams::kScratchBuffers; ++i) {
            buffers[i].assign(512, 0);
            table[i] = buffers[i].data();
        }
        params.SetTrBufs(table);
    }
    TXYWHRect Find(int x, int width, const std::vector<TXYWHRect>& obstacles = {})
    {
        TXYWHRect out;
        recognizer.FindDotInWindow(out, {x, 5, width, 50}, obstacles.data(), static_cast<int>(obstacles.size()),
                                   params);
        return out;
    }
};

TEST(DotDetectorsTest, DotSearchDecidesByShapeBeforeAskingTheNet)
{
    DotSearchPage page;
    FillBlock(page, 10, 20, 20, 25);                // 10 x 5: ratio 500
    FillDisc(page, 40, 20, 10);                     // closed both ways, 80 % black or more
    FillBlock(page, 80, 20, 90, 30);                // a hollow square: 64 % black
    FillBlock(page, 82, 22, 88, 28);
    for (int y = 22; y < 28; ++y)
        for (int x = 82; x < 88; ++x)
            page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = false;
    FillBlock(page, 120, 20, 128, 28);              // a perfect dot under an obstacle
    FillBlock(page, 160, 20, 180, 26);              // too wide for a dot
    ASSERT_TRUE(page.Build());

    EXPECT_EQ(page.Find(5, 20).width, 0);
    const TXYWHRect disc = page.Find(35, 20);
    EXPECT_EQ(disc.x, 40);
    EXPECT_EQ(disc.y, 20);
    EXPECT_EQ(disc.width, 10);
    EXPECT_EQ(disc.height, 10);
    // Without a net the less solid blob is no dot.
    EXPECT_EQ(page.Find(75, 20).width, 0);
    EXPECT_EQ(page.Find(115, 20, {{126, 18, 5, 5}}).width, 0);
    EXPECT_EQ(page.Find(115, 20, {{60, 10, 5, 5}}).width, 8);
    EXPECT_EQ(page.Find(155, 30).width, 0);
    // A stave without lines is not searched.
    page.stave.columns[0].lineCount = 0;
    EXPECT_EQ(page.Find(35, 20).width, 0);
}

// On a stave of 9-pixel spacing (a small staff at 150 dpi) a dot comes out
// 3 by 4 pixels: it is a dot there, in either direction, and the search's
// rows are close enough to meet one 3 pixels high. A 3 by 3 blob is a speck,
// and on a 20-pixel stave 3 pixels are too few for any dot.
TEST(DotDetectorsTest, DotSearchTakesThreePixelDotsOnSmallStavesOnly)
{
    struct TCase {
        int spacing, width, height;
        bool dot;
    };
    for (const TCase& c : {TCase{9, 3, 4, true}, TCase{9, 4, 3, true}, TCase{9, 3, 3, false},
                           TCase{9, 4, 4, true}, TCase{20, 3, 4, false}, TCase{20, 4, 4, true}}) {
        SCOPED_TRACE(testing::Message() << c.spacing << ": " << c.width << " x " << c.height);
        DotSearchPage page;
        page.stave.spacing = c.spacing;
        page.stave.lineInk = 5;
        // Rows 30 and down: the window's middle row is 29, the next ones
        // searched 29 + 3 and 29 - 3 on the small stave.
        FillBlock(page, 20, 30, 20 + c.width, 30 + c.height);
        ASSERT_TRUE(page.Build());
        const TXYWHRect found = page.Find(10, 20);
        EXPECT_EQ(found.width, c.dot ? c.width : 0);
        EXPECT_EQ(found.height, c.dot ? c.height : 0);
    }
}

TEST(DotDetectorsTest, BlobTracingClosesOnlyAtAnEmptyRow)
{
    DotSearchPage page;
    FillBlock(page, 10, 20, 18, 28);
    FillBlock(page, 40, 20, 46, 55);   // runs on past the size limit
    ASSERT_TRUE(page.Build());
    const TXYWHRect window{0, 0, 240, 60};
    TXYWHRect box;
    bool closed = false;
    page.recognizer.TraceBlob(box, 10, 17, 24, window, 1, page.params, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(box.y, 24);
    EXPECT_EQ(box.height, 4);
    page.recognizer.TraceBlob(box, 10, 17, 24, window, -1, page.params, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(box.y, 20);
    EXPECT_EQ(box.width, 8);
    page.recognizer.TraceBlob(box, 40, 45, 22, window, 1, page.params, closed);
    EXPECT_FALSE(closed);
    // A window edge stops the growth open.
    page.recognizer.TraceBlob(box, 10, 17, 24, {0, 0, 240, 26}, 1, page.params, closed);
    EXPECT_FALSE(closed);
}

} // namespace
} // namespace jx
