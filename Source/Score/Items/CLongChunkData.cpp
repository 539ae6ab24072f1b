/*
 * Keeps a span that crosses measures: two end markers say where it begins and ends, and one piece
 * per crossed measure carries that measure's share of it. The span only points to markers and
 * pieces, which stand in the measures' own lists, so links are cleared on both sides when either
 * goes away. After the markers change, the pieces have to be rebuilt first and their geometry
 * computed second, since the geometry works on the piece list in measure order. Property changes
 * go through an undoable operation when a transaction step is open and a score is found, and
 * straight to the setter otherwise. Loading only notes ids, which are matched to marker objects
 * later.
 */
#include "Items/CLongChunkData.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

// One class serves both ends, so the tag passed on here is what later tells a begin marker from an
// end marker.
std::unique_ptr<CScoreObject> CreateLongChunkMarker(std::uint32_t tag, ScoreId id)
{
    return std::make_unique<CLongChunkEnd>(id, tag);
}

// The score that the span's undo steps find it in.
IScorePathModel* LongChunkPathModel(const CEditTransaction& transaction, const CStaff* staff)
{
    // A missing staff or part ends as a null score handed to PathScore; callers test the result
    // before building an operation with it.
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// The x of a marker in its measure, page units from the measure's left edge.
std::int32_t LongChunkMarkerX(const CLongChunkEnd& marker)
{
    // The marker must stand in a measure, as the pointer is followed without a test.
    const CMeasure& measure = *marker.GetMeasure();
    const double usable = CMeasureChunk::GetMeasureInnerWidth(measure);
    // A marker placed past an edge of its measure (after an event at the
    // last position there is) is drawn at that edge.
    const std::int32_t position = std::clamp<std::int32_t>(marker.GetPosition(), 0, kMeasureRightEdge);
    // The position is scaled to the inner width and the indent added after. With an indent of 100,
    // an inner width of 800 and a marker halfway to the right edge, x is 100 + 400 = 500. The
    // product is formed in double, so it cannot overflow 32 bits, and is cut to a whole unit only
    // at the end.
    return CMeasureChunk::GetMeasureIndent(measure) + static_cast<std::int32_t>(usable * position / kMeasureRightEdge);
}

std::int32_t LongChunkMeasureWidth(const CMeasure& measure)
{
    return CMeasureChunk::GetMeasureIndent(measure) + CMeasureChunk::GetMeasureInnerWidth(measure);
}

} // namespace

std::uint32_t LongChunkTagWithSuffix(std::uint32_t tag, char suffix)
{
    // Only the lowest byte, the tag's last character, is exchanged: "slu~" with '[' becomes
    // "slu[". The markers of a kind therefore share its first three characters, and two kinds that
    // differ only in the last one would get the same marker tags.
    return (tag & 0xFFFFFF00u) | static_cast<std::uint8_t>(suffix);
}

void RegisterLongChunkKind(CChunkTagTable& table, std::uint32_t dataTag,
                           std::unique_ptr<CScoreObject> (*factory)(std::uint32_t, ScoreId), bool withMarkers)
{
    table.Register(dataTag, factory);
    if (withMarkers) {
        table.Register(LongChunkTagWithSuffix(dataTag, '['), &CreateLongChunkMarker);
        table.Register(LongChunkTagWithSuffix(dataTag, ']'), &CreateLongChunkMarker);
    }
}

CLongChunkData::CLongChunkData(std::uint32_t tag, ScoreId id, std::int32_t subtype)
    : CScoreObject(tag, id), m_nSubtype(subtype)
{
}

// The markers outlive the span here: they lose their link but stay in their measures. The pieces,
// which mean nothing without the span, are removed.
CLongChunkData::~CLongChunkData()
{
    if (m_pBegin)
        m_pBegin->SetDataLink(nullptr);
    if (m_pEnd)
        m_pEnd->SetDataLink(nullptr);
    ReleasePieces();
}

void CLongChunkData::ReleasePieces()
{
    // The list is emptied before any piece goes, because a piece's destructor leaves its data's
    // list and would otherwise change the vector this loop runs over.
    std::vector<CLongChunk*> pieces;
    pieces.swap(m_pieces);
    for (CLongChunk* piece : pieces) {
        piece->SetDataLink(nullptr);
        // A piece standing in a measure has to go through that measure, so that its list keeps no
        // dead pointer; only a piece without a measure is deleted directly.
        if (CMeasure* measure = piece->GetMeasure())
            measure->RemoveChunk(*piece, true, nullptr);
        else
            delete piece;
    }
}

void CLongChunkData::ForgetPiece(const CLongChunk& piece)
{
    // Drops the pointer only. The piece itself is neither deleted nor taken out of its measure, so
    // its own destructor can call this.
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), &piece), m_pieces.end());
}

void CLongChunkData::RefreshMidiTrack()
{
    if (m_pStaff)
        m_pStaff->FlushMidiTrack();
}

std::uint32_t CLongChunkData::GetBeginTag() const
{
    return LongChunkTagWithSuffix(m_nTag, '[');
}

std::uint32_t CLongChunkData::GetEndTag() const
{
    return LongChunkTagWithSuffix(m_nTag, ']');
}

bool CLongChunkData::RecordsHistory(const CEditTransaction* transaction) const
{
    // All three conditions are needed for an undoable change: a transaction, an open step in it,
    // and a score that the operation can find the span through. The editing methods fall back to a
    // direct change when this is false.
    return transaction && transaction->IsStepOpen() && LongChunkPathModel(*transaction, m_pStaff);
}

// ---- Defaults of the virtual operations ---------------------------------------------------

bool CLongChunkData::IsHidden() const
{
    return m_bHidden;
}

void CLongChunkData::SetHidden(bool hidden)
{
    m_bHidden = hidden;
}

// Breaks the link from both sides and leaves the other end alone. The marker stays in its measure,
// and the pieces stay as they are until the next rebuild.
void CLongChunkData::DetachEnd(CLongChunkEnd& marker)
{
    // The marker's destructor comes here: no pointer to it may stay.
    if (m_pBegin == &marker)
        m_pBegin = nullptr;
    if (m_pEnd == &marker)
        m_pEnd = nullptr;
    marker.SetDataLink(nullptr);
}

std::int32_t CLongChunkData::GetSubtype() const
{
    return m_nSubtype;
}

std::int32_t CLongChunkData::GetAccidental() const
{
    return 0;
}

// Lays out the rows of ids that wait to be matched: row 0 has the staff, row 1 the begin and end
// markers, row 2 any number of members. Ids noted earlier are lost.
void CLongChunkData::PrepareLinkIds()
{
    m_referenceRows.assign(3, {});
    m_referenceRows[0].assign(1, kNoScoreId);
    m_referenceRows[1].assign(2, kNoScoreId);
}

void CLongChunkData::Write(CLnfWriter& writer)
{
    writer.BeginChunk(m_nTag, m_nId);
    WriteBody(writer);
    writer.EndChunk();
}

// The field order is the file layout and must stay equal to the one in Read: staff, begin, end,
// hidden flag. A missing link is written as kNoScoreId, so the body has the same length with or
// without it.
void CLongChunkData::WriteBody(CLnfWriter& writer)
{
    writer.WriteU32(m_pStaff ? m_pStaff->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pBegin ? m_pBegin->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pEnd ? m_pEnd->GetObjectId() : kNoScoreId);
    writer.WriteU8(m_bHidden ? 1 : 0);
}

// Notes ids only, since the objects they name may not be loaded yet; ResolveReference links the
// markers when they are offered to it.
void CLongChunkData::Read(CLnfReader& reader)
{
    PrepareLinkIds();
    m_referenceRows[0][0] = reader.ReadU32();
    m_referenceRows[1][0] = reader.ReadU32();
    m_referenceRows[1][1] = reader.ReadU32();
    m_bHidden = reader.ReadU8() != 0;
}

void CLongChunkData::ResolveReference(CScoreObject& object)
{
    // Without prepared rows there is no id to compare with, and row 1 does not exist.
    if (m_referenceRows.size() < 2)
        return;
    const ScoreId id = object.GetObjectId();
    if (object.GetTag() == CStaff::kTag && HasPendingReference(0, id)) {
        // The staff's list links the span; a span no staff lists stays out.
        return;
    }
    auto* marker = dynamic_cast<CLongChunkEnd*>(&object);
    // A marker that already belongs to a span is left there, so offering the same object twice
    // changes nothing.
    if (!marker || marker->GetData())
        return;
    const auto& ends = m_referenceRows[1];
    // Id and tag must both fit: an end marker whose id stands in the begin place is not linked.
    const bool begin = ends.size() > 0 && ends[0] == id && marker->GetTag() == GetBeginTag();
    const bool end = ends.size() > 1 && ends[1] == id && marker->GetTag() == GetEndTag();
    if (begin || end)
        AttachEnd(*marker);
}

void CLongChunkData::NormalizeEnds(CEditTransaction&) {}

bool CLongChunkData::HasBasePitch() const
{
    return false;
}

std::int32_t CLongChunkData::GetBasePitch() const
{
    return 0;
}

void CLongChunkData::SetBasePitch(std::int32_t) {}

// Reports true for a direct change, which cannot be refused; with history the result is that of
// the operation. The other setters that take a transaction follow the same pattern.
bool CLongChunkData::SetBasePitchEx(CEditTransaction& transaction, std::int32_t pitch)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
    if (!score) {
        SetBasePitch(pitch);
        return true;
    }
    return transaction.Execute(std::make_unique<COpLongChunkBasePitchEx>(*score, *this, pitch));
}

// Index 0 is the one parameter known here and leads to GetParam0; any other index reads as 0 and
// is ignored by SetParam.
std::int32_t CLongChunkData::GetParam(int index) const
{
    return index == 0 ? GetParam0() : 0;
}

void CLongChunkData::SetParam(int index, std::int32_t value)
{
    if (index == 0)
        SetParam0(value);
}

bool CLongChunkData::IsHairpinData() const
{
    return false;
}

std::int32_t CLongChunkData::GetParam0() const
{
    return 0;
}

void CLongChunkData::SetParam0(std::int32_t) {}

bool CLongChunkData::SetParam0Ex(CEditTransaction& transaction, std::int32_t value)
{
    return SetParamEx(transaction, 0, value);
}

// -1 stands for no particular voice, and SelectByVoice lets such a span match whatever voice is
// asked for.
int CLongChunkData::GetVoice() const
{
    return -1;
}

void CLongChunkData::SetVoice(int) {}

std::int32_t CLongChunkData::GetStartOffset(std::int32_t) const
{
    return 0;
}

std::int32_t CLongChunkData::GetEndOffset(std::int32_t) const
{
    return 0;
}

bool CLongChunkData::SetVoiceEx(CEditTransaction& transaction, int voice)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
    if (!score) {
        SetVoice(voice);
        // Members follow the new voice here because no operation runs on this path.
        UpdateMembers();
        return true;
    }
    return transaction.Execute(std::make_unique<COpLongChunkVoice>(*score, *this, voice));
}

// Only adds marks and never clears one. With a count of 0 the loop does not run, so even a span
// without a voice stays unmarked.
void CLongChunkData::SelectByVoice(const int* voices, int count)
{
    for (int i = 0; i < count; ++i)
        if (GetVoice() == -1 || GetVoice() == voices[i])
            SetCopyMark(true);
}

void CLongChunkData::Paste(CStaff&, CEditTransaction&, CPasteAssociationsMap&, const PasteOptions*, std::int32_t) {}

void CLongChunkData::CopyPropertiesFrom(CEditTransaction&, CLongChunkData&) {}

void CLongChunkData::UpdateMembers() {}

void CLongChunkData::SyncMidi() {}

void CLongChunkData::MarkMembers(bool) {}

void CLongChunkData::SetUncommonName(const CString&) {}

CString CLongChunkData::GetUncommonName() const
{
    return CString();
}

bool CLongChunkData::SetUncommonNameEx(CEditTransaction& transaction, const CString& name)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
    if (!score) {
        SetUncommonName(name);
        return true;
    }
    return transaction.Execute(std::make_unique<COpLongChunkUncommonName>(*score, *this, name));
}

bool CLongChunkData::IsValid() const
{
    return true;
}

bool CLongChunkData::AttachMember(CChunk&)
{
    return false;
}

bool CLongChunkData::DetachMember(CChunk&)
{
    return false;
}

// Brings the span in line with the staff its markers now stand on. If both have moved to the same
// other staff, a copy with new ids is made there and this span is removed; if they stand on two
// different staves, it is removed without a copy. An end that is missing or in no measure leaves
// everything as it was.
void CLongChunkData::UpdateStaff(CEditTransaction& transaction)
{
    if (!m_pBegin || !m_pEnd || !m_pBegin->GetMeasure() || !m_pEnd->GetMeasure())
        return;
    CStaff* staff = m_pBegin->GetStaff();
    if (staff && staff == m_pEnd->GetStaff()) {
        if (staff == m_pStaff)
            return;
        IScorePathModel* score = LongChunkPathModel(transaction, staff);
        if (score) {
            const ScoreId id = transaction.NextId();
            transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, m_nTag, id, GetSubtype()));
            // The operation creates the span itself, so the copy has to be looked up by the id
            // given to it.
            if (CLongChunkData* copy = staff->FindLongChunkData(id)) {
                for (CLongChunkEnd* marker : {m_pBegin, m_pEnd}) {
                    const ScoreId markerId = transaction.NextId();
                    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(
                        *score, *copy, *marker->GetMeasure(), marker->GetTag(), markerId, marker->GetPosition()));
                }
                copy->CopyPropertiesFrom(transaction, *this);
            }
        }
    }
    // Comes last because the copy takes its places and properties from this span and its markers.
    Remove(transaction);
}

// ---- Score object --------------------------------------------------------------------------

void CLongChunkData::SetCopyMark(bool marked)
{
    CScoreObject::SetCopyMark(marked);
    // Both ends follow the span's mark, so that a copy never takes the span with only one of them;
    // a marker that already agrees is not called again.
    for (CLongChunkEnd* marker : {m_pBegin, m_pEnd})
        if (marker && marker->IsCopyMarked() != marked)
            marker->SetCopyMark(marked);
}

bool CLongChunkData::MarkCopyFromSelection()
{
    // The base class version clears the span's mark alone. The override would clear the markers'
    // marks too, and those are read just below.
    CScoreObject::SetCopyMark(false);
    bool mark = IsSelected();
    // One end is enough: if only the begin marker lies in a selected measure, the whole span is
    // marked, and SetCopyMark then marks the other end as well.
    for (CLongChunkEnd* marker : {m_pBegin, m_pEnd})
        if (marker && (marker->IsCopyMarked() || (marker->GetMeasure() && marker->GetMeasure()->IsMeasureSelected())))
            mark = true;
    if (mark && (m_pBegin || m_pEnd))
        SetCopyMark(true);
    return IsCopyMarked();
}

// ---- Editing --------------------------------------------------------------------------------

bool CLongChunkData::SetOwner(CStaff* staff)
{
    // The staff pointer alone is not proof of membership, so the staff's list is asked too; this
    // keeps the span from being added twice.
    if (staff && staff == m_pStaff && staff->FindLongChunkData(m_nId) == this)
        return true;
    m_pStaff = staff;
    // A null staff only clears the pointer and counts as success. The former staff's list is not
    // touched, so leaving it is up to the caller.
    return staff ? staff->AddLongChunkData(this) : true;
}

// Members are collected while the span still knows them, and the staff forgets the span before it
// is deleted. The span's own entry in the removed list serves to identify it and must not be
// followed, as the object is gone on return.
void CLongChunkData::Delete(CLongChunkData* data, std::vector<CScoreObject*>* removed)
{
    if (!data)
        return;
    if (removed)
        data->CollectMembers(*removed);
    if (data->m_pStaff)
        data->m_pStaff->RemoveLongChunkData(data);
    if (removed)
        removed->push_back(data);
    delete data;
}

bool CLongChunkData::DetachLongChunkData(CLongChunkData* data)
{
    if (!data)
        return false;
    Delete(data, nullptr);
    return true;
}

// Opens a step of its own, so unlike the setters that ask RecordsHistory it needs no step open
// beforehand. Without a score the flag is set directly.
void CLongChunkData::Hide(CEditTransaction& transaction, bool hidden)
{
    IScorePathModel* score = LongChunkPathModel(transaction, m_pStaff);
    if (!score) {
        SetHidden(hidden);
        return;
    }
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, hidden));
    transaction.End();
}

bool CLongChunkData::SetParamEx(CEditTransaction& transaction, int index, std::int32_t value)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
    if (!score) {
        SetParam(index, value);
        return true;
    }
    return transaction.Execute(std::make_unique<COpLongChunkProperty>(*score, *this, index, value));
}

// The direct path calls AttachMember, which refuses in this class; a kind that has members must
// override it for a member to be taken.
bool CLongChunkData::AddMember(CEditTransaction* transaction, CChunk& member)
{
    IScorePathModel* score = RecordsHistory(transaction) ? LongChunkPathModel(*transaction, m_pStaff) : nullptr;
    if (!score)
        return AttachMember(member);
    return transaction->Execute(std::make_unique<COpLongChunkAssociate>(*score, *this, member));
}

bool CLongChunkData::RemoveMember(CEditTransaction* transaction, CChunk& member)
{
    IScorePathModel* score = RecordsHistory(transaction) ? LongChunkPathModel(*transaction, m_pStaff) : nullptr;
    if (!score)
        return DetachMember(member);
    return transaction->Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, member));
}

void CLongChunkData::SetStaffLinkId(ScoreId id)
{
    // Rows are prepared only if they are not there yet, because preparing wipes them. The staff,
    // end and member ids can thus be given in any order without losing one another.
    if (m_referenceRows.size() != 3)
        PrepareLinkIds();
    m_referenceRows[0].assign(1, id);
}

void CLongChunkData::SetEndLinkIds(ScoreId begin, ScoreId end)
{
    if (m_referenceRows.size() != 3)
        PrepareLinkIds();
    m_referenceRows[1] = {begin, end};
}

void CLongChunkData::AddMemberLinkId(ScoreId id)
{
    if (m_referenceRows.size() != 3)
        PrepareLinkIds();
    m_referenceRows[2].push_back(id);
}

std::size_t CLongChunkData::GetMemberLinkIdCount() const
{
    return m_referenceRows.size() == 3 ? m_referenceRows[2].size() : 0;
}

// ---- Helpers for the kinds -----------------------------------------------------------------

bool CLongChunkData::LinkEnd(CLongChunkEnd& marker)
{
    CLongChunkEnd** slot = nullptr;
    if (marker.GetTag() == GetBeginTag())
        slot = &m_pBegin;
    else if (marker.GetTag() == GetEndTag())
        slot = &m_pEnd;
    if (!slot)
        return false;
    if (CLongChunkData* former = marker.GetData(); former && former != this)
        former->DetachEnd(marker);
    if (*slot && *slot != &marker)
        (*slot)->SetDataLink(nullptr);
    *slot = &marker;
    marker.SetDataLink(this);
    return true;
}

// Makes the list hold one piece per measure from first to last, in that order, which the geometry
// relies on for its front and back pieces. A span moved from measures 3-5 to 4-6 keeps the pieces
// of 4 and 5, gets a new one in 6 and drops the one in 3. If either bound is null, every piece is
// dropped.
void CLongChunkData::RebuildBetween(CMeasure* first, CMeasure* last)
{
    CSystemManager* manager = m_pStaff ? m_pStaff->GetSystemManager() : nullptr;
    std::vector<CLongChunk*> old;
    old.swap(m_pieces);
    if (first && last) {
        for (CMeasure* measure = first; measure; measure = measure->GetNextSystemMeasure()) {
            auto reused = std::find_if(old.begin(), old.end(),
                                       [measure](const CLongChunk* piece) { return piece->GetMeasure() == measure; });
            if (reused != old.end()) {
                m_pieces.push_back(*reused);
                old.erase(reused);
            } else if (manager) {
                // New ids come from the system manager, so without one no piece is made and only
                // existing pieces are kept.
                std::unique_ptr<CLongChunk> piece = CreatePiece(manager->NextId());
                piece->SetDataLink(this);
                // The measure takes ownership on insertion and the span keeps a plain pointer. The
                // data link is set before that, so the piece enters the measure already knowing
                // its span.
                m_pieces.push_back(static_cast<CLongChunk*>(&measure->InsertChunk(std::move(piece))));
            }
            if (measure == last)
                break;
        }
    }
    // What is left in the old list belongs to measures the span no longer crosses. Links are
    // cleared first, so that a piece going away does not reach back into the new list.
    for (CLongChunk* piece : old) {
        piece->SetDataLink(nullptr);
        if (CMeasure* measure = piece->GetMeasure())
            measure->RemoveChunk(*piece, true, nullptr);
        else
            delete piece;
    }
}

void CLongChunkData::RebuildFromMarkers()
{
    // The end marker's measure needs no test of its own: a null one makes RebuildBetween drop all
    // pieces, just as the other branch does.
    if (m_pBegin && m_pEnd && m_pBegin->GetMeasure())
        RebuildBetween(m_pBegin->GetMeasure(), m_pEnd->GetMeasure());
    else
        RebuildBetween(nullptr, nullptr);
}

// Gives each piece its measure's full width, then cuts the first at the begin marker and the last
// at the end marker. With three measures 900 wide, begin at 500 and end at 300, the lengths are
// 400, 900 and 300: the total is 1600, the lengths before are 0, 400 and 1300, and those after are
// 1200, 300 and 0.
void CLongChunkData::UpdateGeometryCommon()
{
    for (CLongChunk* piece : m_pieces)
        piece->SetExtent(0, piece->GetMeasure() ? LongChunkMeasureWidth(*piece->GetMeasure()) : 0);
    if (!m_pieces.empty()) {
        CLongChunk& first = *m_pieces.front();
        CLongChunk& last = *m_pieces.back();
        // The measures are compared because the pieces may not match the markers' present places;
        // such an end keeps the full width. In a span of one measure first and last are the same
        // piece, so each call passes on the other edge's current value.
        if (m_pBegin && m_pBegin->GetMeasure() == first.GetMeasure())
            first.SetExtent(LongChunkMarkerX(*m_pBegin), first.GetEndX());
        if (m_pEnd && m_pEnd->GetMeasure() == last.GetMeasure())
            last.SetExtent(last.GetStartX(), LongChunkMarkerX(*m_pEnd));
    }
    std::int32_t before = 0;
    std::vector<std::int32_t> lengthsBefore;
    for (const CLongChunk* piece : m_pieces) {
        lengthsBefore.push_back(before);
        before += piece->GetEndX() - piece->GetStartX();
    }
    // At least 1, even with no pieces or with both ends at the same x, so the total is never zero.
    m_nTotalLength = std::max<std::int32_t>(1, before);
    std::int32_t after = 0;
    // Runs backwards to add up what follows each piece. The index is unsigned, so it is tested
    // before being lowered; an empty list ends at once.
    for (std::size_t i = m_pieces.size(); i-- > 0;) {
        m_pieces[i]->SetLengths(lengthsBefore[i], after);
        after += m_pieces[i]->GetEndX() - m_pieces[i]->GetStartX();
    }
}

bool CLongChunkData::RemoveThroughOperations(CEditTransaction& transaction)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
    if (!score) {
        // The braces copy both pointers before the loop starts, so a marker clearing its place in
        // the span while it is removed does not disturb the loop.
        for (CLongChunkEnd* marker : {m_pBegin, m_pEnd})
            if (marker && marker->GetMeasure())
                marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
        // Deletes this object, so nothing of it may be used afterwards.
        return DetachLongChunkData(this);
    }
    const CScoreDocumentCore* document = transaction.GetDocument();
    const CChunkTagTable& table = document ? document->GetTagTable() : CChunkTagTable::GetScoreTable();
    const ScoreObjectFactory factory = table.GetFactory(m_nTag);
    // A throwaway span of the same kind, made only to read its default values. If the tag has no
    // factory, the property steps are left out and the removal goes on.
    std::unique_ptr<CScoreObject> made = factory ? factory(m_nTag, kNoScoreId) : nullptr;
    auto* fresh = dynamic_cast<CLongChunkData*>(made.get());
    transaction.Begin(kIdsDeleteSymbol);
    // Properties back to a new span's, so that undo, which makes the span
    // anew, gives them back through these steps.
    if (fresh) {
        if (IsHidden() != fresh->IsHidden())
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, fresh->IsHidden()));
        if (GetVoice() != fresh->GetVoice())
            transaction.Execute(std::make_unique<COpLongChunkVoice>(*score, *this, fresh->GetVoice()));
        if (GetBasePitch() != fresh->GetBasePitch())
            transaction.Execute(std::make_unique<COpLongChunkBasePitchEx>(*score, *this, fresh->GetBasePitch()));
        if (GetParam(0) != fresh->GetParam(0))
            transaction.Execute(std::make_unique<COpLongChunkProperty>(*score, *this, 0, fresh->GetParam(0)));
        if (GetUncommonName() != fresh->GetUncommonName())
            transaction.Execute(std::make_unique<COpLongChunkUncommonName>(*score, *this, fresh->GetUncommonName()));
    }
    // Collected into a separate list first, because each step below takes a member away from the
    // span. Members, markers and span go in this order so that undo, running backwards, has the
    // span before it puts markers and members back.
    std::vector<CScoreObject*> members;
    CollectMembers(members);
    for (CScoreObject* member : members)
        if (auto* chunk = dynamic_cast<CChunk*>(member))
            transaction.Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, *chunk));
    for (CLongChunkEnd* marker : {m_pBegin, m_pEnd})
        if (marker && marker->GetMeasure())
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(*score, *marker));
    // The last use of this object: only the transaction and local values are touched after it.
    const bool done = transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
    transaction.End();
    return done;
}

CLongChunkData* CLongChunkData::PasteByMarkers(CStaff& target, CEditTransaction& transaction,
                                               CPasteAssociationsMap& associations, std::int32_t offset)
{
    if (!m_pBegin || !m_pEnd || !m_pBegin->GetMeasure() || !m_pEnd->GetMeasure())
        return nullptr;
    // A measure pasted with an offset lands in two measures: positions from 0
    // in the first (moved on by the offset), the rest in the next one.
    struct Place {
        CMeasure* measure;
        std::int32_t position;
    };
    const auto place = [&associations, offset](const CLongChunkEnd& marker) {
        const ScoreId source = marker.GetMeasure()->GetObjectId();
        const std::int32_t position = std::max<std::int32_t>(0, marker.GetPosition());
        // The lookup uses the marker's position before the offset, since that decides which of the
        // two target measures it falls in. A marker before the left edge counts as position 0.
        CMeasure* measure = associations.FindMeasure(source, position);
        const bool first = measure && measure == associations.FindMeasure(source, 0);
        // With R for the right edge and an offset of R/4, a marker at R/2 lands at 3R/4 in the
        // first measure, while one at 7R/8 would reach 9R/8 and so stands at R/8 in the next.
        return Place{measure, first ? position + offset : position + offset - kMeasureRightEdge};
    };
    const Place begin = place(*m_pBegin);
    Place end = place(*m_pEnd);
    // Ends landing in one measure in reverse order would cover nothing: the
    // end reaches the barline instead.
    if (begin.measure && begin.measure == end.measure && end.position < begin.position)
        end.position = kMeasureRightEdge;
    IScorePathModel* score = LongChunkPathModel(transaction, &target);
    // Tested before the first operation, so a span with an end outside the pasted measures leaves
    // no half-made copy behind.
    if (!begin.measure || !end.measure || !score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, target, m_nTag, id, GetSubtype()));
    CLongChunkData* copy = target.FindLongChunkData(id);
    if (!copy)
        return nullptr;
    const ScoreId beginId = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(*score, *copy, *begin.measure,
                                                                        m_pBegin->GetTag(), beginId, begin.position));
    const ScoreId endId = transaction.NextId();
    transaction.ExecuteOrApply(
        std::make_unique<COpLongChunkEndCreate>(*score, *copy, *end.measure, m_pEnd->GetTag(), endId, end.position));
    copy->CopyPropertiesFrom(transaction, *this);
    // Lets later steps of the paste find the copy by the source span's id; done only once both
    // ends and the properties are in place.
    associations.Add(m_nId, copy);
    return copy;
}

// Compares before setting, so equal values add no undo steps. Visibility chooses its path here
// because Hide would open a step of its own.
void CLongChunkData::CopyBasePropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    if (IsHidden() != source.IsHidden()) {
        IScorePathModel* score = RecordsHistory(&transaction) ? LongChunkPathModel(transaction, m_pStaff) : nullptr;
        if (score)
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, source.IsHidden()));
        else
            SetHidden(source.IsHidden());
    }
    if (GetVoice() != source.GetVoice())
        SetVoiceEx(transaction, source.GetVoice());
    if (GetBasePitch() != source.GetBasePitch())
        SetBasePitchEx(transaction, source.GetBasePitch());
    if (GetParam(0) != source.GetParam(0))
        SetParamEx(transaction, 0, source.GetParam(0));
    if (GetUncommonName() != source.GetUncommonName())
        SetUncommonNameEx(transaction, source.GetUncommonName());
}

// Does the same as UpdateGeometryCommon with edges given by the caller instead of the markers:
// startX counts from the left edge of the first piece's measure, endX from that of the last one's.
// Without pieces it returns early and the total length keeps its former value.
void CLongChunkData::UpdateGeometryBetween(std::int32_t startX, std::int32_t endX)
{
    for (CLongChunk* piece : m_pieces)
        piece->SetExtent(0, piece->GetMeasure() ? LongChunkMeasureWidth(*piece->GetMeasure()) : 0);
    if (m_pieces.empty())
        return;
    m_pieces.front()->SetExtent(startX, m_pieces.front()->GetEndX());
    m_pieces.back()->SetExtent(m_pieces.back()->GetStartX(), endX);
    std::int32_t before = 0;
    std::vector<std::int32_t> lengthsBefore;
    for (const CLongChunk* piece : m_pieces) {
        lengthsBefore.push_back(before);
        before += piece->GetEndX() - piece->GetStartX();
    }
    m_nTotalLength = before < 2 ? 1 : before;
    std::int32_t after = 0;
    for (std::size_t i = m_pieces.size(); i-- > 0;) {
        m_pieces[i]->SetLengths(lengthsBefore[i], after);
        after += m_pieces[i]->GetEndX() - m_pieces[i]->GetStartX();
    }
}

} // namespace jx
