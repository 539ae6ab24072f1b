// What a note sounds and how it is written: the key from the clef, the
// accidentals in force and the ottavas over the chord; setting pitch and
// accidental with their effect along ties and beams; and writing a key
// given from outside back onto the staff so that the other notes of the
// measure keep sounding as they did.
#include "Items/CNoteChunk.h"

#include "Core/IScoreMidiLink.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVisitingVe.h"
#include "Items/IMemberSpanData.h"
#include "Items/NoteOttava.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Tables/CPercussionMap.h"
#include "Tables/KeySpelling.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

constexpr UINT kIdsInsertAccidental = 44046;
// The bits of an accidental byte below the kinds: they alter nothing.
constexpr std::uint8_t kNotePitchAccidentalLowBits = 0x03;

// The event whose clef and accidentals a pitch of the note is read with:
// the chord's event for its own staff, the event's stand-in on the staff
// above or below (the event itself when it has none); null without event.
const CVeBaseChunk* NotePitchEvent(const CNoteChunk& note, std::int32_t pitch)
{
    const CStemChunk* chord = note.GetChord();
    const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    if (!event)
        return nullptr;
    const std::int32_t anchor = pitch & kNoteAnchorMask;
    if (anchor == kNoteAnchorAbove || anchor == kNoteAnchorBelow)
        if (const CVisitingVe* visiting = event->FindVisitingEvent(anchor))
            return visiting;
    return event;
}

// The octaves the ottavas move a note at the pitch by. An ottava spans the
// chords of one staff: a note drawn on the staff above or below stands
// outside its chord's ottavas and sounds by those over that staff's chords
// at the same time (none where that staff has no chord then).
int NoteOttavaShift(const CNoteChunk& note, std::int32_t pitch)
{
    const CStemChunk* chord = note.GetChord();
    if (!chord)
        return 0;
    const auto* visiting = AsTagged<CVisitingVe>(NotePitchEvent(note, pitch));
    if (!visiting)
        return chord->GetOttavaShift();
    const CMeasure* measure = visiting->GetMeasure();
    const auto* event = measure ? AsTagged<CVerticalEventChunk>(
                                      measure->FindEventByTime(chord->GetVerticalEvent()->GetTime(), false))
                                : nullptr;
    for (int slot = 0; event && slot < kEventVoiceSlots; ++slot)
        if (const auto* other = AsTagged<CStemChunk>(event->GetVoice(slot)))
            return other->GetOttavaShift();
    return 0;
}

// A note outside any event is read under the built-in treble clef.
const CClefChunk& NotePitchClef(const CVeBaseChunk* event)
{
    return event ? *event->GetClef() : CClefChunk::GetDefaultClef();
}

bool NotePitchClefSpells(const CClefChunk& clef)
{
    return clef.GetKind() != clefPercussion && clef.GetKind() != clefTablature;
}

// Staves of any line count read the percussion map's rows modulo five.
int NotePercussionRow(const CMeasure& measure)
{
    const int lines = measure.GetVisibleLineCount();
    return ((lines - 1) % kPercussionMapRows + kPercussionMapRows) % kPercussionMapRows;
}

// The drum key the place plays on the chord's staff; 0 off the map.
std::int32_t NotePercussionKey(const CNoteChunk& note, std::int32_t pitch)
{
    const CStemChunk* chord = note.GetChord();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff)
        return 0;
    return staff->PercussionMap().GetColumnKey(NotePercussionRow(*measure), pitch - kPercussionMapFirstPlace);
}

// The first note of the note's tie chain. A damaged chain that closes on
// itself ends where it would come round again.
const CNoteChunk& NoteChainStart(const CNoteChunk& note)
{
    std::vector<const CNoteChunk*> seen{&note};
    const CNoteChunk* first = &note;
    while (const CNoteChunk* previous = first->GetPrevTiedNote()) {
        if (std::find(seen.begin(), seen.end(), previous) != seen.end())
            break;
        seen.push_back(previous);
        first = previous;
    }
    return *first;
}

// Every note of the chain, from its first note on.
std::vector<const CNoteChunk*> NoteTieChain(const CNoteChunk& note)
{
    std::vector<const CNoteChunk*> chain{&NoteChainStart(note)};
    for (const CNoteChunk* next = chain.back()->GetNextTiedNote();
         next && std::find(chain.begin(), chain.end(), next) == chain.end(); next = next->GetNextTiedNote())
        chain.push_back(next);
    return chain;
}

// The note at the end of the chord's stem.
std::int32_t NoteStemEndPitch(const CStemChunk& chord)
{
    return chord.IsStemDown() ? chord.GetBottomNotePitch() : chord.GetTopNotePitch();
}

// The accidental a spelled note shows where the alteration in force before
// its event is h: none where h already gives the spelled sharp or flat, a
// natural where h alters and the spelling does not.
std::uint8_t NoteAccidentalToShow(std::int32_t h, std::uint8_t spelled)
{
    if (h == 1 && spelled == kAccidentalSharp)
        return 0;
    if (h == -1 && spelled == kAccidentalFlat)
        return 0;
    if (h != 0 && spelled == 0)
        return kAccidentalNatural;
    return spelled;
}

} // namespace

int NoteOttavaShift(const CNoteChunk& note)
{
    return NoteOttavaShift(note, note.GetPitch());
}

// ---- Sounding key ----------------------------------------------------------------------------------

std::int32_t CNoteChunk::ComputeMidiKey(std::int32_t pitch, int kind) const
{
    const CVeBaseChunk* event = NotePitchEvent(*this, pitch);
    const CClefChunk& clef = NotePitchClef(event);
    if (clef.GetKind() == clefPercussion)
        return NotePercussionKey(*this, pitch);
    if (clef.GetKind() == clefTablature)
        return 0;
    const std::int32_t diatonic = clef.StepToNote(pitch & ~kNoteAnchorMask);
    if (diatonic < 0)
        return 0;
    std::int32_t alteration = AccidentalAlteration(static_cast<std::uint8_t>(kind));
    if (kind == 0)
        alteration = event ? CVeBaseChunk::AccidentalCell(event->GetAccidentalsAfter(), diatonic) : 0;
    const int shift = NoteOttavaShift(*this, pitch);
    return LetterSemitone(diatonic % 7) + alteration + 12 * (diatonic / 7 + shift);
}

std::int32_t CNoteChunk::GetMidiKey(bool own) const
{
    if (!own) {
        const CNoteChunk& first = NoteChainStart(*this);
        if (&first != this)
            return first.GetMidiKey(true);
    }
    // A cautionary accidental leaves the sound to the accidentals in force.
    const int kind = (m_nAccidental & kAccidentalBracketed) ? 0 : (m_nAccidental & ~kNotePitchAccidentalLowBits);
    return ComputeMidiKey(m_nPitch, kind);
}

std::int32_t CNoteChunk::GetMidiKey() const
{
    return GetMidiKey(false);
}

// ---- Spelling caches --------------------------------------------------------------------------------

void CNoteChunk::UpdateDiatonicIndex()
{
    const CVeBaseChunk* event = NotePitchEvent(*this, m_nPitch);
    if (!event || !NotePitchClefSpells(*event->GetClef()))
        return;
    m_nDiatonicIndex = event->GetClef()->StepToNote(GetStep());
}

void CNoteChunk::UpdateAlteration()
{
    const CVeBaseChunk* event = NotePitchEvent(*this, m_nPitch);
    if (!event || !NotePitchClefSpells(*event->GetClef())) {
        m_nAlteration = 0;
        return;
    }
    const std::int32_t diatonic = event->GetClef()->StepToNote(GetStep());
    std::int32_t alteration = CVeBaseChunk::AccidentalCell(event->GetAccidentalsAfter(), diatonic);
    // A tie across a barline keeps the alteration it started with.
    if (alteration == 0 && (m_nAccidental & kAccidentalNatural) == 0)
        if (const CNoteChunk* from = GetPrevTiedNote())
            alteration = from->GetAlteration();
    m_nAlteration = alteration;
}

// ---- Pitch and accidental ----------------------------------------------------------------------------

void CNoteChunk::SetPitch(CEditTransaction& transaction, std::int32_t pitch, bool alongTies)
{
    CStemChunk* chord = GetChord();
    const std::int32_t before = chord ? NoteStemEndPitch(*chord) : 0;
    SetNoteParamEx(*this, transaction, alongTies ? noteParamPitchWithTies : noteParamPitch, pitch);
    IMemberSpanData* beam = chord && GetChord() == chord ? chord->GetBeamData() : nullptr;
    if (!beam)
        return;
    // A beamed stem keeps its length: the beam follows the stem-end note
    // within its staff.
    const std::int32_t after = NoteStemEndPitch(*chord);
    if (after != before && (after & kNoteAnchorMask) == (before & kNoteAnchorMask))
        beam->OnMemberStemEndMoved(transaction, *chord, (after - before) * 256);
}

void CNoteChunk::SetPitchRaw(std::int32_t pitch, bool withoutPropagation)
{
    m_nPitch = pitch;
    if (CStemChunk* chord = GetChord())
        chord->OnNotesChanged();
    // Each note of the chain changes once: the comparison ends the walk.
    if (!withoutPropagation)
        for (CNoteChunk* tied : {GetPrevTiedNote(), GetNextTiedNote()})
            if (tied && tied->m_nPitch != pitch)
                tied->SetPitchRaw(pitch, false);
    if (IScoreMidiLink* link = GetMidiLink())
        link->RefreshNotePartner(*this);
}

void CNoteChunk::SetAccidental(CEditTransaction& transaction, std::uint8_t accidental)
{
    transaction.Begin(kIdsInsertAccidental);
    SetNoteParamEx(*this, transaction, noteParamAccidental, accidental);
    // The notes tied on apply their own accidentals again, so that what
    // they sound follows the new one.
    std::vector<const CNoteChunk*> seen{this};
    for (CNoteChunk* next = GetNextTiedNote(); next && std::find(seen.begin(), seen.end(), next) == seen.end();
         next = next->GetNextTiedNote()) {
        seen.push_back(next);
        SetNoteParamEx(*next, transaction, noteParamAccidental, next->GetAccidental());
    }
    transaction.End();
}

void CNoteChunk::SetAccidentalRaw(std::uint8_t accidental)
{
    SetNoteParam(noteParamAccidental, accidental);
}

// ---- Keys given from outside ------------------------------------------------------------------------

bool CNoteChunk::SetMidiKey(std::int32_t key, CEditTransaction& transaction)
{
    CStemChunk* chord = GetChord();
    CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (!measure) {
        SpellMidiKey(key, transaction);
        return true;
    }
    // What every note of the measures the ties join sounds now, the chain
    // of this note taking the new key.
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    measure->GetTieSpan(first, last);
    NoteKeyList entries;
    for (CMeasure* m = first; m; m = m->GetNextSystemMeasure()) {
        m->CollectNotes(entries);
        if (m == last)
            break;
    }
    const std::vector<const CNoteChunk*> chain = NoteTieChain(*this);
    for (NoteKey& entry : entries)
        if (std::find(chain.begin(), chain.end(), entry.note) != chain.end())
            entry.key = key;
    // In score order, so that each note is spelled against the accidentals
    // the notes before it now show.
    for (const NoteKey& entry : entries) {
        auto* note = dynamic_cast<CNoteChunk*>(entry.note);
        if (note && note->GetMidiKey(true) != entry.key)
            note->SpellMidiKey(entry.key, transaction);
    }
    CStaff* staff = measure->GetStaff();
    if (CPart* part = staff ? staff->GetPart() : nullptr)
        part->UpdateSpanGeometry();
    if (IScoreMidiLink* link = GetMidiLink())
        link->RefreshNotePartner(*this);
    return true;
}

void CNoteChunk::SpellMidiKey(std::int32_t key, CEditTransaction& transaction)
{
    CStemChunk* chord = GetChord();
    CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    const CVeBaseChunk* event = NotePitchEvent(*this, m_nPitch);
    const CClefChunk& clef = NotePitchClef(event);
    if (staff && (staff->IsPercussion() || clef.GetKind() == clefPercussion)) {
        // The first place of the map that plays the key; none leaves the note.
        const CPercussionMap& map = staff->PercussionMap();
        const int row = NotePercussionRow(*measure);
        for (int column = 0; column < kPercussionMapColumns; ++column)
            if (map.GetColumnKey(row, column) == key) {
                SetPitch(transaction, kPercussionMapFirstPlace + column, true);
                return;
            }
        return;
    }
    // No step of a tablature staff stands for a key.
    if (!NotePitchClefSpells(clef))
        return;
    const CKeySignatureChunk* signature = measure ? measure->GetKeySignature() : nullptr;
    const int shift = NoteOttavaShift(*this, m_nPitch);
    const SpelledKey spelled = SpellKey(key - 12 * shift, signature ? signature->GetAccidentalKind() : 0,
                                        signature ? signature->GetCount() : 0);
    const std::int32_t step = clef.NoteToStep(spelled.letter, spelled.octave);
    const std::int32_t inForce =
        event ? CVeBaseChunk::AccidentalCell(event->GetAccidentalsBefore(), spelled.octave * 7 + spelled.letter) : 0;
    const std::uint8_t shown = NoteAccidentalToShow(inForce, spelled.accidental);
    SetPitch(transaction, (m_nPitch & kNoteAnchorMask) | (step & 0xFFFF), true);
    SetAccidental(transaction, shown);
}

} // namespace jx
