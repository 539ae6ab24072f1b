/*
 * Creates, deletes, moves and edits spans (long chunk data), their end markers in measures and
 * their links to member chunks, all as undoable atoms. A span is listed on a staff and is named by
 * that staff's path plus its id; markers and members are named by their measure's path and look
 * the span up by id. Each Do resolves its objects again and checks them before changing anything.
 * The deleting atoms record list index or rank during Do, so their inverses are complete only
 * after Do has run.
 */
#include "Operations/COpLongChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScorePathModel.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteBaseChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// The data by id on the staff, else anywhere in the staff's part.
CLongChunkData* FindSpanDataNear(CStaff* staff, ScoreId id)
{
    if (!staff)
        return nullptr;
    // The staff comes first as the usual home, but a span moved by COpLongChunkChangeStaff can be
    // listed on a different staff of the part than its markers and members, hence the second
    // search.
    if (CLongChunkData* data = staff->FindLongChunkData(id))
        return data;
    CPart* part = staff->GetPart();
    return part ? part->FindLongChunkData(id) : nullptr;
}

} // namespace

// ---- Data-level base -----------------------------------------------------------------

COpLongChunkAtom::COpLongChunkAtom(IScorePathModel& score, CStaff& staff, ScoreId dataId)
{
    SetScore(&score);
    CaptureStaff(score, staff, m_ids, m_objects);
    // The span id sits in the chunk slot, but depth 0 ends the path at the staff. That lets the
    // same path serve a span that does not exist yet, as in COpLongChunkCreate.
    m_ids[pathChunk] = dataId;
    m_nDepth = 0;
}

COpLongChunkAtom::COpLongChunkAtom(IScorePathModel& score, CLongChunkData& data)
{
    SetScore(&score);
    // Data without an owner has no staff to capture, so only its id is recorded.
    if (CStaff* staff = data.GetOwner())
        CaptureStaff(score, *staff, m_ids, m_objects);
    m_ids[pathChunk] = data.GetObjectId();
    m_nDepth = 0;
}

CStaff* COpLongChunkAtom::ResolveStaff()
{
    if (!EnsureResolved())
        return nullptr;
    return dynamic_cast<CStaff*>(m_objects[pathStaff]);
}

CLongChunkData* COpLongChunkAtom::ResolveData()
{
    // Only the path's own staff is searched, not the whole part, so the path must name the staff
    // that lists the span at the time of Do.
    CStaff* staff = ResolveStaff();
    return staff ? staff->FindLongChunkData(m_ids[pathChunk]) : nullptr;
}

// ---- Create and delete the data ----------------------------------------------------------

COpLongChunkCreate::COpLongChunkCreate(IScorePathModel& score, CStaff& staff, std::uint32_t tag, ScoreId id,
                                       std::int32_t subtype)
    : COpLongChunkAtom(score, staff, id), m_nTag(tag), m_nSubtype(subtype)
{
}

void COpLongChunkCreate::SetContext(CScoreDocumentCore* document)
{
    COpLongChunkAtom::SetContext(document);
    // A null document clears the table, and Do then falls back on the general score table.
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpLongChunkCreate::Do()
{
    CStaff* staff = ResolveStaff();
    const CChunkTagTable& table = m_pTable ? *m_pTable : CChunkTagTable::GetScoreTable();
    const ScoreObjectFactory factory = table.GetFactory(m_nTag);
    const ScoreId id = m_ids[pathChunk];
    // Markers and links find a span by id anywhere in its part: no two may share one.
    if (!staff || !factory || id == kNoScoreId || FindSpanDataNear(staff, id))
        return false;
    // The unique_ptr keeps hold of the new object until its class is known; if the tag's factory
    // makes something other than span data, the early return deletes it.
    std::unique_ptr<CScoreObject> object = factory(m_nTag, id);
    auto* data = dynamic_cast<CLongChunkData*>(object.get());
    if (!data)
        return false;
    // Ownership is given up only after the last check that can fail. SetOwner then puts the span
    // on its staff.
    object.release();
    data->SetSubtypeRaw(m_nSubtype);
    data->SetOwner(staff);
    // An index of 0 or more is the place recorded by COpLongChunkDel. The move comes after
    // SetOwner, because the span must be in the list first: one deleted from index 2 returns to
    // index 2.
    if (m_nListIndex >= 0)
        staff->MoveLongChunkData(data, m_nListIndex);
    return true;
}

std::unique_ptr<CAtomOperation> COpLongChunkCreate::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkDel> inverse(new COpLongChunkDel());
    CopyPathTo(*inverse);
    // The tag table goes along so that the inverse can hand it on to its own inverse. The list
    // index does not, since COpLongChunkDel::Do reads it afresh.
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nSubtype = m_nSubtype;
    return inverse;
}

COpLongChunkDel::COpLongChunkDel(IScorePathModel& score, CLongChunkData& data)
    : COpLongChunkAtom(score, data), m_nTag(data.GetTag()), m_nSubtype(data.GetSubtype())
{
}

void COpLongChunkDel::SetContext(CScoreDocumentCore* document)
{
    COpLongChunkAtom::SetContext(document);
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpLongChunkDel::Do()
{
    // A span that is gone already is as good as deleted.
    CLongChunkData* data = ResolveData();
    // The index is read at the last moment, as earlier steps may have shifted the list, and before
    // Delete, after which the span can no longer be looked up.
    if (data && data->GetOwner())
        m_nListIndex = data->GetOwner()->GetLongChunkDataIndex(data);
    CLongChunkData::Delete(data, nullptr);
    return true;
}

std::unique_ptr<CAtomOperation> COpLongChunkDel::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkCreate> inverse(new COpLongChunkCreate());
    CopyPathTo(*inverse);
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nSubtype = m_nSubtype;
    // This is the index that Do recorded; an inverse made before Do would not know the span's
    // place.
    inverse->m_nListIndex = m_nListIndex;
    return inverse;
}

// ---- Member links ------------------------------------------------------------------------------

COpLongChunkMemberLink::COpLongChunkMemberLink(IScorePathModel& score, CLongChunkData& data, CChunk& member)
    : m_nDataId(data.GetObjectId())
{
    // The path is built upwards from the member, in one of three shapes: a chunk directly in the
    // measure (depth 1), a chord or rest below its event (depth 2), or a note below its chord and
    // event (depth 3).
    SetScore(&score);
    CMeasureChunk* item = dynamic_cast<CMeasureChunk*>(&member);
    CChunk* chordLevel = &member;
    if (auto* note = dynamic_cast<CNoteBaseChunk*>(&member)) {
        // A note (of a tie) stands below its chord.
        m_ids[pathGrandchild] = member.GetObjectId();
        m_objects[pathGrandchild] = &member;
        chordLevel = note->GetStem();
    }
    if (auto* voice = dynamic_cast<CDurationChunk*>(chordLevel)) {
        // A chord or rest stands below its vertical event.
        item = voice->GetVerticalEvent();
        m_ids[pathChild] = voice->GetObjectId();
        m_objects[pathChild] = voice;
        // If chordLevel is still the member itself, the member is the chord or rest; otherwise it
        // was a note and the path goes one level deeper.
        m_nDepth = chordLevel == &member ? 2 : 3;
    } else {
        m_nDepth = 1;
    }
    if (item) {
        m_ids[pathChunk] = item->GetObjectId();
        m_objects[pathChunk] = item;
        if (CMeasure* measure = item->GetMeasure())
            CaptureMeasure(score, *measure, m_ids, m_objects);
    }
}

bool COpLongChunkMemberLink::Link(bool join)
{
    if (!EnsureResolved())
        return false;
    // The depth selects the member's slot: 1 gives pathChunk, 2 the child and 3 the grandchild.
    // The constructor must fill the slots to match.
    auto* member = dynamic_cast<CChunk*>(m_objects[static_cast<std::size_t>(pathChunk + m_nDepth - 1)]);
    // The span's id is kept outside the path, whose lower slots belong to the member. The search
    // starts at the member's staff and widens to its part.
    CLongChunkData* data = FindSpanDataNear(dynamic_cast<CStaff*>(m_objects[pathStaff]), m_nDataId);
    if (!member || !data)
        return false;
    return join ? data->AttachMember(*member) : data->DetachMember(*member);
}

void COpLongChunkMemberLink::CopyLinkTo(COpLongChunkMemberLink& inverse) const
{
    CopyPathTo(inverse);
    inverse.m_nDataId = m_nDataId;
}

COpLongChunkAssociate::COpLongChunkAssociate(IScorePathModel& score, CLongChunkData& data, CChunk& member)
    : COpLongChunkMemberLink(score, data, member)
{
}

bool COpLongChunkAssociate::Do()
{
    return Link(true);
}

std::unique_ptr<CAtomOperation> COpLongChunkAssociate::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkDeassociate> inverse(new COpLongChunkDeassociate());
    CopyLinkTo(*inverse);
    return inverse;
}

COpLongChunkDeassociate::COpLongChunkDeassociate(IScorePathModel& score, CLongChunkData& data, CChunk& member)
    : COpLongChunkMemberLink(score, data, member)
{
}

bool COpLongChunkDeassociate::Do()
{
    return Link(false);
}

std::unique_ptr<CAtomOperation> COpLongChunkDeassociate::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkAssociate> inverse(new COpLongChunkAssociate());
    CopyLinkTo(*inverse);
    return inverse;
}

// ---- Markers -------------------------------------------------------------------------------------

COpLongChunkEndCreate::COpLongChunkEndCreate(IScorePathModel& score, CLongChunkData& data, CMeasure& measure,
                                             std::uint32_t tag, ScoreId markerId, std::int32_t position)
    : m_nTag(tag), m_nPosition(position)
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
    // The marker does not exist yet, so the path resolves to the measure only (depth 0). Its
    // future id and the span's id are carried in the two slots below.
    m_ids[pathChunk] = markerId;
    m_ids[pathChild] = data.GetObjectId();
    m_nDepth = 0;
}

bool COpLongChunkEndCreate::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    const ScoreId markerId = m_ids[pathChunk];
    // The marker's id must still be unused in the measure, because COpLongChunkEndDel later finds
    // the marker by it.
    if (!measure || markerId == kNoScoreId || measure->FindChunkById(markerId))
        return false;
    CLongChunkData* data = FindSpanDataNear(measure->GetStaff(), m_ids[pathChild]);
    if (!data)
        return false;
    auto marker = std::make_unique<CLongChunkEnd>(markerId, m_nTag);
    marker->SetPositionRaw(m_nPosition);
    CMeasureChunk& placed = measure->InsertChunk(std::move(marker));
    // The marker is inserted before it is attached, so a refusal by the span has to take it out of
    // the measure again; otherwise a marker without a span would remain after a failed step.
    if (!data->AttachEnd(static_cast<CLongChunkEnd&>(placed))) {
        measure->RemoveChunk(placed, true, nullptr);
        return false;
    }
    // The rank orders chunks that share one position. It is carried over from COpLongChunkEndDel,
    // so an undone deletion puts the marker back among its neighbours where it stood.
    measure->SetRankAtPosition(placed, m_nRank);
    // The rebuild comes last, when the marker is attached and in its final place.
    data->RebuildChunks();
    return true;
}

std::unique_ptr<CAtomOperation> COpLongChunkEndCreate::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkEndDel> inverse(new COpLongChunkEndDel());
    CopyPathTo(*inverse);
    // Now the marker exists, so the path must reach one level further than for the creation. The
    // span's id stays in the child slot, below the resolved depth.
    inverse->m_nDepth = 1;
    inverse->m_nTag = m_nTag;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

COpLongChunkEndDel::COpLongChunkEndDel(IScorePathModel& score, CLongChunkEnd& marker)
    : m_nTag(marker.GetTag()), m_nPosition(marker.GetPosition())
{
    SetScore(&score);
    if (CMeasure* measure = marker.GetMeasure())
        CaptureMeasure(score, *measure, m_ids, m_objects);
    m_ids[pathChunk] = marker.GetObjectId();
    m_objects[pathChunk] = &marker;
    // The span's id is taken while the marker is still linked; the inverse needs it to attach the
    // new marker to the same span.
    m_ids[pathChild] = marker.GetData() ? marker.GetData()->GetObjectId() : kNoScoreId;
    m_nDepth = 1;
}

bool COpLongChunkEndDel::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    auto* marker = dynamic_cast<CLongChunkEnd*>(m_objects[pathChunk]);
    if (!measure || !marker)
        return false;
    // The span and the rank are both read through the marker, so this must precede RemoveChunk.
    // The span is rebuilt afterwards, once the marker is gone.
    CLongChunkData* data = marker->GetData();
    m_nRank = measure->GetRankAtPosition(*marker);
    measure->RemoveChunk(*marker, true, nullptr);
    if (data)
        data->RebuildChunks();
    return true;
}

std::unique_ptr<CAtomOperation> COpLongChunkEndDel::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkEndCreate> inverse(new COpLongChunkEndCreate());
    CopyPathTo(*inverse);
    // After the deletion there is no marker to resolve, so the path goes back to ending at the
    // measure.
    inverse->m_nDepth = 0;
    inverse->m_nTag = m_nTag;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

// ---- Change of staff ------------------------------------------------------------------------------

COpLongChunkChangeStaff::COpLongChunkChangeStaff(IScorePathModel& score, CLongChunkData& data, CStaff& staff)
    : COpLongChunkAtom(score, data)
{
    // The resolved objects are dropped and only the ids of the destination are kept; Do resolves
    // them again each time.
    ScorePathObjects objects{};
    CaptureStaff(score, staff, m_newIds, objects);
}

bool COpLongChunkChangeStaff::Do()
{
    CStaff* from = ResolveStaff();
    ScorePathObjects objects{};
    if (!from || !ResolvePath(m_pScore, m_newIds, objects))
        return false;
    auto* to = dynamic_cast<CStaff*>(objects[pathStaff]);
    CLongChunkData* data = from->FindLongChunkData(m_ids[pathChunk]);
    if (!to || !data)
        return false;
    // Both staves and the span are known by now, so a failed step leaves the span where it was. It
    // leaves the old list before SetOwner enters it on the new staff.
    from->RemoveLongChunkData(data);
    data->SetOwner(to);
    return true;
}

std::unique_ptr<CAtomOperation> COpLongChunkChangeStaff::CreateAtomInverse() const
{
    std::unique_ptr<COpLongChunkChangeStaff> inverse(new COpLongChunkChangeStaff());
    CopyPathTo(*inverse);
    // The two paths change places, and the span's id must move with the source side, where Do
    // looks for it. Moving span 7 from staff A to B has source A with 7 and destination B; the
    // inverse has source B with 7 and destination A without a chunk id.
    inverse->m_ids = m_newIds;
    inverse->m_ids[pathChunk] = m_ids[pathChunk];
    inverse->m_newIds = m_ids;
    inverse->m_newIds[pathChunk] = kNoScoreId;
    return inverse;
}

// ---- Values ----------------------------------------------------------------------------------------

COpLongChunkProperty::COpLongChunkProperty(IScorePathModel& score, CLongChunkData& data, int index,
                                           std::int32_t value)
    : COpLongChunkValue(score, data, data.GetParam(index), value, index)
{
    // Only this atom and the base pitch atom set a merge kind here; name, voice and visibility
    // leave it as the base has it. The index given to the base is the one the old value was read
    // from, so undo writes the same parameter.
    m_nMergeKind = mergeSpanProperty;
}

void COpLongChunkProperty::Set(CLongChunkData& data, const std::int32_t& value, int index)
{
    data.SetParam(index, value);
}

COpLongChunkBasePitchEx::COpLongChunkBasePitchEx(IScorePathModel& score, CLongChunkData& data, std::int32_t pitch)
    : COpLongChunkValue(score, data, data.GetBasePitch(), pitch)
{
    m_nMergeKind = mergeBasePitch;
}

void COpLongChunkBasePitchEx::Set(CLongChunkData& data, const std::int32_t& pitch, int)
{
    data.SetBasePitch(pitch);
}

COpLongChunkUncommonName::COpLongChunkUncommonName(IScorePathModel& score, CLongChunkData& data,
                                                   const CString& name)
    : COpLongChunkValue(score, data, data.GetUncommonName(), name)
{
}

void COpLongChunkUncommonName::Set(CLongChunkData& data, const CString& name, int)
{
    data.SetUncommonName(name);
}

COpLongChunkVoice::COpLongChunkVoice(IScorePathModel& score, CLongChunkData& data, int voice)
    : COpLongChunkValue(score, data, data.GetVoice(), voice)
{
}

void COpLongChunkVoice::Set(CLongChunkData& data, const int& voice, int)
{
    data.SetVoice(voice);
    // The members are updated after the voice is set, so that they see the new one. This runs on
    // undo as well, because the inverse goes through the same Set.
    data.UpdateMembers();
}

COpHideLongChunk::COpHideLongChunk(IScorePathModel& score, CLongChunkData& data, bool hidden)
    : COpLongChunkValue(score, data, data.IsHidden(), hidden)
{
}

void COpHideLongChunk::Set(CLongChunkData& data, const bool& hidden, int)
{
    data.SetHidden(hidden);
}

} // namespace jx
