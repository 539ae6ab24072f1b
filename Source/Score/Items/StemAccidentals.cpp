// How a chord's notes take part in the accidental state of their measure:
// the accidentals they show set the state for the notes after them, and
// each note reads its spelling from the state. The chord's ottavas move
// what its notes sound.
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/IMemberSpanData.h"

namespace jx {

namespace {
// A clef that maps staff steps to pitches.
bool StemClefSpells(const CClefChunk* clef)
{
    return clef && clef->GetKind() != clefPercussion && clef->GetKind() != clefTablature;
}

// The alteration an accidental byte writes; false for none.
bool StemAccidentalAlteration(std::uint8_t accidental, std::int32_t& alteration)
{
    switch (accidental & ~kAccidentalBracketed) {
    case kAccidentalNatural: alteration = 0; return true;
    case kAccidentalFlat: alteration = -1; return true;
    case kAccidentalDoubleFlat: alteration = -2; return true;
    case kAccidentalSharp: alteration = 1; return true;
    case kAccidentalDoubleSharp: alteration = 2; return true;
    default: return false;
    }
}

// The row and column of a diatonic index; octaves wrap into the 11 rows.
std::size_t StemAccidentalOctave(std::int32_t diatonic)
{
    return static_cast<std::size_t>(((diatonic / 7) % 11 + 11) % 11);
}

std::size_t StemAccidentalLetter(std::int32_t diatonic)
{
    return static_cast<std::size_t>(((diatonic % 7) + 7) % 7);
}
} // namespace

void CStemChunk::ApplyAccidentals(AccidentalTable& state, std::int32_t anchor, const CClefChunk* clef) const
{
    if (!StemClefSpells(clef))
        return;
    for (const auto& note : m_notes) {
        std::int32_t alteration = 0;
        if ((note->GetPitch() & kNoteAnchorMask) != anchor || (note->GetAccidental() & kAccidentalBracketed) ||
            !StemAccidentalAlteration(note->GetAccidental(), alteration))
            continue;
        const std::int32_t diatonic = clef->StepToNote(note->GetStep());
        state[StemAccidentalOctave(diatonic)][StemAccidentalLetter(diatonic)] = static_cast<std::int8_t>(alteration);
    }
}

void CStemChunk::UpdateSpelling(const AccidentalTable& state, std::int32_t anchor, const CClefChunk* clef)
{
    for (const auto& note : m_notes) {
        if ((note->GetPitch() & kNoteAnchorMask) != anchor)
            continue;
        if (!StemClefSpells(clef)) {
            // No pitches here: the index stays, nothing is altered.
            note->SetSpelling(note->GetDiatonicIndex(), 0);
            continue;
        }
        const std::int32_t diatonic = clef->StepToNote(note->GetStep());
        std::int32_t alteration = state[StemAccidentalOctave(diatonic)][StemAccidentalLetter(diatonic)];
        // A tie across a barline keeps the alteration it started with.
        if (alteration == 0 && (note->GetAccidental() & kAccidentalNatural) == 0)
            if (const CNoteChunk* from = note->GetPrevTiedNote())
                alteration = from->GetAlteration();
        note->SetSpelling(diatonic, alteration);
    }
}

int CStemChunk::GetOttavaShift() const
{
    int shift = 0;
    for (const IMemberSpanData* ottava : m_ottavas)
        shift += ottava->GetOttavaShift();
    return shift;
}

void CStemChunk::CollectNotesWithKeys(NoteKeyList& list) const
{
    for (const auto& note : m_notes)
        list.push_back({note.get(), note->GetMidiKey(false)});
}

} // namespace jx
