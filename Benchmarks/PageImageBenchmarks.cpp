// The page-image work of the scan dialog on a one-bit A4 page at 300 dots
// per inch (2480 x 3508 pixels, paper as set bits): the staff-space and skew
// analysis, a three-shear rotation in place and the preview picture.
#include "DibShearRotation.h"
#include "GDI/ImageBuffer.h"
#include "PreviewBitmap.h"
#include "StaffSpaceAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using namespace jx;

constexpr int kScanWidth = 2480;
constexpr int kScanRows = 3508;

void ScanInk(ImageBuffer* page, int x, int y, int w, int h)
{
    for (int j = std::max(0, y); j < std::min(kScanRows, y + h); ++j) {
        BYTE* row = ImageGetRow(page, j);
        for (int i = std::max(0, x); i < std::min(kScanWidth, x + w); ++i)
            row[i >> 3] &= static_cast<BYTE>(~(0x80 >> (i & 7)));
    }
}

// Twelve systems of five lines 23 pixels apart, tilted by half a degree,
// with note heads and stems.
ImageBuffer* ScannedPage()
{
    ImageBuffer* page = ImageNew(kScanRows, kScanWidth);
    std::memset(ImageGetBits(page), 0xFF, static_cast<std::size_t>(ImageGetStride(page)) * kScanRows);
    ImageSetXDpi(page, 300);
    ImageSetYDpi(page, 300);
    const double slope = std::tan(0.5 * M_PI / 180);
    std::mt19937 random(42);
    for (int system = 0; system < 12; ++system) {
        const int top = 150 + system * 280;
        for (int line = 0; line < 5; ++line)
            for (int x = 150; x < kScanWidth - 150; ++x)
                ScanInk(page, x, top + line * 23 - static_cast<int>((x - kScanWidth / 2) * slope), 1, 3);
        for (int note = 0; note < 60; ++note) {
            const int x = 200 + note * 34;
            const int y = top - 20 + static_cast<int>(random() % 140);
            ScanInk(page, x, y, 22, 18);
            ScanInk(page, x + 20, y - 70, 3, 70);
        }
    }
    return page;
}

void BM_AnalyseStaffSpaceAndSkew(benchmark::State& state)
{
    ImageBuffer* page = ScannedPage();
    for (auto _ : state) {
        int space = 0;
        benchmark::DoNotOptimize(AnalyseStaffSpaceAndSkew(page, true, &space));
    }
    ImageFree(page);
}
BENCHMARK(BM_AnalyseStaffSpaceAndSkew)->Unit(benchmark::kMillisecond);

void BM_RotateByThreeShears(benchmark::State& state)
{
    ImageBuffer* page = ScannedPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(RotateDIBByShears(-0.5, ImageGetInfo(page), ImageGetBits(page)));
    ImageFree(page);
}
BENCHMARK(BM_RotateByThreeShears)->Unit(benchmark::kMillisecond);

// The preview of the scan dialog and the image information dialog: 300 x
// 370 pixels, a tenth of the page.
void BM_PreviewBitmap(benchmark::State& state)
{
    ImageBuffer* page = ScannedPage();
    const int k = PreviewReductionFactor(kScanWidth, kScanRows, 300, 370);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPreviewGrey(ImageGetBits(page), ImageGetStride(page), kScanWidth, kScanRows, k));
    ImageFree(page);
}
BENCHMARK(BM_PreviewBitmap)->Unit(benchmark::kMillisecond);

} // namespace
