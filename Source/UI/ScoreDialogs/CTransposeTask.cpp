/*
 * Moves the notes, rests, tablature, chord symbols and signatures of a range of measures to
 * another clef, to another key or by half steps. The caller sets the run parameters, then
 * TransposeSelection runs the task on the progress runner. Run first moves the music measure by
 * measure against the old clefs and keys, then writes the new signatures, and last mends the ties
 * gathered in m_ties on the way. Two pitch contexts travel through the measure methods, one for
 * the music as written and one for the result.
 */
#include "CTransposeTask.h"

#include "CScoreSelection.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/PitchWord.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpTextGuitarChord.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"
#include "MidiThread.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace jx {

namespace {

// A step is stored in 16 bits with 0x8000 added, so steps below zero need no sign bit: step 4 is
// 0x8004 and step -2 is 0x7FFE.
constexpr std::int32_t kTransposeStepBias = 0x8000;
constexpr std::int32_t kTransposeMiddleLine = 0x8004;
constexpr std::int32_t kTransposeWordStepMask = 0x00FFFF00;
// Tie property 1: the tie curves below its notes.
constexpr int kTransposeTieBelow = 1;

constexpr int kChordLetterPitches[8] = {0, 0, 2, 4, 5, 7, 9, 11};
constexpr std::uint8_t kChordSharpSpelling[12] = {0x01, 0x41, 0x02, 0x42, 0x03, 0x04,
                                                  0x44, 0x05, 0x45, 0x06, 0x46, 0x07};
constexpr std::uint8_t kChordFlatSpelling[12] = {0x01, 0x82, 0x02, 0x83, 0x03, 0x04,
                                                 0x85, 0x05, 0x86, 0x06, 0x87, 0x07};

int TransposeClefKind(const CClefChunk* clef)
{
    return clef ? clef->GetKind() : clefTreble;
}

int TransposeMeasureKey(const CMeasure& measure)
{
    const CKeySignatureChunk* key = measure.GetKeySignature();
    return key ? key->GetKey() : 0;
}

// The staff step of a note pitch or a rest's base pitch, and the pitch with
// another step and its anchor kept.
int TransposeStepOf(std::int32_t pitch)
{
    return (pitch & 0xFFFF) - kTransposeStepBias;
}

// The upper 16 bits pass through untouched, and the biased step is cut to 16 bits so that it can't
// spill into them. Pitch 0x00018004 with step 6 becomes 0x00018006.
std::int32_t TransposeWithStep(std::int32_t pitch, int step)
{
    return (pitch & ~0xFFFF) | ((kTransposeStepBias + step) & 0xFFFF);
}

CTieChunkData* TransposeTieOf(const CNoteChunk& note, int link)
{
    IMemberSpanData* data = note.GetSpanLink(link);
    return data ? dynamic_cast<CTieChunkData*>(&data->GetSpanObject()) : nullptr;
}

CNoteChunk* TransposeTieNote(const CTieChunkData& tie, bool end)
{
    return dynamic_cast<CNoteChunk*>(end ? tie.GetEndNote() : tie.GetStartNote());
}

} // namespace

CTransposeTask::CTransposeTask(const CScoreSelection& range, int voice, bool adjustStems,
                               bool transposeChordSymbols, int mode, int strategy, bool moveRests)
    : m_measures(range.GetMeasures().begin(), range.GetMeasures().end()),
      m_nVoice(voice),
      m_bAdjustStems(adjustStems),
      m_bTransposeChordSymbols(transposeChordSymbols),
      m_nMode(mode),
      m_nStrategy(strategy),
      m_bMoveRests(moveRests)
{
}

// Only the transaction's address is kept, so it must live until the run ends. Call this before
// each run, because a clef run rewrites the interval and the direction.
void CTransposeTask::SetRunParameters(CEditTransaction& transaction, int interval, int direction,
                                      bool askForNewChord)
{
    m_pTransaction = &transaction;
    m_nInterval = interval;
    m_nDirection = direction;
    m_bAskForNewChord = askForNewChord;
    m_bReady = true;
}

bool CTransposeTask::RunTask(CProgressInterface* progress, void* task)
{
    // The transposed notes render again into the score's MIDI rendition,
    // while the user-interface thread waits behind the progress dialog.
    const CMidiThreadAdmission admitted;
    return static_cast<CTransposeTask*>(task)->Run(progress);
}

bool CTransposeTask::Run(CProgressInterface* progress)
{
    progress->BeginRange(3);
    if (!m_bReady) {
        progress->Cancel();
        progress->EndRange();
        return false;
    }
    TPitchContext source;
    TPitchContext target;
    // In clef mode the interval arrives as a clef kind and the direction as octaves. The clef
    // moves to m_nTargetClef for WriteSignatures, and the octaves take the interval's place, with
    // direction 0, for ComputeShift.
    if (m_nMode == TPitchContext::modeClef) {
        target.clef = m_nInterval;
        m_nTargetClef = m_nInterval;
        m_nInterval = m_nDirection;
        m_nDirection = 0;
    }
    m_ties.clear();
    // The old signatures must still be in place here, because TransposeMeasure reads the source
    // clef and key from the measures. Writing the new ones first would make the source look
    // transposed already.
    for (CMeasure* measure : m_measures)
        TransposeMeasure(*measure, source, target);
    progress->Step(1);
    WriteSignatures(progress);
    progress->Step(1);
    // Ties wait until all notes have moved: halfway through, a tie's start may have its new pitch
    // while its end still has the old one.
    RepairTies();
    if (CScore* score = m_measures.empty() ? nullptr : m_measures.front()->GetScore())
        score->RebuildStaffChains();
    progress->Step(1);
    progress->EndRange();
    return true;
}

// Sets up both contexts from the measure's start clef and key, then walks the items in order, so
// that a clef change applies to the items after it. Outside clef mode both contexts share the
// clef, and outside key mode they share the key.
void CTransposeTask::TransposeMeasure(CMeasure& measure, TPitchContext& source, TPitchContext& target)
{
    source.clef = TransposeClefKind(measure.GetStartClef());
    if (m_nMode != TPitchContext::modeClef)
        target.clef = source.clef;
    const int key = TransposeMeasureKey(measure);
    for (TPitchContext* side : {&source, &target}) {
        side->fromKey = key;
        side->mode = m_nMode;
        side->toKey = m_nMode == TPitchContext::modeKey ? key + m_nInterval : key;
    }
    target.ComputeShift(source, m_nDirection, m_nInterval);
    target.chordKey = target.toKey;
    // Each measure starts again from its key, as accidentals in notation last only to the barline.
    source.LoadKey(key);
    target.LoadKey(target.toKey);

    // Operations change the list while it is walked.
    std::vector<CMeasureChunk*> items;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        items.push_back(measure.GetChunk(i));
    for (CMeasureChunk* item : items) {
        const std::uint32_t tag = item->GetTag();
        if (tag == CClefChunk::kTag) {
            source.clef = static_cast<CClefChunk*>(item)->GetKind();
            if (m_nMode != TPitchContext::modeClef)
                target.clef = source.clef;
            // In clef mode the target clef stays fixed while the source clef changes, so the
            // distance between them has to be computed again.
            target.ComputeShift(source, m_nDirection, m_nInterval);
        } else if (tag == CGuitarChordChunk::kTag) {
            auto* symbol = static_cast<CGuitarChordChunk*>(item);
            symbol->SetOptionsOwner(m_pTransaction->GetDocument());
            // Only key mode renames the chord; the symbol's height on the staff is moved below in
            // each mode.
            if (m_nMode == TPitchContext::modeKey && m_bTransposeChordSymbols)
                TransposeChordSymbol(*symbol, target);
            const std::int32_t word = symbol->GetPitch();
            const TPitchResult moved =
                target.TransposePosition(source, PitchWordStep(word) - kTransposeStepBias, 0, m_nStrategy);
            // Step 4 gives 0x8004, shifted to 0x00800400; the bits of the word outside the mask
            // keep their old value.
            const std::int32_t step = ((kTransposeStepBias + moved.step) & 0xFFFF) << 8;
            const std::int32_t newWord = (word & ~kTransposeWordStepMask) | step;
            if (newWord != word)
                symbol->SetPitch(m_pTransaction, newWord);
        } else if (tag == CSlurChunkData::kBeginTag || tag == CSlurChunkData::kEndTag) {
            // The slur's end is computed as a note without accidental would
            // be, which keeps the alterations in step; the slur itself
            // follows its chords when they are placed again.
            auto* slur = dynamic_cast<CSlurChunkData*>(static_cast<CLongChunkEnd*>(item)->GetData());
            if (slur)
                target.TransposePosition(
                    source, PitchWordStep(slur->GetEndPitch(tag == CSlurChunkData::kBeginTag)) - kTransposeStepBias,
                    0, m_nStrategy);
        } else if (auto* event = dynamic_cast<CVerticalEventChunk*>(item)) {
            TransposeEvent(measure, *event, source, target);
        }
    }
    if (IScoreMidiLink* link = ScoreMidiLink(measure.GetScore()))
        link->InvalidateMeasure(measure);
}

bool CTransposeTask::PassesVoiceFilter(const CDurationChunk& chunk) const
{
    return m_nVoice < 0 || chunk.GetVoice() == m_nVoice;
}

void CTransposeTask::TransposeEvent(CMeasure& measure, CVerticalEventChunk& event, TPitchContext& source,
                                    TPitchContext& target)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CChunk* voice = event.GetVoice(slot);
        if (auto* chord = dynamic_cast<CStemChunk*>(voice)) {
            if (PassesVoiceFilter(*chord))
                TransposeChord(measure, *chord, source, target);
        } else if (auto* rest = dynamic_cast<CRestChunk*>(voice)) {
            if (!m_bMoveRests || !PassesVoiceFilter(*rest))
                continue;
            const std::int32_t base = rest->GetBasePitch();
            const TPitchResult moved = target.TransposePosition(source, TransposeStepOf(base), 0, m_nStrategy);
            if (TransposeWithStep(base, moved.step) != base)
                rest->ChangeBasePitch(*m_pTransaction, TransposeWithStep(base, moved.step));
        } else if (auto* tablature = dynamic_cast<CTabulatureStemChunk*>(voice)) {
            if (!PassesVoiceFilter(*tablature))
                continue;
            std::vector<CTabulatureNoteChunk*> notes;
            for (const auto& note : tablature->GetNotes())
                notes.push_back(note.get());
            for (CTabulatureNoteChunk* note : notes)
                note->SetMidiKey(target.AddChromaticShift(note->GetMidiKey()), *m_pTransaction);
        }
    }
}

void CTransposeTask::TransposeChord(CMeasure& measure, CStemChunk& chord, TPitchContext& source,
                                    TPitchContext& target)
{
    std::vector<CNoteChunk*> notes;
    for (const auto& note : chord.GetNotes())
        notes.push_back(note.get());
    for (CNoteChunk* note : notes) {
        // A tie can be reached from both its notes, so the search keeps it from being listed
        // twice. Taking the incoming tie first lists a chain from front to back, so that
        // RepairTies can pass a pitch along it.
        for (int link : {noteTieIn, noteTieOut})
            if (CTieChunkData* tie = TransposeTieOf(*note, link);
                tie && std::find(m_ties.begin(), m_ties.end(), tie) == m_ties.end())
                m_ties.push_back(tie);
        const TPitchResult moved =
            target.TransposePosition(source, TransposeStepOf(note->GetPitch()), note->GetAccidental(), m_nStrategy);
        const std::int32_t pitch = TransposeWithStep(note->GetPitch(), moved.step);
        if (pitch != note->GetPitch())
            note->SetPitch(*m_pTransaction, pitch, false);
        if (moved.accidental != note->GetAccidental())
            note->SetAccidental(*m_pTransaction, moved.accidental);
        // The ties that lead to the note curve below it on or under the
        // middle line, above it otherwise.
        const int below = moved.step <= 4 ? 1 : 0;
        // The walk goes back over the start notes: with A, B and C tied, C sets the tie B-C and
        // then A-B. As C is handled last, the whole chain ends up on one side. The seen list stops
        // the loop if the links form a circle.
        std::vector<const CTieChunkData*> seen;
        for (CTieChunkData* tie = TransposeTieOf(*note, noteTieIn);
             tie && std::find(seen.begin(), seen.end(), tie) == seen.end();) {
            seen.push_back(tie);
            if (tie->GetParam(kTransposeTieBelow) != below)
                tie->SetParamEx(*m_pTransaction, kTransposeTieBelow, below);
            const CNoteChunk* start = TransposeTieNote(*tie, false);
            tie = start ? TransposeTieOf(*start, noteTieIn) : nullptr;
        }
    }
    // With several voices in a measure the stem direction tells them apart, so those stems are
    // left alone.
    if (m_bAdjustStems && measure.CountUsedVoices() == 1)
        AdjustStem(chord);
    chord.UpdateSlurSides(*m_pTransaction);
}

// Points stems down above the middle line and up otherwise. A beam turns as a whole, by the
// average pitch weighted with the note counts: one note at step 2 and a three-note chord with its
// middle at step 6 average (2 + 18) / 4 = 5, which is above step 4, so the stems go down.
void CTransposeTask::AdjustStem(CStemChunk& chord)
{
    if (CBeamChunkData* beam = CBeamChunkData::OfChord(chord)) {
        double weighted = 0;
        std::size_t notes = 0;
        for (CDurationChunk* member : beam->GetStems())
            if (auto* stem = dynamic_cast<CStemChunk*>(member); stem && stem->GetNoteCount() > 0) {
                weighted += static_cast<double>(stem->GetMiddlePitch() & ~kNoteAnchorMask) *
                            static_cast<double>(stem->GetNoteCount());
                notes += stem->GetNoteCount();
            }
        if (notes == 0)
            return;
        // The chords of a beam come here one by one, while later ones may still have their old
        // pitches. The call for the last chord moved sees the final pitches and decides.
        const bool above = weighted / static_cast<double>(notes) > static_cast<double>(kTransposeMiddleLine);
        if (above != beam->IsStemDown())
            beam->Flip(m_pTransaction);
        return;
    }
    if (chord.GetNoteCount() == 0)
        return;
    const std::int32_t middle = chord.GetMiddlePitch() & ~kNoteAnchorMask;
    const std::int32_t height = chord.GetStemHeight();
    // Negating the height turns the stem and keeps its length. A middle exactly on the line counts
    // as low and gets a positive height; a height of 0 fits neither test and stays.
    if ((middle > kTransposeMiddleLine && height > 0) || (middle <= kTransposeMiddleLine && height < 0))
        CStemChunk::SetStemHeight(chord, *m_pTransaction, -height);
}

// Letter 1 with a sharp, 0x41, moved by 2 gives 0 + 1 + 2 = 3, which is 0x42 with sharps or 0x83
// with flats. The double remainder handles sums below zero: 0x01 moved by -1 gives 11, not -1. A
// letter outside 1 to 7 counts as pitch 0.
std::uint8_t CTransposeTask::TransposeChordNote(std::uint8_t note, int halfSteps, int key)
{
    const int letter = note & 0x3F;
    const int alteration = (note & 0xC0) == 0x40 ? 1 : (note & 0xC0) == 0x80 ? -1 : 0;
    const int pitch = (letter >= 1 && letter <= 7 ? kChordLetterPitches[letter] : 0) + alteration + halfSteps;
    const int pitchClass = ((pitch % 12) + 12) % 12;
    return key < 0 ? kChordFlatSpelling[pitchClass] : kChordSharpSpelling[pitchClass];
}

void CTransposeTask::TransposeChordSymbol(CGuitarChordChunk& symbol, const TPitchContext& target)
{
    CGuitarChord record = symbol.GetChord();
    // A 0 here must stay 0: TransposeChordNote would turn it into a real note, so root and bass
    // are each checked first.
    if (record.Root != 0)
        record.Root = TransposeChordNote(record.Root, target.chromaticShift, target.chordKey);
    if (record.Bass != 0)
        record.Bass = TransposeChordNote(record.Bass, target.chromaticShift, target.chordKey);
    CMeasure* measure = symbol.GetMeasure();
    // With an open step and a path score the change runs as an operation of the transaction;
    // otherwise the record is written straight into the symbol.
    if (IScorePathModel* score = m_pTransaction->IsStepOpen() && measure ? m_pTransaction->PathScore(measure->GetScore()) : nullptr)
        m_pTransaction->Execute(
            std::make_unique<COpGuitarChordChunkChange>(*score, symbol, record, symbol.GetAppearanceOverride()));
    else
        symbol.SetChordRaw(record, symbol.GetAppearanceOverride());
}

void CTransposeTask::WriteSignatures(CProgressInterface* progress)
{
    // Twelve fifths bring every key back to itself.
    if (m_nMode == TPitchContext::modeKey && m_nInterval % 12 != 0) {
        progress->BeginRange(std::max<int>(1, static_cast<int>(m_measures.size())));
        // A key signature governs its measure and the ones after it up to
        // the next: only the measures where a key starts, and the first
        // measure of each stretch of the range, are written, and the measure
        // after a stretch first gets the key it reads now, so that the music
        // after the range keeps its key. Every measure of the range then
        // reads its new key without a signature of its own each.
        const std::unordered_set<const CMeasure*> inRange(m_measures.begin(), m_measures.end());
        for (CMeasure* measure : m_measures) {
            CMeasure* next = measure->GetNextSystemMeasure();
            if (next && !inRange.count(next) && !next->OwnsKeySignature()) {
                const int kept = TransposeMeasureKey(*next);
                if (CKeySignatureChunk* own = CKeySignatureChunk::Insert(*m_pTransaction, m_pTransaction->NextId(), *next))
                    own->ChangeKey(*m_pTransaction, std::abs(kept), kept < 0 ? keyFlats : keySharps, true);
            }
        }
        // Going backwards, each measure's old key is read before an earlier measure's new
        // signature can reach it. Otherwise an inherited key could be shifted twice.
        for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
            CMeasure* measure = *it;
            CMeasure* previous = measure->GetPrevSystemMeasure();
            if (measure->OwnsKeySignature() || !previous || !inRange.count(previous)) {
                const int key = TPitchContext::WrapKey(TransposeMeasureKey(*measure) + m_nInterval);
                measure->SetKeySignature(*m_pTransaction, std::abs(key), key < 0 ? keyFlats : keySharps, false);
            }
            progress->Step(1);
        }
        progress->EndRange();
    } else if (m_nMode == TPitchContext::modeClef) {
        progress->BeginRange(std::max<int>(1, static_cast<int>(m_measures.size())));
        for (CMeasure* measure : m_measures) {
            measure->SetClef(*m_pTransaction, m_nTargetClef, -1, -1);
            progress->Step(1);
        }
        progress->EndRange();
    }
}

// Makes the two notes of each gathered tie agree again, with the start note deciding. This also
// holds at the edges of the range: an end note outside it can change, and one inside can take the
// pitch of a start note outside.
void CTransposeTask::RepairTies()
{
    for (CTieChunkData* tie : m_ties) {
        if (tie->HasSamePitch())
            continue;
        CNoteChunk* start = TransposeTieNote(*tie, false);
        CNoteChunk* end = TransposeTieNote(*tie, true);
        if (!start || !end || !start->GetChord() || !end->GetChord()) {
            tie->Remove(*m_pTransaction);
            continue;
        }
        end->SetPitch(*m_pTransaction, (end->GetPitch() & kNoteAnchorMask) | (start->GetPitch() & ~kNoteAnchorMask),
                      false);
        // Across a barline the tie itself carries the alteration on, so the end note shows no
        // accidental of its own.
        if (start->GetChord()->GetMeasure() != end->GetChord()->GetMeasure() && end->GetAccidental() != 0)
            end->SetAccidental(*m_pTransaction, 0);
    }
}

bool TransposeSelection(CTransposeTask& task)
{
    CMacProgressThread runner(&CTransposeTask::RunTask, &task, 1);
    return runner.Execute() != 0;
}

} // namespace jx
