// The score's MIDI rendition: attaching (building and rendering) a
// generated piano score of 1,000 measure columns with two staves of quarter
// chords (8,000 notes), a slur and a tie in every column and a dynamics
// mark at the start (each mark the score inserts walks the dynamics chain
// of the whole staff, which makes more marks take minutes to set up); and
// rendering again after one note's pitch changed.
#include "BenchmarkPianoScore.h"
#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr std::size_t kRenditionColumns = 1000;

struct RenditionScore {
    CScoreDocumentCore document;
    CScore score;
    std::unique_ptr<CEditTransaction> transaction;

    RenditionScore()
    {
        score.SetDocument(&document);
        transaction = std::make_unique<CEditTransaction>(&document, nullptr, document.GetIdCounter());
        bench::FillPianoScore(score, *transaction, kRenditionColumns);
        CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
        for (std::size_t k = 0; k < kRenditionColumns; ++k) {
            CMeasure& upper = *manager.GetSystem(k)->GetMeasure(0);
            if (k == 0)
                CDynaSymbolChunk::Insert(*transaction, upper, 4, 500);
            CSlurChunkData::Create(*transaction, upper, 1000, upper, 1000 + 7500);
            CNoteChunk& last = Note(upper, 3);
            if (k + 1 < kRenditionColumns)
                last.TieTo(*transaction, Note(*manager.GetSystem(k + 1)->GetMeasure(0), 0), false, false);
        }
    }

    static CNoteChunk& Note(CMeasure& measure, int index)
    {
        CVerticalEventChunk* event = measure.FindNextMainEvent(nullptr);
        for (int k = 0; k < index; ++k)
            event = measure.FindNextMainEvent(event);
        return *dynamic_cast<CStemChunk*>(event->GetDurationVoice(0))->GetNotes().front();
    }
};

// Setting the score up takes long: the benchmarks share one.
RenditionScore& SharedRenditionScore()
{
    static RenditionScore piece;
    return piece;
}

void BM_AttachAndRenderScore(benchmark::State& state)
{
    RenditionScore& piece = SharedRenditionScore();
    for (auto _ : state) {
        auto midi = std::make_unique<CMidi>();
        midi->AttachScore(&piece.score);
        benchmark::DoNotOptimize(midi->GetPartCount());
        state.PauseTiming();
        midi.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttachAndRenderScore)->Unit(benchmark::kMillisecond);

void BM_RenderAfterOneNoteEdit(benchmark::State& state)
{
    RenditionScore& piece = SharedRenditionScore();
    CMidi midi;
    midi.AttachScore(&piece.score);
    CMeasure& measure = *piece.score.GetPart(0)->GetSystemManager()->GetSystem(500)->GetMeasure(0);
    CNoteChunk& note = RenditionScore::Note(measure, 1);
    std::int32_t pitch = 0x88000;
    for (auto _ : state) {
        note.SetPitch(*piece.transaction, pitch, false);
        pitch ^= 1;
    }
}
BENCHMARK(BM_RenderAfterOneNoteEdit)->Unit(benchmark::kMicrosecond);

} // namespace
