// A glissando from a note to the next chord of its voice.
#include "Items/CGlissChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <cstdlib>

namespace jx {

CNoteChunk* CNoteChunk::FindGlissandoTarget() const
{
    CStemChunk* chord = GetChord();
    CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    // A note that already starts a glissando gets no second one.
    if (!staff || GetSpanLink(noteGlissOut))
        return nullptr;
    auto* next = dynamic_cast<CStemChunk*>(staff->FindNextInVoice(chord, chord->GetVoice()));
    // Only the immediate next item of the voice is considered: if it is no chord of this very tag,
    // no later one is tried.
    if (!next || next->GetTag() != CStemChunk::kTag)
        return nullptr;
    // The line runs to the next chord's head nearest in pitch.
    CNoteChunk* best = nullptr;
    // Heads that already end a glissando are passed over. The strict comparison keeps the earlier
    // head on a tie: from step 10, heads at 8 and 12 are equally near and the first listed wins.
    for (const auto& note : next->GetNotes())
        if (!note->GetSpanLink(noteGlissIn) &&
            (!best || std::abs(note->GetStep() - GetStep()) < std::abs(best->GetStep() - GetStep())))
            best = note.get();
    return best;
}

CGlissChunkData* CNoteChunk::GlissandoToNext(CEditTransaction& transaction, bool hidden)
{
    CNoteChunk* target = FindGlissandoTarget();
    CStemChunk* chord = GetChord();
    CStaff* staff = chord && chord->GetMeasure() ? chord->GetMeasure()->GetStaff() : nullptr;
    CPart* part = staff ? staff->GetPart() : nullptr;
    IScorePathModel* score = part && transaction.GetHistory() ? transaction.PathScore(part->GetScore()) : nullptr;
    // Checked before Begin, so a refusal opens no step. A non-null score also proves that staff
    // and part are non-null below.
    if (!target || !score)
        return nullptr;
    transaction.Begin(kIdsInsertGlissando);
    // The id is drawn beforehand so that the created line can be looked up by it after Execute.
    const ScoreId id = transaction.NextId();
    transaction.Execute(std::make_unique<COpLongChunkCreate>(*score, *staff, CGlissChunkData::kTag, id, 0));
    auto* glissando = dynamic_cast<CGlissChunkData*>(staff->FindLongChunkData(id));
    if (glissando) {
        glissando->AddMember(&transaction, *this);
        glissando->AddMember(&transaction, *target);
        if (hidden)
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *glissando, true));
    }
    transaction.End();
    // Runs after the step is closed, even when no line was found.
    staff->UpdateLongChunks();
    part->UpdateSpanGeometry();
    return glissando;
}

} // namespace jx
