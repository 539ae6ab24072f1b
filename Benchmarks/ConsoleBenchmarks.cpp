// The playback console's track list over a MIDI-only document whose one
// track plays 64 instruments (sixteen channels on four devices), in the
// program's theme and shown as the console shows it: building the 64 rows
// until they are laid out and drawn, and one update of every row.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CTrPlDlg.h"
#include "Core/CScoreDocumentCore.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"
#include "Themes/CurrentTheme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr int kConsoleInstruments = 64;

// Members are destroyed in reverse order, so the list goes first, while the widget and the MIDI
// data it was given still exist.
struct ConsoleTracks {
    CScoreDocumentCore document;
    CMidi midi;
    JXQtMidiConsoleChannelsWidget channels;
    CTrPlDlg list;

    ConsoleTracks()
    {
        midi.SetDocument(&document);
        CMidiPart* part = midi.InsertNewPart(0);
        auto* track = new CMidiTrack(midi.NewObjectId(), false);
        part->AppendTrack(track);
        part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        // Each instrument gets its own pair of port and channel: number 37 lands on port 3,
        // channel 5.
        for (int i = 0; i < kConsoleInstruments; ++i) {
            TListedInstrument* instrument = midi.GetInstrumentList()->NewInstrument();
            instrument->SetPort(1 + i / 16);
            instrument->SetChannel(i % 16);
            track->AddEventUse(instrument);
        }
        list.SetMidi(&midi);
        list.Bind(&channels);
        channels.resize(1000, 700);
        channels.show();
        // Handles the events of the first showing here, so that they do not count in the timed
        // loops.
        QApplication::processEvents();
    }
    ~ConsoleTracks() { list.DestroyRows(); }
};

bool NeedWidgets(benchmark::State& state)
{
    if (bench::EnsureWidgetApplication()) {
        // The static initializer installs the theme on the first call only; the comma expression
        // makes the value true.
        static const bool themed = (InstallApplicationTheme(), true);
        return themed;
    }
    state.SkipWithError("another benchmark made a GUI application without widgets; run this one alone");
    return false;
}

void BM_BuildConsoleRows(benchmark::State& state)
{
    if (!NeedWidgets(state))
        return;
    ConsoleTracks tracks;
    for (auto _ : state) {
        tracks.list.BuildRows();
        // Layout and painting happen in event handling, so it belongs inside the timed loop.
        QApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(tracks.list.GetRows().size());
}
BENCHMARK(BM_BuildConsoleRows)->Unit(benchmark::kMillisecond);

void BM_UpdateAllConsoleRows(benchmark::State& state)
{
    if (!NeedWidgets(state))
        return;
    ConsoleTracks tracks;
    // Built before timing starts, since the update call is handed no list and needs rows that
    // already exist.
    tracks.list.BuildRows();
    for (auto _ : state)
        UpdateConsoleRows(nullptr, trplTrack, trplTransposition);
}
BENCHMARK(BM_UpdateAllConsoleRows)->Unit(benchmark::kMillisecond);

} // namespace
