// Small lookups over a measure's items and its staff that the editing
// tools, the recognition passes and the MIDI link ask by name.
#include "Skeleton/CMeasure.h"

#include "Items/CClefChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cmath>

namespace jx {

CMeasureChunk* CMeasure::FindEventAtFraction(double fraction, bool fromEnd) const
{
    const double time = std::ceil(static_cast<double>(GetMeasureLength()) * fraction);
    return FindEventByTime(static_cast<std::int32_t>(time), fromEnd);
}

// Looks only at the measure's own chunks, unlike m_pStartClef, which may point to a clef of an
// earlier measure. A clef further along in the measure does not count.
CClefChunk* CMeasure::FindOwnStartClef() const
{
    for (const auto& chunk : m_chunks)
        if (chunk->GetTag() == CClefChunk::kTag && chunk->GetPosition() == 0)
            return static_cast<CClefChunk*>(chunk.get());
    return nullptr;
}

// A type of -1 accepts any type. A chunk with the right tag that is not a CMidiChunk is stepped
// over.
CMidiChunk* CMeasure::FindNextMidiChunk(const CMeasureChunk* after, std::uint32_t tag, std::int32_t type) const
{
    for (CMeasureChunk* at = FindNextChunk(after, tag); at; at = FindNextChunk(at, tag))
        if (auto* midi = dynamic_cast<CMidiChunk*>(at); midi && (type == -1 || midi->GetType() == type))
            return midi;
    return nullptr;
}

// Walks the voices slot by slot within an event, then goes on to the next event. From slot 1 it
// tries slots 2 and 3 before leaving the event. Null starts at the measure's first event, while a
// chunk that belongs to no event ends the walk at once.
CDurationChunk* CMeasure::FindNextDurationChunk(const CDurationChunk* chunk) const
{
    const CVerticalEventChunk* event = chunk ? chunk->GetVerticalEvent() : nullptr;
    if (event) {
        int slot = 0;
        while (slot < kEventVoiceSlots && event->GetVoice(slot) != chunk)
            ++slot;
        for (++slot; slot < kEventVoiceSlots; ++slot)
            if (auto* next = event->GetDurationVoice(slot))
                return next;
    } else if (chunk) {
        return nullptr;
    }
    // With a null event this yields the first event of the measure.
    const auto* next = static_cast<const CVerticalEventChunk*>(FindNextEvent(event));
    if (!next)
        return nullptr;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* first = next->GetDurationVoice(slot))
            return first;
    return nullptr;
}

int CMeasure::CountEventsWithSelection() const
{
    return static_cast<int>(std::count_if(m_chunks.begin(), m_chunks.end(), [](const auto& chunk) {
        return chunk->GetTag() == CMeasureChunk::kVerticalEventTag && chunk->IsSelectedPart(0);
    }));
}

// Answers only when the measure holds exactly one event with exactly one voice, and that voice is
// a rest with code 2. A second voice, even another rest, gives null.
CRestChunk* CMeasure::GetWholeMeasureRest() const
{
    if (CountEvents() != 1)
        return nullptr;
    // The count of one above guarantees an event here, so the pointer is used without a check.
    const auto* event = static_cast<const CVerticalEventChunk*>(FindNextEvent(nullptr));
    if (event->CountVoices() != 1)
        return nullptr;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CChunk* voice = event->GetVoice(slot))
            if (auto* rest = dynamic_cast<CRestChunk*>(voice); rest && rest->GetCode() == 2)
                return rest;
    return nullptr;
}

int CMeasure::CountOssiaAbove() const
{
    return m_pStaff ? m_pStaff->CountTopOssias() : 0;
}

int CMeasure::CountOssiaBelow() const
{
    return m_pStaff ? m_pStaff->CountBottomOssias() : 0;
}

std::int32_t CMeasure::GetSystemInnerWidth() const
{
    // The result is at least 1 even when the insets take up more than the width: 500 less 300 and
    // 250 would be -50.
    return m_pSystem ? std::max<std::int32_t>(1, m_pSystem->GetDisplayWidth() - m_pSystem->GetStartInset() -
                                                     m_pSystem->GetEndInset())
                     : CSystem::kDefaultWidth;
}

} // namespace jx
