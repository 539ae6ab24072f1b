/*
 * Joins two notes with a glissando and derives its pieces, its drawing and its MIDI group from
 * them. AddNote and RemoveNote keep the pointers here and the links in the notes in step, and sync
 * MIDI after each change; AttachMember and DetachMember also rebuild the pieces. On loading, Read
 * stores just the note ids, ResolveReference turns them into pointers as objects are offered, and
 * AfterLoad then builds pieces and MIDI.
 */
#include "Items/CGlissChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/SpanMemberPair.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// Null when there is no note or the note has no chord.
CMeasure* GlissNoteMeasure(const CNoteChunk* note)
{
    const CDurationChunk* chord = note ? note->GetStem() : nullptr;
    return chord ? chord->GetMeasure() : nullptr;
}

// The page x of the note's chord (its stem line) in its measure.
std::int32_t GlissChordX(const CNoteChunk& note)
{
    const auto* chord = dynamic_cast<const CStemChunk*>(note.GetStem());
    return chord ? chord->GetX(-1) : 0;
}

IScorePathModel* GlissPathScore(const CEditTransaction& transaction, const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

} // namespace

// ---- Piece -------------------------------------------------------------------------------------

CGlissChunkData* CGlissChunk::GetGlissando() const
{
    return dynamic_cast<CGlissChunkData*>(GetData());
}

void CGlissChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // A negative index means the pool gave no box; the piece then adds nothing to the list.
    if (index < 0)
        return;
    pool.GetAt(index).SetGeometry(this, args.xOffset + GetStartX(), 0x801000, args.xOffset + GetEndX(), 0x801100,
                                  args.xOffset + GetStartX());
    boxes.push_back(index);
}

void CGlissChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned, int)
{
    const CGlissChunkData* data = GetGlissando();
    // Both notes are dereferenced below, so an incomplete glissando must not get past this test.
    if (!data || !data->IsComplete())
        return;
    const std::int32_t z = context.GetStaffSpace();
    // The box edges are widened by the lengths before and after, then each end is pulled inward by
    // its factor times the staff space. With a staff space of 100, factor 0.3 moves an end by 30
    // and 1.3 by 130.
    const std::int32_t startX =
        box.left - GetLengthBefore() + static_cast<std::int32_t>(z * data->GetStartFactor());
    const std::int32_t endX = box.right + GetLengthAfter() - static_cast<std::int32_t>(z * data->GetEndFactor());
    // Each pitch is sent as (pitch - 1) * 256, so pitch 5 becomes 1024.
    context.DrawGlissandoSpan(startX, (data->GetStartNote()->GetPitch() << 8) - 256, endX,
                              (data->GetEndNote()->GetPitch() << 8) - 256, box.left, box.right);
}

// ---- Data --------------------------------------------------------------------------------------

CGlissChunkData::CGlissChunkData(ScoreId id) : CLongChunkData(kTag, id) {}

CGlissChunkData::~CGlissChunkData()
{
    // Fetched while the notes are still known, because the link is reached through them and both
    // pointers are cleared before it is used.
    IScoreMidiLink* link = m_pStart ? m_pStart->GetMidiLink() : m_pEnd ? m_pEnd->GetMidiLink() : nullptr;
    if (m_pEnd)
        m_pEnd->SetGlissLink(nullptr, true);
    if (m_pStart)
        m_pStart->SetGlissLink(nullptr, false);
    m_pStart = m_pEnd = nullptr;
    // The MIDI group goes with the glissando.
    if (link)
        link->SyncGlissando(*this, {});
}

// The order of calls gives the roles: a note added while there is no start becomes the start,
// otherwise it becomes the end. The flag passed to SetGlissLink is true on the end note's side.
void CGlissChunkData::AddNote(CNoteChunk& note)
{
    if (m_pStart) {
        m_pEnd = &note;
        note.SetGlissLink(this, true);
    } else {
        m_pStart = &note;
        note.SetGlissLink(this, false);
    }
    SyncMidi();
}

// The note's own link is cleared on the side it was attached to. A note that is neither end leaves
// both pointers alone.
void CGlissChunkData::RemoveNote(CNoteChunk& note)
{
    if (m_pStart == &note) {
        m_pStart = nullptr;
        note.SetGlissLink(nullptr, false);
    } else if (m_pEnd == &note) {
        m_pEnd = nullptr;
        note.SetGlissLink(nullptr, true);
    }
    SyncMidi();
}

void CGlissChunkData::RebuildChunks()
{
    CMeasure* first = GlissNoteMeasure(m_pStart);
    CMeasure* last = GlissNoteMeasure(m_pEnd);
    // With either note missing both measures go in as null, so a span with a single known end is
    // not passed on.
    RebuildBetween(m_pStart && m_pEnd ? first : nullptr, m_pStart && m_pEnd ? last : nullptr);
    UpdateGeometry();
}

void CGlissChunkData::UpdateGeometry()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty() || !m_pStart || !m_pEnd)
        return;
    UpdateGeometryBetween(GlissChordX(*m_pStart), GlissChordX(*m_pEnd));
    // The x values are those of the stems. At the start a head left of the stem needs a small gap
    // of 0.3 staff spaces, while a head on the right must be cleared with 1.3. At the end the
    // sides are mirrored.
    m_dStartFactor = m_pStart->IsHeadLeftOfStem() ? 0.3 : 1.3;
    m_dEndFactor = m_pEnd->IsHeadLeftOfStem() ? 1.3 : 0.3;
}

// Without a history model the notes are released and the data detached directly. Otherwise one
// step holds the release of the notes and the deletion, and the result is that of the deletion
// alone.
bool CGlissChunkData::Remove(CEditTransaction& transaction)
{
    IScorePathModel* score = transaction.GetHistory() ? GlissPathScore(transaction, GetOwner()) : nullptr;
    if (!score) {
        if (m_pEnd)
            RemoveNote(*m_pEnd);
        if (m_pStart)
            RemoveNote(*m_pStart);
        return DetachLongChunkData(this);
    }
    transaction.Begin(kIdsDeleteGlissando);
    // The end note goes first, so taking the operations back in reverse meets the start note
    // first, the order in which AddNote gives out the roles.
    for (CNoteChunk* note : {m_pEnd, m_pStart})
        if (note)
            transaction.Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, *note));
    const bool done = transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
    transaction.End();
    return done;
}

void CGlissChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    for (CNoteChunk* note : {m_pStart, m_pEnd})
        if (note)
            members.push_back(note);
}

CChunk* CGlissChunkData::GetFirstMember() const
{
    return m_pStart;
}

CChunk* CGlissChunkData::GetLastMember() const
{
    return m_pEnd;
}

// Forgets the note without touching the link stored in it, unlike RemoveNote. The sync then goes
// through the remaining note, if there is one.
void CGlissChunkData::DropMember(CChunk& member)
{
    if (m_pStart == &member)
        m_pStart = nullptr;
    if (m_pEnd == &member)
        m_pEnd = nullptr;
    SyncMidi();
}

void CGlissChunkData::PrepareLinkIds()
{
    CLongChunkData::PrepareLinkIds();
    // Row 2 holds the start note's id, then the end note's. The index is not checked here, so the
    // base call before it has to provide the row.
    GetReferenceRows()[2].assign(2, kNoScoreId);
}

void CGlissChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    // A missing note is written as kNoScoreId, so the record has two ids in any case and Read can
    // take both unconditionally.
    writer.WriteU32(m_pStart ? m_pStart->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pEnd ? m_pEnd->GetObjectId() : kNoScoreId);
}

void CGlissChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    auto& notes = GetReferenceRows()[2];
    notes.assign(2, kNoScoreId);
    notes[0] = reader.ReadU32();
    notes[1] = reader.ReadU32();
}

// Takes one object at a time and ignores those that are not one of the two notes. MIDI is not
// synced here, since the other note may still be unresolved; AfterLoad does it.
void CGlissChunkData::ResolveReference(CScoreObject& object)
{
    CLongChunkData::ResolveReference(object);
    auto* note = dynamic_cast<CNoteChunk*>(&object);
    const auto& rows = GetReferenceRows();
    if (!note || object.GetTag() != CNoteChunk::kTag || rows.size() < 3 || rows[2].size() < 2)
        return;
    // A note whose record did not bring its link back gets it here.
    if (rows[2][0] == object.GetObjectId()) {
        m_pStart = note;
        // A link the note already has is left in place.
        if (!note->GetSpanLink(noteGlissOut))
            note->SetGlissLink(this, false);
    } else if (rows[2][1] == object.GetObjectId()) {
        m_pEnd = note;
        if (!note->GetSpanLink(noteGlissIn))
            note->SetGlissLink(this, true);
    }
}

void CGlissChunkData::AfterLoad()
{
    RebuildChunks();
    SyncMidi();
}

void CGlissChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                            const PasteOptions*, std::int32_t)
{
    PastePairSpan(target, transaction, associations, kTag, {m_pStart, m_pEnd});
}

// The link is found through the start note, or the end note without one; with neither there is
// nothing to reach it by. A glissando with one note sends a list of one.
void CGlissChunkData::SyncMidi()
{
    IScoreMidiLink* link = m_pStart ? m_pStart->GetMidiLink() : m_pEnd ? m_pEnd->GetMidiLink() : nullptr;
    if (!link)
        return;
    std::vector<CScoreObject*> notes;
    for (CNoteChunk* note : {m_pStart, m_pEnd})
        if (note)
            notes.push_back(note);
    link->SyncGlissando(*this, notes);
}

void CGlissChunkData::UpdateStaff(CEditTransaction& transaction)
{
    KeepPairOnMembersStaff(*this, transaction, GlissNoteMeasure(m_pStart), GlissNoteMeasure(m_pEnd));
}

// A null from the pair helper refuses the member and changes nothing. AddNote covers links and
// MIDI but not pieces, hence the rebuild.
bool CGlissChunkData::AttachMember(CChunk& member)
{
    CNoteChunk* note = PairMemberToAttach(member, m_pStart, m_pEnd);
    if (!note)
        return false;
    AddNote(*note);
    RebuildChunks();
    return true;
}

bool CGlissChunkData::DetachMember(CChunk& member)
{
    CNoteChunk* note = PairMemberToDetach(member, m_pStart, m_pEnd);
    if (!note)
        return false;
    // Must precede the rebuild, which reads the two note pointers to find the measures.
    RemoveNote(*note);
    RebuildChunks();
    return true;
}

std::unique_ptr<CLongChunk> CGlissChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CGlissChunk>(id);
}

bool CGlissChunkData::IsCopyMarked() const
{
    return IsPairCopyMarked(m_pStart, m_pEnd);
}

bool CGlissChunkData::MarkCopyFromSelection()
{
    return MarkPairCopyFromSelection(*this, m_pStart, m_pEnd);
}

} // namespace jx
