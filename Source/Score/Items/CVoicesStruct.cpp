// The voice records of one vertical event and the bindings that keep a
// chunk in the voice of the beam, tuplet or tie it continues.
#include "Items/CVoicesStruct.h"

#include "Items/CDurationChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// The other chord whose notes all tie on to this chord: every note of the
// chord is tied from it, and its own outgoing ties all end here.
const CStemChunk* VoicesTiedFromChord(const CStemChunk& chord)
{
    // Null means no single source: a note without an incoming tie, a tie from inside this chord,
    // or ties from two different chords each end the search.
    const CStemChunk* from = nullptr;
    for (const auto& note : chord.GetNotes()) {
        const CNoteChunk* previous = note->GetPrevTiedNote();
        const CStemChunk* owner = previous ? previous->GetChord() : nullptr;
        if (!owner || owner == &chord || (from && owner != from))
            return nullptr;
        from = owner;
    }
    // Still null here only when the chord has no notes, as the loop never ran.
    if (!from)
        return nullptr;
    // Notes of the source without an outgoing tie don't matter; one tied to another chord does,
    // since the source's voice then goes on in more than one place.
    for (const auto& note : from->GetNotes())
        if (const CNoteChunk* next = note->GetNextTiedNote(); next && next->GetChord() != &chord)
            return nullptr;
    return from;
}

} // namespace

// Top and bottom stay 0 for a chunk that is none of the three kinds. Direction stays 0 for rests,
// tablature chords, grace events, chords without an event and codes below 3. The rank stays -1
// until Rank runs.
VoiceRecord VoiceRecord::Make(CDurationChunk& chunk)
{
    VoiceRecord record;
    record.chunk = &chunk;
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk)) {
        record.top = chord->GetTopNotePitch();
        record.bottom = chord->GetBottomNotePitch();
        const CVerticalEventChunk* event = chunk.GetVerticalEvent();
        if (event && event->GetGrace() == graceNone && chunk.GetCode() >= 3)
            record.direction = chord->IsStemDown() ? -1 : 1;
    } else if (const auto* rest = dynamic_cast<const CRestChunk*>(&chunk)) {
        record.top = rest->GetBasePitch();
        record.bottom = rest->GetBasePitch();
    } else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(&chunk)) {
        record.top = tab->GetTopLineStep();
        record.bottom = tab->GetBottomLineStep();
    }
    record.start = chunk.GetTime();
    record.end = record.start + chunk.GetDuration(false);
    return record;
}

// The order is read as slot to voice: with {1, 0, 2, 3}, slot 0 gets the chunk of voice 1. Only a
// plain pointer to the event is kept, so the event must outlive its use here.
void CVoicesStruct::Fill(const CVerticalEventChunk& event, const VoiceOrder* order)
{
    m_pEvent = &event;
    m_permutation = order ? *order : kIdentityVoiceOrder;
    m_nCount = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        // Must come before AddRecord, which leaves an occupied slot alone and would otherwise keep
        // the chunk of an earlier Fill.
        m_records[static_cast<std::size_t>(slot)].reset();
        const int voice = m_permutation[static_cast<std::size_t>(slot)];
        if (voice < 0 || voice >= kEventVoiceSlots)
            continue;
        if (CDurationChunk* chunk = event.GetDurationVoice(voice))
            AddRecord(slot, *chunk);
    }
}

void CVoicesStruct::AddRecord(int slot, CDurationChunk& chunk)
{
    auto& record = m_records[static_cast<std::size_t>(slot)];
    if (record)
        return;
    record = VoiceRecord::Make(chunk);
    ++m_nCount;
}

// The structure stays filled with the order even when the answer is false.
bool CVoicesStruct::TryPermutation(const CVerticalEventChunk& event, const VoiceOrder& order,
                                   const VoiceBindings& bindings)
{
    Fill(event, &order);
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const auto& record = m_records[static_cast<std::size_t>(slot)];
        if (!record)
            continue;
        // -1 leaves the chunk free to take any slot.
        const int fixed = record->chunk->GetPermanentVoice();
        if (fixed != -1 && fixed != slot)
            return false;
        // Bindings are indexed by the event's current voice, but their values are compared with
        // the new slot. With order {1, 0, 2, 3} and bindings[1] holding 1, slot 0 fails because 1
        // is not 0. Bindings to two different voices fail whatever the slot. The index is in range
        // because Fill makes no record for an order entry outside 0-3.
        for (int bound : bindings[static_cast<std::size_t>(order[static_cast<std::size_t>(slot)])])
            if (bound != slot)
                return false;
    }
    return true;
}

// Works on the records of the last Fill, which a new Fill replaces together with their ranks. With
// ends {960, 480, none, none} the sorted list is {-1, -1, 480, 960}; for occupied 2 the ranks
// become 2 and 1, for occupied 4 both fall to 0.
void CVoicesStruct::Rank(int occupied)
{
    std::array<std::int32_t, kEventVoiceSlots> ends{};
    // Empty slots count as -1 so that they sort ahead of real end times and keep the positions
    // comparable between structures.
    for (std::size_t slot = 0; slot < ends.size(); ++slot)
        ends[slot] = m_records[slot] ? m_records[slot]->end : -1;
    std::array<std::int32_t, kEventVoiceSlots> sorted = ends;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t slot = 0; slot < ends.size(); ++slot) {
        auto& record = m_records[slot];
        if (!record)
            continue;
        // The first match gives voices that end together the same, lower position: two ends of 960
        // beside two empty slots both get 2.
        const auto first = std::find(sorted.begin(), sorted.end(), ends[slot]) - sorted.begin();
        record->rank = std::max<std::int32_t>(0, static_cast<std::int32_t>(first) - (occupied - 1));
    }
}

// Only chunk pointers count, not ranks or permutations, so two orders that merely swap empty
// voices compare equal.
bool CVoicesStruct::HasSameChunks(const CVoicesStruct& other) const
{
    for (std::size_t slot = 0; slot < m_records.size(); ++slot) {
        const CDurationChunk* mine = m_records[slot] ? m_records[slot]->chunk : nullptr;
        const CDurationChunk* theirs = other.m_records[slot] ? other.m_records[slot]->chunk : nullptr;
        if (mine != theirs)
            return false;
    }
    return true;
}

// The result is indexed by the voice each chunk has now, as TryPermutation expects. A chunk that
// begins its beam or tuplet gets no binding from it. The same voice may be listed twice, which
// changes nothing in the test.
VoiceBindings CVoicesStruct::CollectBindings(const CVerticalEventChunk& event)
{
    VoiceBindings bindings;
    for (int voice = 0; voice < kEventVoiceSlots; ++voice) {
        const CDurationChunk* chunk = event.GetDurationVoice(voice);
        if (!chunk)
            continue;
        std::vector<int>& bound = bindings[static_cast<std::size_t>(voice)];
        // A beam goes on in the voice of its first chord.
        if (const IMemberSpanData* beam = FindBeamOfChunk(*chunk))
            if (const CChunk* first = beam->GetFirstMember(); first && first != chunk)
                bound.push_back(first->GetVoice());
        // Tablature chords leave here with at most their beam's binding, and rests with none.
        const auto* chord = dynamic_cast<const CStemChunk*>(chunk);
        if (!chord)
            continue;
        // A tuplet of no voice binds nothing.
        for (const CLongChunkData* tuplet : FindTupletsOfChunk(*chunk))
            if (const CChunk* first = tuplet->GetFirstMember(); first && first != chunk && tuplet->GetVoice() >= 0)
                bound.push_back(tuplet->GetVoice());
        if (const CStemChunk* from = VoicesTiedFromChord(*chord))
            bound.push_back(from->GetVoice());
    }
    return bindings;
}

IMemberSpanData* FindBeamOfChunk(const CDurationChunk& chunk)
{
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk))
        return chord->GetBeamData();
    if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(&chunk))
        return chord->GetBeamData();
    return nullptr;
}

// Keeps the order of the chunk's own list and drops tuplets owned by another staff. A chunk
// outside a measure or staff gets an empty list.
std::vector<CLongChunkData*> FindTupletsOfChunk(const CDurationChunk& chunk)
{
    // The chunk lists the tuplets that scale it: no walk over the staff's spans.
    std::vector<CLongChunkData*> tuplets;
    const CMeasure* measure = chunk.GetMeasure();
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff)
        return tuplets;
    for (std::size_t i = 0; i < chunk.GetTupletCount(); ++i)
        if (CTupletChunkData* tuplet = chunk.GetTuplet(i); tuplet && tuplet->GetOwner() == staff)
            tuplets.push_back(tuplet);
    return tuplets;
}

} // namespace jx
