// A clef change inside a measure, read on a crop of an engraved page: the
// change is drawn smaller than the clef that opens the stave, and its shape
// scores lower.
#include "StaveStrip.h"
#include "TenorClefChangeCrop.h"
#include "Locator/LocPage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace jx {
namespace {

// The crop at column kCropX of a wider strip, its stave lines drawn on
// across the strip, with the stave's record.
constexpr int kCropX = 60;

void CutTenorChange(StaveStrip& strip)
{
    const int height = static_cast<int>(std::size(kTenorClefChange));
    const int width = 2 * kCropX + static_cast<int>(std::string(kTenorClefChange[0]).size());
    strip.page = std::make_unique<TestRlePage>(width, height);
    for (int y = 0; y < height; ++y) {
        const std::string row = kTenorClefChange[y];
        const bool line = row.find('.') == std::string::npos;
        for (int x = 0; x < width; ++x) {
            const int c = x - kCropX;
            const bool inCrop = c >= 0 && c < static_cast<int>(row.size());
            const bool ink = line || (inCrop && row[static_cast<std::size_t>(c)] == '#');
            strip.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = ink ? 1 : 0;
        }
    }
    TStaveInfo& info = strip.staves->staves[0];
    strip.staves->count = 1;
    info.spacing = 23;
    info.lineInk = 15;
    info.leftX = 0;
    info.rightX = width - 1;
    info.columnCount = 2;
    for (int c = 0; c < 2; ++c) {
        TStaveLines& column = info.columns[static_cast<std::size_t>(c)];
        column.x = c == 0 ? 0 : width - 1;
        column.lineCount = 5;
        for (int i = 0; i < 5; ++i)
            column.y[static_cast<std::size_t>(i)] = kTenorChangeLines[i];
    }
}

TEST(ClefChangeCropTest, SmallTenorClefChangeBetweenNotesIsFound)
{
    StaveStrip strip;
    CutTenorChange(strip);
    ASSERT_TRUE(strip.Build());
    CLocPage& locator = strip.Recognizer().Locator();
    const TShortRect window{0, 0, static_cast<std::int16_t>(strip.page->width), 0};
    strip.Recognizer().FindClefChanges(window, strip.work, 0);
    ASSERT_EQ(locator.clefs.GetCount(), 1);
    const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(0));
    EXPECT_EQ(clef->value, kClefInMeasure + kClefTenor);
    // The crop's clef stands over columns 10 .. 55 and rows 5 .. 79.
    EXPECT_NEAR(clef->rect.left, kCropX + 10, 2);
    EXPECT_NEAR(clef->rect.right, kCropX + 56, 3);
    EXPECT_NEAR(clef->rect.top, 5, 3);
    EXPECT_NEAR(clef->rect.bottom, 80, 3);
}

} // namespace
} // namespace jx
