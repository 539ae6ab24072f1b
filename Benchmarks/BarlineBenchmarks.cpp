// Stave refinement of a development set page (A4 at 300 dots per inch): line
// ink, the barline searches and the barlines' kinds, on the staves stave
// detection found.
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// range(0): 0 the page of nine single staves, 1 the page of five piano
// systems (their staves joined in pairs, as system detection marks them).
void BM_RefineStaves(benchmark::State& state)
{
    const char* file = state.range(0) == 0
        ? MELVANE_SOURCE_DIR "/tools/devset/subset/s00009-verovio-leland-p1-300-bw.tif"
        : MELVANE_SOURCE_DIR "/tools/devset/subset/s00011-lilypond-emmentaler-p1-300-bw.tif";
    TiffHandle* handle = TiffOpenRead(file);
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
    recognizer.SetPageSize(ImageGetWidth(page), ImageGetHeight(page), false);
    auto detected = std::make_unique<TStaveList>();
    recognizer.DetectStaves(ImageGetBits(page), *detected);
    if (state.range(0) == 1) {
        for (int i = 0; i + 1 < detected->count; i += 2) {
            detected->staves[static_cast<std::size_t>(i)].joinFlags |= 4;
            detected->staves[static_cast<std::size_t>(i)].endJoinFlags |= 0x14;
            detected->staves[static_cast<std::size_t>(i + 1)].joinFlags |= 8;
            detected->staves[static_cast<std::size_t>(i + 1)].endJoinFlags |= 0x18;
        }
    }
    auto staves = std::make_unique<TStaveList>();
    for (auto _ : state) {
        state.PauseTiming();
        *staves = *detected;   // refinement writes into the records
        state.ResumeTiming();
        const int refined = recognizer.RefineStaves(*staves);
        benchmark::DoNotOptimize(refined);
    }
    state.counters["staves"] = detected->count;
    ImageFree(page);
}
BENCHMARK(BM_RefineStaves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
