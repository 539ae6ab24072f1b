// Hiding the upper staff of a generated piano score (a clef and a key at its
// start, the MIDI rendition attached) for the whole part as one step, the way
// the staff properties do it line by line, then undoing it. The clef and key
// are handed on measure by measure to the first measure after each line, and
// every hand-over has the notes of the whole staff read their pitches again.
#include "BenchmarkPianoScore.h"
#include "CMidi.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

struct StaffHideScore {
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    std::unique_ptr<CEditTransaction> transaction;
    CMidi midi;
    CScorePageList pages;

    explicit StaffHideScore(std::size_t columns)
    {
        score.SetDocument(&document);
        history.SetDocument(&document);
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        bench::FillPianoScore(score, direct, columns);
        CMeasure& first = *score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
        CClefChunk::Insert(direct, first, 0, direct.NextId());
        first.SetKeySignature(direct, 2, keySharps, false);
        midi.AttachScore(&score);
        score.GetPart(0)->Paginate(pages, false);
        transaction = std::make_unique<CEditTransaction>(&document, &history, document.GetIdCounter());
    }
};

void BM_HideAStaffForTheWholePartAndUndo(benchmark::State& state)
{
    StaffHideScore fixture(static_cast<std::size_t>(state.range(0)));
    const CStaff* staff = fixture.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    for (auto _ : state) {
        fixture.transaction->Begin(1);
        for (std::size_t p = 0; p < fixture.pages.GetPageCount(); ++p)
            fixture.pages.GetPage(p)->ClearStaffFrom(*fixture.transaction, staff, 0);
        fixture.transaction->End();
        fixture.history.Undo();
    }
    state.counters["pages"] = static_cast<double>(fixture.pages.GetPageCount());
}
BENCHMARK(BM_HideAStaffForTheWholePartAndUndo)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
