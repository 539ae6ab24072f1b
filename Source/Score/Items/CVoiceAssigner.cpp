// Voice assignment of one vertical event: the reference voices it should
// continue, the orderings of its slots that keep what binds its chunks, and
// the cheapest of them.
#include "Items/CVoiceAssigner.h"

#include "Items/CDurationChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr std::int64_t kVoiceMissingCost = 10000000;
// One below 1000, the factor Cost puts on stem turn and rank, so pitch distance alone never
// outweighs a single step of either.
constexpr std::int64_t kVoiceDistanceCap = 999;

// 0 when the two pitch ranges overlap, else the square of the gap.
std::int64_t VoiceDistance(const VoiceRecord& a, const VoiceRecord& b)
{
    std::int64_t gap = 0;
    if (a.bottom > b.top)
        gap = std::int64_t{a.bottom} - b.top;
    else if (b.bottom > a.top)
        gap = std::int64_t{b.bottom} - a.top;
    // Clamped to 1000 first, the product cannot overflow. A gap of 31 still gives 961, while 32
    // gives 1024 and is cut to 999.
    gap = std::min<std::int64_t>(gap, kVoiceDistanceCap + 1);   // the square is capped anyway
    return std::min(gap * gap, kVoiceDistanceCap);
}

// The first vertical event after this one on the staff, across measures.
const CVerticalEventChunk* VoiceNextEventOnStaff(const CVerticalEventChunk& event)
{
    const CMeasure* measure = event.GetMeasure();
    const CMeasureChunk* after = &event;
    while (measure) {
        if (auto* next = dynamic_cast<const CVerticalEventChunk*>(measure->FindNextEvent(after)))
            return next;
        measure = measure->GetNextSystemMeasure();
        // The event lies in the first measure only, so later ones are searched without a starting
        // chunk.
        after = nullptr;
    }
    return nullptr;
}

} // namespace

bool CVoiceAssigner::BuildReference(const CVerticalEventChunk& event, CVoicesStruct& reference) const
{
    const CMeasure* measure = event.GetMeasure();
    if (!measure)
        return false;
    if (event.GetGrace() != graceNone) {
        // Grace notes lead into the event that follows them.
        const CVerticalEventChunk* next = VoiceNextEventOnStaff(event);
        if (!next)
            return false;
        reference.Fill(*next, nullptr);
        return true;
    }
    const CVerticalEventChunk* previous = measure->FindPrevMainEvent(&event);
    if (!previous)
        return false;
    reference.Fill(*previous, nullptr);
    // Voices resting in the previous event still sound from earlier ones.
    const std::int32_t at = previous->GetTime();
    // Walking backwards lets the latest of the earlier chunks claim a slot, since a filled slot is
    // skipped. With the previous event at time 480, a chunk from 0 lasting 960 is added; one
    // ending exactly at 480 is not.
    for (const CVerticalEventChunk* earlier = measure->FindPrevMainEvent(previous); earlier;
         earlier = measure->FindPrevMainEvent(earlier))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (CDurationChunk* chunk = earlier->GetDurationVoice(slot);
                chunk && !reference.GetRecord(slot) && chunk->GetTime() + chunk->GetDuration(false) > at)
                reference.AddRecord(slot, *chunk);
    reference.Rank(event.CountVoices());
    return true;
}

// Sorts only the slots that are free to move; a chunk with a permanent voice keeps its own slot
// number in out. Tops of 60 in slot 0 and 64 in slot 2, with slots 1 and 3 empty, give out = 2, 0,
// 1, 3.
void CVoiceAssigner::DefaultOrder(const CVerticalEventChunk& event, VoiceOrder& out) const
{
    CVoicesStruct own;
    own.Fill(event, nullptr);
    std::array<std::optional<VoiceRecord>, kEventVoiceSlots> records;
    std::vector<int> free;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        records[static_cast<std::size_t>(slot)] = own.GetRecord(slot);
        out[static_cast<std::size_t>(slot)] = slot;
        const CDurationChunk* chunk = event.GetDurationVoice(slot);
        if (!chunk || chunk->GetPermanentVoice() == -1)
            free.push_back(slot);
    }
    // Bubble the free records towards the front: higher tops first, a stem
    // up before others of the same top, empty slots to the back.
    const auto moves = [](const std::optional<VoiceRecord>& mine, const std::optional<VoiceRecord>& before) {
        if (!mine)
            return false;
        if (!before || before->top < mine->top)
            return true;
        return before->top == mine->top && mine->direction == 1 && before->direction != 1;
    };
    for (std::size_t pass = 0; pass < free.size(); ++pass)
        for (std::size_t j = free.size() - 1; j > pass; --j) {
            const auto a = static_cast<std::size_t>(free[j - 1]);
            const auto b = static_cast<std::size_t>(free[j]);
            if (moves(records[b], records[a])) {
                // Both arrays are swapped together, so out[k] goes on naming the slot from which
                // the record now at k came.
                std::swap(records[a], records[b]);
                std::swap(out[a], out[b]);
            }
        }
}

// Adds up the slots in weights that stay apart: rank 1, a turn of 1, a gap of 3 and a moved chunk
// cost 10 * ((1 + 10) * 1000 + 9) + 1 = 110091. The factor 10 leaves the units digit to moved, at
// most 4 in total, so departing from the default order decides only between candidates equal in
// the rest.
std::int64_t CVoiceAssigner::Cost(const CVoicesStruct& reference, const CVoicesStruct& candidate,
                                  const VoiceOrder& defaults)
{
    std::int64_t cost = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const auto& r = reference.GetRecord(slot);
        const auto& q = candidate.GetRecord(slot);
        const auto k = static_cast<std::size_t>(slot);
        const std::int64_t moved = defaults[k] != candidate.GetPermutation()[k] ? 1 : 0;
        if (r && q) {
            const std::int64_t turn = std::abs(r->direction - q->direction);
            cost += 2 * 5 * ((turn + 10 * std::int64_t{r->rank}) * 1000 + VoiceDistance(*r, *q)) + moved;
        } else {
            // A record missing on either side, or on both, costs the flat amount; moved counts
            // only when the candidate has a record here.
            cost += kVoiceMissingCost + (q ? moved : 0);
        }
    }
    return cost;
}

bool CVoiceAssigner::Assign(const CVerticalEventChunk& event, VoiceOrder& out)
{
    CVoicesStruct reference;
    if (!BuildReference(event, reference)) {
        DefaultOrder(event, out);
        return true;
    }
    const VoiceBindings bindings = CVoicesStruct::CollectBindings(event);
    // next_permutation returns false after the descending order, so starting at the identity
    // visits all 24 orderings.
    VoiceOrder order = kIdentityVoiceOrder;
    do {
        auto candidate = std::make_unique<CVoicesStruct>();
        bool accepted = candidate->TryPermutation(event, order, bindings);
        // An ordering that HasSameChunks matches with an accepted one is turned down, so the
        // earliest of them stands for the rest.
        for (std::size_t k = 0; accepted && k < m_accepted.size(); ++k)
            accepted = !m_accepted[k]->HasSameChunks(*candidate);
        (accepted ? m_accepted : m_rejected).push_back(std::move(candidate));
    } while (std::next_permutation(order.begin(), order.end()));
    if (m_accepted.empty())
        m_rejected.clear();

    VoiceOrder defaults{};
    DefaultOrder(event, defaults);
    // Stands when no ordering is accepted.
    out = defaults;
    std::int64_t best = 0;
    bool found = false;
    for (const auto& candidate : m_accepted) {
        const std::int64_t cost = Cost(reference, *candidate, defaults);
        // The strict comparison keeps the earlier candidate on equal cost.
        if (!found || cost < best) {
            best = cost;
            found = true;
            out = candidate->GetPermutation();
        }
    }
    return true;
}

} // namespace jx
