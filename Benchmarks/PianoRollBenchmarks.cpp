// The piano roll over a MIDI-only track of 100,000 notes (a note every 24
// ticks over 5,000 4/4 columns) on a 1920 x 1080 screen: rebuilding its
// rectangles, painting the screen at the end of the piece and one mouse
// move of a note dragged in time; and the overview of a 16-track part of
// 100,000 notes: rebuilding and painting.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiNote.h"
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

constexpr int kRollColumns = 5000;
constexpr int kRollNotes = 100000;
constexpr int kRollStep = 24;
constexpr int kRollWidth = 1920;
constexpr int kRollHeight = 1080;

// A MIDI-only part of the given tracks after its meta track, the notes
// dealt out over them in turn, shown by a view of the class.
template <class View>
struct LongRollPart {
    CScoreDocumentCore document;
    CMidi midi;
    bench::BenchmarkViewHost host{kRollWidth, kRollHeight};
    View* view = nullptr;
    CMidiPart* part = nullptr;
    CMidiNote* lastNote = nullptr;

    explicit LongRollPart(int tracks)
    {
        midi.SetDocument(&document);
        part = midi.InsertNewPart(0);
        for (int t = 0; t < tracks; ++t)
            part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < kRollColumns; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        for (int n = 0; n < kRollNotes; ++n) {
            CMidiTrack& track = *part->GetTrack(1 + n % tracks);
            auto* note = new CMidiNote(midi.NewObjectId(), 36 + (n * 7) % 60, 30 + n % 90, 0, 0);
            track.PlaceEvent(note, static_cast<std::int64_t>(n) * kRollStep, false);
            track.SetNoteLength(note, kRollStep);
            lastNote = note;
        }
        view = new View(&midi);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kRollWidth, kRollHeight), &host, 1);
        view->HandleWidget()->setGeometry(0, 0, kRollWidth, kRollHeight);
        view->SetPart(part);
        view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
        // The end of the piece.
        view->ScrollToPosition(CPoint(view->ContentSize().cx, view->GetScrollPosition().y));
    }
    ~LongRollPart()
    {
        view->DestroyWindow();
        delete view;
    }

    void Paint(QImage& image)
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        view->OnDraw(&dc);
    }
};

using LongRollTrack = LongRollPart<test::PianoRollTestView>;
using LongOverviewPart = LongRollPart<test::OverViewTestView>;

void BM_PianoRollRebuildRects(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongRollTrack piece(1);
    for (auto _ : state)
        piece.view->RebuildRects();
}
BENCHMARK(BM_PianoRollRebuildRects)->Unit(benchmark::kMillisecond);

void BM_PianoRollPaintAtTheEnd(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongRollTrack piece(1);
    QImage image(kRollWidth, kRollHeight, QImage::Format_RGB32);
    for (auto _ : state)
        piece.Paint(image);
}
BENCHMARK(BM_PianoRollPaintAtTheEnd)->Unit(benchmark::kMillisecond);

// One mouse move of the last note's body dragged in time: the drag's
// feedback follows the pointer; the note moves when the button is released.
void BM_PianoRollNoteDragStep(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongRollTrack piece(1);
    CMidiPianoRoll& view = *piece.view;
    // The last note's row in the middle of the screen, then a press on its bar.
    const int key = piece.lastNote->GetPitch();
    view.ScrollToPosition(CPoint(view.GetScrollPosition().x,
                                 static_cast<int>((127 - key) * CMidiPianoRoll::kRowUnits * view.zoomY) -
                                     kRollHeight / 2));
    CMidiRect* rect = CMidiMeasureRect::FindRect(piece.lastNote, &view);
    if (!rect) {
        state.SkipWithError("the last note has no bar");
        return;
    }
    const CPoint grip = view.ModelRectToDevice(rect->GetFullRect()).CenterPoint();
    view.OnMouseMove(0, grip);
    view.OnLButtonDown(MK_LBUTTON, grip);
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 7) % 200;
        view.OnMouseMove(MK_LBUTTON, CPoint(grip.x - offset, grip.y));
    }
    view.OnLButtonUp(0, grip);
}
BENCHMARK(BM_PianoRollNoteDragStep)->Unit(benchmark::kMicrosecond);

void BM_OverviewRebuildRects(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongOverviewPart piece(16);
    for (auto _ : state)
        piece.view->RebuildRects();
}
BENCHMARK(BM_OverviewRebuildRects)->Unit(benchmark::kMillisecond);

void BM_OverviewPaintAtTheEnd(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongOverviewPart piece(16);
    QImage image(kRollWidth, kRollHeight, QImage::Format_RGB32);
    for (auto _ : state)
        piece.Paint(image);
}
BENCHMARK(BM_OverviewPaintAtTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
