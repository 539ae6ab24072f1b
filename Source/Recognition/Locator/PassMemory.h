// The work memory of the pass driver for one page: the measure-state block,
// one slot per barline of the page's longest stave (plus three), each slot
// holding every stave's clef, key and time-signature word and its start-sign
// rectangles at that measure start; and the ten scratch buffers the passes
// share. Owned containers, released when the driver ends.
#pragma once

#include "Locator/PageImageHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class TBarlineLists;

struct TMeasureSlot {
    static constexpr int kStaves = 100;
    // Rectangle 0 the clef (after slot 0 a thin one at the barline), 1 to 8
    // the key's accidentals, 8 also the time signature found there.
    static constexpr int kRects = 9;

    std::array<std::int16_t, kStaves> clef{};
    std::array<std::int16_t, kStaves> key{};    // count in bits 0 to 7, bit 9 flats
    std::array<std::int16_t, kStaves> time{};   // numerator x 256 + denominator
    std::array<std::array<TShortRect, kRects>, kStaves> rects{};
};
static_assert(sizeof(TMeasureSlot) == 7800);

struct TPassMemory {
    static constexpr int kBuffers = 10;
    static constexpr int kStaveRecordValues = 1024;   // 2048 bytes

    std::vector<TMeasureSlot> states;
    std::array<std::vector<std::int16_t>, kBuffers> buffers;

    // The largest slot count (barlines + 1) over every stave of the lists,
    // plus three.
    static int SlotCountFor(const TBarlineLists& barLines, int staveCount);
    // The buffers' sizes in bytes for a page.
    static std::array<std::size_t, kBuffers> BufferBytes(int width, int height);
    // Zero-filled states and buffers, the buffers' headers written; false
    // (whatever was had released) when memory runs out. The measure-state
    // block comes first: when it fails, no buffer is tried.
    bool Allocate(int slotCount, int width, int height, int staveCount, bool& blockFailed);
    void Release();
    TMeasureSlot* Slot(int index)
    {
        return index >= 0 && index < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(index)] : nullptr;
    }
    // Buffers 0 to 3 (and 7) start with the values 4, 4.
    void ResetHeader(int buffer);
};

} // namespace jx
