// Stave detection on the development set's pages against their truth, at
// three resolutions and on degraded copies.
#include "DevsetPages.h"

#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace jx {
namespace {

TEST(StaveDetectionTest, FindsEveryStaveOfTheDevsetPagesWithItsSpacingAndEnds)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_GE(names.size(), 15);
    struct Variant {
        const char* what;
        int dpi;
        bool degraded;
    } variants[] = {{"300 dpi", 300, false}, {"150 dpi", 150, false}, {"600 dpi", 600, false},
                    {"degraded", 300, true}, {"degraded at 150 dpi", 150, true}};
    struct Worst {
        int staves = 0, misses = 0;
        double spacing = 0, ends = 0;
    } worst[5];
    for (const QString& name : names) {
        for (const Variant& variant : variants) {
            SCOPED_TRACE(name.toStdString() + " " + variant.what);
            const DevsetPage* shared = DevsetPage::Shared(name, variant.dpi, variant.degraded);
            ASSERT_NE(shared, nullptr);
            const DevsetPage& page = *shared;
            auto recognizer = std::make_unique<CPageRecognizer>();
            recognizer->SetResolution(ImageGetXDpi(page.image));
            recognizer->SetPageSize(ImageGetWidth(page.image), ImageGetHeight(page.image), false);
            auto staves = std::make_unique<TStaveList>();
            ASSERT_EQ(recognizer->DetectStaves(ImageGetBits(page.image), *staves), 1);

            // The staves the row scan can see: more than 2D of ink in the
            // middle 8D of the page.
            const int sixth = recognizer->Sixth();
            const double bandLeft = recognizer->Header().width / 2 - 4 * sixth;
            int expected = 0;
            Worst& figures = worst[&variant - variants];
            for (const auto& value : page.truth[QStringLiteral("staves")].toArray()) {
                const QJsonObject truth = value.toObject();
                const QJsonArray lineRows = truth[QStringLiteral("lines")].toArray();
                const double middle = (lineRows[0].toDouble() + lineRows[4].toDouble()) / 2 * page.scale;
                double left = truth[QStringLiteral("left")].toDouble() * page.scale;
                double right = truth[QStringLiteral("right")].toDouble() * page.scale;
                double top = lineRows[0].toDouble() * page.scale;
                double topX = (left + right) / 2;
                double leftY = middle, rightY = middle;
                page.Map(left, leftY);
                page.Map(right, rightY);
                page.Map(topX, top);
                if (std::min(bandLeft + 8 * sixth, right) - std::max(bandLeft, left) <= 2 * sixth)
                    continue;
                ++expected;
                const double spacing = truth[QStringLiteral("spacing")].toDouble() * page.scale;
                // Thickening adds a row to every stroke of a degraded page.
                const double thickness
                    = truth[QStringLiteral("thickness")].toDouble() * page.scale + (variant.degraded ? 1 : 0);
                const TStaveInfo* found = nullptr;
                for (int k = 0; k < staves->count; ++k) {
                    TStaveLines lines;
                    lines.x = static_cast<int>(topX);
                    GetStaveLinesAt(lines, staves->staves[k]);
                    if (std::abs(lines.y[0] - top) < spacing)
                        found = &staves->staves[k];
                }
                ASSERT_NE(found, nullptr) << "no stave at " << top;
                EXPECT_EQ(found->columns[0].lineCount, 5);
                const double spacingError = std::abs(found->spacing - spacing);
                // A stave joined to its neighbours at its start begins at
                // the left side of the system's start line, up to t before
                // the lines.
                const bool joined = (found->joinFlags & 12) != 0;
                const double leftError
                    = std::max(0.0, std::abs(found->leftX - left) - (joined ? recognizer->Tolerance() : 0));
                const double endError = std::max(leftError, std::abs(found->rightX - right));
                if (spacingError > 1.0 || endError > 2 * thickness) {
                    ++figures.misses;
                    std::printf("miss: %s %s: spacing %d against %.2f, ends %d, %d against %.1f, %.1f\n",
                                name.toUtf8().constData(), variant.what, found->spacing, spacing, found->leftX,
                                found->rightX, left, right);
                }
                figures.spacing = std::max(figures.spacing, spacingError);
                figures.ends = std::max(figures.ends, endError / thickness);
            }
            EXPECT_EQ(staves->count, expected);
            figures.staves += staves->count;
        }
    }
    // Staves whose spacing is off by more than a pixel or whose ends are
    // off by more than two line thicknesses, as measured when this was
    // written (each is printed above): on one degraded page the running
    // mean of the line distances (21, 22, 21, 20) truncates to a spacing of
    // 20 against 21.25. The fence catches any stave that gets worse.
    const int allowedMisses[5] = {0, 0, 0, 1, 0};
    for (const Variant& variant : variants) {
        const Worst& figures = worst[&variant - variants];
        EXPECT_LE(figures.misses, allowedMisses[&variant - variants]) << variant.what;
        RecordProperty(variant.what, std::to_string(figures.staves) + " staves, " + std::to_string(figures.misses)
                                         + " misses, spacing off by " + std::to_string(figures.spacing)
                                         + " at most, ends by " + std::to_string(figures.ends) + " line thicknesses");
    }
}

// A generated 300 dpi A4 page: blank, black, or `staves` staves of five
// two-pixel lines 12 pixels apart across most of the width.
struct StaveDetectionPage {
    std::vector<std::uint8_t> bits;
    std::unique_ptr<CPageRecognizer> recognizer = std::make_unique<CPageRecognizer>();
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    StaveDetectionPage(bool allBlack, int stavesDrawn)
    {
        recognizer->SetResolution(300);
        recognizer->SetPageSize(2480, 3508, false);
        const int stride = recognizer->Header().bytesPerRow;
        bits.assign(recognizer->Header().imageSize, allBlack ? 0xFF : 0x00);
        for (int k = 0; k < stavesDrawn; ++k) {
            for (int line = 0; line < 5; ++line) {
                for (int row = 0; row < 2; ++row) {
                    const int y = 60 + k * 92 + line * 12 + row;
                    std::uint8_t* bytes = bits.data() + static_cast<std::size_t>(3508 - 1 - y) * stride;
                    std::fill(bytes + 25, bytes + 285, std::uint8_t{0xFF});
                }
            }
        }
    }

    int Detect() { return recognizer->DetectStaves(bits.data(), *staves); }
};

TEST(StaveDetectionTest, EmptyAndBlackPagesFail)
{
    StaveDetectionPage empty(false, 0);
    EXPECT_EQ(empty.Detect(), 0);
    EXPECT_EQ(empty.staves->count, 0);
    StaveDetectionPage black(true, 0);
    EXPECT_EQ(black.Detect(), 0);
    EXPECT_EQ(black.staves->count, 0);
}

TEST(StaveDetectionTest, ThirtySevenStavesKeepTheRecordsAndReportOnce)
{
    StaveDetectionPage page(false, 37);
    ASSERT_EQ(page.Detect(), 1);
    EXPECT_EQ(page.staves->count, TStaveList::kMaxStaves);
    ASSERT_EQ(page.recognizer->Reports().size(), 1u);
    EXPECT_STREQ(static_cast<const char*>(page.recognizer->Reports()[0]),
                 "This version recognize up to 36 staves on page.");
    for (int k = 0; k < page.staves->count; ++k) {
        const TStaveInfo& stave = page.staves->staves[k];
        EXPECT_EQ(stave.columns[0].lineCount, 5) << k;
        EXPECT_EQ(stave.spacing, 12) << k;
        EXPECT_EQ(stave.columns[0].y[0], 60 + k * 92) << k;
    }
    // A page with 36 staves reports nothing.
    StaveDetectionPage full(false, 36);
    ASSERT_EQ(full.Detect(), 1);
    EXPECT_EQ(full.staves->count, 36);
    EXPECT_TRUE(full.recognizer->Reports().empty());
}

} // namespace
} // namespace jx
