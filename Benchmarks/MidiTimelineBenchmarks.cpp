// The time-line MIDI view base on a generated MIDI-only document of 8
// tracks with 100,000 notes over 2,000 measure columns, shown by the tests'
// small view (a row per track, a bar per note): rebuilding the hit
// rectangles, painting a 1920 x 1080 view at the end of the piece and a
// hover hit test there. The rectangles' memory is reported as counters.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "GDI/CDC.h"
#include "TimelineTestView.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr int kTimelineTracks = 8;
constexpr int kTimelineNotesPerTrack = 12500;
constexpr int kTimelineColumns = 2000;
constexpr int kTimelineStep = 76;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

struct TimelineDocument {
    CScoreDocumentCore document;
    CMidi midi;
    bench::BenchmarkViewHost host{kScreenWidth, kScreenHeight};
    test::TimelineTestView* view = nullptr;

    TimelineDocument()
    {
        midi.SetDocument(&document);
        CMidiPart* part = midi.InsertNewPart(0);
        for (int t = 0; t < kTimelineTracks; ++t)
            part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < kTimelineColumns; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        for (int t = 1; t <= kTimelineTracks; ++t) {
            CMidiTrack& track = *part->GetTrack(t);
            for (int n = 0; n < kTimelineNotesPerTrack; ++n) {
                const int tick = n * kTimelineStep;
                auto* note = new CMidiNote(midi.NewObjectId(), 40 + (n * 7 + t) % 48, 90, tick % 480, 60);
                track.GetMeasure(tick / 480)->AddEvent(note);
            }
        }
        view = new test::TimelineTestView(&midi);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kScreenWidth, kScreenHeight), &host, 1);
        view->HandleWidget()->setGeometry(0, 0, kScreenWidth, kScreenHeight);
        view->SetPart(part);
        view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
        view->SetZoom(0.175, 1.2);
        // The end of the piece.
        view->ScrollToPosition(CPoint(view->ContentSize().cx, 0));
    }
    ~TimelineDocument()
    {
        view->DestroyWindow();
        delete view;
    }
};

void BM_TimelineRebuildRects(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    TimelineDocument piece;
    for (auto _ : state)
        piece.view->RebuildRects();
    std::size_t measures = 0;
    std::size_t items = 0;
    for (const CMidiRowRects& row : piece.view->rows) {
        measures += row.size();
        for (const CMidiMeasureRect& rect : row)
            items += rect.GetItems().size();
    }
    state.counters["measureRects"] = static_cast<double>(measures);
    state.counters["itemRects"] = static_cast<double>(items);
    // Each item: its object plus the owning pointer; each measure: its object
    // in the row's deque; and the events' map nodes (about 64 bytes each).
    state.counters["rectBytes"] = static_cast<double>(measures * sizeof(CMidiMeasureRect) +
                                                      items * (sizeof(CMidiRect) + sizeof(void*) + 64));
}
BENCHMARK(BM_TimelineRebuildRects)->Unit(benchmark::kMillisecond);

void BM_TimelinePaintAtTheEnd(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    TimelineDocument piece;
    QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        piece.view->OnDraw(&dc);
    }
}
BENCHMARK(BM_TimelinePaintAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_TimelineHoverAtTheEnd(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    TimelineDocument piece;
    const CPoint point(kScreenWidth - 200, 300);
    for (auto _ : state) {
        piece.view->OnMouseMove(0, point);
        piece.view->OnSetCursor(piece.view, HTCLIENT, 0);
    }
}
BENCHMARK(BM_TimelineHoverAtTheEnd)->Unit(benchmark::kMicrosecond);

} // namespace
