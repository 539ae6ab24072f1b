// Building the run-length image of a page of the development set (A4 at 300
// dots per inch, 2480 x 3508 pixels), rows and columns, as every recognized
// page does first.
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

void BM_BuildRunLengthImage(benchmark::State& state)
{
    TiffHandle* handle
        = TiffOpenRead(MELVANE_SOURCE_DIR "/tools/devset/subset/s00000-verovio-leipzig-p1-300-bw.tif");
    ImageBuffer* page = ImageAlloc();
    if (!handle || LoadTiff(handle, page) != 0) {
        state.SkipWithError("the development set page did not open");
        if (handle)
            TiffClose(handle);
        ImageFree(page);
        return;
    }
    TiffClose(handle);
    CPageRecognizer recognizer;
    recognizer.SetResolution(300);
    // The page loads with a set bit for ink.
    recognizer.SetPageSize(ImageGetWidth(page), ImageGetHeight(page), false);
    for (auto _ : state) {
        const int built = recognizer.Image().Build(recognizer.Header(), ImageGetBits(page));
        benchmark::DoNotOptimize(built);
    }
    ImageFree(page);
}
BENCHMARK(BM_BuildRunLengthImage)->Unit(benchmark::kMillisecond);

} // namespace
