// A vertical event's voices as a whole: the room they need, merging them
// into another event, deleting and spreading the selected ones, and the
// display voices they are drawn and coloured with.
#include "Items/CVerticalEventChunk.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CVoiceSpacer.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

// The event's selected chords and rests in slot order.
std::vector<CDurationChunk*> SelectedVoiceChunks(const CVerticalEventChunk& event)
{
    std::vector<CDurationChunk*> selected;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = event.GetDurationVoice(slot); chunk && chunk->IsSelected())
            selected.push_back(chunk);
    return selected;
}

// Different display voices change places; of two equal ones the chunk with
// the smaller offset keeps it and the other shows it 4 higher.
void ExchangeDisplayVoices(CEditTransaction& transaction, CDurationChunk& a, CDurationChunk& b)
{
    const std::int32_t shownA = a.GetParam(durationParamDisplayVoice);
    const std::int32_t shownB = b.GetParam(durationParamDisplayVoice);
    if (shownA != shownB) {
        a.SetDisplayVoice(transaction, shownB);
        b.SetDisplayVoice(transaction, shownA);
    } else if (a.GetOffset() < b.GetOffset()) {
        b.SetDisplayVoice(transaction, shownA + 4);
    } else {
        a.SetDisplayVoice(transaction, shownA + 4);
    }
}

} // namespace

std::int32_t CVerticalEventChunk::GetMaxLeftExtent() const
{
    std::int32_t largest = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            largest = std::max(largest, chunk->GetLeftExtent());
    return largest;
}

std::int32_t CVerticalEventChunk::GetMaxRightExtent() const
{
    std::int32_t largest = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            largest = std::max(largest, chunk->GetRightExtent());
    return largest;
}

bool CVerticalEventChunk::CanMergeWith(const CVerticalEventChunk& other) const
{
    if (CountVoices() + other.CountVoices() > kEventVoiceSlots)
        return false;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot); chunk && chunk->SharesBeamWith(other))
            return false;
    return true;
}

namespace {

// A target chunk showing the display voice the moving chunk shows makes
// way, so that the two stay apart once they stand together.
void VoicesMakeWayFor(CEditTransaction& transaction, CVerticalEventChunk& target, const CDurationChunk& moving)
{
    const std::int32_t shown = moving.GetParam(durationParamDisplayVoice);
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = target.GetDurationVoice(slot);
            chunk && chunk->GetParam(durationParamDisplayVoice) == shown)
            chunk->SetDisplayVoice(transaction, shown + 4);
}

} // namespace

void CVerticalEventChunk::MergeVoicesInto(CEditTransaction& transaction, CVerticalEventChunk& target)
{
    if (&target == this)
        return;
    for (int slot = 0; slot < kEventVoiceSlots && target.FindFreeVoice() >= 0; ++slot) {
        CDurationChunk* chunk = GetDurationVoice(slot);
        if (!chunk)
            continue;
        VoicesMakeWayFor(transaction, target, *chunk);
        if (!chunk->SharesBeamWith(target))
            chunk->ChangeVerticalEvent(transaction, target);
    }
}

void CVerticalEventChunk::TakeSelectedFrom(CEditTransaction& transaction, CVerticalEventChunk& target)
{
    if (&target == this)
        return;
    for (int slot = 0; slot < kEventVoiceSlots && target.FindFreeVoice() >= 0; ++slot) {
        CDurationChunk* chunk = GetDurationVoice(slot);
        if (!chunk || !chunk->IsSelected())
            continue;
        VoicesMakeWayFor(transaction, target, *chunk);
        chunk->Deselect();
        chunk->SetDisplayVoice(transaction, chunk->GetParam(durationParamDisplayVoice) + 4);
        if (!chunk->SharesBeamWith(target))
            chunk->ChangeVerticalEvent(transaction, target);
    }
}

int CVerticalEventChunk::DeleteSelected(CEditTransaction& transaction)
{
    // A selected arpeggio goes with its whole chain, before the chords it rolls.
    if (CArpeggioChunk* arpeggio = GetArpeggio(); arpeggio && arpeggio->IsSelected())
        arpeggio->Delete(transaction, nullptr);
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CChunk* voice = GetVoice(slot); voice && voice->IsSelected())
            voice->Delete(transaction, nullptr);
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (GetVoice(slot))
            return slot;
    Delete(transaction, nullptr);   // the event is gone after this
    return -1;
}

void CVerticalEventChunk::ShiftSelectedPitches(CEditTransaction& transaction, int steps, int staffDelta)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = GetDurationVoice(slot); chunk && chunk->IsSelected())
            chunk->ShiftPitch(transaction, steps, staffDelta);
}

void CVerticalEventChunk::AssignDisplayVoicesByRecognition()
{
    constexpr std::int32_t kUnused = std::numeric_limits<std::int32_t>::max();
    std::array<std::int32_t, kEventVoiceSlots> rank{};
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const CDurationChunk* chunk = GetDurationVoice(slot);
        rank[static_cast<std::size_t>(slot)] = chunk ? chunk->GetRecogLeft() : kUnused;
    }
    // The leftmost value not yet ranked becomes 1, the next 2, and so on.
    for (std::int32_t r = 1; r <= kEventVoiceSlots; ++r) {
        std::int32_t* smallest = nullptr;
        for (std::int32_t& value : rank)
            if (value > r && value < kUnused && (!smallest || value < *smallest))
                smallest = &value;
        if (smallest)
            *smallest = r;
    }
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = GetDurationVoice(slot))
            chunk->SetParamRaw(durationParamDisplayVoice, (rank[static_cast<std::size_t>(slot)] & 0xFF) + 9);
}

void CVerticalEventChunk::SwapDisplayVoices(CEditTransaction& transaction)
{
    const std::vector<CDurationChunk*> selected = SelectedVoiceChunks(*this);
    if (selected.size() == 2)
        ExchangeDisplayVoices(transaction, *selected[0], *selected[1]);
}

bool CVerticalEventChunk::SwapLayers(CEditTransaction& transaction)
{
    const std::vector<CDurationChunk*> selected = SelectedVoiceChunks(*this);
    if (selected.size() < 2)
        return false;
    ExchangeDisplayVoices(transaction, *selected[0], *selected[1]);
    // The display voices order the voices side by side.
    CVoiceSpacer(*this).Run();
    return true;
}

void CVerticalEventChunk::SpreadSelectedVoices(CEditTransaction& transaction)
{
    CMeasure* measure = GetMeasure();
    if (!measure)
        return;
    std::vector<CDurationChunk*> ordered;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = GetDurationVoice(slot))
            ordered.push_back(chunk);
    std::stable_sort(ordered.begin(), ordered.end(), [](const CDurationChunk* x, const CDurationChunk* y) {
        return x->GetParam(durationParamDisplayVoice) < y->GetParam(durationParamDisplayVoice);
    });
    // Two thirds of the way towards this event from each neighbour.
    const std::int64_t position = GetPosition();
    const CMeasureChunk* previous = measure->FindPrevChunk(this, kTag);
    const CMeasureChunk* next = measure->FindNextChunk(this, kTag);
    const std::int64_t lo = previous ? (previous->GetPosition() + 2 * position) / 3 : 0;
    const std::int64_t hi = next ? (next->GetPosition() + 2 * position) / 3 : kMeasureRightEdge;
    const auto count = static_cast<std::int64_t>(ordered.size());
    for (std::int64_t i = 0; i < count; ++i) {
        CDurationChunk* chunk = ordered[static_cast<std::size_t>(i)];
        if (!chunk->IsSelected())
            continue;
        const auto at = static_cast<std::int32_t>(lo + (hi - lo) * i / count);
        if (CVerticalEventChunk* spread = Insert(transaction, *measure, at))
            chunk->ChangeVerticalEvent(transaction, *spread);
    }
    // An event whose every voice left has nothing to stand for.
    if (!HasContent())
        Delete(transaction, nullptr);
}

} // namespace jx
