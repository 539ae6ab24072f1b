/*
 * Keeps the list of spans that belong to a staff, together with a lookup by id that is rebuilt
 * only when a search finds it out of date. Adding and removing keep a current lookup in step with
 * the list, while bulk moves swap the list out and mark the lookup invalid. Passes that may remove
 * spans walk a copy of the list and check each pointer against the real one; the others walk the
 * list directly. CPart runs the work over its staves and can put rebuilding and geometry off while
 * holds are counted.
 */
#include "Skeleton/CStaff.h"

#include "Items/CLongChunkData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {
// A pass over a copy of the list asks this before touching a span: an
// earlier removal may have deleted it.
bool StaffSpannersListed(const std::list<CLongChunkData*>& spans, const CLongChunkData* data)
{
    return std::find(spans.begin(), spans.end(), data) != spans.end();
}
} // namespace

bool CStaff::AddLongChunkData(CLongChunkData* data)
{
    // A span of another owner is not listed by this call itself: it goes to SetOwner, whose result
    // is returned. Listing happens only once the owner is this staff.
    if (data->GetOwner() != this)
        return data->SetOwner(this);
    m_spanData.push_back(data);
    // The first listed span of an id is the one found.
    if (SpanIndexCurrent())
        m_spanIndex.emplace(data->GetObjectId(), data);
    return true;
}

void CStaff::RemoveLongChunkData(CLongChunkData* data)
{
    m_spanData.remove(data);
    if (!SpanIndexCurrent())
        return;
    // The id is read from the span, so it must still be alive when it is taken off the list.
    const ScoreId id = data->GetObjectId();
    if (auto found = m_spanIndex.find(id); found != m_spanIndex.end() && found->second == data) {
        m_spanIndex.erase(found);
        // Another span may share the id and now has to be found in its place. If A and B both have
        // id 7 and the lookup holds A, removing A puts B there, as a fresh rebuild would.
        for (CLongChunkData* other : m_spanData)
            if (other->GetObjectId() == id) {
                m_spanIndex.emplace(id, other);
                break;
            }
    }
}

int CStaff::GetLongChunkDataIndex(const CLongChunkData* data) const
{
    const auto found = std::find(m_spanData.begin(), m_spanData.end(), data);
    return found == m_spanData.end() ? -1 : static_cast<int>(std::distance(m_spanData.begin(), found));
}

void CStaff::MoveLongChunkData(CLongChunkData* data, int index)
{
    const auto found = std::find(m_spanData.begin(), m_spanData.end(), data);
    // An unlisted span or an index outside 0 to size - 1 leaves the order alone. The splice
    // relinks the list node, so no span is copied or deleted and pointers to it stay good.
    if (found == m_spanData.end() || index < 0 || index >= static_cast<int>(m_spanData.size()))
        return;
    m_spanData.splice(std::next(m_spanData.begin(), index), m_spanData, found);
}

bool CStaff::SpanIndexCurrent() const
{
    // The flag covers changes to this staff's list, the epoch changes to ids: a lookup built under
    // another epoch is not used, even if the list is the same.
    return m_bSpanIndexValid && m_nSpanIndexEpoch == CScoreObject::GetIdEpoch();
}

CLongChunkData* CStaff::FindLongChunkData(ScoreId id) const
{
    if (!SpanIndexCurrent()) {
        m_spanIndex.clear();
        // Because emplace keeps an existing entry, the first listed span wins when ids repeat,
        // which is the rule AddLongChunkData follows too.
        for (CLongChunkData* data : m_spanData)
            m_spanIndex.emplace(data->GetObjectId(), data);
        m_nSpanIndexEpoch = CScoreObject::GetIdEpoch();
        m_bSpanIndexValid = true;
    }
    const auto found = m_spanIndex.find(id);
    return found == m_spanIndex.end() ? nullptr : found->second;
}

// Appends the other staff's measures behind this staff's own and takes its spans. Empty slots are
// carried over as well, so later measures keep their distance; the other staff keeps its slots,
// all null.
void CStaff::TakeOver(CStaff& other)
{
    for (CMeasure*& measure : other.m_measures) {
        if (measure)
            measure->SetStaff(this);
        m_measures.push_back(measure);
        measure = nullptr;
    }
    std::list<CLongChunkData*> spans;
    // The list is emptied before the owners change, so the loop does not walk a list that SetOwner
    // may alter. The swap goes round RemoveLongChunkData, hence the flag cleared by hand.
    spans.swap(other.m_spanData);
    other.m_bSpanIndexValid = false;
    for (CLongChunkData* data : spans)
        data->SetOwner(this);
}

// The measures stay with their staves and only their chunks move, index by index up to the shorter
// staff: with 5 measures here and 3 there, the first 3 are handed over. The spans all go, whatever
// the counts.
void CStaff::MoveContentTo(CStaff& target)
{
    std::list<CLongChunkData*> spans;
    spans.swap(m_spanData);
    m_bSpanIndexValid = false;
    for (CLongChunkData* data : spans)
        data->SetOwner(&target);
    const std::size_t count = std::min(m_measures.size(), target.m_measures.size());
    for (std::size_t i = 0; i < count; ++i)
        if (m_measures[i] && target.m_measures[i])
            m_measures[i]->HandOverChunks(*target.m_measures[i]);
}

void CStaff::UpdateLongChunks()
{
    // While the part holds span work, this call only leaves the pending mark that DefersSpans
    // sets. A staff without a part is rebuilt at once.
    if (CPart* part = GetPart(); part != nullptr && part->DefersSpans())
        return;
    for (CLongChunkData* data : m_spanData)
        data->RebuildChunks();
    FlushMidiTrack();
}

void CStaff::UpdateSpans()
{
    for (CLongChunkData* data : m_spanData)
        data->UpdateGeometry();
}

void CStaff::DeleteSpanners(CEditTransaction& transaction)
{
    // The front is read anew on each round because one removal may take other spans with it. Every
    // round must shorten the list, or the loop would not end.
    while (!m_spanData.empty()) {
        CLongChunkData* first = m_spanData.front();
        // A removal that fails must not hold the loop: the span leaves the
        // list without undo then.
        if (!first->Remove(transaction) && !m_spanData.empty() && m_spanData.front() == first)
            CLongChunkData::DetachLongChunkData(first);
    }
}

void CStaff::RefitTrillsAndTuplets()
{
    for (CLongChunkData* data : m_spanData)
        if (auto* trill = dynamic_cast<CTrillChunkData*>(data))
            trill->SnapToEvent();
        else if (auto* tuplet = dynamic_cast<CTupletChunkData*>(data))
            tuplet->FitToBeams();
}

void CStaff::DeleteIncompleteSpanners(CEditTransaction& transaction)
{
    const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
    for (CLongChunkData* data : spans)
        if (StaffSpannersListed(m_spanData, data) && !data->IsComplete())
            data->Remove(transaction);
}

void CStaff::RemoveInvalidSpans(CEditTransaction& transaction)
{
    const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
    for (CLongChunkData* data : spans)
        if (StaffSpannersListed(m_spanData, data) && !data->IsValid())
            data->Remove(transaction);
}

void CStaff::RehomeSpanners(CEditTransaction& transaction)
{
    // UpdateStaff may take a span off this staff, so the pass needs the copy just as the removing
    // ones do.
    const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
    for (CLongChunkData* data : spans)
        if (StaffSpannersListed(m_spanData, data))
            data->UpdateStaff(transaction);
}

void CStaff::UnhighlightSpanners()
{
    for (CLongChunkData* data : m_spanData)
        data->Unhighlight();
}

void CStaff::AfterLoad()
{
    UpdateLongChunks();
}

CLongChunkData* CPart::FindLongChunkData(ScoreId id) const
{
    const CSystemManager* manager = GetSystemManager();
    if (!manager)
        return nullptr;
    // The first staff that knows the id decides. Each staff asked brings its own lookup up to date
    // on the way.
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s)
        if (CLongChunkData* data = manager->GetStaff(static_cast<int>(s))->FindLongChunkData(id))
            return data;
    return nullptr;
}

// This is more than a question: when a hold is counted it also marks the work as pending. Ask it
// only where the work would otherwise be done right away.
bool CPart::DefersSpans()
{
    if (m_nSpanGeometryHolds == 0)
        return false;
    m_bSpanGeometryPending = true;
    return true;
}

void CPart::RebuildAllSpans()
{
    CSystemManager* manager = GetSystemManager();
    // The pieces of all staves are rebuilt before any geometry is worked out. Under a hold both
    // halves return early and only the pending mark remains.
    for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
        manager->GetStaff(static_cast<int>(s))->UpdateLongChunks();
    UpdateSpanGeometry();
}

void CPart::UpdateSpanGeometry()
{
    if (DefersSpans())
        return;
    CSystemManager* manager = GetSystemManager();
    for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
        manager->GetStaff(static_cast<int>(s))->UpdateSpans();
}

} // namespace jx
