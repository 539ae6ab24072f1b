/*
 * Sizes, fills and frees the memory that one page's passes work in. The slot count drawn from the
 * barline lists goes to Allocate, which fills the measure slots, then the buffers, and last writes
 * starting values into some of them. Running out of memory at either stage empties both through
 * Release.
 */
#include "Locator/PassMemory.h"

#include "Barlines/BarlineLists.h"

#include <algorithm>
#include <new>

namespace jx {

int TPassMemory::SlotCountFor(const TBarlineLists& barLines, int staveCount)
{
    // Lists that are not ready leave this at 0, so the result is 3; counts of 12 and 15 give 18.
    int largest = 0;
    if (barLines.IsReady())
        for (int i = 0; i < std::min(staveCount, TBarlineLists::kSlots); ++i)
            largest = std::max(largest, std::clamp(barLines.Count(i), 0, TBarlineLists::kSlotEntries));
    return largest + 3;
}

std::array<std::size_t, TPassMemory::kBuffers> TPassMemory::BufferBytes(int width, int height)
{
    // Eight bytes per pixel of the longer side: 2480 by 3508 gives 28064 bytes, or 14032 values.
    const std::size_t side = 8 * static_cast<std::size_t>(std::max(0, std::max(width, height)));
    return {2008, 2008, 2008, 2008, side, side, 2008, 2008, 204800, 206848};
}

bool TPassMemory::Allocate(int slotCount, int width, int height, int staveCount, bool& blockFailed)
{
    blockFailed = false;
    try {
        states.assign(static_cast<std::size_t>(std::max(0, slotCount)), TMeasureSlot{});
    } catch (const std::bad_alloc&) {
        blockFailed = true;
        Release();
        return false;
    }
    try {
        const auto bytes = BufferBytes(width, height);
        for (int k = 0; k < kBuffers; ++k)
            buffers[static_cast<std::size_t>(k)].assign(bytes[static_cast<std::size_t>(k)] / 2, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    for (int k = 0; k < 4; ++k)
        ResetHeader(k);
    // One stave record per stave in buffer 8, one more in buffer 9.
    for (int k = 8; k <= 9; ++k) {
        std::vector<std::int16_t>& buffer = buffers[static_cast<std::size_t>(k)];
        // The buffer's size caps the records, at 100 in buffer 8 and 101 in buffer 9.
        const int records = std::min<int>(staveCount + (k - 8), static_cast<int>(buffer.size()) / kStaveRecordValues);
        for (int i = 0; i < records; ++i)
            buffer[static_cast<std::size_t>(i) * kStaveRecordValues] = 4;
    }
    return true;
}

void TPassMemory::Release()
{
    // Swapping with an empty vector gives the capacity back, which clear() need not do.
    std::vector<TMeasureSlot>().swap(states);
    for (auto& buffer : buffers)
        std::vector<std::int16_t>().swap(buffer);
}

void TPassMemory::ResetHeader(int buffer)
{
    std::vector<std::int16_t>& values = buffers[static_cast<std::size_t>(buffer)];
    std::fill(values.begin(), values.end(), 0);
    if (values.size() >= 2)
        values[0] = values[1] = 4;
}

} // namespace jx
