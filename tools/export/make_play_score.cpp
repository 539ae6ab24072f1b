// melvane-make-play-score OUTFILE.lnf: writes the score the playback test
// plays and records: in 2/4 at 120 quarters a minute, C4, E4,
// G4, C5 as quarters, a C major chord as a half, a whole-measure rest and
// A4 as a quarter, each onset at a known time.
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <cstdio>
#include <vector>

using namespace jx;

namespace {

// Treble staff steps from the bottom line (E4).
constexpr int kC4 = -2;
// Each line or space is one step up from E4: F4 is 1, G4 is 2, and so on to C5 at 5.
constexpr int kE4 = 0;
constexpr int kG4 = 2;
constexpr int kA4 = 3;
constexpr int kC5 = 5;
// The codes fall by one as the length doubles: quarter 4, half 3, whole 2.
constexpr int kQuarter = 4;
constexpr int kHalf = 3;
constexpr int kWhole = 2;

// One entry of a measure; several steps make a chord on a single stem.
struct Beat {
    int code;                 // duration code
    std::vector<int> steps;   // empty for a rest
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: melvane-make-play-score OUTFILE.lnf\n");
        return 2;
    }
    // At 120 quarters a minute a quarter lasts 0.5 s and a 2/4 measure 1 s. The onsets are C4 at
    // 0, E4 at 0.5, G4 at 1, C5 at 1.5, the chord at 2 and, after the silent fourth measure, A4 at
    // 4. A changed length or tempo moves every later onset.
    const std::vector<std::vector<Beat>> measures = {
        {{kQuarter, {kC4}}, {kQuarter, {kE4}}},
        {{kQuarter, {kG4}}, {kQuarter, {kC5}}},
        {{kHalf, {kC4, kE4, kG4}}},
        {{kWhole, {}}},
        {{kQuarter, {kA4}}, {kQuarter, {}}},
    };
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    score.SetTitle(CString("Playback Test"));
    score.ApplyDefaultTempo(kQuarter, 0, 120);
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CPart& part = *score.InsertPart(transaction, 0);
    CSystemManager& manager = *part.GetSystemManager();
    // One system for each measure, because the loop below writes measures[k] into the first
    // measure of system k.
    while (manager.GetSystemCount() < measures.size())
        manager.CreateSystem(transaction, manager.GetSystemCount(), true);
    CTimeSignatureChunk::Insert(transaction, *manager.GetSystem(0), transaction.NextId())->SetValues(2, 4, true);
    for (std::size_t k = 0; k < measures.size(); ++k) {
        CSystem& system = *manager.GetSystem(k);
        system.CreateMissingMeasures();
        system.SetWidth(14000);
        CMeasure& measure = *system.GetMeasure(0);
        measure.SetShown(true);
        int position = 2000;
        for (const Beat& beat : measures[k]) {
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, position);
            position += 12000;
            if (beat.steps.empty()) {
                CRestChunk::Insert(transaction, *event, 0, beat.code);
                // A rest has no chord, so the note and stem steps below are skipped.
                continue;
            }
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, beat.code));
            for (const int step : beat.steps)
                CNoteChunk::Insert(transaction, *chord, 0x88000 + step);
            // Done once all the chord's notes are in, so that the direction can take account of
            // each of them.
            chord->TakeAutomaticStemDirection(transaction);
        }
    }
    CMeasure& first = *manager.GetSystem(0)->GetMeasure(0);
    CClefChunk::Insert(transaction, first, 0, transaction.NextId())->SetKind(transaction, clefTreble);
    // Comes after the clef is inserted, since there would be nothing to propagate before.
    manager.GetStaff(0)->PropagateClefs();
    CLnfWriter writer{CString(argv[1])};
    score.Write(writer, false);
    // An error while writing is tested first, so a score that was not fully written is never saved
    // to the file.
    if (writer.HasFailed() || !writer.SaveToFile()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
