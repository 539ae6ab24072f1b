// The MIDI clipboard and the velocity and duration change on a generated
// MIDI-only document of 8 tracks with 100,000 selected notes (eighths,
// 1,563 measure columns): copying the part, pasting it once after the end
// inside a recorded step, and scaling every note.
#include "BenchmarkMemory.h"
#include "CMidi.h"
#include "CMidiEditService.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "IMidiDocumentServices.h"
#include "MidiNoteScaling.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Tables/CMidiInstrumentList.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Times copying, pasting and scaling on the same generated document, in which every note starts
// out selected. SelectedMidiDocument ties a document, its history, an edit transaction and the
// MIDI data together, with the transaction reachable through the services object. Copying only
// reads and runs on one document throughout; pasting needs a fresh target each time, built and
// freed with the clock stopped; scaling edits one document over and over. Both edits run between
// Begin and End of the transaction.
constexpr int kClipboardTracks = 8;
constexpr int kClipboardNotesPerTrack = 12500;
constexpr int kClipboardEighth = 60;

class BenchmarkMidiServices : public IMidiDocumentServices {
public:
    CEditTransaction* GetEditTransaction() override { return transaction; }
    CEditTransaction* transaction = nullptr;
};

// A document of selected notes with its recorded history.
struct SelectedMidiDocument {
    // The order of the members matters: the transaction is initialized with the addresses of the
    // document and history above it, and destruction in reverse order lets the MIDI data go first.
    CScoreDocumentCore document;
    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
    BenchmarkMidiServices services;
    CMidi midi;
    CMidiPart* part = nullptr;

    SelectedMidiDocument()
    {
        history.SetDocument(&document);
        // Set before the services are handed to the MIDI data, so that GetEditTransaction does not
        // answer null from then on.
        services.transaction = &transaction;
        midi.SetDocument(&document, &services);
        part = midi.InsertNewPart(0);
        for (int t = 0; t < kClipboardTracks; ++t)
            part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        // 12,500 notes of 60 ticks make 750,000 ticks, or 1,562.5 columns of 480; the added one
        // holds the last half column.
        for (int c = 0; c < kClipboardNotesPerTrack * kClipboardEighth / 480 + 1; ++c)
            part->AppendSystem(true);
        for (int t = 1; t <= kClipboardTracks; ++t) {
            TListedInstrument* instrument = document.GetMidiInstruments().NewInstrument();
            instrument->SetChannel(t);
            CMidiTrack& track = *part->GetTrack(t);
            for (int n = 0; n < kClipboardNotesPerTrack; ++n) {
                // Pitches run from 40 to 87, shifted by one from track to track. Note 9 starts at
                // tick 540, which is measure 1, tick 60; the length of 55 leaves a gap of 5 before
                // the next note.
                auto* note = new CMidiNote(midi.NewObjectId(), 40 + (n * 7 + t) % 48, 90, n * kClipboardEighth % 480,
                                           kClipboardEighth - 5);
                note->SetInstrument(instrument);
                note->Select();
                track.GetMeasure(n * kClipboardEighth / 480)->AddEvent(note);
            }
        }
    }
};

void BM_CopyPart100kSelectedEvents(benchmark::State& state)
{
    SelectedMidiDocument source;
    CMidiEditService service;
    for (auto _ : state)
        benchmark::DoNotOptimize(service.CopyPart(*source.part));
}
BENCHMARK(BM_CopyPart100kSelectedEvents)->Unit(benchmark::kMillisecond);

void BM_Paste100kEvents(benchmark::State& state)
{
    // Each run builds and tears down a target of 100,000 notes.
    bench::KeepFreedMemory();
    CMidiEditService service;
    {
        // The source is gone before the first paste, so pasting has to work from what the service
        // holds by itself.
        SelectedMidiDocument source;
        service.CopyPart(*source.part);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be freed while the clock is stopped; a plain local would
        // be destroyed after the timing resumes.
        auto target = std::make_unique<SelectedMidiDocument>();
        target->midi.DeselectAll(true);
        const int end = static_cast<int>(target->part->GetEndTime());
        state.ResumeTiming();
        target->transaction.Begin(kIdsMidiPaste);
        benchmark::DoNotOptimize(service.Paste(*target->part, 1, end, 1, midiPasteAdd, false, false));
        target->transaction.End();
        state.PauseTiming();
        target.reset();
        // The clock must run again before the loop turns, since the library itself stops it after
        // the last iteration.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste100kEvents)->Unit(benchmark::kMillisecond);

void BM_Scale100kNotes(benchmark::State& state)
{
    SelectedMidiDocument document;
    double factor = 0.9;
    for (auto _ : state) {
        document.transaction.Begin(kIdsChangeVelocitiesDurations);
        ScalePartNotes(document.transaction, *document.part, factor, factor);
        document.transaction.End();
        // Alternating 0.9 and 1.1 keeps the values in range: before rounding, 90 goes to 81 and
        // then to 89.1, while 0.9 every time would shrink them towards nothing.
        factor = factor < 1.0 ? 1.1 : 0.9;
    }
}
BENCHMARK(BM_Scale100kNotes)->Unit(benchmark::kMillisecond);

} // namespace
