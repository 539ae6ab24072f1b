/*
 * Keeps the notes of one tablature chord, with its rhythm and its link to a beam, and saves, lays
 * out, draws and edits them. The chord owns its notes through m_notes, while m_pBeam points to a
 * beam it does not own. Loading takes two passes: Read stores ids in m_referenceRows, and
 * AdoptChildren later turns row 2 into notes. After loading, the list changes through AddNote and
 * RemoveNote, which both report to OnNoteListChanged so that the beam and the MIDI side follow.
 * Delete, PasteInto and MergeFrom work through an edit transaction and leave the work on single
 * notes to the notes.
 */
#include "Items/CTabulatureStemChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CClefChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/ChordNoteList.h"
#include "Items/IMemberSpanData.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

namespace {
constexpr int kTabStemFirstNoteTool = 16400;
constexpr int kTabStemQuarterNoteTool = 16403;
constexpr int kTabStemDotTool = 16432;
constexpr int kTabStemDoubleDotTool = 16433;

// Can be null, so callers test the link before using it.
IScoreMidiLink* TabStemMidiLink(const CDurationChunk& chord)
{
    CMeasure* measure = chord.GetMeasure();
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

// Notes in all the voices of the event, standard and tablature.
std::size_t TabStemEventNoteCount(const CVerticalEventChunk& event)
{
    // Empty slots and rests match neither cast and add nothing: a standard chord of two notes
    // beside a tablature chord of one gives 3. Delete compares the sum with 1 to find the last
    // note of an event.
    std::size_t count = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CDurationChunk* chunk = event.GetDurationVoice(slot);
        if (auto* chord = dynamic_cast<CStemChunk*>(chunk))
            count += chord->GetNoteCount();
        else if (auto* tablature = dynamic_cast<CTabulatureStemChunk*>(chunk))
            count += tablature->GetNotes().size();
    }
    return count;
}
} // namespace

CTabulatureStemChunk::CTabulatureStemChunk(ScoreId id, int code, int dots) : CDurationChunk(kTag, id, code, dots) {}

CTabulatureStemChunk::~CTabulatureStemChunk()
{
    // The beam refers to its members without owning them, so it has to let go of the chord before
    // the memory is freed.
    if (m_pBeam)
        m_pBeam->DropMember(*this);
}

CDurationChunk* CTabulatureStemChunk::Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice,
                                             int code)
{
    // The chunk returned may be an occupant of another type, which is why PasteInto casts the
    // result before using it.
    return InsertChord(transaction, event, voice, kTag, code);
}

// ---- Record -----------------------------------------------------------------------------------------

void CTabulatureStemChunk::Read(CLnfReader& reader)
{
    CDurationChunk::Read(reader);
    // Row 2 comes before row 1 in the record. WriteBody writes the lists in this same order, and
    // the two must change together.
    reader.ReadIdList(m_referenceRows[2]);
    // An older record ends with the note ids; reading a second list from it would consume data
    // that belongs to whatever follows.
    if (reader.GetVersion() >= kLnfVersionTabulatureLinks)
        reader.ReadIdList(m_referenceRows[1]);
}

void CTabulatureStemChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CDurationChunk::WriteBody(writer, selectedOnly);
    writer.WriteIdList(ChordNoteIds(m_notes, selectedOnly));
    // Holds one id or none. An unbeamed chord still writes its empty list, because Read expects a
    // list there from version 579 on.
    std::vector<ScoreId> links;
    if (m_pBeam)
        links.push_back(m_pBeam->GetSpanObject().GetObjectId());
    writer.WriteIdList(links);
}

void CTabulatureStemChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (const auto& note : m_notes)
        WriteChild(writer, *note, selectedOnly);
}

void CTabulatureStemChunk::AdoptChildren(CReadObjects& objects)
{
    // Row 2 can be indexed only when there are at least three rows; with fewer there are no note
    // ids to adopt.
    if (m_referenceRows.size() < 3)
        return;
    // As a chord's: the beam links the chord once its staff has taken it.
    AdoptChordNotes(*this, m_referenceRows[2], m_notes, objects);
}

// ---- Notes -------------------------------------------------------------------------------------------

CChunk* CTabulatureStemChunk::FindChild(ScoreId id)
{
    return FindChordNote(m_notes, id);
}

void CTabulatureStemChunk::Collect(std::vector<CScoreObject*>& objects)
{
    for (const auto& note : m_notes)
        note->Collect(objects);
    CDurationChunk::Collect(objects);
}

void CTabulatureStemChunk::Select()
{
    CDurationChunk::Select();
    for (const auto& note : m_notes)
        note->Select();
}

void CTabulatureStemChunk::Deselect()
{
    CDurationChunk::Deselect();
    for (const auto& note : m_notes)
        note->Deselect();
}

CTabulatureNoteChunk* CTabulatureStemChunk::CreateNote(ScoreId id, int index)
{
    // The duplicate check covers the notes of this chord, not the whole score.
    if (id == kNoScoreId || FindChild(id))
        return nullptr;
    // AddNote runs first so that the note already has its chord when its MIDI partner is made.
    CTabulatureNoteChunk* note = AddNote(std::make_unique<CTabulatureNoteChunk>(id), index);
    if (IScoreMidiLink* link = TabStemMidiLink(*this))
        link->AddNotePartner(*note);
    return note;
}

CTabulatureNoteChunk* CTabulatureStemChunk::AddNote(std::unique_ptr<CTabulatureNoteChunk> note, int index)
{
    if (!note)
        return nullptr;
    // Taken before the move below, which empties the unique_ptr. The chord owns the note from then
    // on, and the caller gets a borrowed pointer.
    CTabulatureNoteChunk* raw = note.get();
    raw->SetStem(this);
    // Undo puts a note back where it stood: the order is the user's.
    if (index >= 0 && static_cast<std::size_t>(index) < m_notes.size())
        m_notes.insert(m_notes.begin() + index, std::move(note));
    else
        m_notes.push_back(std::move(note));
    OnNoteListChanged();
    return raw;
}

int CTabulatureStemChunk::IndexOfNote(const CTabulatureNoteChunk& note) const
{
    for (std::size_t k = 0; k < m_notes.size(); ++k)
        if (m_notes[k].get() == &note)
            return static_cast<int>(k);
    return -1;
}

std::unique_ptr<CTabulatureNoteChunk> CTabulatureStemChunk::RemoveNote(CTabulatureNoteChunk& note)
{
    // Ownership goes back to the caller: dropping the result destroys the note. A note that is not
    // in this chord gives null and changes nothing.
    const auto found = std::find_if(m_notes.begin(), m_notes.end(), [&note](const auto& held) {
        return held.get() == &note;
    });
    if (found == m_notes.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the note while the caller still
    // refers to it.
    std::unique_ptr<CTabulatureNoteChunk> owned = std::move(*found);
    m_notes.erase(found);
    owned->SetStem(nullptr);
    OnNoteListChanged();
    return owned;
}

void CTabulatureStemChunk::OnNoteListChanged()
{
    if (m_pBeam)
        m_pBeam->UpdateGeometry();
    // The measure is dereferenced untested, so a link may exist only for a chord that stands in a
    // measure.
    if (IScoreMidiLink* link = TabStemMidiLink(*this))
        link->InvalidateMeasure(*GetMeasure());
}

void CTabulatureStemChunk::LeaveRendition(IScoreMidiLink& link)
{
    for (const auto& note : m_notes)
        link.RemovePartner(*note);
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetFirstNote() const
{
    return m_notes.empty() ? nullptr : m_notes.front().get();
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetLastNote() const
{
    return m_notes.empty() ? nullptr : m_notes.back().get();
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNextNote(const CTabulatureNoteChunk* note) const
{
    // Null starts a walk at the first note. Null comes back after the last note, and also for a
    // note that is not in the list.
    if (!note)
        return GetFirstNote();
    // Written as k + 1 < size because the size is unsigned: for an empty list, size - 1 would wrap
    // to a huge number.
    for (std::size_t k = 0; k + 1 < m_notes.size(); ++k)
        if (m_notes[k].get() == note)
            return m_notes[k + 1].get();
    return nullptr;
}

void CTabulatureStemChunk::AppendNotes(std::vector<CTabulatureNoteChunk*>& list) const
{
    for (const auto& note : m_notes)
        list.push_back(note.get());
}

bool CTabulatureStemChunk::HasNoteOnString(int string) const
{
    return FindNoteOnString(string) != nullptr;
}

CTabulatureNoteChunk* CTabulatureStemChunk::FindNoteOnString(int string) const
{
    for (const auto& note : m_notes)
        if (note->GetString() == string)
            return note.get();
    return nullptr;
}

std::int32_t CTabulatureStemChunk::GetLowestFret() const
{
    std::int32_t lowest = kNoTabFret;
    // Open strings are skipped: frets 5, 0, 3 lower the value to 5 and then to 3.
    for (const auto& note : m_notes)
        if (note->GetFret() != 0)
            lowest = std::min(lowest, note->GetFret());
    return lowest;
}

void CTabulatureStemChunk::OnPositionChanged()
{
    // The notes refresh their cached keys before the wider pitch update, which covers the whole
    // event, or the measure for a chord without an event.
    for (const auto& note : m_notes)
        note->UpdateMidiKey();
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->UpdateAllPitches();
    else if (CMeasure* measure = GetMeasure())
        measure->UpdatePitches();
}

// ---- Geometry ------------------------------------------------------------------------------------------

std::int32_t CTabulatureStemChunk::GetBottomLineStep() const
{
    const CMeasure* measure = GetMeasure();
    // The anchor bit is merged with OR, so the line step must stay below 0x080000. Without a
    // measure the result is 0x088000.
    return kNoteTabAnchorOwn | (measure ? measure->GetParam(measureParamFirstLineStep) : 0x8000);
}

std::int32_t CTabulatureStemChunk::GetTopLineStep() const
{
    const CMeasure* measure = GetMeasure();
    const int lines = measure ? measure->GetParam(measureParamLineCount) : 5;
    return GetBottomLineStep() + 2 * (lines - 1);
}

std::int32_t CTabulatureStemChunk::GetX(std::int32_t s) const
{
    if (s < 0) {
        const CMeasure* measure = GetMeasure();
        s = measure ? measure->GetParam(measureParamLineSpacing) : 0;
    }
    const CVerticalEventChunk* event = GetVerticalEvent();
    const std::int32_t x = event ? event->GetPageX() : 0;
    // With the event at 1000 and s = 100, voice 1 gives 1000 and the other voices 1050.
    return IsStemDown() ? x : x + s / 2;
}

void CTabulatureStemChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const std::int32_t s = args.staffSpace;
    const CVerticalEventChunk* event = GetVerticalEvent();
    const std::int32_t x = args.xOffset + (event ? event->GetPageX() : 0);
    // The rhythm's box: four steps above the top line for voice 0, below
    // the bottom line otherwise.
    std::int32_t y1 = GetTopPitchWord() + 1280;
    // A step is 256 units, so the box runs from one to five steps outside the staff, leaving a
    // step of space next to the line.
    std::int32_t y2 = GetTopPitchWord() + 256;
    if (m_nVoice != 0) {
        y1 = GetBottomPitchWord() - 256;
        y2 = GetBottomPitchWord() - 1280;
    }
    const int index = pool.Allocate();
    // Without a free box the layout stops here, so the frets get no boxes either.
    if (index < 0)
        return;
    // Multiplying before dividing matters in integers, where 9 / 16 alone is 0. With s = 160 the
    // box reaches 90 to each side of x.
    pool.GetAt(index).SetGeometry(this, x - s * 9 / 16, y1, x + s * 9 / 16, y2, x);
    boxes.push_back(index);
    for (const auto& note : m_notes)
        note->LayoutFret(pool, s, x, boxes);
    // Both references are fetched after the frets have taken their boxes, so they hold even if the
    // pool moves its storage. Only the rhythm's box widens the event's here.
    if (args.eventBox >= 0 && pool.IsLive(args.eventBox)) {
        CChunkBox& grown = pool.GetAt(args.eventBox);
        const CChunkBox& own = pool.GetAt(index);
        grown.left = std::min(grown.left, own.left);
        grown.right = std::max(grown.right, own.right);
        grown.top = std::min(grown.top, own.top);
        grown.bottom = std::max(grown.bottom, own.bottom);
    }
}

void CTabulatureStemChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter)
{
    // The box passed in may belong to another chunk; then the chord looks for its own box on the
    // same strip.
    CChunkBox* own = box.GetOwner() == this ? &box : FindBox(box.GetStrip());
    if (!own)
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    if (IsHidden())
        flags |= chunkDrawHidden;
    // The cast comes first so that the subtraction is signed: display voice 0 gives -1.
    const int voice = static_cast<int>(m_nDisplayVoice) - 1;
    context.BeginItemDraw(flags, voice);
    if (parameter != 0)
        for (const auto& note : m_notes)
            if (CChunkBox* fret = note->FindBox(own->GetStrip()))
                note->Draw(context, *fret, flags, 0);
    context.EndItemDraw();
    // The rhythm is an editing aid: on screen only, greyed.
    if (context.SkipsCompressedStaves() || !(flags & chunkDrawOnStrip))
        return;
    // A beam whose first and last member are the same does not count. In a longer one the rhythm
    // is drawn with code 4, the quarter, whatever the chord's own code.
    const bool longBeam = m_pBeam && m_pBeam->GetFirstMember() != m_pBeam->GetLastMember();
    context.BeginItemDraw(flags | chunkDrawHidden, voice);
    context.DrawTabRhythm(own->anchorX, longBeam ? 4 : m_nCode, m_nDots, m_nVoice == 0);
    context.EndItemDraw();
}

// ---- Beam -------------------------------------------------------------------------------------------------

bool CTabulatureStemChunk::SetBeamData(IMemberSpanData* beam)
{
    // False tells the caller that nothing changed, and the beam is not notified a second time.
    if (beam == m_pBeam)
        return false;
    // Set before the call, so the beam already finds itself linked when it handles the new member.
    // The earlier beam is not told here; taking the chord out of it is up to the caller.
    m_pBeam = beam;
    if (beam)
        beam->OnMemberAdded(*this);
    return true;
}

// ---- Editing and tools -------------------------------------------------------------------------------------

bool CTabulatureStemChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    CVerticalEventChunk* event = GetVerticalEvent();
    // The event goes too only when the chord's own box was the target. With a null box the chord
    // alone is deleted. This return comes before Begin, so Begin and End stay paired.
    if (event && box && box->GetOwner() == this && TabStemEventNoteCount(*event) == 1)
        return event->Delete(transaction, nullptr);
    // Null means no history: the chord is then detached directly instead of through an operation.
    IScorePathModel* score = HistoryScore(transaction);
    transaction.Begin(kIdsDeleteNote);
    if (m_pBeam)
        if (auto* data = dynamic_cast<CLongChunkData*>(&m_pBeam->GetSpanObject()))
            data->RemoveMember(&transaction, *this);
    if (score) {
        // Undo makes a new chord and then gives it these values back.
        SetDots(transaction, 0, false);
        SetDisplayVoice(transaction, 0);
        SetHidden(transaction, false);
    }
    // The first note is asked for afresh on each round, because a deletion changes m_notes and
    // would invalidate an iterator.
    while (CTabulatureNoteChunk* note = GetFirstNote()) {
        if (!note->Delete(transaction, nullptr) && GetFirstNote() == note)
            break;   // a note that cannot go would keep the loop running
    }
    bool deleted = false;
    if (score) {
        deleted = transaction.Execute(std::make_unique<COpStemDel>(*score, *this));
    } else if (GetVerticalEvent()) {
        DetachFromEvent(true);   // the chord is gone from here on
        deleted = true;
    }
    // Nothing from here on may touch a member, since the chord may no longer exist; the argument
    // and the local flag are still valid.
    transaction.End();
    return deleted;
}

CDurationChunk* CTabulatureStemChunk::PasteInto(CVerticalEventChunk& target, int voice,
                                                CEditTransaction& transaction, CPasteAssociationsMap& associations)
{
    const CMeasure* measure = target.GetMeasure();
    const CClefChunk* clef = measure ? measure->GetStartClef() : nullptr;
    // The start clef of the target measure decides the kind of paste; without a measure or clef
    // the target counts as a standard staff.
    const bool tablature = clef && clef->GetKind() == clefTablature;
    if (tablature) {
        // Insert may hand back an occupant. A tablature chord already there receives the notes,
        // while any other type fails the cast and nothing is pasted.
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(Insert(transaction, target, voice, m_nCode));
        if (!chord)
            return nullptr;
        associations.Add(GetObjectId(), chord);
        chord->SetDisplayVoice(transaction, m_nDisplayVoice);
        chord->SetDots(transaction, m_nDots, false);
        for (const auto& note : m_notes)
            note->PasteInto(*chord, transaction, associations);
        return chord;
    }
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, target, voice, m_nCode));
    if (!chord)
        return nullptr;
    associations.Add(GetObjectId(), chord);
    chord->SetDisplayVoice(transaction, m_nDisplayVoice);
    chord->SetDots(transaction, m_nDots, false);
    for (const auto& note : m_notes)
        note->PasteConverted(*chord, transaction, associations);
    return chord;
}

void CTabulatureStemChunk::MergeFrom(CEditTransaction& transaction, CTabulatureStemChunk& other)
{
    // Collected first, since MoveToStem takes notes out of the other chord's list while the loop
    // runs.
    std::vector<CTabulatureNoteChunk*> moving;
    other.AppendNotes(moving);
    // The string test is repeated for each note and sees those already moved. With strings 0 and 2
    // here and 2 and 3 there, the note on 3 moves and the one on 2 stays behind.
    for (CTabulatureNoteChunk* note : moving)
        if (!HasNoteOnString(note->GetString()))
            note->MoveToStem(transaction, *this);
    // The other chord is still read here, so it must outlive the loss of its notes.
    if (m_nCode < other.m_nCode)
        SetDurationCode(transaction, other.m_nCode);
    if (!m_pBeam && other.m_pBeam)
        if (auto* data = dynamic_cast<CLongChunkData*>(&other.m_pBeam->GetSpanObject()))
            data->AddMember(&transaction, *this);
}

int CTabulatureStemChunk::GetToolId(CChunkBox*)
{
    // Codes 1 to 9 map to tools 16400 to 16408, so code 4 gives 16403, which is also the answer
    // for codes outside the range.
    if (m_nCode >= 1 && m_nCode <= 9)
        return kTabStemFirstNoteTool + m_nCode - 1;
    return kTabStemQuarterNoteTool;
}

int CTabulatureStemChunk::GetExtraToolId2(CChunkBox*)
{
    if (m_nDots == 0)
        return 0;
    // Any count other than 0 and 2 shows the single dot.
    return m_nDots == 2 ? kTabStemDoubleDotTool : kTabStemDotTool;
}

bool CTabulatureStemChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    const bool noteTool = tool >= 16400 && tool <= 16408;
    // The mode bits are tested in turn, and a tool that one does not settle falls through to the
    // next. A dot tool is settled here: with mode 0x50 and kMaxDots dots it is refused, although
    // the 0x40 test would accept it.
    if (mode & 0x10u) {
        if (noteTool)
            return true;
        const bool dotLike = tool == 16409 || tool == kTabStemDotTool || tool == kTabStemDoubleDotTool ||
                             tool == 16436 || (tool >= 16498 && tool <= 16507) || tool == 16561;
        if (dotLike)
            return m_nDots < kMaxDots;
    }
    if (mode & 0x40u) {
        if (tool == 0 || noteTool)
            return true;
        // Accepted only while the chord has a dot, the reverse of the limit under 0x10.
        if (tool == kTabStemDotTool || tool == kTabStemDoubleDotTool)
            return m_nDots > 0;
    }
    return (mode & 0x100u) != 0;
}

} // namespace jx
