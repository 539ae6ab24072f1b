// A first dynamic mark at the start of a long score, and its undo: every
// measure of the staff takes the mark into its dynamics chain and leaves it.
#include "BenchmarkPianoScore.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CDynaSymbolChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

void BM_InsertAndUndoFirstDynamicMarkIn1800Columns(benchmark::State& state)
{
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    COperationHistory history;
    history.SetDocument(&document);
    CEditTransaction transaction(&document, &history, document.GetIdCounter());
    bench::FillPianoScore(score, transaction, 1800);
    CStaff& staff = *score.GetPart(0)->GetSystemManager()->GetStaff(0);
    for (auto _ : state) {
        transaction.Begin(44115);
        CDynaSymbolChunk::Insert(transaction, *staff.GetMeasure(0), 5, 100);
        transaction.End();
        history.Undo();
    }
}
BENCHMARK(BM_InsertAndUndoFirstDynamicMarkIn1800Columns)->Unit(benchmark::kMillisecond);

} // namespace
