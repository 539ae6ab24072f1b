/*
 * Joins two chords into one tremolo and draws its beams piece by piece. The data object holds the
 * two chords and the stroke count, each chord points back to it, and the pieces read from it what
 * they draw. Chords come in through AddChord, by ResolveReference on load, or through undoable
 * operations when the transaction has a history. Pieces must be rebuilt before the geometry is
 * updated, and drawing uses the stem ends stored by that update. A change of chords or strokes is
 * passed on to the MIDI link.
 */
#include "Items/CLongTremoloChunkData.h"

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
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

// Finds the score through the staff's part. The callers take a null result as the sign to stop
// before changing anything.
IScorePathModel* TremoloPathScore(const CEditTransaction& transaction, const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// The stem-end pitch word: the bottom of a stem pointing down, else the top.
std::int32_t TremoloStemEnd(const CStemChunk& chord)
{
    return chord.IsStemDown() ? chord.GetBottomPitchWord(true) : chord.GetTopPitchWord(true);
}

// A chord of a two-chord tremolo lasts half its written length: the times
// of its column change whenever it joins or leaves one.
void TremoloRetime(const CStemChunk& chord)
{
    CMeasure* measure = chord.GetMeasure();
    // A chord outside a measure or system has no column to recompute, so nothing happens.
    if (CSystem* system = measure ? measure->GetSystem() : nullptr)
        system->RecalcTimes();
}

IScoreMidiLink* TremoloMidiLink(const CStemChunk* chord)
{
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

} // namespace

// ---- Piece -------------------------------------------------------------------------------------

CLongTremoloChunkData* CLongTremoloChunk::GetTremolo() const
{
    // Null when the piece has no data or its data is of another class, so callers test the result.
    return dynamic_cast<CLongTremoloChunkData*>(GetData());
}

bool CLongTremoloChunk::IsFirstPiece() const
{
    return GetTremolo() && GetTremolo()->IsFirstMember(*this);
}

bool CLongTremoloChunk::IsLastPiece() const
{
    return GetTremolo() && GetTremolo()->IsLastMember(*this);
}

void CLongTremoloChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // A negative index means the pool gave no box; the piece then adds nothing to the list.
    if (index < 0)
        return;
    // The box takes its width from the piece but has a fixed height range. The real height and
    // slope of the beams come from the stem ends in Draw.
    pool.GetAt(index).SetGeometry(this, args.xOffset + GetStartX(), 0x800f00, args.xOffset + GetEndX(), 0x801000,
                                  args.xOffset + GetStartX());
    boxes.push_back(index);
}

void CLongTremoloChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    const CLongTremoloChunkData* data = GetTremolo();
    if (!data || !data->IsComplete())
        return;
    // The first chord decides the stem direction for the whole tremolo; the second counts only
    // when there is no first.
    const CStemChunk* chord = data->GetFirstChord() ? data->GetFirstChord() : data->GetSecondChord();
    context.BeginItemDraw(flags, data->GetVoice());
    // Every piece passes the slope and length of the whole tremolo plus its own left and right
    // edge, so the parts line up as one beam. With box.left 1000 and 300 of length before the
    // piece, the beam starts at 700.
    context.DrawTremoloBeams(data->GetStrokes(), data->GetTotalLength(),
                             data->GetSecondStemEnd() - data->GetFirstStemEnd(), box.left - GetLengthBefore(),
                             box.left, box.right, data->GetFirstStemEnd(), chord && chord->IsStemDown());
    context.EndItemDraw();
}

bool CLongTremoloChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    // Deleting any one piece takes away the whole tremolo, not just the part in that measure.
    if (CLongChunkData* data = GetData())
        data->Remove(transaction);
    return true;
}

// ---- Data --------------------------------------------------------------------------------------

CLongTremoloChunkData::CLongTremoloChunkData(ScoreId id) : CLongChunkData(kTag, id) {}

CLongTremoloChunkData::~CLongTremoloChunkData()
{
    // The chords outlive this object, so their links back to it must be cleared here.
    if (m_pSecond)
        m_pSecond->SetTremoloData(nullptr);
    if (m_pFirst)
        m_pFirst->SetTremoloData(nullptr);
    // The link is reached through a chord's measure, so it has to be fetched before both pointers
    // are cleared. The empty note list then tells it that nothing alternates any more.
    IScoreMidiLink* link = TremoloMidiLink(m_pFirst ? m_pFirst : m_pSecond);
    m_pFirst = m_pSecond = nullptr;
    if (link)
        link->SyncTremolo(*this, {}, m_nStrokes);
}

// Places the tremolo on the first chord's staff. Returns null when that chord has no staff, no
// score is found, or the new object can't be found afterwards.
CLongTremoloChunkData* CLongTremoloChunkData::CreateTremolo(CEditTransaction& transaction, CStemChunk& first,
                                                            CStemChunk& second)
{
    CMeasure* measure = first.GetMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    IScorePathModel* score = staff ? TremoloPathScore(transaction, staff) : nullptr;
    if (!score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, kTag, id, 0));
    // The operation creates the object, so it is fetched from the staff by the id chosen above.
    auto* data = dynamic_cast<CLongTremoloChunkData*>(staff->FindLongChunkData(id));
    if (!data)
        return nullptr;
    for (CStemChunk* chord : {&first, &second}) {
        // With a history the link is recorded as an operation; without one it is made directly.
        // The first chord must go first, because AddChord fills the first slot before the second.
        if (transaction.GetHistory()) {
            transaction.ExecuteOrApply(std::make_unique<COpLongChunkAssociate>(*score, *data, *chord));
        } else {
            data->AddChord(*chord);
            data->RebuildChunks();
        }
    }
    return data;
}

CStemChunk* CLongTremoloChunkData::GetPartner(const CStemChunk& chord) const
{
    // Any chord other than the first gets the first as its answer, even one that is not a member.
    // The result is null when the partner's slot is empty.
    return m_pFirst == &chord ? m_pSecond : m_pFirst;
}

bool CLongTremoloChunkData::IsFirstMember(const CLongChunk& piece) const
{
    return !GetPieces().empty() && GetPieces().front() == &piece;
}

bool CLongTremoloChunkData::IsLastMember(const CLongChunk& piece) const
{
    return !GetPieces().empty() && GetPieces().back() == &piece;
}

// Takes the first empty slot without comparing positions, so the order of calls decides which
// chord is first. When both slots are taken the chord is ignored and stays unlinked.
void CLongTremoloChunkData::AddChord(CStemChunk& chord)
{
    if (!m_pFirst)
        m_pFirst = &chord;
    else if (!m_pSecond)
        m_pSecond = &chord;
    else
        return;
    // The chord must point here before its times are recomputed, since its membership halves its
    // length.
    chord.SetTremoloData(this);
    TremoloRetime(chord);
    SyncMidi();
}

// A chord that is not a member is left alone. Pieces are not rebuilt here; DetachMember does that
// itself.
void CLongTremoloChunkData::RemoveChord(CStemChunk& chord)
{
    if (m_pFirst == &chord)
        m_pFirst = nullptr;
    else if (m_pSecond == &chord)
        m_pSecond = nullptr;
    else
        return;
    // Unlinking comes before the recompute, so that the chord counts with its full written length
    // again.
    chord.SetTremoloData(nullptr);
    TremoloRetime(chord);
    SyncMidi();
}

bool CLongTremoloChunkData::IsHidden() const
{
    // A missing chord hides the tremolo just as a hidden one does.
    return !m_pFirst || !m_pSecond || m_pFirst->IsHidden() || m_pSecond->IsHidden();
}

void CLongTremoloChunkData::RebuildChunks()
{
    // With one chord missing, both ends are passed as null, so no span is taken from the remaining
    // chord alone.
    const bool both = m_pFirst && m_pSecond;
    RebuildBetween(both ? m_pFirst->GetMeasure() : nullptr, both ? m_pSecond->GetMeasure() : nullptr);
}

void CLongTremoloChunkData::UpdateGeometry()
{
    // Needs both chords and existing pieces, so RebuildChunks has to run first. Otherwise the
    // stored stem ends keep their old values.
    if (GetPieces().empty() || !m_pFirst || !m_pSecond)
        return;
    UpdateGeometryBetween(m_pFirst->GetX(-1), m_pSecond->GetX(-1));
    m_nFirstStemEnd = TremoloStemEnd(*m_pFirst);
    m_nSecondStemEnd = TremoloStemEnd(*m_pSecond);
}

bool CLongTremoloChunkData::Remove(CEditTransaction& transaction)
{
    // Without a history the chords are released directly, and the detach comes last, when neither
    // chord points here any more.
    if (!transaction.GetHistory()) {
        if (m_pSecond)
            RemoveChord(*m_pSecond);
        if (m_pFirst)
            RemoveChord(*m_pFirst);
        return DetachLongChunkData(this);
    }
    // The operations join the caller's step; without one nothing changes.
    IScorePathModel* score = transaction.IsStepOpen() ? TremoloPathScore(transaction, GetOwner()) : nullptr;
    if (!score)
        return false;
    // Undo makes a new tremolo of one stroke: this step gives the strokes back.
    transaction.Execute(std::make_unique<COpLongChunkProperty>(*score, *this, kParamStrokes, 1));
    // The second chord leaves before the first. Undo runs backwards, so the first comes back first
    // and gets the first slot again.
    for (CStemChunk* chord : {m_pSecond, m_pFirst})
        if (chord)
            transaction.Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, *chord));
    return transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
}

void CLongTremoloChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    for (CStemChunk* chord : {m_pFirst, m_pSecond})
        if (chord)
            members.push_back(chord);
}

CChunk* CLongTremoloChunkData::GetFirstMember() const
{
    return m_pFirst;
}

CChunk* CLongTremoloChunkData::GetLastMember() const
{
    return m_pSecond;
}

// Only forgets the pointer: unlike RemoveChord it doesn't touch the chord, its times or the MIDI
// link.
void CLongTremoloChunkData::DropMember(CChunk& member)
{
    if (m_pFirst == &member)
        m_pFirst = nullptr;
    if (m_pSecond == &member)
        m_pSecond = nullptr;
}

void CLongTremoloChunkData::PrepareLinkIds()
{
    CLongChunkData::PrepareLinkIds();
    // Row 2 holds the ids of the first and second chord, in that order; ResolveReference looks
    // them up there.
    GetReferenceRows()[2].assign(2, kNoScoreId);
}

void CLongTremoloChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    // A missing chord is written as kNoScoreId, which keeps the record's layout the same. Read
    // must take the fields in this same order.
    writer.WriteU32(m_pFirst ? m_pFirst->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pSecond ? m_pSecond->GetObjectId() : kNoScoreId);
    // Stored in one byte, so stroke counts from 0 to 255 survive saving.
    writer.WriteU8(static_cast<std::uint8_t>(m_nStrokes));
}

void CLongTremoloChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    // Only ids are known at this point; the chord pointers are filled later by ResolveReference.
    auto& chords = GetReferenceRows()[2];
    chords.assign(2, kNoScoreId);
    chords[0] = reader.ReadU32();
    chords[1] = reader.ReadU32();
    m_nStrokes = reader.ReadU8();
}

void CLongTremoloChunkData::ResolveReference(CScoreObject& object)
{
    const auto& rows = GetReferenceRows();
    auto* chord = dynamic_cast<CStemChunk*>(&object);
    // The tag is checked besides the class, so a derived chunk with another tag goes to the base
    // class instead.
    if (chord && object.GetTag() == CStemChunk::kTag && rows.size() >= 3 && rows[2].size() >= 2) {
        // With ids 40 and 41 in row 2, object 41 fails the first test, passes the second and
        // becomes m_pSecond.
        const bool first = rows[2][0] == object.GetObjectId();
        if (first || rows[2][1] == object.GetObjectId()) {
            (first ? m_pFirst : m_pSecond) = chord;
            // The chord's own record may name the tremolo too; either way
            // the link comes back.
            if (!chord->GetTremoloData())
                chord->SetTremoloData(this);
            return;
        }
    }
    CLongChunkData::ResolveReference(object);
}

void CLongTremoloChunkData::AfterLoad()
{
    // The order matters: UpdateGeometry returns at once when there are no pieces. The chords must
    // already be resolved.
    RebuildChunks();
    UpdateGeometry();
    SyncMidi();
}

std::int32_t CLongTremoloChunkData::GetParam(int index) const
{
    return index == kParamStrokes ? m_nStrokes : CLongChunkData::GetParam(index);
}

void CLongTremoloChunkData::SetParam(int index, std::int32_t value)
{
    if (index != kParamStrokes) {
        CLongChunkData::SetParam(index, value);
        return;
    }
    m_nStrokes = value;
    SyncMidi();
}

int CLongTremoloChunkData::GetVoice() const
{
    // The first chord's voice counts, then the second's; -1 means that there is no chord at all.
    return m_pFirst ? m_pFirst->GetVoice() : m_pSecond ? m_pSecond->GetVoice() : -1;
}

void CLongTremoloChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                                  const PasteOptions*, std::int32_t)
{
    IScorePathModel* score = TremoloPathScore(transaction, &target);
    if (!score)
        return;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, target, kTag, id, 0));
    auto* copy = dynamic_cast<CLongTremoloChunkData*>(target.FindLongChunkData(id));
    if (!copy)
        return;
    // The strokes are set before the chords join, so the syncs that follow already carry the right
    // count.
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkProperty>(*score, *copy, kParamStrokes, m_nStrokes));
    for (CStemChunk* chord : {m_pFirst, m_pSecond}) {
        // A chord that was not pasted along has no association and is skipped, so the copy can end
        // up with fewer than two chords.
        auto* pasted = chord ? dynamic_cast<CStemChunk*>(associations.Find(chord->GetObjectId())) : nullptr;
        if (!pasted)
            continue;
        if (transaction.GetHistory()) {
            transaction.ExecuteOrApply(std::make_unique<COpLongChunkAssociate>(*score, *copy, *pasted));
        } else {
            copy->AddChord(*pasted);
            copy->RebuildChunks();
        }
    }
}

void CLongTremoloChunkData::SyncMidi()
{
    IScoreMidiLink* link = TremoloMidiLink(m_pFirst ? m_pFirst : m_pSecond);
    if (!link)
        return;
    // The highest note of each chord alternates with the other's.
    std::vector<CScoreObject*> notes;
    // With a chord missing the list stays empty, and the link is still told. The last note is
    // taken as the highest, which relies on each chord's notes being sorted upwards.
    if (m_pFirst && m_pSecond)
        for (CStemChunk* chord : {m_pFirst, m_pSecond})
            if (!chord->GetNotes().empty())
                notes.push_back(chord->GetNotes().back().get());
    link->SyncTremolo(*this, notes, m_nStrokes);
}

void CLongTremoloChunkData::UpdateStaff(CEditTransaction& transaction)
{
    KeepPairOnMembersStaff(*this, transaction, m_pFirst ? m_pFirst->GetMeasure() : nullptr,
                           m_pSecond ? m_pSecond->GetMeasure() : nullptr);
}

bool CLongTremoloChunkData::AttachMember(CChunk& member)
{
    CStemChunk* chord = PairMemberToAttach(member, m_pFirst, m_pSecond);
    if (!chord)
        return false;
    // Each step feeds the next: the slots give the span for the pieces, and the pieces are needed
    // for the geometry.
    AddChord(*chord);
    RebuildChunks();
    UpdateGeometry();
    return true;
}

bool CLongTremoloChunkData::DetachMember(CChunk& member)
{
    CStemChunk* chord = PairMemberToDetach(member, m_pFirst, m_pSecond);
    if (!chord)
        return false;
    RemoveChord(*chord);
    // No geometry update follows, because it would return at once with a chord missing.
    RebuildChunks();
    return true;
}

std::unique_ptr<CLongChunk> CLongTremoloChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CLongTremoloChunk>(id);
}

bool CLongTremoloChunkData::IsCopyMarked() const
{
    return IsPairCopyMarked(m_pFirst, m_pSecond);
}

} // namespace jx
