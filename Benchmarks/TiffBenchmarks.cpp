// Writing and reading a scanned score page as a CCITT Group 4 TIFF file: an
// A4 page at 300 dots per inch (2480 x 3508 pixels) with staves and notes.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffFile.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace jx {
namespace {

// Times saving a drawn page to a Group 4 file and reading it back. ScorePage draws the page in
// memory from a fixed seed and hands it to the caller, who frees it. The write benchmark saves
// that page over the same temporary file in each pass; the read benchmark saves it once before the
// clock starts, then loads the file again and again.
constexpr int kWidth = 2480;
constexpr int kRows = 3508;

void SetPixel(ImageBuffer* image, int x, int y)
{
    // The mask counts pixels from the high bit: x = 10 sets 128 >> 2 = 0x20 in byte 1. The bounds
    // check keeps a changed layout from writing outside the rows.
    if (x >= 0 && x < kWidth && y >= 0 && y < kRows)
        ImageGetRow(image, y)[x / 8] |= static_cast<BYTE>(128 >> (x % 8));
}

// Twelve systems of five staff lines, note heads with stems at
// pseudo-random places, and a sprinkle of scanner noise.
ImageBuffer* ScorePage()
{
    ImageBuffer* image = ImageNew(kRows, kWidth);
    // SetPixel only ors bits in, so every row must start at zero over its whole stride, padding
    // included.
    for (int i = 0; i < kRows; ++i)
        std::fill_n(ImageGetRow(image, i), image->stride, BYTE(0));
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps, so the sequence repeats in every run. Adding a draw shifts
    // everything drawn after it, and the file size with it.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int system = 0; system < 12; ++system) {
        const int top = 200 + system * 270;
        for (int line = 0; line < 5; ++line) {
            for (int t = 0; t < 3; ++t) {
                for (int x = 150; x < kWidth - 150; ++x)
                    SetPixel(image, x, top + line * 25 + t);
            }
        }
        for (int note = 0; note < 40; ++note) {
            const int cx = 200 + static_cast<int>(next() % (kWidth - 400));
            const int cy = top - 25 + static_cast<int>(next() % 150);
            for (int dy = -11; dy <= 11; ++dy) {
                for (int dx = -15; dx <= 15; ++dx) {
                    // An ellipse of half-axes 15 and 11, multiplied out to stay in integers: dx =
                    // 15, dy = 0 gives exactly 27225 and is still inside.
                    if (dx * dx * 121 + dy * dy * 225 <= 121 * 225)
                        SetPixel(image, cx + dx, cy + dy);
                }
            }
            for (int dy = 0; dy < 80; ++dy)
                SetPixel(image, cx + 14, cy - dy);
        }
    }
    for (int speck = 0; speck < 3000; ++speck)
        SetPixel(image, static_cast<int>(next() % kWidth), static_cast<int>(next() % kRows));
    ImageSetXDpi(image, 300);
    ImageSetYDpi(image, 300);
    return image;
}

void BM_WriteG4Page(benchmark::State& state)
{
    ImageBuffer* page = ScorePage();
    const QTemporaryDir dir;
    const std::string path = dir.filePath("page.tif").toStdString();
    for (auto _ : state) {
        if (TiffSaveImage(path.c_str(), page, kTiffGroup4) != 0)
            state.SkipWithError("writing failed");
    }
    // Read while the temporary directory still exists; it is removed when dir goes out of scope.
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
    ImageFree(page);
}
BENCHMARK(BM_WriteG4Page)->Unit(benchmark::kMillisecond);

void BM_ReadG4Page(benchmark::State& state)
{
    ImageBuffer* page = ScorePage();
    const QTemporaryDir dir;
    const std::string path = dir.filePath("page.tif").toStdString();
    TiffSaveImage(path.c_str(), page, kTiffGroup4);
    ImageFree(page);
    for (auto _ : state) {
        ImageList* list = ImageListReadFile(path.c_str(), nullptr);
        if (!list)
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(list);
        // Freed inside the loop, so the measured time includes releasing the list.
        ImageListFree(list);
    }
}
BENCHMARK(BM_ReadG4Page)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace jx
