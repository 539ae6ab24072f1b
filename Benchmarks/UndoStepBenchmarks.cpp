// Long undo steps over a generated score (one staff, ten four-note chords a
// measure), each taken back after: every note's velocity changed, every
// measure beamed and retimed, and every measure pasted after the last. Each
// change is its own atom, every atom looks for an earlier one of its target
// to merge with, and the steps find the systems and beams they change by id.
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Operations/CScoreClipboard.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

struct UndoStepScore {
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    std::unique_ptr<CEditTransaction> transaction;
    std::vector<CNoteChunk*> notes;

    explicit UndoStepScore(std::size_t columns)
    {
        score.SetDocument(&document);
        history.SetDocument(&document);
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        CSystemManager& manager = *score.InsertPart(direct, 0)->GetSystemManager();
        while (manager.GetSystemCount() < columns)
            manager.CreateSystem(direct, manager.GetSystemCount(), true);
        for (std::size_t k = 0; k < columns; ++k) {
            CMeasure& measure = *manager.GetSystem(k)->GetMeasure(0);
            for (int e = 0; e < 10; ++e) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(direct, measure, 0x400 + e * 0x600);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(direct, *event, 0, 5));
                for (int n = 0; n < 4; ++n)
                    notes.push_back(CNoteChunk::Insert(direct, *chord, 0x88000 + 2 * n));
            }
        }
        transaction = std::make_unique<CEditTransaction>(&document, &history, document.GetIdCounter());
    }
};

void BM_ChangeVelocityOfEveryNoteAsOneStep(benchmark::State& state)
{
    UndoStepScore fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CEditTransaction direct(&fixture.document, nullptr, fixture.document.GetIdCounter());
        for (CNoteChunk* note : fixture.notes)
            note->SetVelocity(direct, 60);
        state.ResumeTiming();
        fixture.transaction->Begin(1);
        fixture.score.ChangeVelocity(*fixture.transaction);
        fixture.transaction->End();
        fixture.history.Undo();
    }
    state.counters["notes"] = static_cast<double>(fixture.notes.size());
}
BENCHMARK(BM_ChangeVelocityOfEveryNoteAsOneStep)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Every measure selected as a whole, beamed and retimed as one step, then
// undone: each beam is made, filled and taken back through recorded steps
// that find it by id.
void BM_BeamAndRetimeEveryMeasureAsOneStep(benchmark::State& state)
{
    UndoStepScore fixture(static_cast<std::size_t>(state.range(0)));
    CSystemManager& manager = *fixture.score.GetPart(0)->GetSystemManager();
    for (auto _ : state) {
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            manager.GetSystem(k)->GetMeasure(0)->SelectMeasure();
        fixture.transaction->Begin(1);
        fixture.score.AutoBeamSelected(*fixture.transaction);
        fixture.score.RetimeSelected(*fixture.transaction);
        fixture.transaction->End();
        fixture.history.Undo();
    }
    state.counters["notes"] = static_cast<double>(fixture.notes.size());
}
BENCHMARK(BM_BeamAndRetimeEveryMeasureAsOneStep)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// Every measure copied, pasted after the last one as one step, then undone:
// the paste doubles the part, and its steps find their systems by id.
void BM_PasteEveryMeasureAfterTheLast(benchmark::State& state)
{
    UndoStepScore fixture(static_cast<std::size_t>(state.range(0)));
    CSystemManager& manager = *fixture.score.GetPart(0)->GetSystemManager();
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
        manager.GetSystem(k)->GetMeasure(0)->SelectAll();
    fixture.score.MarkPartsFromSelection();
    CScoreClipboard clipboard;
    clipboard.SetShowDialog(false);
    clipboard.Copy(*fixture.score.GetPart(0), true, true);
    for (auto _ : state) {
        clipboard.Paste(manager, manager.GetSystemCount(), *fixture.transaction, false);
        fixture.history.Undo();
    }
    state.counters["notes"] = static_cast<double>(fixture.notes.size());
}
BENCHMARK(BM_PasteEveryMeasureAfterTheLast)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
