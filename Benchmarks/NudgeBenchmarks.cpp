// One step of a nudge drag on page 60 of a generated piano score of about
// 100 pages (two staves, three measure columns to a line, four quarter
// chords a measure): the pointer moves the handle of a chord's stem by one
// device unit, the line is laid out again and the handle is found again by
// its reference, as every pointer move of the drag does; then the page is
// painted again, as the view does after the move.
#include "BenchmarkPageView.h"
#include "BenchmarkPianoScore.h"
#include "CHitArea.h"
#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CScore.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr std::size_t kNudgeColumns = 1800;
constexpr int kNudgePage = 59;   // page 60

void BM_NudgeDragStepOnPageSixty(benchmark::State& state)
{
    bench::EnsureGuiApplication();
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    COperationHistory history;
    history.SetDocument(&document);
    CEditTransaction transaction(&document, &history, document.GetIdCounter());
    bench::FillPianoScore(score, transaction, kNudgeColumns);
    CScoreLayout layout(score);
    layout.RelayoutAll();
    CScoreContext context(&score, &transaction, nullptr, &layout);
    context.SetZoom(100 * 100 / 9144.0);
    if (!bench::ShowPage(context, kNudgePage)) {
        state.SkipWithError("the score has fewer than 60 pages");
        return;
    }
    CPaletteManager::Instance().ResetToInitialState();
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeNudge);
    context.ResyncIfStale();
    CMeasureStrip* strip = context.GetStrip();
    strip->BuildHitAreas();
    // A stem's handle, pressed where it is drawn.
    CChunkHandlePool& pool = strip->GetHitAreaPool();
    int handle = -1;
    for (int index : strip->GetHitAreas())
        if (dynamic_cast<CStemChunk*>(pool.GetAt(index).GetOwner()) && handle < 0)
            handle = index;
    if (handle < 0) {
        state.SkipWithError("no stem handle on the strip");
        return;
    }
    CScoreDrawContext& dc = context.GetDrawContext();
    dc.SelectStaff(strip);
    dc.PushOrigin();
    dc.UseStaffOrigin();
    const CPoint press(dc.XToDevice(pool.GetAt(handle).x), dc.PitchToY(pool.GetAt(handle).y));
    dc.PopOrigin();
    context.OnLButtonDown(press, 0);
    if (context.GetDragMode() != CScoreContext::dragNudge) {
        state.SkipWithError("the press did not grab the handle");
        return;
    }
    int step = 0;
    std::int64_t found = 0, moved = 0;
    std::int32_t lastY = pool.GetAt(handle).y;
    QImage canvas;
    for (auto _ : state) {
        // Up and down by two device units: each move changes the stem, and
        // the view paints the page again.
        found += context.OnMouseMove(CPoint(press.x, press.y + (++step % 2 == 0 ? 2 : -2)), 0) ? 1 : 0;
        bench::RepaintPage(context, canvas);
        const THitAreaReference saved = context.GetSavedHit();
        const int again = strip->FindHitAreaByKey(saved.owner, saved.kind, saved.number);
        if (again >= 0 && pool.GetAt(again).y != lastY) {
            ++moved;
            lastY = pool.GetAt(again).y;
        }
    }
    state.counters["found again"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["handle moved"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
    context.OnLButtonUp(press);
    CPaletteManager::Instance().ResetToInitialState();
}
BENCHMARK(BM_NudgeDragStepOnPageSixty)->Unit(benchmark::kMillisecond);

} // namespace
