// The page's second look on a development set page (A4 at 300 dots per
// inch): the erasing of what was located (the work image kept, the lines
// redrawn, the run-length image rebuilt) and the symbol pass's candidate
// boxes with their classification, on the staves the page's own detection
// and refinement found.
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"
#include "Symbols/SymbolPass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// The page as the recognition job hands it out (header, palette, rows with
// a set bit for paper), its recognizer with the refined staves.
struct SymbolBenchmarkPage {
    std::vector<std::uint8_t> block;
    CPageRecognizer recognizer;
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    bool Load()
    {
        TiffHandle* handle
            = TiffOpenRead(MELVANE_SOURCE_DIR "/tools/devset/subset/s00009-verovio-leland-p1-300-bw.tif");
        ImageBuffer* page = ImageAlloc();
        const bool loaded = handle != nullptr && LoadTiff(handle, page) == 0;
        if (handle)
            TiffClose(handle);
        if (loaded) {
            BITMAPINFOHEADER info{};
            info.biSize = sizeof info;
            info.biWidth = ImageGetWidth(page);
            info.biHeight = ImageGetHeight(page);
            info.biPlanes = 1;
            info.biBitCount = 1;
            const std::size_t size = static_cast<std::size_t>(ImageGetStride(page)) * info.biHeight;
            block.assign(sizeof info + 8, 0);
            std::memcpy(block.data(), &info, sizeof info);
            // The page loads with a set bit for ink.
            const BYTE* bits = ImageGetBits(page);
            std::transform(bits, bits + size, std::back_inserter(block), [](BYTE b) { return BYTE(~b); });
            recognizer.SetResolution(300);
            recognizer.SetPageSize(info.biWidth, info.biHeight, true);
        }
        ImageFree(page);
        if (!loaded || recognizer.DetectStaves(Bits(), *staves) == 0)
            return false;
        recognizer.SetStaveList(staves.get());
        return recognizer.RefineStaves(*staves) != 0;
    }
    BITMAPINFOHEADER* Image() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    const std::uint8_t* Bits() const { return block.data() + sizeof(BITMAPINFOHEADER) + 8; }
};

void BM_EraseLocatedSymbols(benchmark::State& state)
{
    SymbolBenchmarkPage page;
    if (!page.Load()) {
        state.SkipWithError("the development set page did not open");
        return;
    }
    for (auto _ : state)
        page.recognizer.Locator().EraseLocatedSymbols(page.Image(), *page.staves);
    state.counters["staves"] = page.staves->count;
}
BENCHMARK(BM_EraseLocatedSymbols)->Unit(benchmark::kMillisecond);

void BM_SymbolPass(benchmark::State& state)
{
    SymbolBenchmarkPage page;
    if (!page.Load()) {
        state.SkipWithError("the development set page did not open");
        return;
    }
    std::size_t boxes = 0;
    for (auto _ : state) {
        CSymbolPass pass(page.recognizer.Image(), *page.staves, &page.recognizer.Locator());
        pass.FindCandidateBoxes();
        pass.ClassifyBoxes(nullptr);
        boxes = pass.Boxes().size();
    }
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(BM_SymbolPass)->Unit(benchmark::kMillisecond);

} // namespace
