// Horizontal offsets of the chords and rests of one vertical event's voices,
// so that they do not collide, and the columns of their accidentals. Works
// on staff steps (the step word with its staff anchor) and in quarter head
// widths, the unit of a chunk's offset and of an accidental's column.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CDurationChunk;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CVerticalEventChunk;

class CVoiceSpacer {
public:
    // The steps a layout may reach around the own staff.
    static constexpr std::int32_t kLowestStep = 0x87F00, kHighestStep = 0x88100;

    explicit CVoiceSpacer(CVerticalEventChunk& event);

    void Run();
    // The chords and rests only: the accidentals keep the columns their
    // event gave them.
    void PlaceVoices();

    // The step range after the run; equal when no slots were made.
    std::int32_t GetLow() const { return m_nLow; }
    std::int32_t GetHigh() const { return m_nHigh; }
    std::size_t GetSlotCount() const { return m_slots.size(); }

private:
    struct TSlot {
        const CDurationChunk* chunk = nullptr;
        const CNoteChunk* note = nullptr;
        std::int32_t occupied = 0;
    };
    struct TAccidental {
        std::int32_t step = 0;
        std::int32_t low = 0, high = 0;   // the glyph's reach, steps
        std::int32_t width = 0;           // quarter head widths
        int column = -1;
        std::int32_t offset = 0;
    };

    // Orders and places the chords and rests; false when the event has
    // nothing to place.
    bool PlaceChunks();
    void OrderChunks();
    bool ComputeRange();
    void PlaceStem(CStemChunk& chord);
    void PlaceRest(CRestChunk& rest);
    void PlaceAccidentals();
    void CollectAccidentals();
    std::int32_t AccidentalOffset(const TAccidental& record, const std::vector<TAccidental>& placed) const;

    // Steps outside the slots are neither read nor written.
    TSlot* SlotAt(std::int32_t step);
    std::int32_t LargestOccupied(std::int32_t from, std::int32_t to) const;
    // The slots reach at least upTo, held by the chunk that reaches furthest.
    void Occupy(std::int32_t from, std::int32_t to, std::int32_t upTo, const CDurationChunk& chunk);

    CVerticalEventChunk& m_event;
    std::vector<CDurationChunk*> m_chunks;
    std::int32_t m_nLow = 0, m_nHigh = 0;
    std::vector<TSlot> m_slots;
    std::vector<TAccidental> m_accidentals;
};

} // namespace jx
