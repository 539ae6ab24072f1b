// The event list over a MIDI-only track of 100,000 events (a note every
// 24 ticks over 5,000 4/4 columns): filling the list, painting a screen of
// rows, scrolling to a time and storing a selection of 10,000 rows.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiEventList.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "MidiEventListForm.h"

#include <QCoreApplication>
#include <QImage>
#include <QItemSelection>
#include <QListWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Times four operations of the event list on one long track, each benchmark building its own
// LongEventListTrack. The constructor fills the track first, then creates the view in its host
// window, initializes it and sets the track, so that the loops meet a list already showing the
// events. Filling, scrolling to a time and storing the selection go through the view's listBox,
// while painting and selecting reach the Qt list widget behind it. The 100,000 notes of 24 ticks
// fill the 5,000 columns exactly, 20 to a column.
constexpr int kListColumns = 5000;
constexpr int kListEvents = 100000;
constexpr int kListStep = 24;
constexpr int kListWidth = 926;
constexpr int kListHeight = 444;

// Supplies the list with its MIDI data through a borrowed pointer, which has to stay valid as long
// as the view.
class EventListBenchView : public CMidiEventList {
public:
    explicit EventListBenchView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }
    CMidi* m_midi;
};

struct LongEventListTrack {
    CScoreDocumentCore document;
    CMidi midi;
    bench::BenchmarkViewHost host{kListWidth, kListHeight};
    EventListBenchView* view = nullptr;
    CMidiTrack* track = nullptr;

    LongEventListTrack()
    {
        midi.SetDocument(&document);
        CMidiPart* part = midi.InsertNewPart(0);
        part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < kListColumns; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        track = part->GetTrack(1);
        for (int k = 0; k < kListEvents; ++k) {
            // The note is made with zero position and length; PlaceEvent puts it at its tick on
            // the track, and only then is its length set.
            auto* note = new CMidiNote(midi.NewObjectId(), 60 + k % 12, 90, 0, 0);
            track->PlaceEvent(note, static_cast<std::int64_t>(k) * kListStep, false);
            track->SetNoteLength(note, kListStep);
        }
        view = new EventListBenchView(&midi);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kListWidth, kListHeight), &host, 1);
        view->HandleWidget()->setGeometry(0, 0, kListWidth, kListHeight);
        view->OnInitialUpdate();
        view->SetTrack(track);
        // Delivers the events Qt has queued during the setup, so that they do not run inside the
        // first measurement.
        QCoreApplication::processEvents();
    }
    ~LongEventListTrack()
    {
        // Done by hand while the host and the MIDI data, destroyed after this body, are still
        // alive.
        view->DestroyWindow();
        delete view;
    }
};

void BM_FillEventList(benchmark::State& state)
{
    // Has to come before the track is built, since that creates widgets.
    if (!bench::WidgetsOrSkip(state))
        return;
    LongEventListTrack song;
    for (auto _ : state)
        song.view->listBox.FillList();
    state.counters["rows"] = song.view->listBox.GetCount();
}
BENCHMARK(BM_FillEventList)->Unit(benchmark::kMillisecond);

void BM_PaintEventListScreen(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongEventListTrack song;
    QWidget* viewport = song.view->form->list->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    int row = 0;
    for (auto _ : state) {
        // The list moves on between paints.
        row = (row + 37) % (kListEvents - 100);
        song.view->form->list->scrollToItem(song.view->form->list->item(row), QAbstractItemView::PositionAtTop);
        viewport->render(&image);
    }
}
BENCHMARK(BM_PaintEventListScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollEventListToTime(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongEventListTrack song;
    std::int64_t tick = 0;
    for (auto _ : state) {
        // Each step jumps 7,919 notes, or 190,056 ticks, and wraps at the end of the track, so the
        // target is far from the last one and falls on the start of a note. As 7,919 shares no
        // factor with 100,000, every note comes up once before any repeats.
        tick = (tick + 7919 * kListStep) % (static_cast<std::int64_t>(kListEvents) * kListStep);
        song.view->listBox.ScrollToTime(tick);
    }
}
BENCHMARK(BM_ScrollEventListToTime)->Unit(benchmark::kMicrosecond);

void BM_StoreEventListSelection(benchmark::State& state)
{
    if (!bench::WidgetsOrSkip(state))
        return;
    LongEventListTrack song;
    QListWidget* list = song.view->form->list;
    // Both ends belong to the range, so rows 1,000 to 10,999 make 10,000.
    QItemSelection rows(list->model()->index(1000, 0), list->model()->index(10999, 0));
    // Selected once ahead of the loop, which leaves only the storing to be timed.
    list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    for (auto _ : state)
        song.view->listBox.StoreSelection();
    state.counters["selected"] = song.view->listBox.GetSelCount();
}
BENCHMARK(BM_StoreEventListSelection)->Unit(benchmark::kMillisecond);

} // namespace
