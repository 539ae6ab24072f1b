// melvane-make-sample OUTFILE.lnf: writes the layout sample, a two-page
// piano piece in the public domain (a simple minuet-like exercise of
// scales and broken chords), through the score model and the file writer.
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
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

// The order of the steps matters: systems first, then the second staff, then measures and notes,
// and last the clefs and keys, which are set in the first measure and carried on from there.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: melvane-make-sample OUTFILE.lnf\n");
        return 2;
    }
    CScoreDocumentCore document;
    CScore score;
    score.SetDocument(&document);
    score.SetTitle(CString("Minuet for Practice"));
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CPart& part = *score.InsertPart(transaction, 0);
    part.SetParam(partParamTitleShown, 1);
    CSystemManager& manager = *part.GetSystemManager();
    constexpr std::size_t kColumns = 40;
    // Fills the part up to 40 systems rather than adding 40, since a new part already holds one.
    while (manager.GetSystemCount() < kColumns)
        manager.CreateSystem(transaction, manager.GetSystemCount(), true);
    CStaff& bass = *manager.InsertStaff(kNoScoreId, ossiaNone, 1);
    // A brace joins the two staves.
    manager.GetStaff(0)->SetBracketingDirect(0x01 | 0x02 | 0x100 | 0x200);
    // This mask comes to 0x505 and the one above to 0x303, the pair that the Piano row in
    // make_templates.cpp gives its two staves.
    bass.SetBracketingDirect(0x01 | 0x04 | 0x100 | 0x400);
    CTimeSignatureChunk::Insert(transaction, *manager.GetSystem(0), transaction.NextId())->SetValues(3, 4, true);
    for (std::size_t k = 0; k < kColumns; ++k) {
        CSystem& system = *manager.GetSystem(k);
        // The systems were created before the bass staff was inserted, so each one needs its
        // measures completed before GetMeasure(1) is used below.
        system.CreateMissingMeasures();
        // Columns 0, 4, 8 and so on are 2000 units wider than the rest.
        system.SetWidth(k % 4 == 0 ? 16000 : 14000);
        for (std::size_t s = 0; s < 2; ++s) {
            CMeasure& measure = *system.GetMeasure(s);
            measure.SetShown(true);
            for (int beat = 0; beat < 3; ++beat) {
                // The three beats stand at 2000, 12000 and 22000.
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 2000 + beat * 10000);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
                // The upper staff climbs a scale that runs on across measures: steps 0 1 2, then 3
                // 4 5, then 6 7 0. The lower staff skips every other step: 0 2 4, then 1 3 0.
                const int step = s == 0 ? static_cast<int>((k * 3 + beat) % 8) : static_cast<int>((k + beat * 2) % 5);
                CNoteChunk::Insert(transaction, *chord, 0x88000 + step);
                chord->TakeAutomaticStemDirection(transaction);
            }
        }
    }
    // Treble and bass clef, and one sharp, from the first measure on.
    const int clefs[] = {clefTreble, clefBass};
    for (std::size_t s = 0; s < 2; ++s) {
        CMeasure& first = *manager.GetSystem(0)->GetMeasure(s);
        CClefChunk::Insert(transaction, first, 0, transaction.NextId())->SetKind(transaction, clefs[s]);
        manager.GetStaff(static_cast<int>(s))->PropagateClefs();
        first.SetKeySignature(transaction, 1, keySharps, false);
        manager.GetStaff(static_cast<int>(s))->PropagateKeySignatures();
    }
    CLnfWriter writer{CString(argv[1])};
    score.Write(writer, false);
    // The score is written into the writer first; if that failed, SaveToFile is not called at all.
    if (writer.HasFailed() || !writer.SaveToFile()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
