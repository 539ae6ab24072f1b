// The controller lane over a generated MIDI-only part whose one track holds
// 100,000 controller-7 events over 2,000 measure columns: rebuilding the
// lane's segments and painting a 1920 x 1080 lane at the end of the piece.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "GDI/CDC.h"
#include "MidiViewTestHosts.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr int kLaneEvents = 100000;
constexpr int kLaneColumns = 2000;
constexpr int kLaneMeasureTicks = 480;
constexpr int kLaneController = 7;
constexpr int kLaneScreenWidth = 1920;
constexpr int kLaneScreenHeight = 1080;

// The view is held by a plain pointer and deleted in the destructor's body, before the host window
// and MIDI data it uses are destroyed as members.
struct ControllerLanePiece {
    CScoreDocumentCore document;
    CMidi midi;
    bench::BenchmarkViewHost host{kLaneScreenWidth, kLaneScreenHeight};
    test::ControllersTestView* view = nullptr;

    ControllerLanePiece()
    {
        midi.SetDocument(&document);
        CMidiPart* part = midi.InsertNewPart(0);
        part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < kLaneColumns; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        CMidiTrack& track = *part->GetTrack(1);
        const int step = kLaneColumns * kLaneMeasureTicks / kLaneEvents;
        // The value rises from 0 to 126 over 127 events and falls back over the next 127: events
        // 126 and 127 both give 126, event 253 gives 0. The shift by 7 puts it in the upper half
        // of a 14-bit value.
        for (int e = 0; e < kLaneEvents; ++e) {
            // A slow sweep up and down, so that every segment has a rise.
            const int value = (e % 254 < 127 ? e % 127 : 126 - e % 127) << 7;
            track.PlaceEvent(new CMidiControlEvent(midi.NewObjectId(), kLaneController, value), e * step, false);
        }
        view = new test::ControllersTestView(&midi);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kLaneScreenWidth, kLaneScreenHeight), &host,
                     1);
        view->HandleWidget()->setGeometry(0, 0, kLaneScreenWidth, kLaneScreenHeight);
        view->SetPart(part);
        // Lanes are numbered one above their controller, so controller 7 is lane 8.
        view->lane = kLaneController + 1;
        // Comes after the part and lane are set, so that the rebuild sees both, and before
        // scrolling, which relies on the content's size.
        view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
        // The end of the piece.
        view->ScrollToPosition(CPoint(view->ContentSize().cx, 0));
    }
    ~ControllerLanePiece()
    {
        view->DestroyWindow();
        delete view;
    }
};

void BM_ControllerLaneRebuild(benchmark::State& state)
{
    // Checked before the piece is built, because Qt cannot create widgets without a widget
    // application.
    if (!bench::WidgetsOrSkip(state))
        return;
    ControllerLanePiece piece;
    for (auto _ : state)
        piece.view->RebuildRects();
    std::size_t segments = 0;
    // Counts the segments of the first row only, after the timed loop, to show how much each
    // rebuild produced.
    for (const CMidiMeasureRect& rect : piece.view->rows.front())
        segments += rect.GetItems().size();
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_ControllerLaneRebuild)->Unit(benchmark::kMillisecond);

void BM_ControllerLanePaintAtTheEnd(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    ControllerLanePiece piece;
    QImage image(kLaneScreenWidth, kLaneScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter and device context are made anew for each pass, so their setup is part of
        // the measured time.
        CDC dc(nullptr, new QPainter(&image), nullptr);
        piece.view->OnDraw(&dc);
    }
}
BENCHMARK(BM_ControllerLanePaintAtTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
