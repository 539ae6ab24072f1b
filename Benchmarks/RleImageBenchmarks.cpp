// Building the run-length image of a page of the development set (A4 at 300
// dots per inch, 2480 x 3508 pixels), rows and columns, as every recognized
// page does first, and finding the page's staves on it.
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"
#include "Staves/LongRuns.h"
#include "Staves/StaveRecords.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// The page loaded into a recognizer; null when the page did not open.
ImageBuffer* RleBenchmarkPage(benchmark::State& state, CPageRecognizer& recognizer)
{
    TiffHandle* handle
        = TiffOpenRead(MELVANE_SOURCE_DIR "/tools/devset/subset/s00009-verovio-leland-p1-300-bw.tif");
    ImageBuffer* page = ImageAlloc();
    if (!handle || LoadTiff(handle, page) != 0) {
        state.SkipWithError("the development set page did not open");
        if (handle)
            TiffClose(handle);
        ImageFree(page);
        return nullptr;
    }
    TiffClose(handle);
    recognizer.SetResolution(300);
    // The page loads with a set bit for ink.
    recognizer.SetPageSize(ImageGetWidth(page), ImageGetHeight(page), false);
    return page;
}

void BM_BuildRunLengthImage(benchmark::State& state)
{
    CPageRecognizer recognizer;
    ImageBuffer* page = RleBenchmarkPage(state, recognizer);
    if (!page)
        return;
    for (auto _ : state) {
        const int built = recognizer.Image().Build(recognizer.Header(), ImageGetBits(page));
        benchmark::DoNotOptimize(built);
    }
    ImageFree(page);
}
BENCHMARK(BM_BuildRunLengthImage)->Unit(benchmark::kMillisecond);

// The line candidates of stave detection with the spacing vote, on the
// page's run-length image.
void BM_FindLineCandidates(benchmark::State& state)
{
    CPageRecognizer recognizer;
    ImageBuffer* page = RleBenchmarkPage(state, recognizer);
    if (!page)
        return;
    recognizer.Image().Build(recognizer.Header(), ImageGetBits(page));
    TLongRunList list;
    for (auto _ : state) {
        const int found = recognizer.FindLineCandidates(list);
        benchmark::DoNotOptimize(found);
    }
    ImageFree(page);
}
BENCHMARK(BM_FindLineCandidates)->Unit(benchmark::kMillisecond);

// Stave detection as a page runs it: the run-length image, then the staves.
void BM_DetectStaves(benchmark::State& state)
{
    CPageRecognizer recognizer;
    ImageBuffer* page = RleBenchmarkPage(state, recognizer);
    if (!page)
        return;
    auto staves = std::make_unique<TStaveList>();
    for (auto _ : state) {
        const int found = recognizer.DetectStaves(ImageGetBits(page), *staves);
        benchmark::DoNotOptimize(found);
    }
    state.counters["staves"] = staves->count;
    ImageFree(page);
}
BENCHMARK(BM_DetectStaves)->Unit(benchmark::kMillisecond);

// The last step of stave detection alone: every measurement column's lines
// measured to a fraction of a pixel, on the page's detected staves.
void BM_MeasureLineCentres(benchmark::State& state)
{
    CPageRecognizer recognizer;
    ImageBuffer* page = RleBenchmarkPage(state, recognizer);
    if (!page)
        return;
    auto staves = std::make_unique<TStaveList>();
    recognizer.DetectStaves(ImageGetBits(page), *staves);
    const TStaveList detected = *staves;
    for (auto _ : state) {
        *staves = detected;
        recognizer.MeasureLineCentres(*staves);
        benchmark::DoNotOptimize(staves->count);
    }
    ImageFree(page);
}
BENCHMARK(BM_MeasureLineCentres)->Unit(benchmark::kMillisecond);

} // namespace
