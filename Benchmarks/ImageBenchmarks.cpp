// Raster operations on a full page scanned at 300 dots per inch (A4,
// 2480 x 3508 pixels): thresholding a grey page and deskewing a bilevel one,
// beside Leptonica's turn by shears as the yardstick.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>

#include <cstring>
#include <random>

namespace {

using namespace jx;

constexpr int kPageWidth = 2480;
constexpr int kPageRows = 3508;

// Staff-like content: groups of five lines, note heads and stems, about a
// tenth of the page black; grey pages add scanner noise.
void DrawPage(ImageBuffer* page, bool grey)
{
    std::mt19937 random(42);
    const int stride = ImageGetStride(page);
    if (grey) {
        for (int y = 0; y < kPageRows; ++y) {
            BYTE* row = ImageGetRow(page, y);
            for (int x = 0; x < kPageWidth; ++x)
                row[x] = static_cast<BYTE>(225 + random() % 30);
        }
    } else {
        std::memset(ImageGetBits(page), 0, static_cast<std::size_t>(stride) * kPageRows);
    }
    auto mark = [&](int x, int y, int w, int h) {
        if (grey) {
            for (int j = y; j < y + h && j < kPageRows; ++j)
                for (int i = x; i < x + w && i < kPageWidth; ++i)
                    ImageGetRow(page, j)[i] = static_cast<BYTE>(20 + random() % 40);
        } else {
            ImageFillRect(page, x, y, w, h, true);
        }
    };
    for (int system = 0; system < 12; ++system) {
        const int top = 150 + system * 280;
        for (int line = 0; line < 5; ++line)
            mark(150, top + line * 25, kPageWidth - 300, 3);
        for (int note = 0; note < 60; ++note) {
            const int x = 200 + note * 34;
            const int y = top - 20 + static_cast<int>(random() % 140);
            mark(x, y, 22, 18);
            mark(x + 20, y - 70, 3, 70);
        }
    }
}

void BM_ThresholdGreyPage(benchmark::State& state)
{
    ImageBuffer grey{};
    ImageCreate(&grey, kPageRows, kPageWidth, kImageGrey);
    DrawPage(&grey, true);
    for (auto _ : state) {
        const int threshold = ImageComputeThreshold(&grey);
        ImageBuffer bilevel{};
        ImageBinarize(&bilevel, &grey, threshold);
        benchmark::DoNotOptimize(bilevel.pixels);
        ImageRelease(&bilevel);
    }
    ImageRelease(&grey);
}
BENCHMARK(BM_ThresholdGreyPage)->Unit(benchmark::kMillisecond);

void BM_DeskewBilevelPage(benchmark::State& state)
{
    ImageBuffer page{};
    ImageCreate(&page, kPageRows, kPageWidth, kImageBilevel);
    DrawPage(&page, false);
    for (auto _ : state) {
        ImageBuffer turned{};
        ImageRotate(&turned, &page, 0.5, true);
        benchmark::DoNotOptimize(turned.pixels);
        ImageRelease(&turned);
    }
    ImageRelease(&page);
}
BENCHMARK(BM_DeskewBilevelPage)->Unit(benchmark::kMillisecond);

// The same turn without the white flag looks up every pixel.
void BM_RotateBilevelPageLookup(benchmark::State& state)
{
    ImageBuffer page{};
    ImageCreate(&page, kPageRows, kPageWidth, kImageBilevel);
    DrawPage(&page, false);
    for (auto _ : state) {
        ImageBuffer turned{};
        ImageRotate(&turned, &page, 0.5, false);
        benchmark::DoNotOptimize(turned.pixels);
        ImageRelease(&turned);
    }
    ImageRelease(&page);
}
BENCHMARK(BM_RotateBilevelPageLookup)->Unit(benchmark::kMillisecond);

// Leptonica's turn of the same page by shears, keeping its size.
void BM_RotateBilevelPageLeptonicaShear(benchmark::State& state)
{
    ImageBuffer page{};
    ImageCreate(&page, kPageRows, kPageWidth, kImageBilevel);
    DrawPage(&page, false);
    Pix* pix = pixCreate(kPageWidth, kPageRows, 1);
    const int wordsPerLine = pixGetWpl(pix);
    for (int y = 0; y < kPageRows; ++y)
        std::memcpy(pixGetData(pix) + static_cast<std::ptrdiff_t>(y) * wordsPerLine, ImageGetRow(&page, y),
                    static_cast<std::size_t>(wordsPerLine) * 4);
    // Leptonica keeps the leftmost pixel in a word's top byte.
    pixEndianByteSwap(pix);
    for (auto _ : state) {
        Pix* turned = pixRotate(pix, 0.5 * 3.14159265358979 / 180, L_ROTATE_SHEAR, L_BRING_IN_WHITE, 0, 0);
        benchmark::DoNotOptimize(turned);
        pixDestroy(&turned);
    }
    pixDestroy(&pix);
    ImageRelease(&page);
}
BENCHMARK(BM_RotateBilevelPageLeptonicaShear)->Unit(benchmark::kMillisecond);

} // namespace
