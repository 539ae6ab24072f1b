// Insert mode on chords beyond single notes: the two-chord tremolo and the
// chords and notes of tablature staves. Each click is one named step.
#include "CScoreContext.h"

#include "Items/CBeamChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// Each entry point checks its target, opens a step on the shared m_pTransaction, changes the chord
// and closes the step. The tremolo path either changes the strokes of a tremolo the chord already
// has or joins the chord to a partner. The tablature path finds or makes the chord in a voice slot
// and leaves the notehead to AddTabNote, whose own Begin and End pair then lies inside the
// caller's, so the pairs must stay balanced.
constexpr UINT kChordStepInsertNote = 44009;
constexpr UINT kChordStepAddNotehead = 44007;
constexpr UINT kChordStepChangeNote = 44158;
constexpr int kTabVoiceSlots = 4;

// Null both when the chord has no tremolo span and when the span's object is of another type.
CLongTremoloChunkData* TremoloOf(const CStemChunk& stem)
{
    IMemberSpanData* span = stem.GetTremoloData();
    return span ? dynamic_cast<CLongTremoloChunkData*>(&span->GetSpanObject()) : nullptr;
}

void RemoveBeamOf(CEditTransaction& transaction, const CStemChunk& stem)
{
    if (IMemberSpanData* span = stem.GetBeamData())
        if (auto* beam = dynamic_cast<CBeamChunkData*>(&span->GetSpanObject()))
            beam->Remove(transaction);
}

// The score is reached through the stem's measure; when PathScore gives no model the strokes stay
// unchanged.
void SetStrokes(CEditTransaction& transaction, CLongTremoloChunkData& tremolo, const CStemChunk& stem, int strokes)
{
    const CMeasure* measure = stem.GetMeasure();
    if (IScorePathModel* score = transaction.PathScore(measure ? measure->GetScore() : nullptr))
        transaction.Execute(std::make_unique<COpLongChunkProperty>(*score, tremolo,
                                                                   CLongTremoloChunkData::kParamStrokes, strokes));
}

} // namespace

void CScoreContext::ApplyTwoNoteTremolo(CStemChunk* stem, int strokes)
{
    if (!stem)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    // A chord already in a tremolo only takes the new stroke count: its partner, beams and spacing
    // are not touched.
    if (CLongTremoloChunkData* tremolo = TremoloOf(*stem)) {
        transaction.Begin(kIdsInsertTremolo);
        SetStrokes(transaction, *tremolo, *stem, strokes);
        transaction.End();
        return;
    }
    // The next chord of the voice of the same value, neither a grace chord
    // nor in a tremolo already, beamed only when longer than an eighth.
    CStemChunk* partner = stem->FindTremoloPartner();
    if (!partner)
        return;
    transaction.Begin(kIdsInsertTremolo);
    // Both beams go before the tremolo is created. Each call reads the chord's beam data afresh,
    // so if the two chords share one beam, the second call looks again after the first removal.
    RemoveBeamOf(transaction, *stem);
    RemoveBeamOf(transaction, *partner);
    if (CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(transaction, *stem, *partner))
        SetStrokes(transaction, *tremolo, *stem, strokes);
    AutoSpace(stem->GetMeasure());
    transaction.End();
}

// The slot must be 0 to 3; 4 or a negative one returns before a step is opened.
void CScoreContext::InsertTabNote(CVerticalEventChunk* event, int duration, std::int32_t stepWord, int dots, int slot)
{
    if (!event || slot < 0 || slot >= kTabVoiceSlots)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kChordStepInsertNote);
    CChunk* occupant = event->GetVoice(slot);
    // A tablature chord already in the slot just gains a note and keeps its value: duration and
    // dots count only for a newly made chord.
    if (auto* present = dynamic_cast<CTabulatureStemChunk*>(occupant)) {
        AddTabNote(present, stepWord);
    } else {
        // Whatever else stood in the slot makes room for the chord.
        if (occupant)
            occupant->Delete(transaction, nullptr);
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, *event, slot, duration));
        if (chord) {
            AddTabNote(chord, stepWord);
            if (chord->GetDots() != dots)
                chord->SetDots(transaction, dots, false);
        }
    }
    AfterMeasureChange(event->GetMeasure());
    transaction.End();
    if (CStaff* staff = event->GetStaff())
        staff->UpdateLongChunks();
}

void CScoreContext::AddTabNote(CTabulatureStemChunk* stem, std::int32_t stepWord)
{
    if (!stem)
        return;
    m_pTransaction->Begin(kChordStepAddNotehead);
    // The new note's fret is typed next.
    if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::InsertAtPitch(*m_pTransaction, *stem, stepWord)) {
        // Fret entry needs the note just made, so when the insertion gives none, neither the entry
        // nor the preview starts.
        BeginFretEntry(note, true);
        note->PlayPreview();
    }
    m_pTransaction->End();
}

void CScoreContext::ChangeTabStem(CTabulatureStemChunk* stem, int duration, int dots)
{
    if (!stem)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    // One difference is enough to write both values: a chord with the same code and 0 dots, asked
    // for 1 dot, gets the step and both setters. With nothing different no step is opened, yet the
    // staff's long items are still updated below.
    if (stem->GetCode() != duration || stem->GetDots() != dots) {
        transaction.Begin(kChordStepChangeNote);
        stem->SetDurationCode(transaction, duration);
        stem->SetDots(transaction, dots, false);
        AfterMeasureChange(stem->GetMeasure());
        transaction.End();
    }
    if (CMeasure* measure = stem->GetMeasure())
        if (CStaff* staff = measure->GetStaff())
            staff->UpdateLongChunks();
}

} // namespace jx
