// A key change over a generated score of 16 staves and 300 measure columns
// (four quarter chords of two notes a measure): every measure is walked, its
// notes moved and spelled, and every key signature written, as one step that
// is taken back after each run.
#include "CScoreSelection.h"
#include "CTransposeTask.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Builds a score filled with chords and times a key change over all of it. The constructor fills
// the score through a local transaction without a history and gathers every measure into the
// selection. The transaction kept for the benchmark does carry the history, so each key change can
// be undone before the next run. It points at the document and the history, which are declared
// before it and therefore outlive it.
struct TransposeBenchScore {
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    std::unique_ptr<CEditTransaction> transaction;
    CScoreSelection range;

    TransposeBenchScore(std::size_t staves, std::size_t columns)
    {
        score.SetDocument(&document);
        history.SetDocument(&document);
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        CSystemManager& manager = *score.InsertPart(direct, 0)->GetSystemManager();
        // Both loops top up whatever the new part already holds, so the counts come out right
        // without knowing what InsertPart creates.
        while (manager.GetStaffCount() < staves)
            manager.CreateStaff(direct, 0, manager.GetStaffCount());
        while (manager.GetSystemCount() < columns)
            manager.CreateSystem(direct, manager.GetSystemCount(), true);
        for (std::size_t k = 0; k < columns; ++k)
            for (std::size_t s = 0; s < staves; ++s) {
                CMeasure& measure = *manager.GetSystem(k)->GetMeasure(s);
                for (int e = 0; e < 4; ++e) {
                    // The four chords stand at 0x400, 0x2000, 0x3C00 and 0x5800.
                    CVerticalEventChunk* event = CVerticalEventChunk::Insert(direct, measure, 0x400 + e * 0x1C00);
                    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(direct, *event, 0, 4));
                    CNoteChunk::Insert(direct, *chord, 0x88000 + e);
                    CNoteChunk::Insert(direct, *chord, 0x88004 + e);
                }
                range.AddMeasure(&measure);
            }
        // Made only after the filling, so the first Undo meets a key change and not a piece of the
        // building.
        transaction = std::make_unique<CEditTransaction>(&document, &history, document.GetIdCounter());
    }
};

void BM_KeyChangeOverTheWholeScore(benchmark::State& state)
{
    // A global flag, not put back here, so it stays set for benchmarks run later in the process.
    g_bProgressInline = true;
    TransposeBenchScore fixture(16, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh task for each run; its construction is part of the measured time.
        CTransposeTask task(fixture.range, -1, true, false, TPitchContext::modeKey,
                            TPitchContext::strategyLinkAccidentals, false);
        // Everything up to End forms one step, which is why a single Undo takes the whole key
        // change back.
        fixture.transaction->Begin(1);
        task.SetRunParameters(*fixture.transaction, 2, TPitchContext::directionClosest, false);
        TransposeSelection(task);
        fixture.transaction->End();
        state.PauseTiming();
        // Without this the next run would start from a score already moved to the new key.
        fixture.history.Undo();
        state.ResumeTiming();
    }
    state.counters["measures"] = static_cast<double>(fixture.range.GetMeasures().size());
}
// The argument is the number of measure columns: with 16 staves, 300 columns add 4800 measures to
// the selection and 100 add 1600.
BENCHMARK(BM_KeyChangeOverTheWholeScore)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
