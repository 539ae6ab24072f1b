/*
 * Runs the reversible edits on measure items, each as an atom that stores ids and finds its
 * objects afresh when Do runs. A constructor captures the path and the old values, Do resolves the
 * path and applies the change, and CreateAtomInverse builds the opposite atom, so redo is the
 * inverse of an inverse. Insertion and deletion are each other's inverse, and the places, records
 * and ranks they pass on are learned in Do, so an inverse should be taken after Do has run. Edits
 * that touch vertical events also make the system recalculate its times.
 */
#include "Operations/COpMeasureChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/CReadObjects.h"
#include "Core/ChunkFactory.h"
#include "Items/CMidiChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Core/IScorePathModel.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {
// Events that come, go or change their order change the times of the
// measures of their column.
void RetimeAfterEventChange(const CMeasureChunk& chunk, CMeasure* measure)
{
    // The chunk's tag is read here, so the item must still exist. A deletion has to note the tag
    // beforehand and retime by itself. A measure outside a system is skipped.
    if (chunk.GetTag() == CMeasureChunk::kVerticalEventTag && measure && measure->GetSystem())
        measure->GetSystem()->RecalcTimes();
}
} // namespace

// ---- Base -----------------------------------------------------------------------------

COpMeasureChunkAtom::COpMeasureChunkAtom(IScorePathModel& score, CMeasureChunk& chunk)
{
    SetScore(&score);
    // An item that stands in no measure adds just its own id to the path.
    if (CMeasure* measure = chunk.GetMeasure())
        CaptureMeasure(score, *measure, m_ids, m_objects);
    // The item's id goes below the measure's ids, and depth 1 says that the path reaches one level
    // past the measure. Insertion atoms, whose path ends at the measure, use depth 0.
    m_ids[pathChunk] = chunk.GetObjectId();
    m_objects[pathChunk] = &chunk;
    m_nDepth = 1;
}

CMeasureChunk* COpMeasureChunkAtom::ResolveChunk()
{
    if (!EnsureResolved())
        return nullptr;
    // An object of another class under that id gives null here, so callers treat it just like an
    // item that is gone.
    return dynamic_cast<CMeasureChunk*>(m_objects[pathChunk]);
}

// ---- Move -----------------------------------------------------------------------------

COpMeasureChunkMove::COpMeasureChunkMove(IScorePathModel& score, CMeasureChunk& chunk, std::int32_t position)
    : COpMeasureChunkAtom(score, chunk), m_nOldPosition(chunk.GetPosition()), m_nNewPosition(position)
{
    m_nMergeKind = mergeMeasureChunkMove;
    // The old place must be read before the move, as sorting loses it. Without a measure it stays
    // -1, and undo then leaves the place to the sort.
    if (const CMeasure* measure = chunk.GetMeasure())
        m_nOldRank = static_cast<int>(measure->GetRankAtPosition(chunk));
}

void COpMeasureChunkMove::Apply(CMeasureChunk& chunk, std::int32_t position, int rank)
{
    // The order of steps matters: the sort needs the new position, the rank counts among items
    // that share that position and so needs the sorted list, and the times depend on the final
    // order. With three items at 480, rank 1 makes this one the second of them.
    chunk.SetPositionRaw(position);
    if (CMeasure* measure = chunk.GetMeasure()) {
        measure->SortChunks();
        if (rank >= 0)
            measure->SetRankAtPosition(chunk, static_cast<std::size_t>(rank));
        RetimeAfterEventChange(chunk, measure);
    }
}

bool COpMeasureChunkMove::Do()
{
    CMeasureChunk* chunk = ResolveChunk();
    if (!chunk)
        return false;
    // On the first run the new rank is -1, so the sort alone decides the place. A redo arrives
    // with the learned rank and reproduces it.
    Apply(*chunk, m_nNewPosition, m_nNewRank);
    // The first run learns the place among the items there, which redo
    // gives back; undo gives back the place the item had before.
    if (m_nNewRank < 0)
        if (const CMeasure* measure = chunk->GetMeasure())
            m_nNewRank = static_cast<int>(measure->GetRankAtPosition(*chunk));
    return true;
}

std::unique_ptr<CAtomOperation> COpMeasureChunkMove::CreateAtomInverse() const
{
    // Positions and ranks swap as pairs. A move from 0, rank 1, to 480, rank 2, gives an inverse
    // from 480, rank 2, to 0, rank 1.
    std::unique_ptr<COpMeasureChunkMove> inverse(new COpMeasureChunkMove());
    CopyPathTo(*inverse);
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->m_nOldPosition = m_nNewPosition;
    inverse->m_nNewPosition = m_nOldPosition;
    inverse->m_nOldRank = m_nNewRank;
    inverse->m_nNewRank = m_nOldRank;
    return inverse;
}

bool COpMeasureChunkMove::CanMerge(const COperation& next) const
{
    // The next move must start where this one ends: 0 to 120 and then 120 to 240 chain into 0 to
    // 240, while a next move starting at 200 stays a separate step.
    const auto* other = dynamic_cast<const COpMeasureChunkMove*>(&next);
    return other && SameTarget(*other) && other->m_nOldPosition == m_nNewPosition;
}

bool COpMeasureChunkMove::Merge(std::unique_ptr<COperation> next)
{
    // The cast relies on CanMerge having accepted the step. The old position and old rank stay
    // untouched, so one undo goes back to the start of the whole drag.
    const auto& later = static_cast<const COpMeasureChunkMove&>(*next);
    m_nNewPosition = later.m_nNewPosition;
    m_nNewRank = later.m_nNewRank;
    return true;
}

// ---- Hide -----------------------------------------------------------------------------

COpHideChunk::COpHideChunk(IScorePathModel& score, CMeasureChunk& chunk, bool hide)
    : COpMeasureChunkValue(score, chunk, chunk.IsHidden(), hide)
{
}

bool COpHideChunk::Set(CMeasureChunk& chunk, const bool& hidden)
{
    chunk.SetHiddenFlag(hidden);
    return true;
}

// ---- Pitch ----------------------------------------------------------------------------

COpMeasureChunkSimplePosPitch::COpMeasureChunkSimplePosPitch(IScorePathModel& score, CMeasureChunk& chunk,
                                                             std::int32_t pitch)
    : COpMeasureChunkValue(score, chunk, chunk.GetPitch(), pitch)
{
}

bool COpMeasureChunkSimplePosPitch::Set(CMeasureChunk& chunk, const std::int32_t& pitch)
{
    // An item of another class has no pitch word to set; the answer false makes Do fail with
    // nothing changed. The constructor accepts such an item, so the failure first shows in Do.
    auto* placed = dynamic_cast<CMeasureSimplePosChunk*>(&chunk);
    if (!placed)
        return false;
    placed->SetPitchRaw(pitch);
    return true;
}

// ---- Custom text ----------------------------------------------------------------------------

COpMeasureChunkSetUncommonName::COpMeasureChunkSetUncommonName(IScorePathModel& score, CMeasureChunk& chunk,
                                                               const CString& name)
    : COpMeasureChunkValue(score, chunk, chunk.GetUncommonName(), name)
{
}

bool COpMeasureChunkSetUncommonName::Set(CMeasureChunk& chunk, const CString& name)
{
    chunk.SetUncommonNameRaw(name);
    return true;
}

// ---- Change of measure ------------------------------------------------------------------

COpMeasureChunkChangeMeasure::COpMeasureChunkChangeMeasure(IScorePathModel& score, CMeasureChunk& chunk,
                                                           CMeasure& measure)
    : COpMeasureChunkAtom(score, chunk)
{
    // The resolved pointers are dropped on return and the ids alone are kept, since other steps
    // may re-create the target measure before Do runs.
    ScorePathObjects objects{};
    CaptureMeasure(score, measure, m_targetIds, objects);
}

bool COpMeasureChunkChangeMeasure::Do()
{
    CMeasureChunk* chunk = ResolveChunk();
    ScorePathObjects objects{};
    // Both the item and the target are resolved before anything changes, so a failure leaves the
    // item where it was.
    if (!chunk || !ResolvePath(m_pScore, m_targetIds, objects))
        return false;
    auto* target = dynamic_cast<CMeasure*>(objects[pathMeasure]);
    CMeasure* source = chunk->GetMeasure();
    if (!target || !source)
        return false;
    // Moving to the measure the item is already in counts as done, without taking it out and
    // adding it at another place in the list.
    if (target == source)
        return true;
    // Ownership passes straight from the source to the target. The object itself survives, which
    // is why the chunk pointer can still be used for the retiming below.
    target->InsertChunk(source->RemoveChunk(*chunk, false, nullptr));
    // Both columns time their events again, also when a split is undone.
    RetimeAfterEventChange(*chunk, source);
    RetimeAfterEventChange(*chunk, target);
    return true;
}

std::unique_ptr<CAtomOperation> COpMeasureChunkChangeMeasure::CreateAtomInverse() const
{
    std::unique_ptr<COpMeasureChunkChangeMeasure> inverse(new COpMeasureChunkChangeMeasure());
    // The ids are overwritten after CopyPathTo, which brings the source measure's path. For item 7
    // going from measure A to B, the inverse's path is B with item 7 and its target is A with no
    // item id, as a target path ends at the measure.
    CopyPathTo(*inverse);
    const ScoreId chunkId = m_ids[pathChunk];
    inverse->m_ids = m_targetIds;
    inverse->m_ids[pathChunk] = chunkId;
    inverse->m_targetIds = m_ids;
    inverse->m_targetIds[pathChunk] = kNoScoreId;
    return inverse;
}

// ---- Simple symbols in and out ------------------------------------------------------------

namespace {
const CChunkTagTable& SimpleSymbolTagTable(const CChunkTagTable* table)
{
    // An atom that was given no document falls back on the shared score table.
    return table ? *table : CChunkTagTable::GetScoreTable();
}
} // namespace

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(IScorePathModel& score, CMeasure& measure, std::uint32_t tag,
                                                   std::uint16_t kind, ScoreId id, std::int32_t position)
    : m_nTag(tag), m_nKind(kind), m_nChunkId(id), m_nPosition(position)
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
}

CMeasureChunk* COpSimpleMeasureChunkIns::Apply(CMeasure& measure, std::uint32_t tag, std::uint16_t kind, ScoreId id,
                                               std::int32_t position, const CChunkTagTable& table)
{
    const ScoreObjectFactory factory = table.GetFactory(tag);
    // An id already in the measure is refused, because later atoms find the item by id and two
    // matches would be ambiguous.
    if (!factory || id == kNoScoreId || measure.FindChunkById(id))
        return nullptr;
    std::unique_ptr<CScoreObject> object = factory(tag, id);
    // Until the cast succeeds the first pointer owns the object, so one of the wrong class is
    // deleted on return. Ownership is released just before the typed pointer takes it over.
    auto* symbol = dynamic_cast<CSimpleMeasureChunk*>(object.get());
    if (!symbol)
        return nullptr;
    object.release();
    std::unique_ptr<CSimpleMeasureChunk> owned(symbol);
    owned->SetKind(kind);
    owned->SetPositionRaw(position);
    owned->UpdateWidth();
    return &measure.InsertChunk(std::move(owned));
}

void COpSimpleMeasureChunkIns::SetContext(CScoreDocumentCore* document)
{
    CScoreAtomOperation::SetContext(document);
    // A null document clears the table again, and Do then uses the fallback.
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpSimpleMeasureChunkIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    CMeasureChunk* item =
        measure ? Apply(*measure, m_nTag, m_nKind, m_nChunkId, m_nPosition, SimpleSymbolTagTable(m_pTable)) : nullptr;
    // The rank is applied after insertion, as it places the item among those at its position. The
    // default puts it last, while a rank handed over by a deletion restores the former place.
    if (item)
        measure->SetRankAtPosition(*item, m_nRank);
    return item != nullptr;
}

std::unique_ptr<CAtomOperation> COpSimpleMeasureChunkIns::CreateAtomInverse() const
{
    std::unique_ptr<COpSimpleMeasureChunkDel> inverse(new COpSimpleMeasureChunkDel());
    CopyPathTo(*inverse);
    // The path grows by the new item's id, since a deletion's path ends at the item. The rank is
    // not passed on, because the deletion reads it when it runs.
    inverse->m_ids[pathChunk] = m_nChunkId;
    inverse->m_nDepth = 1;
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nKind = m_nKind;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

COpSimpleMeasureChunkDel::COpSimpleMeasureChunkDel(IScorePathModel& score, CMeasureChunk& chunk)
    : COpMeasureChunkAtom(score, chunk), m_nTag(chunk.GetTag()), m_nPosition(chunk.GetPosition())
{
    // An item of any other class leaves the kind at 0.
    if (const auto* symbol = dynamic_cast<const CSimpleMeasureChunk*>(&chunk))
        m_nKind = symbol->GetKind();
}

void COpSimpleMeasureChunkDel::SetContext(CScoreDocumentCore* document)
{
    COpMeasureChunkAtom::SetContext(document);
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpSimpleMeasureChunkDel::Do()
{
    CMeasureChunk* chunk = ResolveChunk();
    CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
    if (!measure)
        return false;
    // The rank is read at the time of deletion and not in the constructor, since steps in between
    // may have changed the neighbours. It has to come before the removal, which ends the item's
    // life.
    m_nRank = measure->GetRankAtPosition(*chunk);
    measure->RemoveChunk(*chunk, true, nullptr);
    return true;
}

std::unique_ptr<CAtomOperation> COpSimpleMeasureChunkDel::CreateAtomInverse() const
{
    // The path is cut back to the measure and the item's id moves to its own field, from which the
    // insertion gives the new object the same id. Atoms that name the item by id therefore find it
    // again.
    std::unique_ptr<COpSimpleMeasureChunkIns> inverse(new COpSimpleMeasureChunkIns());
    CopyPathTo(*inverse);
    inverse->m_nChunkId = m_ids[pathChunk];
    inverse->m_ids[pathChunk] = kNoScoreId;
    inverse->m_nDepth = 0;
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nKind = m_nKind;
    inverse->m_nPosition = m_nPosition;
    inverse->m_nRank = m_nRank;
    return inverse;
}

// ---- Any measure item in and out ------------------------------------------------------------

COpMeasureChunkIns::COpMeasureChunkIns(IScorePathModel& score, CMeasure& measure, std::uint32_t tag,
                                       std::int32_t position, ScoreId id, std::int32_t param)
    : m_nTag(tag), m_nPosition(position), m_nChunkId(id), m_nParam(param)
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
}

CMeasureChunk* COpMeasureChunkIns::Apply(CMeasure& measure, std::uint32_t tag, std::int32_t position, ScoreId id,
                                         const CChunkTagTable& table)
{
    const ScoreObjectFactory factory = table.GetFactory(tag);
    // These are the same refusals as for simple symbols, but below any measure item class is
    // accepted, and no kind or width is set.
    if (!factory || id == kNoScoreId || measure.FindChunkById(id))
        return nullptr;
    std::unique_ptr<CScoreObject> object = factory(tag, id);
    auto* item = dynamic_cast<CMeasureChunk*>(object.get());
    if (!item)
        return nullptr;
    object.release();
    std::unique_ptr<CMeasureChunk> owned(item);
    owned->SetPositionRaw(position);
    return &measure.InsertChunk(std::move(owned));
}

void COpMeasureChunkIns::SetContext(CScoreDocumentCore* document)
{
    CScoreAtomOperation::SetContext(document);
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

CMeasureChunk* COpMeasureChunkIns::ReadBack(CMeasure& measure, const CChunkTagTable& table) const
{
    // A taken id is refused before the record is read, so nothing is built in vain.
    if (measure.FindChunkById(m_nChunkId))
        return nullptr;
    CLnfWriter bytes;
    // The reader works on a writer's buffer, so the record is first copied into one.
    bytes.WriteRaw(m_record.data(), static_cast<int>(m_record.size()));
    CLnfReader reader(bytes, nullptr);
    CScoreObjectList objects;
    // The first object read must be the deleted item itself, with its old id. On failure the list
    // still owns whatever was read and deletes it.
    if (!CreateChunkFromStream(objects, reader, table) || objects.empty() || objects[0]->GetObjectId() != m_nChunkId)
        return nullptr;
    auto* item = dynamic_cast<CMeasureChunk*>(objects[0].get());
    if (!item)
        return nullptr;
    std::unique_ptr<CMeasureChunk> owned(item);
    // For a moment two pointers own the item, so the release must directly follow the line above,
    // or it would be deleted twice.
    objects[0].release();
    // The voices were read as separate objects of the same list. The event takes them over before
    // it enters the measure, so the measure receives it complete.
    if (auto* event = dynamic_cast<CVerticalEventChunk*>(item)) {
        CReadObjects children(objects);
        event->AdoptVoices(children);
    }
    CMeasureChunk& inserted = measure.InsertChunk(std::move(owned));
    // As after loading a file: what is not stored (a symbol's width) is
    // derived again.
    std::vector<CScoreObject*> restored;
    inserted.Collect(restored);
    for (CScoreObject* object : restored)
        object->AfterLoad();
    return &inserted;
}

bool COpMeasureChunkIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    if (!measure)
        return false;
    const CChunkTagTable& table = SimpleSymbolTagTable(m_pTable);
    // A record exists when this atom undoes a deletion; otherwise a bare item is made from the
    // tag.
    CMeasureChunk* item = !m_record.empty() ? ReadBack(*measure, table)
                                            : Apply(*measure, m_nTag, m_nPosition, m_nChunkId, table);
    // A MIDI event item is made with its construction value (meta type,
    // exclusive status); one read back brings its own.
    if (auto* midi = dynamic_cast<CMidiChunk*>(item); midi && m_record.empty())
        midi->SetTypeRaw(m_nParam);
    if (item) {
        // The rank comes before the retiming, as the order of events affects the times.
        measure->SetRankAtPosition(*item, m_nRank);
        RetimeAfterEventChange(*item, measure);
    }
    return item != nullptr;
}

std::unique_ptr<CAtomOperation> COpMeasureChunkIns::CreateAtomInverse() const
{
    // Neither the record nor the construction value is handed over: the deletion writes a new
    // record when it runs, which then includes changes made to the item since its insertion.
    std::unique_ptr<COpMeasureChunkDel> inverse(new COpMeasureChunkDel());
    CopyPathTo(*inverse);
    inverse->m_ids[pathChunk] = m_nChunkId;
    inverse->m_nDepth = 1;
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

COpMeasureChunkDel::COpMeasureChunkDel(IScorePathModel& score, CMeasureChunk& chunk)
    : COpMeasureChunkAtom(score, chunk), m_nTag(chunk.GetTag()), m_nPosition(chunk.GetPosition())
{
}

void COpMeasureChunkDel::SetContext(CScoreDocumentCore* document)
{
    COpMeasureChunkAtom::SetContext(document);
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpMeasureChunkDel::Do()
{
    CMeasureChunk* chunk = ResolveChunk();
    CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
    if (!measure)
        return false;
    // The record is written while the item is still whole, and a failed write stops here with the
    // measure unchanged, so an item that could not be restored is not deleted.
    CLnfWriter writer;
    chunk->Write(writer, false);
    if (writer.HasFailed())
        return false;
    m_record.assign(writer.GetData(), writer.GetData() + writer.GetLength());
    m_nRank = measure->GetRankAtPosition(*chunk);
    // The tag is noted now because the removal deletes the item, which rules out
    // RetimeAfterEventChange afterwards.
    const bool event = chunk->GetTag() == CMeasureChunk::kVerticalEventTag;
    measure->RemoveChunk(*chunk, true, nullptr);
    if (event && measure->GetSystem())
        measure->GetSystem()->RecalcTimes();
    return true;
}

std::unique_ptr<CAtomOperation> COpMeasureChunkDel::CreateAtomInverse() const
{
    std::unique_ptr<COpMeasureChunkIns> inverse(new COpMeasureChunkIns());
    CopyPathTo(*inverse);
    inverse->m_nChunkId = m_ids[pathChunk];
    inverse->m_ids[pathChunk] = kNoScoreId;
    inverse->m_nDepth = 0;
    inverse->m_pTable = m_pTable;
    inverse->m_nTag = m_nTag;
    inverse->m_nPosition = m_nPosition;
    // The record is copied, so this atom keeps its own. It is filled by Do; an inverse taken
    // earlier would have an empty one and make a bare item from the tag instead.
    inverse->m_record = m_record;
    inverse->m_nRank = m_nRank;
    return inverse;
}

} // namespace jx
