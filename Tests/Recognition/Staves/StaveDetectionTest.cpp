// Stave detection on the development set's pages against their truth, at
// three resolutions, on degraded copies and on thin 1-bit scans.
#include "DevsetPages.h"

#include "Staves/StaveRecords.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace jx {
namespace {

// With MELVANE_STAVE_OVERLAYS naming a folder, the page goes there as a PNG
// with the found stave lines drawn over it in red, for looking at by eye.
void WriteOverlay(const DevsetPage& page, const TStaveList& staves, const char* variant)
{
    const QString folder = qEnvironmentVariable("MELVANE_STAVE_OVERLAYS");
    if (folder.isEmpty())
        return;
    const int width = ImageGetWidth(page.image), rows = ImageGetHeight(page.image);
    QImage overlay(width, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = ImageGetRow(page.image, y);
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = (row[x / 8] >> (7 - x % 8) & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    for (int k = 0; k < staves.count; ++k) {
        const TStaveInfo& stave = staves.staves[k];
        for (int x = std::max(0, stave.leftX); x <= std::min(width - 1, stave.rightX); ++x) {
            TStaveLines lines;
            lines.x = x;
            GetStaveLinesAt(lines, stave);
            for (int line = 0; line < lines.lineCount; ++line) {
                if (lines.y[line] >= 0 && lines.y[line] < rows)
                    overlay.setPixel(x, lines.y[line], qRgb(255, 0, 0));
            }
        }
    }
    QString name = page.name;
    name.replace(QStringLiteral("-bw.tif"), QStringLiteral("-%1.png").arg(QString::fromUtf8(variant).replace(' ', '-')));
    overlay.save(QDir(folder).filePath(name));
}

TEST(StaveDetectionTest, FindsEveryStaveOfTheDevsetPagesWithItsSpacingAndEnds)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_GE(names.size(), 15);
    ASSERT_GE(DevsetPage::ScanNames().size(), 2);
    struct Variant {
        const char* what;
        int dpi;
        int treatment;
    } variants[] = {{"300 dpi", 300, DevsetPage::kClean},        {"150 dpi", 150, DevsetPage::kClean},
                    {"600 dpi", 600, DevsetPage::kClean},        {"degraded", 300, DevsetPage::kDegraded},
                    {"degraded at 150 dpi", 150, DevsetPage::kDegraded}, {"thin scan", 300, DevsetPage::kThinScan},
                    {"scans of the set", 300, DevsetPage::kScanned}};
    constexpr int kVariants = sizeof(variants) / sizeof(variants[0]);
    struct Worst {
        int truth = 0, staves = 0, matched = 0, misses = 0, lines = 0;
        double spacing = 0, ends = 0, lineError = 0, lineErrorSum = 0;
    } worst[kVariants];
    for (const Variant& variant : variants) {
        for (const QString& name : DevsetPage::NamesFor(variant.treatment)) {
            SCOPED_TRACE(name.toStdString() + " " + variant.what);
            const DevsetPage* shared = DevsetPage::Shared(name, variant.dpi, variant.treatment);
            ASSERT_NE(shared, nullptr);
            const DevsetPage& page = *shared;
            auto recognizer = std::make_unique<CPageRecognizer>();
            recognizer->SetResolution(ImageGetXDpi(page.image));
            recognizer->SetPageSize(ImageGetWidth(page.image), ImageGetHeight(page.image), false);
            auto staves = std::make_unique<TStaveList>();
            ASSERT_EQ(recognizer->DetectStaves(ImageGetBits(page.image), *staves), 1);

            WriteOverlay(page, *staves, variant.what);
            Worst& figures = worst[&variant - variants];
            std::vector<bool> used(static_cast<std::size_t>(staves->count), false);
            for (const auto& value : page.truth[QStringLiteral("staves")].toArray()) {
                const QJsonObject truth = value.toObject();
                const QJsonArray lineRows = truth[QStringLiteral("lines")].toArray();
                const double middle = (lineRows[0].toDouble() + lineRows[4].toDouble()) / 2 * page.scale;
                double left = truth[QStringLiteral("left")].toDouble() * page.scale;
                double right = truth[QStringLiteral("right")].toDouble() * page.scale;
                const double middleX = (left + right) / 2;
                double leftY = middle, rightY = middle;
                page.Map(left, leftY);
                page.Map(right, rightY);
                double rows[5];
                double topX = middleX;
                for (int k = 0; k < 5; ++k) {
                    double x = middleX;
                    rows[k] = lineRows[k].toDouble() * page.scale;
                    page.Map(x, rows[k]);
                    if (k == 0)
                        topX = x;
                }
                ++figures.truth;
                const double spacing = truth[QStringLiteral("spacing")].toDouble() * page.scale;
                // Thickening adds a row to every stroke of a degraded page.
                const double thickness = truth[QStringLiteral("thickness")].toDouble() * page.scale
                                         + (variant.treatment == DevsetPage::kDegraded ? 1 : 0);
                int foundIndex = -1;
                TStaveLines foundLines;
                for (int k = 0; k < staves->count; ++k) {
                    TStaveLines lines;
                    lines.x = static_cast<int>(topX);
                    GetStaveLinesAt(lines, staves->staves[k]);
                    if (std::abs(lines.y[0] - rows[0]) < spacing / 2 && !used[static_cast<std::size_t>(k)]) {
                        foundIndex = k;
                        foundLines = lines;
                    }
                }
                if (foundIndex < 0) {
                    std::printf("not found: %s %s: stave at %.1f from %.0f to %.0f\n", name.toUtf8().constData(),
                                variant.what, rows[0], left, right);
                    continue;
                }
                used[static_cast<std::size_t>(foundIndex)] = true;
                ++figures.matched;
                const TStaveInfo* found = &staves->staves[foundIndex];
                EXPECT_EQ(found->columns[0].lineCount, 5);
                // The truth measures in page coordinates, where pixel row y
                // covers y to y + 1: a row's centre lies at y + 0.5, and a
                // degraded page's strokes grew by a row downwards.
                const double shift = 0.5 - (variant.treatment == DevsetPage::kDegraded ? 0.5 : 0.0);
                for (int k = 0; k < 5 && k < foundLines.lineCount; ++k) {
                    const double fine = double(GetFineLineY(*found, static_cast<int>(topX), k)) / kLineFractionSteps;
                    const double error = std::abs(fine + shift - rows[k]);
                    figures.lineError = std::max(figures.lineError, error);
                    figures.lineErrorSum += error;
                    ++figures.lines;
                }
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
                    std::printf("miss: %s %s: stave at %.1f: spacing %d against %.2f, ends %d, %d against %.1f, %.1f\n",
                                name.toUtf8().constData(), variant.what, rows[0], found->spacing, spacing, found->leftX,
                                found->rightX, left, right);
                }
                figures.spacing = std::max(figures.spacing, spacingError);
                figures.ends = std::max(figures.ends, endError / thickness);
            }
            for (int k = 0; k < staves->count; ++k) {
                if (!used[static_cast<std::size_t>(k)])
                    std::printf("extra: %s %s: stave at %d from %d to %d\n", name.toUtf8().constData(), variant.what,
                                staves->staves[k].columns[0].y[0], staves->staves[k].leftX, staves->staves[k].rightX);
            }
            figures.staves += staves->count;
        }
    }
    // Floors and fences as measured when this was written (every stave not
    // found and every miss is printed above). A miss is a stave whose
    // spacing is off by more than a pixel or whose ends are off by more
    // than two line thicknesses. Line error: the lines' centres to a
    // fraction of a pixel against the truth's.
    struct Fence {
        double recall, precision, meanLineError, maxLineError;
        int misses;
    };
    // The thin scans of the crowded pages keep a short last stave whose
    // dashed top line stands over a beam four fifths of a spacing below its
    // bottom line (the beam was kept and the top line dropped), the lines
    // of a turned stave stay on their course where one column's dashed top
    // line was followed onto ink beside it (10.8 px off), and a grand
    // staff whose lines broke into dots is whole now that the page's
    // spacing vote no longer falls from 21 to 16 px. A stave's spacing is
    // taken from its measured line centres, so the dashes' whole rows no
    // longer leave it 20 or 22 px against 21.25, and an end is settled on
    // a dashed line whose ink is spread over its rows (no single row
    // holding half the window), so the left ends reach the clefs. The set's
    // own thin scans, lines thresholded to 1.2 to 1.6 px, are whole, and so
    // are its broken scans' grand staves whose lines a thin scan cut short
    // at either end (their lines' centres a third of a pixel off at most).
    const Fence fences[kVariants] = {{1.0, 1.0, 0.2, 0.6, 0},   {1.0, 1.0, 0.2, 0.6, 0},   {1.0, 1.0, 0.35, 1.0, 0},
                                     {1.0, 1.0, 0.2, 0.9, 0},   {1.0, 1.0, 0.2, 0.8, 0},   {1.0, 1.0, 0.2, 0.8, 0},
                                     {1.0, 1.0, 0.1, 0.35, 0}};
    for (const Variant& variant : variants) {
        const Worst& figures = worst[&variant - variants];
        const Fence& fence = fences[&variant - variants];
        const double recall = figures.truth ? double(figures.matched) / figures.truth : 1.0;
        const double precision = figures.staves ? double(figures.matched) / figures.staves : 1.0;
        const double meanLineError = figures.lines ? figures.lineErrorSum / figures.lines : 0.0;
        std::printf("%s: staves recall %.3f precision %.3f (truth %d, found %d, matched %d), line error mean %.2f "
                    "max %.2f px, %d misses\n",
                    variant.what, recall, precision, figures.truth, figures.staves, figures.matched, meanLineError,
                    figures.lineError, figures.misses);
        EXPECT_GE(recall, fence.recall) << variant.what;
        EXPECT_GE(precision, fence.precision) << variant.what;
        EXPECT_LE(meanLineError, fence.meanLineError) << variant.what;
        EXPECT_LE(figures.lineError, fence.maxLineError) << variant.what;
        EXPECT_LE(figures.misses, fence.misses) << variant.what;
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

TEST(StaveDetectionTest, LineCentresToAFractionOfAPixelPastInkOnTheLines)
{
    // Lines two rows thick: their centres lie half-way between the rows.
    StaveDetectionPage page(false, 2);
    const int stride = page.recognizer->Header().bytesPerRow;
    const auto ink = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* bytes = page.bits.data() + static_cast<std::size_t>(3508 - 1 - y) * stride;
            for (int x = left; x < right; ++x)
                bytes[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    };
    // A beam lying along the second stave's middle line and note heads
    // on its lines beside the middle: long runs, not line.
    ink(1100, 60 + 92 + 24 - 4, 1300, 60 + 92 + 24 + 6);
    for (int x = 1000; x < 1400; x += 40)
        ink(x, 60 + 92 + 12 - 5, x + 22, 60 + 92 + 12 + 7);
    ASSERT_EQ(page.Detect(), 1);
    ASSERT_EQ(page.staves->count, 2);
    for (int k = 0; k < 2; ++k) {
        const TStaveInfo& stave = page.staves->staves[k];
        for (int c = 0; c < stave.columnCount; ++c) {
            for (int line = 0; line < 5; ++line) {
                const int row = 60 + k * 92 + line * 12;
                EXPECT_EQ(stave.columns[c].y[line], row) << k << " " << c << " " << line;
                EXPECT_EQ(GetLineFraction(stave.columns[c], line), kLineFractionSteps / 2) << k << " " << c;
                EXPECT_EQ(GetFineLineY(stave, stave.columns[c].x, line), row * kLineFractionSteps + 16);
            }
        }
    }
}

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

TEST(StaveDetectionTest, LinesOfATurnedPageReadFromTwoWindowsAreOneLine)
{
    // A letter page turned by a degree or so: each line climbs some rows
    // between the window a quarter of the page in and the one at the middle,
    // so both windows take it, at rows the width of the stave apart at their
    // own ends. Read as two lines, the stave had ten lines half a space
    // apart and no stave was found.
    struct Case {
        int dpi, spacing, thickness, climb;   // climb: rows per 1024 columns
    } cases[] = {{300, 24, 3, 16}, {300, 24, 2, 16}, {200, 16, 2, 16}, {300, 24, 3, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, climbing " + std::to_string(c.climb));
        const int width = 17 * c.dpi / 2, height = 11 * c.dpi;
        auto recognizer = std::make_unique<CPageRecognizer>();
        recognizer->SetResolution(c.dpi);
        recognizer->SetPageSize(width, height, false);
        const int stride = recognizer->Header().bytesPerRow;
        std::vector<std::uint8_t> bits(recognizer->Header().imageSize, 0x00);
        const int left = width / 32, right = width - width / 12;
        const int tops[] = {height / 18, height / 6};
        for (const int top : tops) {
            for (int line = 0; line < 5; ++line) {
                for (int x = left; x < right; ++x) {
                    const int y = top + line * c.spacing + (x - left) * c.climb / 1024;
                    for (int row = y; row < y + c.thickness; ++row)
                        bits[static_cast<std::size_t>(height - 1 - row) * stride + x / 8]
                            |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        auto staves = std::make_unique<TStaveList>();
        ASSERT_EQ(recognizer->DetectStaves(bits.data(), *staves), 1);
        ASSERT_EQ(staves->count, 2);
        for (int k = 0; k < 2; ++k) {
            const TStaveInfo& stave = staves->staves[k];
            EXPECT_EQ(stave.columns[0].lineCount, 5) << k;
            EXPECT_NEAR(stave.spacing, c.spacing, 1) << k;
            EXPECT_NEAR(stave.columns[0].y[0], tops[k] + (stave.columns[0].x - left) * c.climb / 1024, c.thickness) << k;
        }
    }
}

} // namespace
} // namespace jx
