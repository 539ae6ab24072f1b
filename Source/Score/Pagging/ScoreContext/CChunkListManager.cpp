/*
 * Narrows a list of selected objects to chunks of one kind on one staff and puts them in score
 * order. CollectOnStaff runs the three steps, while each manager supplies its own version of them
 * over its own vector of borrowed pointers. The helpers lead from a chunk to its vertical event,
 * whose measure gives the staff and system and whose time gives the place within the system. The
 * pitch queries read whatever the list holds at that moment, so they belong after the collecting
 * and filtering.
 */
#include "CChunkListManager.h"

#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace jx {

bool CChunkListManager::CollectOnStaff(const std::list<CChunk*>& objects, CStaff* staff, std::int32_t minimum)
{
    // Collect counts what it appended but KeepStaff counts the whole list, so the manager should
    // start empty. On failure the list is not rolled back: it may hold chunks of other staves or
    // be left unsorted.
    if (Collect(objects) < minimum || KeepStaff(staff) < minimum)
        return false;
    Sort();
    return true;
}

namespace {

CMeasure* ChunkListEventMeasure(const CVerticalEventChunk* event)
{
    return event ? event->GetMeasure() : nullptr;
}

// System index and time of an event; -1 for both without one.
std::pair<int, std::int32_t> ChunkListEventKey(const CVerticalEventChunk* event)
{
    // A chunk without an event gets (-1, -1) and so sorts ahead of those in a system with index 0
    // or more. An event without a measure keeps its time but has system index -1.
    CMeasure* measure = ChunkListEventMeasure(event);
    return {measure ? measure->GetSystemIndex() : -1, event ? event->GetTime() : -1};
}

// A note has no direct way to its event; the path goes through its chord, and a note without one
// has no event.
CVerticalEventChunk* ChunkListNoteEvent(const CNoteChunk* note)
{
    CStemChunk* chord = note->GetChord();
    return chord ? chord->GetVerticalEvent() : nullptr;
}

// The extreme pitch words of an event's voices: bottom (lowest) or top.
std::int32_t ChunkListEventExtreme(const CVerticalEventChunk& event, bool bottom)
{
    std::int32_t result = bottom ? INT_MAX : 0;
    bool any = false;
    for (int slot = 0; slot < 4; ++slot) {
        CChunk* voice = event.GetVoice(slot);
        if (!voice)
            continue;
        std::int32_t value = 0;
        // Each kind of voice is asked through its own class. A voice of another kind is skipped
        // without setting any, so it cannot affect the extreme.
        if (const auto* stem = dynamic_cast<const CStemChunk*>(voice))
            value = bottom ? stem->GetBottomPitchWord(false) : stem->GetTopPitchWord(false);
        else if (const auto* rest = dynamic_cast<const CRestChunk*>(voice))
            value = bottom ? rest->GetBottomPitchWord() : rest->GetTopPitchWord();
        else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(voice))
            value = bottom ? tab->GetBottomPitchWord() : tab->GetTopPitchWord();
        else
            continue;
        // The first value found replaces the starting value outright, and later ones only widen
        // the extreme: bottoms 0x8800400 and 0x8800100 give 0x8800100.
        result = !any ? value : (bottom ? std::min(result, value) : std::max(result, value));
        any = true;
    }
    // With no usable voice the answer is neutral for the caller's own min or max, so such an event
    // leaves the total unchanged.
    return any ? result : (bottom ? INT_MAX : 0);
}

template <typename T, typename MeasureOf>
std::int32_t ChunkListKeepStaff(std::vector<T*>& chunks, CStaff* staff, MeasureOf measureOf)
{
    // Only pointers are removed, never the chunks themselves, and the survivors keep their order.
    std::erase_if(chunks, [&](T* chunk) {
        CMeasure* measure = measureOf(chunk);
        return !measure || measure->GetStaff() != staff;
    });
    return static_cast<std::int32_t>(chunks.size());
}

} // namespace

// ---- Duration chunks and chords ---------------------------------------------------------------------

std::int32_t CDurationChunkListManager::Collect(const std::list<CChunk*>& objects)
{
    std::int32_t added = 0;
    for (CChunk* object : objects) {
        // A null entry is given tag 0 here so that no method is called on it.
        const std::uint32_t tag = object ? object->GetTag() : 0;
        const bool wanted = tag == CStemChunk::kTag ||
                            (!m_bStemsOnly && (tag == CRestChunk::kTag || tag == CTabulatureStemChunk::kTag));
        if (wanted) {
            // The cast is unchecked and rests on the tag test above, so a tag added there must
            // belong to a class derived from CDurationChunk.
            m_chunks.push_back(static_cast<CDurationChunk*>(object));
            ++added;
        }
    }
    return added;
}

std::int32_t CDurationChunkListManager::KeepStaff(CStaff* staff)
{
    return ChunkListKeepStaff(m_chunks, staff,
                              [](CDurationChunk* chunk) { return ChunkListEventMeasure(chunk->GetVerticalEvent()); });
}

void CDurationChunkListManager::Sort()
{
    // Pairs compare system first and time second: (1, 480) comes before (2, 0).
    std::stable_sort(m_chunks.begin(), m_chunks.end(), [](CDurationChunk* a, CDurationChunk* b) {
        return ChunkListEventKey(a->GetVerticalEvent()) < ChunkListEventKey(b->GetVerticalEvent());
    });
}

std::int32_t CStemListManager::LowestBottom() const
{
    // All voices of a chord's event count, not just the listed chord, so a rest or a second voice
    // at the same time can set the result.
    std::int32_t lowest = INT_MAX;
    for (CDurationChunk* chunk : m_chunks)
        if (const CVerticalEventChunk* event = chunk->GetVerticalEvent())
            lowest = std::min(lowest, ChunkListEventExtreme(*event, true));
    return lowest;
}

std::int32_t CStemListManager::HighestTop() const
{
    std::int32_t highest = 0;
    for (CDurationChunk* chunk : m_chunks)
        if (const CVerticalEventChunk* event = chunk->GetVerticalEvent())
            highest = std::max(highest, ChunkListEventExtreme(*event, false));
    return highest;
}

// ---- Notes ------------------------------------------------------------------------------------------

std::int32_t CNoteChunkListManager::Collect(const std::list<CChunk*>& objects)
{
    std::int32_t added = 0;
    for (CChunk* object : objects)
        if (object && object->GetTag() == CNoteChunk::kTag) {
            m_chunks.push_back(static_cast<CNoteChunk*>(object));
            ++added;
        }
    return added;
}

std::int32_t CNoteChunkListManager::KeepStaff(CStaff* staff)
{
    return ChunkListKeepStaff(m_chunks, staff,
                              [](CNoteChunk* note) { return ChunkListEventMeasure(ChunkListNoteEvent(note)); });
}

void CNoteChunkListManager::Sort()
{
    std::stable_sort(m_chunks.begin(), m_chunks.end(), [](CNoteChunk* a, CNoteChunk* b) {
        const auto ka = ChunkListEventKey(ChunkListNoteEvent(a));
        const auto kb = ChunkListEventKey(ChunkListNoteEvent(b));
        // Pitch breaks the tie between notes of one event, so the notes of a chord come out from
        // lowest to highest pitch value.
        return std::make_tuple(ka.first, ka.second, a->GetPitch()) < std::make_tuple(kb.first, kb.second, b->GetPitch());
    });
}

std::int32_t CNoteChunkListManager::KeepVerticalEvent(const CVerticalEventChunk* event)
{
    // Passing null keeps exactly the notes that have no event.
    std::erase_if(m_chunks, [&](CNoteChunk* note) { return ChunkListNoteEvent(note) != event; });
    return static_cast<std::int32_t>(m_chunks.size());
}

void CNoteChunkListManager::PitchRange(std::int32_t& lowest, std::int32_t& highest) const
{
    // Both outputs are overwritten whatever they held. An empty list leaves lowest above highest,
    // which a caller can use as the test for it.
    lowest = INT_MAX;
    highest = 0;
    for (CNoteChunk* note : m_chunks) {
        lowest = std::min(lowest, note->GetPitch());
        highest = std::max(highest, note->GetPitch());
    }
}

// ---- Vertical events ----------------------------------------------------------------------------------

std::int32_t CVeListManager::Collect(const std::list<CChunk*>& objects)
{
    std::int32_t added = 0;
    for (CChunk* object : objects)
        if (object && object->GetTag() == CVerticalEventChunk::kTag) {
            m_chunks.push_back(static_cast<CVerticalEventChunk*>(object));
            ++added;
        }
    return added;
}

std::int32_t CVeListManager::KeepStaff(CStaff* staff)
{
    // The events are listed directly here, so their measure is read without the detour through a
    // chord.
    return ChunkListKeepStaff(m_chunks, staff, [](CVerticalEventChunk* event) { return event->GetMeasure(); });
}

void CVeListManager::Sort()
{
    std::stable_sort(m_chunks.begin(), m_chunks.end(), [](CVerticalEventChunk* a, CVerticalEventChunk* b) {
        return ChunkListEventKey(a) < ChunkListEventKey(b);
    });
}

std::int32_t CVeListManager::LowestBottom() const
{
    // The events must not be null, which Collect ensures. Events without a readable voice
    // contribute INT_MAX and change nothing.
    std::int32_t lowest = INT_MAX;
    for (CVerticalEventChunk* event : m_chunks)
        lowest = std::min(lowest, ChunkListEventExtreme(*event, true));
    return lowest;
}

std::int32_t CVeListManager::HighestTop() const
{
    std::int32_t highest = 0;
    for (CVerticalEventChunk* event : m_chunks)
        highest = std::max(highest, ChunkListEventExtreme(*event, false));
    return highest;
}

} // namespace jx
