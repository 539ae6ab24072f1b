// The measure's chunk list: putting items in and taking them out, its order
// and the lookups by id, tag, neighbour, position and time.
#include "Skeleton/CMeasure.h"

#include "Items/CDurationChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace jx {

CMeasureChunk* CMeasure::GetChunk(std::size_t index) const
{
    return index < m_chunks.size() ? m_chunks[index].get() : nullptr;
}

// The chunk must not be null, since it is dereferenced at once. The returned reference stays valid
// after the move because only the pointer changes hands, not the object. The measure owns the item
// from here until RemoveChunk, ReleaseSpanPieces or HandOverChunks takes it out.
CMeasureChunk& CMeasure::InsertChunk(std::unique_ptr<CMeasureChunk> chunk)
{
    CMeasureChunk& item = *chunk;
    item.AttachToMeasure(this);
    // The item goes after those of its position, where a stable sort would
    // put it. The list is sorted again only when an item has moved since,
    // so that filling a measure costs a search per item, not a pass.
    if (!m_bChunksInOrder)
        SortChunks();
    // With positions 0, 480, 480, 960 and a new item at 480, the search stops at the 960 entry, so
    // the item becomes the third one at 480. The binary search is only valid on a sorted list,
    // hence the check before it.
    const auto place = std::upper_bound(m_chunks.begin(), m_chunks.end(), item.GetPosition(),
                                        [](std::int32_t position, const auto& entry) { return position < entry->GetPosition(); });
    m_chunks.insert(place, std::move(chunk));
    if (item.GetTag() == CDynaSymbolChunk::kTag)
        OnDynamicsChanged();
    return item;
}

// The result is null in two cases: the chunk is not in this measure, or it was disposed of.
// Without dispose the caller receives ownership and must keep the result, or the item dies with
// it.
std::unique_ptr<CMeasureChunk> CMeasure::RemoveChunk(CMeasureChunk& chunk, bool dispose, CScoreRemovedList* removed)
{
    const auto at = std::find_if(m_chunks.begin(), m_chunks.end(), [&chunk](const auto& entry) { return entry.get() == &chunk; });
    if (at == m_chunks.end())
        return nullptr;
    std::unique_ptr<CMeasureChunk> owned = std::move(*at);
    // The pointer was moved out first, so erasing the emptied entry does not destroy the item,
    // which still has to be detached.
    m_chunks.erase(at);
    owned->DetachFromMeasure(this);
    // The address is recorded before the disposal, as the pointer is null after it. When dispose
    // is set, the recorded address belongs to a destroyed item and serves only for comparison.
    if (removed)
        removed->push_back(owned.get());
    if (dispose)
        owned.reset();
    return owned;
}

// Takes out the span pieces whose data belongs to the given staff, without deleting them: the list
// merely gives up ownership, so the pieces must be held elsewhere.
void CMeasure::ReleaseSpanPieces(const CStaff& owner)
{
    bool released = false;
    for (auto& entry : m_chunks) {
        auto* piece = dynamic_cast<CLongChunk*>(entry.get());
        const CLongChunkData* data = piece ? piece->GetData() : nullptr;
        if (!data || data->GetOwner() != &owner)
            continue;
        piece->DetachFromMeasure(this);
        // The entry stays in the list as null until the loop ends, because erasing here would
        // invalidate the iteration. Meanwhile the list must not be walked by the lookups, which
        // dereference entries unchecked.
        static_cast<void>(entry.release());
        released = true;
    }
    if (released)
        m_chunks.erase(std::remove(m_chunks.begin(), m_chunks.end(), nullptr), m_chunks.end());
}

// The sort has to be stable: the order of items sharing a position carries meaning, as the rank
// functions and the dynamics depend on it.
void CMeasure::SortChunks()
{
    std::stable_sort(m_chunks.begin(), m_chunks.end(),
                     [](const auto& a, const auto& b) { return a->GetPosition() < b->GetPosition(); });
    m_bChunksInOrder = true;
}

// Only marks the list, so moving many items costs one sort at the next insertion. The lookups do
// not sort by themselves; those relying on position order need SortChunks called first after a
// move.
void CMeasure::OnChunkMoved()
{
    m_bChunksInOrder = false;
}

// Counts the items of the same position that stand before this one: with positions 0, 480, 480,
// 480 the last item has rank 2. An item not in the list also gives 0, so the result does not prove
// membership.
std::size_t CMeasure::GetRankAtPosition(const CMeasureChunk& item) const
{
    std::size_t rank = 0;
    for (const auto& entry : m_chunks) {
        if (entry.get() == &item)
            return rank;
        if (entry->GetPosition() == item.GetPosition())
            ++rank;
    }
    return 0;
}

void CMeasure::SetRankAtPosition(CMeasureChunk& item, std::size_t rank)
{
    const auto at = std::find_if(m_chunks.begin(), m_chunks.end(), [&](const auto& e) { return e.get() == &item; });
    if (at == m_chunks.end())
        return;
    // The sorted list holds the items of one position side by side; the
    // item goes to its place among them, earlier or later.
    const std::int32_t position = item.GetPosition();
    // Widens from the item to the run of its position, first inclusive and last exclusive. This
    // finds the whole run only if the list is sorted.
    auto first = at;
    while (first != m_chunks.begin() && (*(first - 1))->GetPosition() == position)
        --first;
    auto last = at + 1;
    while (last != m_chunks.end() && (*last)->GetPosition() == position)
        ++last;
    // A rank too large means the last place. The run holds at least the item itself, so the
    // subtraction cannot go below zero. For a run at indices 2 to 4, rank 9 becomes 2 and the
    // target is index 4.
    const auto target = first + static_cast<std::ptrdiff_t>(std::min(rank, static_cast<std::size_t>(last - first) - 1));
    // Rotating shifts the items in between by one and keeps their order. Moving index 4 to 2 turns
    // A B C into C A B; moving index 2 to 4 gives B C A.
    if (target < at)
        std::rotate(target, at, at + 1);
    else if (target > at)
        std::rotate(at, at + 1, target + 1);
    else
        return;
    // The mark in force at a moment is the last one there.
    if (item.GetTag() == CDynaSymbolChunk::kTag)
        OnDynamicsChanged();
}

// Moves all items into the other measure. Where positions coincide they land behind the items
// already there, and keep their order among themselves.
void CMeasure::HandOverChunks(CMeasure& measure)
{
    if (&measure == this)
        return;
    // The list is emptied before the loop, so this measure no longer holds the items while they
    // are detached and attached elsewhere.
    std::vector<std::unique_ptr<CMeasureChunk>> chunks = std::move(m_chunks);
    m_chunks.clear();
    for (auto& chunk : chunks) {
        // Detaching comes first because InsertChunk attaches the item to its new measure.
        chunk->DetachFromMeasure(this);
        measure.InsertChunk(std::move(chunk));
    }
}

namespace {
// Tag 0 is the wildcard: the searches built on this accept every item for it.
bool MeasureChunkTagMatches(const CMeasureChunk& chunk, std::uint32_t tag)
{
    return tag == 0 || chunk.GetTag() == tag;
}
} // namespace

CMeasureChunk* CMeasure::FindChunkById(ScoreId id) const
{
    for (const auto& chunk : m_chunks)
        if (chunk->GetObjectId() == id)
            return chunk.get();
    return nullptr;
}

CMeasureChunk* CMeasure::FindChunkByTag(std::uint32_t tag) const
{
    return FindNextChunk(nullptr, tag);
}

CMeasureChunk* CMeasure::FindFirstSelectedChunk(std::uint32_t tag) const
{
    for (const auto& chunk : m_chunks)
        if (MeasureChunkTagMatches(*chunk, tag) && chunk->IsSelected())
            return chunk.get();
    return nullptr;
}

CMeasureChunk* CMeasure::FindLastChunk(std::uint32_t tag) const
{
    return FindPrevChunk(nullptr, tag);
}

// A null start searches from the first item; otherwise the search begins behind the given one. A
// start that is not in this measure gives null instead of restarting at the beginning.
CMeasureChunk* CMeasure::FindNextChunk(const CMeasureChunk* after, std::uint32_t tag) const
{
    auto at = m_chunks.begin();
    if (after) {
        at = std::find_if(m_chunks.begin(), m_chunks.end(), [after](const auto& c) { return c.get() == after; });
        if (at == m_chunks.end())
            return nullptr;
        ++at;
    }
    for (; at != m_chunks.end(); ++at)
        if (MeasureChunkTagMatches(**at, tag))
            return at->get();
    return nullptr;
}

// The mirror of FindNextChunk. The iterators run in reverse, so the increment steps towards the
// front of the list, and a null start means from the end.
CMeasureChunk* CMeasure::FindPrevChunk(const CMeasureChunk* before, std::uint32_t tag) const
{
    auto at = m_chunks.rbegin();
    if (before) {
        at = std::find_if(m_chunks.rbegin(), m_chunks.rend(), [before](const auto& c) { return c.get() == before; });
        if (at == m_chunks.rend())
            return nullptr;
        ++at;
    }
    for (; at != m_chunks.rend(); ++at)
        if (MeasureChunkTagMatches(**at, tag))
            return at->get();
    return nullptr;
}

CMeasureChunk* CMeasure::FindNextEvent(const CMeasureChunk* after) const
{
    return FindNextChunk(after, CMeasureChunk::kVerticalEventTag);
}

// Steps from event to event and passes over grace events. The start may be an item of another
// kind, since only its place in the list counts.
CVerticalEventChunk* CMeasure::FindNextMainEvent(const CMeasureChunk* after) const
{
    for (CMeasureChunk* at = FindNextEvent(after); at; at = FindNextEvent(at))
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(at); event && event->GetGrace() == graceNone)
            return event;
    return nullptr;
}

CVerticalEventChunk* CMeasure::FindPrevMainEvent(const CMeasureChunk* before) const
{
    for (CMeasureChunk* at = FindPrevChunk(before, CMeasureChunk::kVerticalEventTag); at;
         at = FindPrevChunk(at, CMeasureChunk::kVerticalEventTag))
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(at); event && event->GetGrace() == graceNone)
            return event;
    return nullptr;
}

// Walks event by event and returns the first chord or rest in the slot, passing events whose slot
// is empty or holds something else. A null start searches from the first event of the measure.
CDurationChunk* CMeasure::FindNextInVoice(const CDurationChunk* from, int slot) const
{
    const CVerticalEventChunk* start = from ? from->GetVerticalEvent() : nullptr;
    // A chord or rest outside any event has no place to search from.
    if (from && !start)
        return nullptr;
    for (CMeasureChunk* at = FindNextEvent(start); at; at = FindNextEvent(at))
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(at))
            if (auto* found = dynamic_cast<CDurationChunk*>(event->GetVoice(slot)))
                return found;
    return nullptr;
}

CDurationChunk* CMeasure::FindPrevInVoice(const CDurationChunk* from, int slot) const
{
    const CVerticalEventChunk* start = from ? from->GetVerticalEvent() : nullptr;
    if (from && !start)
        return nullptr;
    for (CMeasureChunk* at = FindPrevChunk(start, CMeasureChunk::kVerticalEventTag); at;
         at = FindPrevChunk(at, CMeasureChunk::kVerticalEventTag))
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(at))
            if (auto* found = dynamic_cast<CDurationChunk*>(event->GetVoice(slot)))
                return found;
    return nullptr;
}

// The position must match exactly. With fromEnd the walk still runs forwards but keeps overwriting
// the result, so the last match at the position wins instead of the first.
CVerticalEventChunk* CMeasure::FindEventAtPosition(std::int32_t position, bool skipGrace, bool fromEnd) const
{
    CVerticalEventChunk* found = nullptr;
    for (const auto& chunk : m_chunks) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(chunk.get());
        if (!event || event->GetPosition() != position || (skipGrace && event->GetGrace() != graceNone))
            continue;
        found = event;
        if (!fromEnd)
            break;
    }
    return found;
}

// Returns 1 or 0 as a number so that CountUsedVoices can add the results up.
int CMeasure::VoiceUsed(int slot) const
{
    for (const auto& chunk : m_chunks)
        if (auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk.get()); event && event->GetVoice(slot))
            return 1;
    return 0;
}

int CMeasure::CountUsedVoices() const
{
    int count = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        count += VoiceUsed(slot);
    return count;
}

// Tag 0 is excluded here, because as a wildcard it would be found in every measure that is not
// empty.
bool CMeasure::HasChunkWithTag(std::uint32_t tag) const
{
    return tag != 0 && FindChunkByTag(tag) != nullptr;
}

// Without a matching item the result is the largest 32-bit value, so a caller can take the minimum
// over several measures without a special case. Tag 0 is no wildcard here.
std::int32_t CMeasure::MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const
{
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (const auto& chunk : m_chunks)
        if (chunk->GetTag() == tag && (!selectedOnly || chunk->IsSelected()))
            lowest = std::min(lowest, chunk->GetPitch());
    return lowest;
}

int CMeasure::CountEvents() const
{
    return static_cast<int>(std::count_if(m_chunks.begin(), m_chunks.end(), [](const auto& chunk) {
        return chunk->GetTag() == CMeasureChunk::kVerticalEventTag;
    }));
}

// Adds to the counts already in the map and does not clear it, so calls for several measures
// accumulate.
void CMeasure::CountTags(std::map<std::uint32_t, int>& counts) const
{
    for (const auto& chunk : m_chunks)
        ++counts[chunk->GetTag()];
}

// A negative direction accepts only events at or before x, a positive one only those at or after
// it, and 0 accepts both sides.
CMeasureChunk* CMeasure::FindVerticalEventNear(std::int32_t x, int direction) const
{
    CMeasureChunk* best = nullptr;
    std::int64_t distance = std::numeric_limits<std::int32_t>::max();
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() != CMeasureChunk::kVerticalEventTag)
            continue;
        const std::int32_t position = chunk->GetPosition();
        if ((direction < 0 && position > x) || (direction > 0 && position < x))
            continue;
        // The difference is taken in 64 bits, as two distant 32-bit positions could overflow.
        const std::int64_t delta = std::llabs(static_cast<std::int64_t>(position) - x);
        // In a sorted list the distance shrinks up to x and then grows, so the first larger one
        // ends the search. For x 100 and events at 90, 105 and 130 the distances are 10, 5 and 30:
        // 105 is the result. On a tie the earlier event stays.
        if (delta < distance) {
            best = chunk.get();
            distance = delta;
        } else if (delta > distance) {
            break;
        }
    }
    return best;
}

// Like FindEventAtPosition, but it compares times, goes by the tag and does not leave out grace
// events.
CMeasureChunk* CMeasure::FindEventByTime(std::int32_t time, bool fromEnd) const
{
    CMeasureChunk* found = nullptr;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() != CMeasureChunk::kVerticalEventTag || chunk->GetTime() != time)
            continue;
        found = chunk.get();
        if (!fromEnd)
            break;
    }
    return found;
}

// A measure without a time signature in force counts as one whole note long.
std::int32_t CMeasure::GetMeasureLength() const
{
    const CTimeSignatureChunk* timeSignature = GetSystemTimeSignature();
    return timeSignature ? timeSignature->GetMeasureDuration() : kWholeNoteTime;
}

int CMeasure::GetSystemIndex() const
{
    if (m_pStaff) {
        const std::size_t count = m_pStaff->GetMeasureCount();
        // The hint is checked against the staff before use, so a stale value only costs a search.
        // That is also why relaxed ordering is enough: no other data depends on it.
        const std::size_t hint = m_nStaffIndexHint.load(std::memory_order_relaxed);
        if (hint < count && m_pStaff->GetMeasure(hint) == this)
            return static_cast<int>(hint);
        // A staff's entry k is system k's measure: the system's index is the
        // place to look before the whole staff is searched.
        if (const int system = m_pSystem ? m_pSystem->GetStoredIndex() : -1;
            system >= 0 && static_cast<std::size_t>(system) < count && m_pStaff->GetMeasure(static_cast<std::size_t>(system)) == this) {
            m_nStaffIndexHint.store(static_cast<std::size_t>(system), std::memory_order_relaxed);
            return system;
        }
        // The last resort, a search along the staff. A negative result is not stored, as it would
        // turn into a huge index.
        const int index = m_pStaff->IndexOfMeasure(this);
        if (index >= 0)
            m_nStaffIndexHint.store(static_cast<std::size_t>(index), std::memory_order_relaxed);
        return index;
    }
    return m_pSystem ? m_pSystem->GetSlotOf(*this) : -1;
}

namespace {
// The staff index a walk along the staff uses: the staff's own, or the slot
// in the system for a measure without staff.
int MeasureWalkStaffIndex(const CMeasure& measure)
{
    if (const CStaff* staff = measure.GetStaff())
        return staff->GetIndex();
    return measure.GetSystem() ? measure.GetSystem()->GetSlotOf(measure) : -1;
}

// The index is tested before the cast, since -1 would become a very large slot number. A null
// system, as at either end of the walk, gives null.
CMeasure* MeasureInSystem(const CSystem* system, int staffIndex)
{
    if (!system || staffIndex < 0)
        return nullptr;
    return system->GetMeasure(static_cast<std::size_t>(staffIndex));
}
} // namespace

CMeasure* CMeasure::GetNextInSystem(bool laidOutOnly) const
{
    if (!m_pSystem)
        return nullptr;
    const int slot = m_pSystem->GetSlotOf(*this);
    // Without this test a slot of -1 would start the loop at slot 0 and return a measure that is
    // no neighbour.
    if (slot < 0)
        return nullptr;
    for (std::size_t s = static_cast<std::size_t>(slot) + 1; s < m_pSystem->GetSlotCount(); ++s) {
        CMeasure* measure = m_pSystem->GetMeasure(s);
        // Without laidOutOnly the very next slot is returned even if it is null, so null does not
        // always mean the end of the system.
        if (!laidOutOnly || (measure && measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

CMeasure* CMeasure::GetPrevInSystem(bool laidOutOnly) const
{
    if (!m_pSystem)
        return nullptr;
    // A slot of 0 or -1 makes the start negative, so the loop does not run and no separate test is
    // needed.
    for (int s = m_pSystem->GetSlotOf(*this) - 1; s >= 0; --s) {
        CMeasure* measure = m_pSystem->GetMeasure(static_cast<std::size_t>(s));
        if (!laidOutOnly || (measure && measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

CMeasure* CMeasure::GetNextSystemMeasure() const
{
    return m_pSystem ? MeasureInSystem(m_pSystem->GetNextSystem(), MeasureWalkStaffIndex(*this)) : nullptr;
}

CMeasure* CMeasure::GetPrevSystemMeasure() const
{
    return m_pSystem ? MeasureInSystem(m_pSystem->GetPreviousSystem(), MeasureWalkStaffIndex(*this)) : nullptr;
}

CScore* CMeasure::GetScore() const
{
    CPart* part = m_pSystem ? m_pSystem->GetPart() : nullptr;
    return part ? part->GetScore() : nullptr;
}

bool CMeasure::IsOssia() const
{
    return m_pStaff && m_pStaff->GetOssiaKind() != 0;
}

// Clefs, meta items, span ends and long chunks do not fill a measure; any other item does,
// including an event whose voices are all empty.
bool CMeasure::IsEmpty() const
{
    static constexpr std::uint32_t kClefTag = MakeScoreTag("clef");
    static constexpr std::uint32_t kMetaTag = MakeScoreTag("meta");
    for (const auto& chunk : m_chunks) {
        const std::uint32_t tag = chunk->GetTag();
        if (tag != kClefTag && tag != kMetaTag && !chunk->IsSpanEnd() && !chunk->IsLongChunk())
            return false;
    }
    return true;
}

std::int32_t CMeasure::GetNoteheadWidth() const
{
    const double gap = m_nLineSpacing * 9 / 8;
    // Converts the width into the measure's own horizontal scale, where the inner width
    // corresponds to kMeasureRightEdge. A line spacing of 80 gives 90; with an inner width of 1800
    // that is a twentieth of the scale. The cast drops the fraction.
    return static_cast<std::int32_t>(gap / GetSystemInnerWidth() * kMeasureRightEdge);
}

} // namespace jx
