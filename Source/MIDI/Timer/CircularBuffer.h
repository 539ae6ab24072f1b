// The header of a circular event buffer; the buffer handle is its address.
#pragma once

#include "Timer16.h"

#include "WinTypes.h"

namespace jx {

struct tagCBUF {
    std::uint16_t overflow;
    std::uint32_t capacity;
    // Records held ahead and behind; the first record put into an empty
    // buffer is stored in both directions and counts twice.
    std::uint32_t total;
    tagCBUFEVENT* blockStart;
    tagCBUFEVENT* blockEnd;
    tagCBUFEVENT* forwardEnd;
    tagCBUFEVENT* backwardEnd;
    tagCBUFEVENT* current;
    std::uint32_t aheadLimit;
    std::uint32_t historyLimit;
    std::uint32_t backwardCount;
    std::uint32_t forwardCount;
    std::int32_t direction;
    std::int32_t pendingBufferEmpty;
    std::int32_t pendingPeriod;
    std::int32_t late;
    std::int32_t pendingInputEvent;
    std::int32_t takenCounter;
    HGLOBAL headerMemory;
    HGLOBAL recordMemory;
};

// The record the next take would return, without taking it; false when
// there is none in the playing direction.
bool PeekNextRecord(const tagCBUF& buffer, tagCBUFEVENT* event);
// Records held ahead in the playing direction.
std::uint32_t RecordsAhead(const tagCBUF& buffer);

inline tagCBUF* BufferOf(std::uint64_t handle) { return reinterpret_cast<tagCBUF*>(static_cast<std::uintptr_t>(handle)); }

} // namespace jx
