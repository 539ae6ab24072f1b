// Standard MIDI Files: writing a MIDI-only document of 16 tracks with
// 250,000 events (125,000 notes of an eighth each, 975 measure columns),
// about 1 MB as a file, and reading that file into a new document.
#include "BenchmarkMemory.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileReader.h"
#include "File/CMidiFileWriter.h"
#include "Tables/CMidiInstrumentList.h"

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;
using jx::bench::KeepFreedMemory;

constexpr int kFileTracks = 16;
constexpr int kMidiFileNotesPerTrack = 7800;
constexpr int kMidiFileEighth = 60;

struct LargeMidiDocument {
    CScoreDocumentCore document;
    CMidi midi;

    LargeMidiDocument()
    {
        midi.SetDocument(&document);
        CMidiPart& part = *midi.InsertNewPart(0);
        for (int t = 1; t < kFileTracks; ++t)
            part.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        const int columns = kMidiFileNotesPerTrack * kMidiFileEighth / 480;
        for (int c = 0; c < columns; ++c)
            part.AppendSystem(true);
        for (int t = 0; t < kFileTracks; ++t) {
            TListedInstrument* instrument = document.GetMidiInstruments().NewInstrument();
            instrument->SetChannel(t);
            CMidiTrack& track = *part.GetTrack(t);
            for (int n = 0; n < kMidiFileNotesPerTrack; ++n) {
                CMidiMeasure& measure = *track.GetMeasure(n * kMidiFileEighth / 480);
                auto* note = new CMidiNote(midi.NewObjectId(), 40 + (n * 7 + t) % 48, 90, n * kMidiFileEighth % 480, kMidiFileEighth - 5);
                note->SetInstrument(instrument);
                measure.AddEvent(note);
            }
        }
    }
};

LargeMidiDocument& Document()
{
    static LargeMidiDocument document;
    return document;
}

void BM_WriteMidiFile(benchmark::State& state)
{
    KeepFreedMemory();
    CMidi& midi = Document().midi;
    int length = 0;
    for (auto _ : state) {
        CMidiFileWriter writer(&midi);
        benchmark::DoNotOptimize(writer.Build(0));
        length = writer.GetLength();
    }
    state.counters["bytes"] = length;
}
BENCHMARK(BM_WriteMidiFile)->Unit(benchmark::kMillisecond);

void BM_ReadMidiFile(benchmark::State& state)
{
    KeepFreedMemory();
    CMidiFileWriter writer(&Document().midi);
    writer.Build(0);
    const std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CScoreDocumentCore>();
        auto midi = std::make_unique<CMidi>();
        midi->SetDocument(document.get());
        state.ResumeTiming();
        {
            // The reader goes with the read, as after opening a file, not
            // after the teardown below: freeing its buffers then would
            // charge the read with sorting the torn-down document's freed
            // blocks.
            CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
            benchmark::DoNotOptimize(reader.ReadLoaded(midi.get()));
        }
        state.PauseTiming();
        midi.reset();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadMidiFile)->Unit(benchmark::kMillisecond);

} // namespace
