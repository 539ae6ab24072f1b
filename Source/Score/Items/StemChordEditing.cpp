// Editing a chord as a whole: moving its notes by steps and staves,
// splitting it into two voices, joining it to its neighbours' beams, tying
// its notes on and mending its ties, and head kinds of similar notes.
#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// The middle line of the own staff: pitches from here up count as high.
constexpr std::int32_t kStemEditMiddleLine = 0x88004;

// Looks through the whole chain, not just at the note before: with A, B and C tied and only A and
// C selected, C still finds A.
bool StemEditChainSelectedBefore(const CNoteChunk& note)
{
    // The walk stops at the chain's start; a closed chain stops at the note.
    for (const CNoteChunk* previous = note.GetPrevTiedNote(); previous && previous != &note;
         previous = previous->GetPrevTiedNote())
        if (previous->IsSelected())
            return true;
    return false;
}

// A pitch holds the staff anchor in its masked bits and the step in the rest. The anchor becomes
// an index (-1 above, 0 own, 1 below), staffDelta is added and the sign picks the new anchor. A
// note above moved by 1 comes to the own staff; moved by -1 it reaches -2 and stays above. The
// shifted step must fit in the bits under the anchor, since the two are joined with an or.
std::int32_t StemEditShiftedPitch(std::int32_t pitch, int steps, int staffDelta)
{
    const std::int32_t anchor = pitch & kNoteAnchorMask;
    const int own = anchor == kNoteAnchorAbove ? -1 : anchor == kNoteAnchorBelow ? 1 : 0;
    const int index = staffDelta + own;
    const std::int32_t target = index > 0 ? kNoteAnchorBelow : index < 0 ? kNoteAnchorAbove : kNoteAnchorOwn;
    return target | ((pitch & ~kNoteAnchorMask) + steps);
}

// Null both for a free link and for one held by something other than a tie.
CTieChunkData* StemEditTie(const CNoteChunk& note, int link)
{
    return dynamic_cast<CTieChunkData*>(note.GetSpanLink(link));
}

// A list of plain pointers that keeps its order while the chord's own list is re-sorted or loses
// notes. The chord still owns the notes, so it serves only while they live.
std::vector<CNoteChunk*> StemEditNotes(const CStemChunk& chord)
{
    std::vector<CNoteChunk*> notes;
    for (const auto& note : chord.GetNotes())
        notes.push_back(note.get());
    return notes;
}

} // namespace

// ---- Pitch ----------------------------------------------------------------------------------------------

void CStemChunk::ShiftPitch(CEditTransaction& transaction, int steps, int staffDelta)
{
    // The notes re-sort while they move: the list as it was, lowest first.
    const std::vector<CNoteChunk*> notes = StemEditNotes(*this);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        CNoteChunk& note = *notes[i];
        // A selected note earlier in the tie chain carries this one along.
        if (StemEditChainSelectedBefore(note))
            continue;
        // Read before SetPitch, as the test for crossing the middle line needs both values.
        const std::int32_t before = note.GetPitch();
        const std::int32_t after = StemEditShiftedPitch(before, steps, staffDelta);
        note.SetPitch(transaction, after, true);
        // Only the last note of the list, the highest, turns the stem, and only when it crosses
        // the line: from 0x88003 to 0x88004 it does, from 0x88004 to 0x88006 it does not. If that
        // note was skipped above, the stem stays as it is.
        if (i + 1 == notes.size() && (before >= kStemEditMiddleLine) != (after >= kStemEditMiddleLine)) {
            FlipStem(transaction, false);
            SetDisplayVoice(transaction, after >= kStemEditMiddleLine ? m_nVoice : m_nVoice + 4);
        }
    }
    // Left until the notes have moved, since the sides depend on a stem that may just have been
    // flipped.
    UpdateSlurSides(transaction);
}

void CStemChunk::UpdateSlurSides(CEditTransaction& transaction)
{
    // Walks a copy, so the loop does not depend on m_slurs staying unchanged while the sides are
    // placed.
    const std::vector<IMemberSpanData*> slurs = m_slurs;
    const bool up = !IsStemDown();
    for (IMemberSpanData* data : slurs)
        if (auto* slur = dynamic_cast<CSlurChunkData*>(&data->GetSpanObject()))
            slur->PlaceSide(transaction, up);
}

// ---- Splitting --------------------------------------------------------------------------------------------

void CStemChunk::SplitChord(CEditTransaction& transaction)
{
    CVerticalEventChunk* event = GetVerticalEvent();
    const std::size_t count = m_notes.size();
    // Both halves must get the same number of notes, so an odd count is refused, as is an event
    // with no voice slot left.
    if (!event || count == 0 || count % 2 != 0 || event->CountVoices() >= kEventVoiceSlots)
        return;
    // This chord keeps the upper half and takes its stem up.
    if (IsStemDown())
        FlipStem(transaction, false);
    auto* lower = dynamic_cast<CStemChunk*>(Insert(transaction, *event, -1, m_nCode));
    if (!lower || lower == this)
        return;
    // Insert is given the code but not the dots, so they are set here.
    lower->SetDots(transaction, m_nDots, false);
    lower->FlipStem(transaction, false);
    // The lowest note is asked for anew each time, because every move takes it out of this chord.
    // With four notes the loop runs twice and the lower two go; count was taken before any left.
    for (std::size_t k = 0; k < count / 2; ++k)
        if (CNoteChunk* lowest = GetFirstNote())
            lowest->MoveToStem(transaction, *lower);
}

// ---- Beaming by palette tool --------------------------------------------------------------------------------

CBeamChunkData* CStemChunk::UsableNeighbourBeam(bool next) const
{
    // Only the direct neighbour in the voice is looked at: if it is a rest or another kind of
    // chunk, a beam farther on is not reached. Grace chords join only beams of grace chords, and
    // others only those of others.
    const CMeasure* measure = GetMeasure();
    const CDurationChunk* neighbour =
        !measure ? nullptr : next ? measure->FindNextInVoice(this, m_nVoice) : measure->FindPrevInVoice(this, m_nVoice);
    const auto* chord = dynamic_cast<const CStemChunk*>(neighbour);
    if (!chord || chord->GetTag() != kTag || !chord->IsBeamed())
        return nullptr;
    if ((chord->GetGraceKind() != durationGraceNone) != (GetGraceKind() != durationGraceNone))
        return nullptr;
    return dynamic_cast<CBeamChunkData*>(chord->GetBeamData());
}

CBeamChunkData* CStemChunk::JoinBeam(CEditTransaction& transaction, CBeamChunkData* beam)
{
    // A null beam asks for a new one on the chord's staff. The result is the beam to go on with,
    // or null when there is no staff or none could be made.
    CStaff* staff = GetMeasure() ? GetMeasure()->GetStaff() : nullptr;
    if (!staff)
        return nullptr;
    auto* former = dynamic_cast<CBeamChunkData*>(m_pBeam);
    if (former && former != beam)
        former->RemoveMember(&transaction, *this);   // a chord belongs to one beam
    if (!beam)
        beam = CBeamChunkData::Create(&transaction, *staff);
    // A chord already in the beam is not added a second time.
    if (beam && m_pBeam != beam)
        beam->AddMember(&transaction, *this);
    return beam;
}

void CStemChunk::CleanUpStaffBeams(CStaff& staff, CEditTransaction& transaction)
{
    // A beam left with a single chord lets it go; the spans are then made
    // again and those no longer valid removed.
    const std::list<CLongChunkData*> spans = staff.GetLongChunkData();
    // The spans are walked in a copy of the staff's list, so that removals cannot upset the loop.
    // One-chord beams are met here because FinishBeamTool leaves them standing.
    for (CLongChunkData* data : spans)
        if (auto* beam = dynamic_cast<CBeamChunkData*>(data); beam && beam->GetStems().size() == 1)
            beam->RemoveMember(&transaction, *beam->GetStems().front());
    staff.UpdateLongChunks();
    staff.RemoveInvalidSpans(transaction);
}

void CStemChunk::FinishBeamTool(CEditTransaction& transaction, CBeamChunkData* beam)
{
    // A beam of this one chord stays: the next tool applied to a neighbour
    // joins it.
    if (beam)
        beam->AutoSlope(&transaction);
}

void CStemChunk::BeamBothSides(CEditTransaction& transaction)
{
    CBeamChunkData* next = UsableNeighbourBeam(true);
    CBeamChunkData* previous = UsableNeighbourBeam(false);
    // Two different beams are made one before the chord joins, since it can belong to only one. If
    // both sides already share a beam, there is nothing to merge.
    if (next && previous && next != previous) {
        previous->MergeFrom(&transaction, *next);
        next = nullptr;
    }
    // With no usable beam on either side this passes null, and JoinBeam starts a new beam.
    FinishBeamTool(transaction, JoinBeam(transaction, previous ? previous : next));
}

void CStemChunk::BeamToNext(CEditTransaction& transaction)
{
    // If the chord already shares a beam with both neighbours, JoinBeam changes nothing and the
    // split alone does the work: in A B C with B as this chord, A is parted from B and C.
    CBeamChunkData* beam = JoinBeam(transaction, UsableNeighbourBeam(true));
    if (beam)
        beam->SplitBefore(&transaction, *this);
    FinishBeamTool(transaction, beam);
}

void CStemChunk::BeamToPrevious(CEditTransaction& transaction)
{
    // The mirror of BeamToNext: in A B C with B as this chord, the cut falls after B and C is
    // parted.
    CBeamChunkData* beam = JoinBeam(transaction, UsableNeighbourBeam(false));
    if (beam)
        beam->SplitAfter(&transaction, *this);
    FinishBeamTool(transaction, beam);
}

void CStemChunk::RemoveBeamMembership(CEditTransaction& transaction)
{
    // Goes through the general span object rather than CBeamChunkData, so it does not depend on
    // the kind of beam. Without a beam nothing happens.
    if (auto* data = dynamic_cast<CLongChunkData*>(m_pBeam ? &m_pBeam->GetSpanObject() : nullptr))
        data->RemoveMember(&transaction, *this);
}

// ---- Ties -------------------------------------------------------------------------------------------------

void CStemChunk::TieAllNotes(CEditTransaction& transaction, bool flip)
{
    transaction.Begin(kIdsInsertMultipleTie);
    for (CNoteChunk* note : StemEditNotes(*this)) {
        if (!note->CanTieToNext())
            continue;
        CTieChunkData* tie = note->TieToNextAuto(transaction, false);
        // Parameter 1 is switched between 0 and 1; any other value counts as set and becomes 0.
        if (tie && flip)
            tie->SetParamEx(transaction, 1, tie->GetParam(1) != 0 ? 0 : 1);
    }
    transaction.End();
}

void CStemChunk::DeleteAllTies(CEditTransaction& transaction)
{
    // Undo makes the ties anew in the reverse order of their removal: they
    // go last first, so that they come back in the staff's order.
    std::vector<CTieChunkData*> ties;
    for (CNoteChunk* note : StemEditNotes(*this))
        if (CTieChunkData* tie = StemEditTie(*note, noteTieOut))
            ties.push_back(tie);
    // Sorts the collected ties into the staff's order by walking its spans. The cast is sound
    // because the pointer was just found among the ties. Without a staff the list stays empty and
    // no tie is removed.
    std::vector<CTieChunkData*> ordered;
    if (CStaff* staff = GetMeasure() ? GetMeasure()->GetStaff() : nullptr)
        for (CLongChunkData* data : staff->GetLongChunkData())
            if (std::find(ties.begin(), ties.end(), data) != ties.end())
                ordered.push_back(static_cast<CTieChunkData*>(data));
    transaction.Begin(kIdsDeleteMultipleTie);
    for (auto tie = ordered.rbegin(); tie != ordered.rend(); ++tie)
        (*tie)->Remove(transaction);
    transaction.End();
}

void CStemChunk::RelinkTies(CEditTransaction& transaction)
{
    // Collects the chords whose ties were mended, each once, for the last pass: this chord and
    // those where a loose incoming tie found its start.
    std::vector<CStemChunk*> chords{this};
    for (CNoteChunk* note : StemEditNotes(*this)) {
        if (CTieChunkData* in = StemEditTie(*note, noteTieIn); in && !in->IsComplete()) {
            if (CNoteChunk* source = note->FindTieSource()) {
                in->AddMember(&transaction, *source);   // the free end is the start
                if (std::find(chords.begin(), chords.end(), source->GetChord()) == chords.end())
                    chords.push_back(source->GetChord());
            } else {
                in->Remove(transaction);
            }
        }
        // An incomplete outgoing tie needs a target with its incoming link free, so a tie already
        // ending there is removed first. Without a target the loose tie itself goes.
        if (CTieChunkData* out = StemEditTie(*note, noteTieOut); out && !out->IsComplete()) {
            CNoteChunk* target = note->FindTieTarget();
            if (CTieChunkData* taken = target ? StemEditTie(*target, noteTieIn) : nullptr)
                taken->Remove(transaction);
            if (target)
                out->AddMember(&transaction, *target);
            else
                out->Remove(transaction);
        }
    }
    // A chord that still has an outgoing tie on one note gets ties on its other notes that can
    // take one; a chord with none is left untied.
    for (CStemChunk* chord : chords) {
        const auto& notes = chord->GetNotes();
        const bool tied = std::any_of(notes.begin(), notes.end(), [](const std::unique_ptr<CNoteChunk>& note) {
            return note->GetSpanLink(noteTieOut) != nullptr;
        });
        if (!tied)
            continue;
        transaction.Begin(kIdsInsertMultipleTie);
        for (CNoteChunk* note : StemEditNotes(*chord))
            if (note->CanTieToNext())
                note->TieToNextAuto(transaction, false);
        transaction.End();
    }
}

// ---- Head kinds ---------------------------------------------------------------------------------------------

void CStemChunk::SetHeadKindOfSimilarNotes(CEditTransaction& transaction, const CNoteChunk* reference, int kind)
{
    // Without a reference every note of the chord is changed. With one, the chords must agree in
    // code, dots and beaming, or nothing is changed.
    const CStemChunk* other = reference ? reference->GetChord() : nullptr;
    if (reference && (!other || other->m_nCode != m_nCode || other->m_nDots != m_nDots
                      || other->IsBeamed() != IsBeamed()))
        return;
    for (CNoteChunk* note : StemEditNotes(*this)) {
        // The pitch carries the staff anchor too, so the same step on another staff does not
        // match. The key is compared as well, because one staff position can sound differently
        // under another clef.
        const bool similar = !reference
            || (note->GetPitch() == reference->GetPitch() && note->GetAccidental() == reference->GetAccidental()
                && note->GetMidiKey(false) == reference->GetMidiKey(false));
        if (similar)
            note->SetHeadKind(transaction, kind);
    }
}

} // namespace jx
