// Hit-testing the pointer over page 60 of a generated piano score of about
// 100 pages (two staves, three measure columns to a line, four quarter notes
// a measure), as the pointer moves over it: one HitTest per point of a grid
// across the page, with a quarter-note tool so that chords and events answer.
#include "BenchmarkPageView.h"
#include "BenchmarkPianoScore.h"
#include "CPaletteManager.h"
#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"


#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr std::size_t kHitTestColumns = 1800;
constexpr int kHitTestPage = 59;   // page 60

void BM_HitTestOverPageSixty(benchmark::State& state)
{
    bench::EnsureGuiApplication();
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    bench::FillPianoScore(score, transaction, kHitTestColumns);
    CScoreLayout layout(score);
    layout.RelayoutAll();
    CScoreContext context(&score, &transaction, nullptr, &layout);
    context.SetZoom(100 * 100 / 9144.0);
    if (!bench::ShowPage(context, kHitTestPage)) {
        state.SkipWithError("the score has fewer than 60 pages");
        return;
    }
    const CRect page = context.GetDrawContext().PageRectDevice(kHitTestPage);
    CPaletteManager::Instance().ResetToInitialState();
    CPaletteManager::Instance().ToggleTool(toolNoteQuarter);

    std::vector<TBandPoint> points;
    const double zoom = context.GetZoom();
    for (int y = page.top; y < page.bottom; y += 3)
        for (int x = page.left; x < page.right; x += 7) {
            TBandPoint point;
            point.deviceX = x;
            point.deviceY = y;
            point.pageX = static_cast<std::int32_t>(x * 100 / zoom);
            point.pageY = static_cast<std::int32_t>(y * 100 / zoom);
            points.push_back(point);
        }
    std::size_t next = 0;
    std::int64_t boxes = 0;
    for (auto _ : state) {
        context.HitTest(points[next], false, 0);
        boxes += context.GetHitBox() ? 1 : 0;
        next = (next + 1) % points.size();
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["with a box"] = static_cast<double>(boxes) / static_cast<double>(state.iterations());
    CPaletteManager::Instance().ResetToInitialState();
}
BENCHMARK(BM_HitTestOverPageSixty)->Unit(benchmark::kMicrosecond);

} // namespace
