// melvane-make-loud-score OUTFILE.lnf: writes the score the headroom test
// renders: five parts in 4/4 at 100 quarters a minute, each playing
// three-note chords as halves at velocity 100 (louder than forte) for four
// measures on instruments that sustain (piano, strings, brass, organ,
// flute), all five parts together, the way a full arrangement peaks.
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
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

using namespace jx;

namespace {

constexpr int kParts = 5;
constexpr int kMeasures = 4;
constexpr int kQuarter = 4;
constexpr int kHalf = 3;
constexpr int kVelocity = 100;
// Treble staff steps from the bottom line (E4): a triad rooted on C4, E4,
// G4, B3 and A3 in turn, one per part.
constexpr int kRoots[kParts] = {-2, 0, 2, -3, -4};
constexpr int kPrograms[kParts] = {0, 48, 61, 19, 73};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: melvane-make-loud-score OUTFILE.lnf\n");
        return 2;
    }
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    score.SetTitle(CString("Headroom Test"));
    score.ApplyDefaultTempo(kQuarter, 0, 100);
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    for (int p = 0; p < kParts; ++p) {
        CPart& part = *score.InsertPart(transaction, p);
        CSystemManager& manager = *part.GetSystemManager();
        while (manager.GetSystemCount() < kMeasures)
            manager.CreateSystem(transaction, manager.GetSystemCount(), true);
        CTimeSignatureChunk::Insert(transaction, *manager.GetSystem(0), transaction.NextId())->SetValues(4, 4, true);
        for (std::size_t k = 0; k < kMeasures; ++k) {
            CSystem& system = *manager.GetSystem(k);
            system.CreateMissingMeasures();
            system.SetWidth(14000);
            CMeasure& measure = *system.GetMeasure(0);
            measure.SetShown(true);
            for (int half = 0; half < 2; ++half) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 2000 + half * 6000);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, kHalf));
                for (const int third : {0, 2, 4})
                    CNoteChunk::Insert(transaction, *chord, 0x88000 + kRoots[p] + third)
                        ->SetVelocityFromMidi(transaction, kVelocity);
                chord->TakeAutomaticStemDirection(transaction);
            }
        }
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
            manager.GetStaff(0)->SetVoiceProgram(voice, kPrograms[p]);
        CMeasure& first = *manager.GetSystem(0)->GetMeasure(0);
        CClefChunk::Insert(transaction, first, 0, transaction.NextId())->SetKind(transaction, clefTreble);
        manager.GetStaff(0)->PropagateClefs();
    }
    CLnfWriter writer{CString(argv[1])};
    score.Write(writer, false);
    if (writer.HasFailed() || !writer.SaveToFile()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
