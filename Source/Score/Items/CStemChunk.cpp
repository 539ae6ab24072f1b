/*
 * Keeps a chord's notes sorted by pitch and carries each change on to what depends on them: the
 * pitch range, the head layout, the beam, the measure's spelling and the MIDI rendition. AddNote
 * and RemoveNote pass first through UpdateNoteRange and then through OnNoteListChanged, because
 * the later steps read the range the first one sets. Edits of the stem height and the
 * articulations ask RecordingScore for a score: with one they run as an operation in the
 * transaction, without one they call the raw setter. Beam, tremolo and the other spans are plain
 * pointers the chord does not own, so both sides must be told when a link ends. Loading is split:
 * Read collects ids, AdoptChildren turns the note ids into owned notes.
 */
#include "Items/CStemChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/ChordNoteList.h"
#include "Items/CVisitingVe.h"
#include "Items/IMemberSpanData.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/COpNote.h"
#include "Operations/COpStem.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {
constexpr int kStemFirstNoteTool = 16400;
// The fallback of GetToolId. It equals the value the formula there gives for code 4: 16400 + 4 - 1
// = 16403.
constexpr int kStemQuarterNoteTool = 16403;

IScoreMidiLink* StemMidiLink(const CStemChunk& chord)
{
    CMeasure* measure = chord.GetMeasure();
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

// The chord's notes changed: its measure spells its notes again, and so do
// the measures of the staves above and below where some of them stand.
void StemUpdateEventPitches(const CStemChunk& chord)
{
    // The event is preferred because its update reaches beyond the chord's own measure; a chord
    // without an event can refresh only the measure it reports, and one with neither does nothing.
    if (CVerticalEventChunk* event = chord.GetVerticalEvent())
        event->UpdateAllPitches();
    else if (CMeasure* measure = chord.GetMeasure())
        measure->UpdatePitches();
}
} // namespace

// The base constructor has stored the code before m_nStemHeight is set, so m_nCode can be read
// here. Codes below 3 have no stem and start at 0; the others start with 1792, seven steps of 256,
// pointing up.
CStemChunk::CStemChunk(ScoreId id, int code, int dots)
    : CDurationChunk(kTag, id, code, dots), m_nStemHeight(m_nCode < 3 ? 0 : kDefaultStemHeight)
{
    // A low extent starts at the largest value so that it means "none"; the high extents need no
    // fill, since their zero initialisation already equals kNoHighStep.
    m_leftLow.fill(kNoLowStep);
    m_rightLow.fill(kNoLowStep);
}

CStemChunk::~CStemChunk()
{
    // The span data may edit the chord's lists while it lets go: each list
    // is copied first.
    if (m_pBeam)
        m_pBeam->DropMember(*this);
    if (m_pTremolo)
        m_pTremolo->DropMember(*this);
    for (std::vector<IMemberSpanData*>* list : {&m_slurs, &m_dynamicLines, &m_ottavas, &m_trills}) {
        const std::vector<IMemberSpanData*> spans = *list;
        for (IMemberSpanData* data : spans)
            data->DropMember(*this);
    }
    // Notes forget their chord before they go, so none reaches back into it.
    for (auto& note : m_notes)
        note->SetStem(nullptr);
    // m_notes is declared ahead of the chord's other members and would be destroyed after them.
    // Clearing it here deletes the notes while the span lists and the articulation record still
    // exist.
    m_notes.clear();
}

CDurationChunk* CStemChunk::Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice, int code)
{
    return InsertChord(transaction, event, voice, kTag, code);
}

// ---- Record ---------------------------------------------------------------------------------

void CStemChunk::Read(CLnfReader& reader)
{
    // The order of the reads must stay the mirror of WriteBody: base record, articulations, stem
    // height, half-beam side, note ids, span links.
    CDurationChunk::Read(reader);
    m_articulations.Read(reader);
    m_nStemHeight = reader.ReadI32();
    // Steps of a pitch word, below zero for a stem down; added to the notes'
    // pitch words in layout, it must leave them room.
    reader.CheckValue(m_nStemHeight, -(1 << 24), 1 << 24, "stem height");
    // The byte is missing from records before version 519. It must not be read there, or
    // everything after it would shift by one byte; the side then keeps the value it had.
    if (reader.GetVersion() >= kLnfVersionHalfBeamSide)
        m_nPartialBeamSide = reader.ReadU8();
    // Row 2 receives the note ids and row 1 the beam and tremolo links, in the order WriteBody
    // puts them out. Only row 2 is resolved by AdoptChildren.
    reader.ReadIdList(m_referenceRows[2]);
    reader.ReadIdList(m_referenceRows[1]);
}

void CStemChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CDurationChunk::WriteBody(writer, selectedOnly);
    m_articulations.Write(writer);
    // The cast keeps the bit pattern, so a negative height, a stem down, comes back unchanged
    // through ReadI32.
    writer.WriteU32(static_cast<std::uint32_t>(m_nStemHeight));
    writer.WriteU8(static_cast<std::uint8_t>(m_nPartialBeamSide));
    writer.WriteIdList(ChordNoteIds(m_notes, selectedOnly));
    // Beam and tremolo share one list, beam first, with nothing in it to tell them apart; a chord
    // in neither writes an empty list.
    std::vector<ScoreId> links;
    if (m_pBeam)
        links.push_back(m_pBeam->GetSpanObject().GetObjectId());
    if (m_pTremolo)
        links.push_back(m_pTremolo->GetSpanObject().GetObjectId());
    writer.WriteIdList(links);
}

void CStemChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (const auto& note : m_notes)
        WriteChild(writer, *note, selectedOnly);
}

void CStemChunk::AdoptChildren(CReadObjects& objects)
{
    if (m_referenceRows.size() < 3)
        return;
    // The beam and tremolo link the chord when their staff has taken them;
    // data still among the read objects belongs to no staff and is deleted
    // after loading, so the chord must not point at it.
    AdoptChordNotes(*this, m_referenceRows[2], m_notes, objects);
    // The adopted notes stand in the order of adoption until this sorts them and sets the range
    // from the first and last.
    UpdateNoteRange();
}

void CStemChunk::AfterLoad()
{
    UpdateNoteRange();
}

// ---- State ----------------------------------------------------------------------------------

CChunk* CStemChunk::FindChild(ScoreId id)
{
    return FindChordNote(m_notes, id);
}

void CStemChunk::Collect(std::vector<CScoreObject*>& objects)
{
    for (const auto& note : m_notes)
        note->Collect(objects);
    CDurationChunk::Collect(objects);
}

void CStemChunk::Select()
{
    CDurationChunk::Select();
    for (const auto& note : m_notes)
        note->Select();
}

void CStemChunk::Deselect()
{
    CDurationChunk::Deselect();
    for (const auto& note : m_notes)
        note->Deselect();
}

void CStemChunk::SetCopyMark(bool marked)
{
    CDurationChunk::SetCopyMark(marked);
    for (const auto& note : m_notes)
        note->SetCopyMark(marked);
}

bool CStemChunk::MarkCopyFromSelection()
{
    // A copied chord takes all its notes along.
    bool marked = IsSelected();
    // One selected note is enough to mark the chord, and SetCopyMark then marks its unselected
    // notes too.
    for (const auto& note : m_notes)
        marked = marked || note->IsSelected();
    // Also called with false, so that marks left from an earlier copy are cleared.
    SetCopyMark(marked);
    return marked;
}

int CStemChunk::GetGraceKind() const
{
    const CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetGrace() : durationGraceNone;
}

// ---- Notes ------------------------------------------------------------------------------------

CNoteChunk* CStemChunk::CreateNote(ScoreId id)
{
    // The id is compared with this chord's own notes only; uniqueness across the score is not
    // tested here.
    if (id == kNoScoreId || FindChild(id))
        return nullptr;
    // The note joins the chord before its MIDI partner is made, so the link meets a note that
    // already knows its chord.
    CNoteChunk* note = AddNote(std::make_unique<CNoteChunk>(id, 0, 0));
    if (IScoreMidiLink* link = StemMidiLink(*this))
        link->AddNotePartner(*note);
    return note;
}

CNoteChunk* CStemChunk::AddNote(std::unique_ptr<CNoteChunk> note)
{
    if (!note)
        return nullptr;
    // The pointer stays valid after the move and the sort, since both shift the owning pointers
    // and not the note itself.
    CNoteChunk* raw = note.get();
    raw->SetStem(this);
    m_notes.push_back(std::move(note));
    UpdateNoteRange();
    OnNoteListChanged();
    return raw;
}

std::unique_ptr<CNoteChunk> CStemChunk::RemoveNote(CNoteChunk& note)
{
    const auto found = std::find_if(m_notes.begin(), m_notes.end(),
                                    [&note](const std::unique_ptr<CNoteChunk>& held) { return held.get() == &note; });
    if (found == m_notes.end())
        return nullptr;
    // Ownership moves out before the erase; erasing the entry first would delete the note.
    std::unique_ptr<CNoteChunk> owned = std::move(*found);
    m_notes.erase(found);
    owned->SetStem(nullptr);
    // When the last note has gone, the top and bottom pitch keep their former values, because the
    // range is refreshed only while notes remain.
    UpdateNoteRange();
    OnNoteListChanged();
    return owned;
}

// Expects UpdateNoteRange to have run, as the beam's geometry may come back through SetStemEnd,
// which measures from the top or bottom pitch. Unlike OnNotesChanged it also rebuilds the
// articulation groups.
void CStemChunk::OnNoteListChanged()
{
    if (m_pBeam)
        m_pBeam->UpdateGeometry();
    StemUpdateEventPitches(*this);
    RefreshArticulationGroups();
}

void CStemChunk::InvalidateMidiMeasure()
{
    if (IScoreMidiLink* link = StemMidiLink(*this))
        link->InvalidateMeasure(*GetMeasure());
}

void CStemChunk::LeaveRendition(IScoreMidiLink& link)
{
    link.RemoveArticulationGroups(*this);
    for (const auto& note : m_notes)
        link.RemovePartner(*note);
}

CNoteChunk* CStemChunk::GetFirstNote() const
{
    return m_notes.empty() ? nullptr : m_notes.front().get();
}

CNoteChunk* CStemChunk::GetLastNote() const
{
    return m_notes.empty() ? nullptr : m_notes.back().get();
}

CNoteChunk* CStemChunk::GetNextNote(const CNoteChunk* note) const
{
    if (!note)
        return GetFirstNote();
    // Writing i + 1 < size rather than i < size - 1 keeps an empty chord from wrapping the
    // unsigned size around. The last note and a stranger both fall through to null.
    for (std::size_t i = 0; i + 1 < m_notes.size(); ++i)
        if (m_notes[i].get() == note)
            return m_notes[i + 1].get();
    return nullptr;
}

CNoteChunk* CStemChunk::FindNoteByPitch(std::int32_t pitch) const
{
    for (const auto& note : m_notes)
        if (note->GetPitch() == pitch)
            return note.get();
    return nullptr;
}

void CStemChunk::UpdateNoteRange(bool withEvent)
{
    // A measure still taking notes by time sorts and places them once at its end.
    if (const CMeasure* measure = GetMeasure(); measure && measure->IsAddingNotes())
        return;
    std::stable_sort(m_notes.begin(), m_notes.end(),
                     [](const std::unique_ptr<CNoteChunk>& a, const std::unique_ptr<CNoteChunk>& b) {
                         return a->GetPitch() < b->GetPitch();
                     });
    // An empty chord has no front or back to read, so the old range stays.
    if (!m_notes.empty()) {
        m_nBottomNotePitch = m_notes.front()->GetPitch();
        m_nTopNotePitch = m_notes.back()->GetPitch();
    }
    LayoutNoteHeads(withEvent);
}

// For a note that changed in place. It sorts again because a new pitch can change the order, and
// leaves the articulation groups alone since the chord still holds the same notes.
void CStemChunk::OnNotesChanged()
{
    UpdateNoteRange();
    if (m_pBeam)
        m_pBeam->UpdateGeometry();
    StemUpdateEventPitches(*this);
}

CNoteChunk* CStemChunk::FindNearestNote(const ArcEndPoints& arc, int end, std::int64_t& distance) const
{
    CNoteChunk* best = nullptr;
    // This start value is also the limit: a note at this distance or farther is not chosen, and a
    // null result leaves the caller with 0x7FFFFFFF.
    distance = 0x7FFFFFFF;
    for (const auto& note : m_notes) {
        std::int64_t d = 0;
        // The strict comparison lets the earlier, lower note win when two are equally far.
        if (note->DistanceToArcEnd(arc, end, d) && d < distance) {
            distance = d;
            best = note.get();
        }
    }
    return best;
}

// ---- Stem ------------------------------------------------------------------------------------------

std::int32_t CStemChunk::GetEffectiveStemHeight() const
{
    if (m_nCode <= 2)
        return 0;
    // A beam that has not yet placed this stem leaves kNoBeamStemHeight, and the chord's own
    // height serves until then.
    if (m_pBeam && m_nBeamStemHeight != kNoBeamStemHeight)
        return m_nBeamStemHeight;
    return m_nStemHeight;
}

bool CStemChunk::IsStemDown() const
{
    // A chord without a stem counts as stem down, and so does a height of exactly 0. SetStemEnd
    // relies on this to choose the note it measures from.
    return m_nCode <= 2 || GetEffectiveStemHeight() <= 0;
}

std::int32_t CStemChunk::GetStemHeight() const
{
    return m_nCode < 3 ? 0 : m_nStemHeight;
}

void CStemChunk::SetStemHeightRaw(std::int32_t height)
{
    m_nStemHeight = height;
    LayoutNoteHeads();
}

void CStemChunk::SetStemHeight(CStemChunk& chord, CEditTransaction& transaction, std::int32_t height)
{
    if (IScorePathModel* score = chord.RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpStemHeight>(*score, chord, height));
    else
        chord.SetStemHeightRaw(height);
}

// With force, a beamed chord changes only its own height, which stays hidden behind the beam's
// until it leaves the beam. Otherwise only the first chord passes the flip on, so a call for each
// chord of a beam turns it once and not back again.
void CStemChunk::FlipStem(CEditTransaction& transaction, bool force)
{
    // A beam turns all its chords together, from its first chord; flipping
    // the beam itself comes with the beams.
    if (force || !m_pBeam)
        SetStemHeight(*this, transaction, -m_nStemHeight);
    else if (auto* beam = dynamic_cast<CBeamChunkData*>(m_pBeam); beam && IsFirstInBeam())
        beam->Flip(&transaction);
}

void CStemChunk::SetStemEnd(std::int32_t pitchWord)
{
    // Read before m_nBeamStemHeight changes, because IsStemDown depends on it. The height counts
    // from the bottom note for a stem down and from the top note for one up: with a top pitch of 4
    // and an end at 2816, it is 2816 - 1024 = 1792.
    const bool down = IsStemDown();
    m_nBeamStemHeight = pitchWord - (down ? m_nBottomNotePitch : m_nTopNotePitch) * 256;
    LayoutNoteHeads();
    if (!m_pBeam)
        return;
    const auto* first = dynamic_cast<const CStemChunk*>(m_pBeam->GetFirstMember());
    // A first member that is not a CStemChunk counts as stem up.
    const bool firstDown = first ? first->IsStemDown() : false;
    if (firstDown == IsStemDown())
        return;
    // A stem on the other side of the beam reaches past it by the beams it carries.
    std::int32_t gap = m_nCode < 5 ? -188 : 375 * m_nCode - 1688;
    // The gap is 187 for code 5, 562 for code 6 and 937 for code 7; below 5 it is negative and
    // shortens the stem. Grace chords take half, so 562 becomes 281.
    if (GetGraceKind() != durationGraceNone)
        gap /= 2;
    // The sign follows the direction, so a positive gap lengthens either stem: with 562, a height
    // of 1792 becomes 2354 and -1792 becomes -2354.
    m_nBeamStemHeight += IsStemDown() ? -gap : gap;
}

void CStemChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y, CEditTransaction& transaction)
{
    if (handle.role != kStemEndHandleRole)
        return;
    // Computed in 64 bits so that neither the products nor the differences below can overflow.
    const std::int64_t bottom = std::int64_t{m_nBottomNotePitch} * 256;
    const std::int64_t top = std::int64_t{m_nTopNotePitch} * 256;
    if (y >= bottom && y <= top)
        return;   // inside the chord: the stem stays as it is
    // Past the test above, y < top can only mean below the bottom note. For pitches 2 and 6 the
    // chord spans 512 to 1536: y = 2048 gives 512, a stem up, and y = 0 gives -512, a stem down.
    const std::int64_t height = y < top ? y - bottom : y - top;
    SetStemHeight(*this, transaction, static_cast<std::int32_t>(height));
}

// ---- Numbered parameters -------------------------------------------------------------------------------

std::int32_t CStemChunk::GetParam(int index) const
{
    switch (index) {
    case stemParamHalfBeamSide: return m_nPartialBeamSide;
    // The record holds signed bytes, and bit 7 marks a percentage as turned off. The cast returns
    // such a value as it was set: 178 (50 with bit 7) reads as 178 and not as -78.
    case stemParamStaccatoLength: return static_cast<std::uint8_t>(m_articulations.Get(articulationStaccatoLength));
    case stemParamTenutoLength: return static_cast<std::uint8_t>(m_articulations.Get(articulationTenutoLength));
    case stemParamAccentVelocity: return static_cast<std::uint8_t>(m_articulations.Get(articulationAccentVelocity));
    default: return CDurationChunk::GetParam(index);
    }
}

bool CStemChunk::SetParamRaw(int index, std::int32_t value)
{
    // Stays true for the chord's own four parameters even when the value is the same; other
    // indices take the base's answer.
    bool changed = true;
    switch (index) {
    case stemParamHalfBeamSide: m_nPartialBeamSide = value; break;
    case stemParamStaccatoLength: m_articulations.Set(articulationStaccatoLength, value); break;
    case stemParamTenutoLength: m_articulations.Set(articulationTenutoLength, value); break;
    case stemParamAccentVelocity: m_articulations.Set(articulationAccentVelocity, value); break;
    default: changed = CDurationChunk::SetParamRaw(index, value); break;
    }
    InvalidateMidiMeasure();
    return changed;
}

// ---- Articulations --------------------------------------------------------------------------------------

void CStemChunk::SetArticulations(const CStemArticulations& articulations)
{
    m_articulations = articulations;
    RefreshArticulationGroups();
}

void CStemChunk::ChangeArticulations(CStemChunk& chord, CEditTransaction& transaction,
                                     const CStemArticulations& articulations)
{
    if (IScorePathModel* score = chord.RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpStemArticulationChg>(*score, chord, articulations));
    else
        chord.SetArticulations(articulations);
}

void CStemChunk::ApplyArticulationTool(CEditTransaction& transaction, int type, bool above)
{
    // The tool works on a copy, so the record still holds the old marks when the operation is
    // created with the new ones.
    CStemArticulations changed = m_articulations;
    changed.ApplyArticulationTool(type, above);
    transaction.Begin(kIdsChangeArticulation);
    ChangeArticulations(*this, transaction, changed);
    transaction.End();
}

void CStemChunk::RefreshArticulationGroups()
{
    if (IScoreMidiLink* link = StemMidiLink(*this))
        m_articulations.RefreshArticulationGroups(*link, *this, GetMeasure());
}

// ---- Spans ----------------------------------------------------------------------------------------------

bool CStemChunk::IsFirstInBeam() const
{
    return m_pBeam && m_pBeam->GetFirstMember() == this;
}

bool CStemChunk::SetBeamData(IMemberSpanData* beam)
{
    // Returning early keeps the beam from being told twice about the same member.
    if (beam == m_pBeam)
        return false;
    // Set before OnMemberAdded, so a beam that calls back finds itself on the chord. The former
    // beam is not notified here; that is left to the caller.
    m_pBeam = beam;
    if (beam)
        beam->OnMemberAdded(*this);
    // The effective height may have switched between the beam's and the own one, and the stem's
    // direction with it. After a null beam the old beam height stays stored but is ignored.
    LayoutNoteHeads();
    return true;
}

bool CStemChunk::IsTremoloStart() const
{
    return m_pTremolo && m_pTremolo->GetFirstMember() == this;
}

void CStemChunk::AddSpan(std::vector<IMemberSpanData*>& list, IMemberSpanData& data)
{
    list.push_back(&data);
    data.OnMemberAdded(*this);
}

void CStemChunk::RemoveSpan(std::vector<IMemberSpanData*>& list, IMemberSpanData& data)
{
    // Takes out every entry for the span, so one added twice is gone after a single call; AddSpan
    // does not check for duplicates.
    list.erase(std::remove(list.begin(), list.end(), &data), list.end());
    data.OnMemberRemoved(*this);
}

// ---- Editing, drawing and tools -------------------------------------------------------------------------

bool CStemChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    if (box && (box->partFlags & (kMarksAboveBox | kMarksBelowBox))) {
        const bool above = (box->partFlags & kMarksAboveBox) != 0;
        CStemArticulations cleared = m_articulations;
        if (above)
            cleared.ClearAbove();
        else
            cleared.ClearBelow();
        transaction.Begin(kIdsDeleteArticulation);
        // The fermata is not part of the articulation record and needs its own change. Its sign
        // must match the side of the box, or a fermata on the other side would go as well.
        if (above ? m_nFermata < 0 : m_nFermata > 0)
            SetFermata(transaction, 0);
        ChangeArticulations(*this, transaction, cleared);
        transaction.End();
        return true;
    }
    IScorePathModel* score = HistoryScore(transaction);
    transaction.Begin(kIdsDeleteNote);
    bool deleted = false;
    if (score) {
        // Undo makes a new chord and then gives it these values back.
        ChangeArticulations(*this, transaction, CStemArticulations());
        // Sets the height it already has: the point is the recorded step, from which undo gives
        // the new chord its height back.
        SetStemHeight(*this, transaction, m_nStemHeight);
        SetDots(transaction, 0, false);
        SetDisplayVoice(transaction, 0);
        SetFermata(transaction, 0);
        SetStemParam(transaction, durationParamFermataHold, kDefaultFermataHold);
        // A new chord puts its half beams on the right: undo brings the side back.
        SetStemParam(transaction, stemParamHalfBeamSide, 1);
        SetHidden(transaction, false);
    }
    while (CNoteChunk* note = GetFirstNote()) {
        if (!note->Delete(transaction, nullptr) && GetFirstNote() == note)
            break;   // a note that cannot go would keep the loop running
    }
    // A beamed chord leaves its beam through the steps, so that undo puts
    // it back; a beam left with one chord goes.
    if (m_pBeam) {
        RemoveBeamMembership(transaction);
        if (CStaff* staff = GetMeasure() ? GetMeasure()->GetStaff() : nullptr)
            CleanUpStaffBeams(*staff, transaction);
    }
    // The whole tremolo item goes, not just this chord's link, since a two-chord tremolo cannot
    // stand on one chord.
    if (m_pTremolo)
        if (auto* tremolo = dynamic_cast<CLongChunkData*>(&m_pTremolo->GetSpanObject()))
            tremolo->Remove(transaction);
    if (score) {
        deleted = transaction.Execute(std::make_unique<COpStemDel>(*score, *this));
    } else if (GetVerticalEvent()) {
        // Must come last: once detached, the chord's members may no longer be touched, and only
        // the local flag and the caller's transaction are used afterwards.
        DetachFromEvent(true);   // the chord is gone from here on
        deleted = true;
    }
    transaction.End();
    return deleted;
}

CDurationChunk* CStemChunk::PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                                      CPasteAssociationsMap& associations)
{
    const CMeasure* measure = target.GetMeasure();
    const CClefChunk* clef = measure ? measure->GetStartClef() : nullptr;
    if (clef && clef->GetKind() == clefTablature) {
        // A tablature staff shows two voices; the others are dropped.
        if (voice > 1)
            return nullptr;
        auto* tab = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, target, voice, m_nCode));
        if (!tab)
            return nullptr;
        associations.Add(GetObjectId(), tab);
        // Besides the notes, only the dots are carried over to tablature; stem height, display
        // voice, fermata and articulations are not.
        tab->SetDots(transaction, m_nDots, false);
        for (const auto& note : m_notes)
            note->PasteConverted(*tab, transaction, associations);
        return tab;
    }
    // Insert may hand back a chord that already stood in the voice; that chord then takes the
    // values below and receives the notes in addition to its own. An occupant of another kind
    // fails the cast and nothing is pasted.
    auto* chord = dynamic_cast<CStemChunk*>(Insert(transaction, target, voice, m_nCode));
    if (!chord)
        return nullptr;
    associations.Add(GetObjectId(), chord);
    // The chord's own height is copied, not the one its beam gave it, because the beam is not
    // pasted here.
    SetStemHeight(*chord, transaction, GetStemHeight());
    chord->SetDisplayVoice(transaction, m_nDisplayVoice);
    chord->SetFermata(transaction, m_nFermata);
    chord->SetStemParam(transaction, durationParamFermataHold, m_nFermataHold);
    chord->SetDots(transaction, m_nDots, false);
    ChangeArticulations(*chord, transaction, m_articulations);
    for (const auto& note : m_notes)
        note->PasteInto(*chord, transaction, associations);
    return chord;
}


int CStemChunk::GetToolId(CChunkBox* box)
{
    if (box && (box->partFlags & kMarksAboveBox))
        return m_articulations.GetToolIdAbove(m_nFermata);
    if (box && (box->partFlags & kMarksBelowBox))
        return m_articulations.GetToolIdBelow(m_nFermata);
    // Code 6, for example, gives 16400 + 6 - 1 = 16405. A code outside 1 to 9 falls back to the
    // quarter tool.
    if (m_nCode >= 1 && m_nCode <= 9 && m_nCode != 4)
        return kStemFirstNoteTool + m_nCode - 1;
    return kStemQuarterNoteTool;
}

} // namespace jx
