#include "Locator/ColumnInkBand.h"
#include "Locator/RleImage.h"
#include "RlePageFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace jx {
namespace {

// The counts asked for one rectangle, the buffer filled with a marker first.
std::vector<std::int16_t> BandCounts(CColumnInkBand& band, const TShortRect& rect, int width)
{
    std::vector<std::int16_t> counts(static_cast<std::size_t>(width), -7);
    band.Profile(rect, counts.data());
    return counts;
}

std::vector<std::int16_t> ImageCounts(const CRleImage& image, const TShortRect& rect, int width)
{
    std::vector<std::int16_t> counts(static_cast<std::size_t>(width), -7);
    int minimum = 0, maximum = 0, average = 0;
    image.GetColumnProfile(rect, minimum, maximum, average, counts.data(), image.ColumnData());
    return counts;
}

TEST(ColumnInkBandTest, SlidingWindowsOnChangingBandsGiveTheImagesColumnCounts)
{
    TestRlePage page(61, 40);
    std::mt19937 noise(5);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            page.black[y][x] = (noise() % 3) == 0 ? 1 : 0;
    ASSERT_TRUE(page.Build());
    const CRleImage& image = page.recognizer.Image();
    CColumnInkBand band(image);
    // Windows sliding right and back left on one band, a second band and
    // the first again (counted afresh), the page's edge columns included.
    std::vector<TShortRect> windows;
    for (const auto [top, bottom] : {std::pair{3, 17}, std::pair{10, 40}, std::pair{3, 17}}) {
        for (int left = 0; left + 12 <= page.width; left += 3)
            windows.push_back({static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                               static_cast<std::int16_t>(left + 12), static_cast<std::int16_t>(bottom)});
        for (int left = page.width - 5; left >= 0; left -= 7)
            windows.push_back({static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                               static_cast<std::int16_t>(left + 5), static_cast<std::int16_t>(bottom)});
    }
    // Rectangles leaving the page leave the buffer as it was.
    windows.push_back({-1, 3, 4, 17});
    windows.push_back({58, 3, 62, 17});
    windows.push_back({5, 30, 9, 41});
    windows.push_back({5, 9, 5, 17});
    for (const TShortRect& w : windows)
        EXPECT_EQ(BandCounts(band, w, 16), ImageCounts(image, w, 16))
            << "columns " << w.left << ".." << w.right << " rows " << w.top << ".." << w.bottom;
}

} // namespace
} // namespace jx
