// The page's second look on a development set page (A4 at 300 dots per
// inch): the erasing of what was located (the work image kept, the lines
// redrawn, the run-length image rebuilt) on the staves the page's own
// detection and refinement found, and the symbol passes as they run inside
// the whole recognition of the page, stage by stage.
#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"
#include "Job/RecogItem.h"
#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CScore.h"
#include "Staves/StaveRecords.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <array>
#include <chrono>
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

// A progress row that notes the time of every step of the pass driver's own
// range: each stage of a page ends at one of its 15 steps. The ranges that
// passes open inside a step are theirs and not counted.
class StageClock : public CProgressInterface {
public:
    using Clock = std::chrono::steady_clock;
    void BeginRange(int) override
    {
        if (m_depth++ == 0)
            marks.push_back(Clock::now());
    }
    void EndRange() override { --m_depth; }
    double SetStep(int) override { return 0; }
    double Step(int) override
    {
        if (m_depth == 1)
            marks.push_back(Clock::now());
        return 0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return FALSE; }
    void Reset() override {}

    std::vector<Clock::time_point> marks;

private:
    int m_depth = 0;
};

// The page's stages as the pass driver's steps end them; the first runs from
// the call to the driver's range (stave detection, refinement and the
// driver's set-up), the last from the final step to the return.
constexpr std::array<const char*, 17> kStages{"staves_setup",     "text",
                                              "clefs_keys",       "time_sigs",
                                              "measures",         "measure_starts",
                                              "stem_prep",        "dynamics_pass",
                                              "stave_scans_posts", "barlines",
                                              "empty_step",       "ottavas",
                                              "erase_symbol_pass", "arcs",
                                              "fingerings_beams", "end_export",
                                              "reset"};

// The whole recognition of the page as the job hands it out (one-bit, grey
// and text forms; the text engine on), timed by stage. The two symbol passes
// are "dynamics_pass" (the dynamics pass alone) and "erase_symbol_pass"
// (the erasing, the one-bit picture of the erased page, the symbol pass
// with its chain of analysers and the grace-note heads' clean-up).
void BM_RecognizePageByStage(benchmark::State& state)
{
    CRecogItem item(CString(MELVANE_SOURCE_DIR "/tools/devset/subset/s00009-verovio-leland-p1-300-bw.tif"), 1);
    if (!item.LoadImages(true)) {
        state.SkipWithError("the development set page did not open");
        return;
    }
    BITMAPINFOHEADER* bilevel = item.m_bilevel.GetDIBHeader();
    ImageBuffer* grey = item.m_grey.GetImage();
    InvertImage(grey);
    // The erasing paints into the one-bit page: every run starts from it as
    // it was loaded.
    const auto* first = reinterpret_cast<const std::uint8_t*>(bilevel);
    const std::vector<std::uint8_t> loaded(
        first, first + bilevel->biSize + 8
                   + static_cast<std::size_t>(((bilevel->biWidth + 31) >> 3) & ~3) * bilevel->biHeight);
    std::array<double, kStages.size()> seconds{};
    int recognized = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(bilevel, loaded.data(), loaded.size());
        CScore score;
        CPageResult result(score, nullptr);
        result.CreatePart();
        TRecogThreadContext context;
        context.pageResult = &result;
        CPageRecognizer recognizer;
        recognizer.SetOwner(&context);
        TRecogPageInfo record{};
        record.page = 1;
        record.bilevelHeader = bilevel;
        record.greyPage = grey;
        record.textPage = item.m_textPage.Get();
        record.recognizeText = 1;
        StageClock clock;
        state.ResumeTiming();
        const StageClock::Clock::time_point start = StageClock::Clock::now();
        recognized += recognizer.RecognizePage(record, &clock);
        const StageClock::Clock::time_point end = StageClock::Clock::now();
        state.PauseTiming();
        clock.marks.insert(clock.marks.begin(), start);
        clock.marks.push_back(end);
        for (std::size_t k = 0; k + 1 < clock.marks.size() && k < seconds.size(); ++k)
            seconds[k] += std::chrono::duration<double>(clock.marks[k + 1] - clock.marks[k]).count();
        state.ResumeTiming();
    }
    // Milliseconds per page for each stage.
    for (std::size_t k = 0; k < kStages.size(); ++k)
        state.counters[kStages[k]]
            = 1000.0 * seconds[k] / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["recognized"] = recognized;
}
BENCHMARK(BM_RecognizePageByStage)->Unit(benchmark::kMillisecond);

} // namespace
