/*
 * Creates, deletes, alters and moves note heads, in ordinary and in tablature chords. Atoms find
 * their objects through id paths when they run: an insertion resolves only as far as the chord,
 * the others down to the note. Insertion and deletion are each other's inverse. The insertion
 * learns the marked instrument in Do, so its inverse has to be created afterwards, or the deletion
 * would carry 0 and clear no mark.
 */
#include "Operations/COpNote.h"

#include "Core/IScoreMidiLink.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

namespace {
// The measure, event and chord of a chord's path.
void CaptureNoteChordLevels(CScoreAtomOperation& op, IScorePathModel& score, CDurationChunk& chord,
                            ScorePathIds& ids, ScorePathObjects& objects)
{
    // A chord without a measure leaves the levels above the event as they were; a chord without an
    // event gets kNoScoreId and null at that level.
    if (CMeasure* measure = chord.GetMeasure())
        op.CaptureMeasure(score, *measure, ids, objects);
    CVerticalEventChunk* event = chord.GetVerticalEvent();
    ids[pathChunk] = event ? event->GetObjectId() : kNoScoreId;
    objects[pathChunk] = event;
    ids[pathChild] = chord.GetObjectId();
    objects[pathChild] = &chord;
}
} // namespace

// ---- Base ------------------------------------------------------------------------------------

COpNoteAtom::COpNoteAtom(IScorePathModel& score, CNoteBaseChunk& note)
{
    SetScore(&score);
    if (CDurationChunk* chord = note.GetStem())
        CaptureNoteChordLevels(*this, score, *chord, m_ids, m_objects);
    // The note's own level is set even when it has no chord; the levels above it are then not
    // captured.
    SetPathLevel(pathGrandchild, &note);
    m_nDepth = 3;
}

// Gives null both when the path no longer resolves and when the object found is not a note head,
// so callers need one check.
CNoteBaseChunk* COpNoteAtom::ResolveNote()
{
    if (!EnsureResolved())
        return nullptr;
    return dynamic_cast<CNoteBaseChunk*>(m_objects[pathGrandchild]);
}

// ---- Insert and delete ---------------------------------------------------------------------------

COpNoteIns::COpNoteIns(IScorePathModel& score, CStemChunk& chord, ScoreId id)
{
    SetScore(&score);
    CaptureNoteChordLevels(*this, score, chord, m_ids, m_objects);
    m_ids[pathGrandchild] = id;
    // The note does not exist until Do, so the path ends at the chord with depth 2 and the id for
    // the new note waits in the grandchild slot.
    m_nDepth = 2;
}

COpNoteIns::COpNoteIns(IScorePathModel& score, CTabulatureStemChunk& chord, ScoreId id)
{
    SetScore(&score);
    CaptureNoteChordLevels(*this, score, chord, m_ids, m_objects);
    m_ids[pathGrandchild] = id;
    m_nDepth = 2;
}

CNoteChunk* COpNoteIns::Apply(CStemChunk& chord, ScoreId id, int& marked)
{
    // Cleared first so that a failed creation, or a note without a MIDI link, reports 0 and not a
    // mark left from an earlier run.
    marked = 0;
    CNoteChunk* note = chord.CreateNote(id);
    if (note)
        if (IScoreMidiLink* link = note->GetMidiLink())
            marked = link->MarkNoteInstrument(*note);
    return note;
}

bool COpNoteIns::Do()
{
    if (!EnsureResolved())
        return false;
    // A rest makes no note; the atom still counts as done.
    if (auto* chord = dynamic_cast<CStemChunk*>(m_objects[pathChild]))
        Apply(*chord, m_ids[pathGrandchild], m_nMarkedInstrument);
    else if (auto* tablature = dynamic_cast<CTabulatureStemChunk*>(m_objects[pathChild]))
        tablature->CreateNote(m_ids[pathGrandchild], m_nIndex);
    return true;
}

std::unique_ptr<CAtomOperation> COpNoteIns::CreateAtomInverse() const
{
    std::unique_ptr<COpNoteDel> inverse(new COpNoteDel());
    CopyPathTo(*inverse);
    // The copied path already has the note's id in its last slot; depth 3 makes the deletion
    // resolve down to that note instead of stopping at the chord.
    inverse->m_nDepth = 3;
    inverse->m_nMarkedInstrument = m_nMarkedInstrument;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

COpNoteDel::COpNoteDel(IScorePathModel& score, CNoteChunk& note) : COpNoteAtom(score, note) {}

// The place is read while the note is still in its chord. A fret note at index 2 is put back at 2
// by the inverse, where -1 would append it.
COpNoteDel::COpNoteDel(IScorePathModel& score, CTabulatureNoteChunk& note)
    : COpNoteAtom(score, note), m_nIndex(note.GetChord() ? note.GetChord()->IndexOfNote(note) : -1)
{
}

bool COpNoteDel::Do()
{
    if (auto* fret = dynamic_cast<CTabulatureNoteChunk*>(ResolveNote())) {
        if (!fret->GetChord())
            return false;
        fret->DetachAndDelete();
        return true;
    }
    auto* note = dynamic_cast<CNoteChunk*>(ResolveNote());
    if (!note || !note->GetChord())
        return false;
    // Only the instrument this atom's insertion marked, and only while the
    // MIDI side still knows it.
    if (m_nMarkedInstrument != 0)
        if (IScoreMidiLink* link = note->GetMidiLink())
            link->UnmarkInstrument(m_nMarkedInstrument);
    // The note is gone after this call, so the MIDI link had to be fetched from it beforehand.
    note->DetachAndDelete();
    return true;
}

// The insertion gets only the path with the note's id and the tablature index; parameter values
// are not carried. The instrument mark stays 0 because the insertion's own Do asks the MIDI side
// for a fresh one.
std::unique_ptr<CAtomOperation> COpNoteDel::CreateAtomInverse() const
{
    std::unique_ptr<COpNoteIns> inverse(new COpNoteIns());
    CopyPathTo(*inverse);
    inverse->m_nDepth = 2;
    inverse->m_nIndex = m_nIndex;
    return inverse;
}

// ---- Parameters ------------------------------------------------------------------------------------

COpNoteParam::COpNoteParam(IScorePathModel& score, CNoteBaseChunk& note, int index, std::int32_t value)
    : COpNoteAtom(score, note), m_nNewValue(value), m_nOldValue(note.GetNoteParam(index)), m_nIndex(index)
{
    // The velocity reads as it sounds (scaled by dynamics and grace) but is
    // set as stored: undo must give back the stored value.
    if (index == noteParamVelocity)
        m_nOldValue = note.GetVelocity();
    m_nMergeKind = mergeNoteParam;
}

bool COpNoteParam::Do()
{
    CNoteBaseChunk* note = ResolveNote();
    if (!note)
        return false;
    note->SetNoteParam(m_nIndex, m_nNewValue);
    return true;
}

// Old and new values trade places. The merge kind is copied too, since CanMerge compares it.
std::unique_ptr<CAtomOperation> COpNoteParam::CreateAtomInverse() const
{
    std::unique_ptr<COpNoteParam> inverse(new COpNoteParam());
    CopyPathTo(*inverse);
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->m_nIndex = m_nIndex;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

// The next change must start where this one ended. 60 to 64 followed by 64 to 70 can merge, but a
// following step with old value 68 cannot, as something else changed the parameter in between.
bool COpNoteParam::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpNoteParam*>(&next);
    return other && other->m_nMergeKind == m_nMergeKind && SameTarget(*other) && other->m_nIndex == m_nIndex &&
           other->m_nOldValue == m_nNewValue;
}

bool COpNoteParam::Merge(std::unique_ptr<COperation> next)
{
    // The cast relies on CanMerge having accepted the step. The old value stays, so after merging
    // 60 to 64 with 64 to 70, undo returns to 60.
    m_nNewValue = static_cast<const COpNoteParam&>(*next).m_nNewValue;
    return true;
}

// ---- Move to another chord ---------------------------------------------------------------------------

COpNoteHeadChgStem::COpNoteHeadChgStem(IScorePathModel& score, CNoteChunk& note, CStemChunk& destination)
    : COpNoteAtom(score, note)
{
    ScorePathObjects objects{};
    CaptureNoteChordLevels(*this, score, destination, m_destinationIds, objects);
}

bool COpNoteHeadChgStem::Apply(CNoteChunk& note, CStemChunk& destination)
{
    CStemChunk* from = note.GetChord();
    if (!from || from == &destination)
        return false;
    // Ownership passes through this pointer: the source chord gives the note up before the
    // destination takes it, so the same object, with its id, lives on in the new chord.
    std::unique_ptr<CNoteChunk> moving = from->RemoveNote(note);
    destination.AddNote(std::move(moving));
    return true;
}

// The source index is taken before the move, for the inverse to use; m_nIndex keeps its -1, so the
// first move appends.
COpNoteHeadChgStem::COpNoteHeadChgStem(IScorePathModel& score, CTabulatureNoteChunk& note,
                                       CTabulatureStemChunk& destination)
    : COpNoteAtom(score, note), m_nSourceIndex(note.GetChord() ? note.GetChord()->IndexOfNote(note) : -1)
{
    ScorePathObjects objects{};
    CaptureNoteChordLevels(*this, score, destination, m_destinationIds, objects);
}

bool COpNoteHeadChgStem::Apply(CTabulatureNoteChunk& note, CTabulatureStemChunk& destination, int index)
{
    CTabulatureStemChunk* from = note.GetChord();
    if (!from || from == &destination)
        return false;
    destination.AddNote(from->RemoveNote(note), index);
    return true;
}

// The note's kind decides the kind of chord expected. If the destination path leads to a chord of
// the other kind, the cast gives null and nothing moves.
bool COpNoteHeadChgStem::Do()
{
    if (auto* fret = dynamic_cast<CTabulatureNoteChunk*>(ResolveNote())) {
        ScorePathObjects objects{};
        if (!ResolvePath(m_pScore, m_destinationIds, objects))
            return false;
        auto* destination = dynamic_cast<CTabulatureStemChunk*>(objects[pathChild]);
        return destination && Apply(*fret, *destination, m_nIndex);
    }
    auto* note = dynamic_cast<CNoteChunk*>(ResolveNote());
    ScorePathObjects objects{};
    if (!note || !ResolvePath(m_pScore, m_destinationIds, objects))
        return false;
    auto* destination = dynamic_cast<CStemChunk*>(objects[pathChild]);
    return destination && Apply(*note, *destination);
}

std::unique_ptr<CAtomOperation> COpNoteHeadChgStem::CreateAtomInverse() const
{
    std::unique_ptr<COpNoteHeadChgStem> inverse(new COpNoteHeadChgStem());
    CopyPathTo(*inverse);
    // The note now hangs on the destination: the paths trade places below
    // the note's own id.
    for (int level = pathPart; level <= pathChild; ++level) {
        // The loop stops at the chord level, so the grandchild slot still names the same note in
        // the inverse.
        const auto k = static_cast<std::size_t>(level);
        inverse->m_ids[k] = m_destinationIds[k];
        inverse->m_destinationIds[k] = m_ids[k];
    }
    // The indices trade places like the paths. A note taken from index 2 and appended with -1 goes
    // back to 2 on undo, and the inverse of that appends again.
    inverse->m_nIndex = m_nSourceIndex;
    inverse->m_nSourceIndex = m_nIndex;
    return inverse;
}

} // namespace jx
