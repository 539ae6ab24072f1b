// A slur over two chords on page 60 of a generated piano score of about
// 100 pages (two staves, three measure columns to a line, four quarter
// chords a measure), made as the Legato tool makes it: the slur in one
// step, then the part laid out again. Its undo, outside the time, makes
// every run start from the same score.
#include "BenchmarkPianoScore.h"
#include "CScoreLayout.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CSlurChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace jx;

constexpr std::size_t kSlurColumns = 1800;
constexpr std::size_t kSlurColumn = 59 * 18;   // about page 60
constexpr UINT kIdsInsertLegato = 44054;

// The generated score, laid out once, with the history its edits go into.
struct SlurBenchScore {
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction{&document, &history, document.GetIdCounter()};
    SlurBenchScore()
    {
        bench::EnsureGuiApplication();
        score.SetDocument(&document);
        history.SetDocument(&document);
        bench::FillPianoScore(score, transaction, kSlurColumns);
    }
};

void BM_SlurOverTwoChordsOnPageSixty(benchmark::State& state)
{
    SlurBenchScore bench;
    CScore& score = bench.score;
    COperationHistory& history = bench.history;
    CEditTransaction& transaction = bench.transaction;
    CScoreLayout layout(score);
    layout.RelayoutAll();
    CStaff& staff = *score.GetPart(0)->GetSystemManager()->GetStaff(0);
    CMeasure& measure = *staff.GetMeasure(kSlurColumn);
    std::vector<std::int32_t> places;
    for (std::size_t c = 0; c < measure.GetChunkCount(); ++c)
        if (measure.GetChunk(c)->GetTag() == CVerticalEventChunk::kTag)
            places.push_back(measure.GetChunk(c)->GetPosition());
    if (places.size() < 2) {
        state.SkipWithError("no two chords in the measure");
        return;
    }
    for (auto _ : state) {
        transaction.Begin(kIdsInsertLegato);
        CSlurChunkData::Create(transaction, measure, places[0] - 1, measure, places[1] + 1);
        transaction.End();
        staff.UpdateLongChunks();
        layout.RelayoutAll();
        state.PauseTiming();
        history.Undo();
        layout.RelayoutAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlurOverTwoChordsOnPageSixty)->Unit(benchmark::kMillisecond);

// The layout alone, for comparison: what every edit of the part pays.
void BM_RelayoutOfTheSameScore(benchmark::State& state)
{
    SlurBenchScore bench;
    CScoreLayout layout(bench.score);
    layout.RelayoutAll();
    for (auto _ : state)
        layout.RelayoutAll();
}
BENCHMARK(BM_RelayoutOfTheSameScore)->Unit(benchmark::kMillisecond);

} // namespace
