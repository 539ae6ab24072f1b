// Circular event buffers: a window of records ahead of the play position in
// the playing direction (at most N/4) and a history behind it (at most N/3),
// so that playback can turn round without refilling.
#include "CircularBuffer.h"
#include "DriverLock.h"
#include "DriverState.h"

#include "WinApi/NotImplemented.h"
#include "WinApi/WinApiMemory.h"

namespace jx {

namespace {

// The taken-event counter turns the late flag on at this many unanswered
// notifications and off again at the lower mark.
constexpr std::int32_t kLateMark = 30;
// Counts from 21 to 29 leave the late flag as it was, so it does not flicker around a single mark.
constexpr std::int32_t kCaughtUpMark = 20;

tagCBUFEVENT* SlotAfter(const tagCBUF& b, tagCBUFEVENT* at)
{
    // blockEnd lies one past the last slot, so the test comes after the step and blockEnd itself
    // is not returned: in a block of 8, slot 7 is followed by slot 0.
    ++at;
    return at == b.blockEnd ? b.blockStart : at;
}

tagCBUFEVENT* SlotBefore(const tagCBUF& b, tagCBUFEVENT* at)
{
    return at == b.blockStart ? b.blockEnd - 1 : at - 1;
}

// A direction of 0 counts as backward here and in all that builds on this test; PutEvent16 treats
// it apart.
bool Forward(const tagCBUF& b) { return b.direction >= 1; }

std::uint32_t CountInDirection(const tagCBUF& b) { return Forward(b) ? b.forwardCount : b.backwardCount; }

// The record the next take would return, or null when none is there.
tagCBUFEVENT* NextRecord(const tagCBUF& b)
{
    if (b.total == 0)
        return nullptr;
    // current is the record taken last, and null until the first take. The search then starts from
    // the end behind the playing direction. Both ends point at free slots, so the oldest record is
    // one slot after backwardEnd and the newest one slot before forwardEnd.
    if (Forward(b))
        return b.forwardCount == 0 ? nullptr : SlotAfter(b, b.current ? b.current : b.backwardEnd);
    return b.backwardCount == 0 ? nullptr : SlotBefore(b, b.current ? b.current : b.forwardEnd);
}

tagCBUFEVENT* LastPutRecord(const tagCBUF& b)
{
    if (CountInDirection(b) == 0)
        return nullptr;
    // Puts extend the buffer in the playing direction, so the newest record is one step back from
    // the free slot at that end.
    return Forward(b) ? SlotBefore(b, b.forwardEnd) : SlotAfter(b, b.backwardEnd);
}

void ReleaseBlock(HGLOBAL memory)
{
    GlobalUnlock(memory);
    GlobalFree(memory);
}

} // namespace

// Leaves current and the counts alone, so a GetEvent16 that follows returns the same record.
bool PeekNextRecord(const tagCBUF& buffer, tagCBUFEVENT* event)
{
    const tagCBUFEVENT* next = NextRecord(buffer);
    if (next == nullptr)
        return false;
    *event = *next;
    return true;
}

std::uint32_t RecordsAhead(const tagCBUF& buffer) { return CountInDirection(buffer); }

// Header and records live in two separate blocks, and the address of the locked header serves as
// the handle. If either block fails, whatever was obtained is released and the result is 0.
std::uint64_t AllocCircularBuffer16(std::uint32_t capacity)
{
    DriverLockScope lock;
    HGLOBAL headerMemory = GlobalAlloc(GMEM_SHARE | GHND, sizeof(tagCBUF));
    if (headerMemory == nullptr)
        return 0;
    // GHND memory is movable, so it needs GlobalLock to give a pointer; both blocks then stay
    // locked until ReleaseBlock.
    auto* b = static_cast<tagCBUF*>(GlobalLock(headerMemory));
    NOT_IMPLEMENTED_WARN_LABEL("GlobalPageLock");
    HGLOBAL recordMemory = GlobalAlloc(GMEM_SHARE | GHND, std::size_t{capacity} * sizeof(tagCBUFEVENT));
    auto* records = recordMemory ? static_cast<tagCBUFEVENT*>(GlobalLock(recordMemory)) : nullptr;
    if (b == nullptr || records == nullptr) {
        NOT_IMPLEMENTED_WARN_LABEL("GlobalPageLock");
        if (recordMemory)
            ReleaseBlock(recordMemory);
        ReleaseBlock(headerMemory);
        return 0;
    }
    NOT_IMPLEMENTED_WARN_LABEL("GlobalPageLock");
    *b = tagCBUF{};
    b->capacity = capacity;
    b->blockStart = records;
    b->blockEnd = records + capacity;
    // Both ends on the same slot is how PutEvent16 recognises an empty buffer.
    b->forwardEnd = records;
    b->backwardEnd = records;
    // A capacity of 100 gives 25 records ahead and 33 of history. Below a capacity of 4 the limit
    // ahead is 0, and PutEvent16 refuses even the first record.
    b->aheadLimit = capacity >> 2;
    b->historyLimit = capacity / 3;
    b->direction = 1;
    b->headerMemory = headerMemory;
    b->recordMemory = recordMemory;
    return reinterpret_cast<std::uintptr_t>(b);
}

void FreeCircularBuffer16(std::uint64_t handle)
{
    DriverLockScope lock;
    tagCBUF* b = BufferOf(handle);
    if (b == nullptr)
        return;
    // Keeps ReaddressBufferedRecords from walking a block that is about to be freed.
    if (Driver().playingBuffer == b)
        Driver().playingBuffer = nullptr;
    HGLOBAL headerMemory = b->headerMemory;
    NOT_IMPLEMENTED_WARN();
    // The handle of the record block is stored in the header, so the records are released first.
    ReleaseBlock(b->recordMemory);
    NOT_IMPLEMENTED_WARN();
    ReleaseBlock(headerMemory);
}

// Direction, pending marks and the taken-event counter survive a clear. With current null, the
// next take starts from an end again.
void ClearCircularBuffer16(std::uint64_t handle)
{
    DriverLockScope lock;
    tagCBUF& b = *BufferOf(handle);
    b.overflow = 0;
    b.total = 0;
    b.forwardEnd = b.blockStart;
    b.backwardEnd = b.blockStart;
    b.current = nullptr;
    b.forwardCount = 0;
    b.backwardCount = 0;
}

void PutEvent16(std::uint64_t handle, const tagCBUFEVENT* event)
{
    DriverLockScope lock;
    tagCBUF& b = *BufferOf(handle);
    // The overflow flag speaks for the latest put alone: it is cleared on entry and set when the
    // record is refused.
    b.overflow = 0;
    if (b.total >= b.capacity) {
        b.overflow = 1;
        return;
    }
    const bool empty = b.forwardEnd == b.backwardEnd;
    if (empty || Forward(b)) {
        if (b.forwardCount >= b.aheadLimit) {
            b.overflow = 1;
            return;
        }
        *b.forwardEnd = *event;
        b.forwardEnd = SlotAfter(b, b.forwardEnd);
        // The first record of an empty buffer is counted once for each side, so that single put
        // raises total by 2.
        ++b.total;
        ++b.forwardCount;
        if (!empty)
            return;
    }
    // With direction 0 a buffer that already holds something takes no more, and overflow stays 0.
    if (b.direction == 0 && !empty)
        return;
    // The first record of an empty buffer lands in the same slot again, so
    // that it can be taken in either direction.
    if (b.backwardCount >= b.aheadLimit) {
        b.overflow = 1;
        return;
    }
    *b.backwardEnd = *event;
    // In an empty block of 8 the first record sits in slot 0, with forwardEnd now at slot 1 and
    // backwardEnd at slot 7.
    b.backwardEnd = SlotBefore(b, b.backwardEnd);
    ++b.total;
    ++b.backwardCount;
}

std::uint16_t GetEvent16(std::uint64_t handle, tagCBUFEVENT* event)
{
    DriverLockScope lock;
    tagCBUF* b = BufferOf(handle);
    if (b == nullptr)
        return 0;
    tagCBUFEVENT* next = NextRecord(*b);
    if (next == nullptr)
        return 0;
    b->current = next;
    *event = *next;
    if (Forward(*b)) {
        // A take moves one record from the window ahead to the history and leaves total as it is.
        // Only the trimming below lowers total and frees slots: with a capacity of 12 the history
        // limit is 4, so a take that brings the history to 5 drops its oldest record.
        ++b->backwardCount;
        --b->forwardCount;
        for (; b->backwardCount > b->historyLimit; --b->backwardCount, --b->total)
            b->backwardEnd = SlotAfter(*b, b->backwardEnd);
    } else {
        ++b->forwardCount;
        --b->backwardCount;
        for (; b->forwardCount > b->historyLimit; --b->forwardCount, --b->total)
            b->forwardEnd = SlotBefore(*b, b->forwardEnd);
    }
    return 1;
}

// Takes one record in the old direction before turning, so that the record played last comes first
// on the way back. If slot 5 was played last going forward, slot 6 is taken unheard and the next
// backward take returns slot 5. With nothing ahead, current stays at 5 and the next take returns
// slot 4. GetEvent16 takes the driver lock again, so the lock must be re-entrant.
void ChangeDir16(std::uint64_t handle)
{
    DriverLockScope lock;
    tagCBUFEVENT discarded;
    GetEvent16(handle, &discarded);
    tagCBUF& b = *BufferOf(handle);
    b.direction = -b.direction;
}

std::int32_t CBufGetDir16(std::uint64_t handle)
{
    DriverLockScope lock;
    return BufferOf(handle)->direction;
}

// Unlike ChangeDir16 this takes no record, so the next take returns the neighbour of current on
// the new side.
void CBufSetDir16(std::uint64_t handle, std::int32_t direction)
{
    DriverLockScope lock;
    BufferOf(handle)->direction = direction;
}

std::int32_t IsBufEmpty16(std::uint64_t handle)
{
    DriverLockScope lock;
    return CountInDirection(*BufferOf(handle)) == 0 ? 1 : 0;
}

// Full means that the window ahead has reached its quarter, not that all slots are in use: 25
// records at a capacity of 100. PutEvent16 refuses at the same mark.
std::int32_t IsBufFull16(std::uint64_t handle)
{
    DriverLockScope lock;
    const tagCBUF& b = *BufferOf(handle);
    return CountInDirection(b) >= b.aheadLimit ? 1 : 0;
}

tagCBUFEVENT* GetLastPutEvent16(std::uint64_t handle, tagCBUFEVENT* event)
{
    DriverLockScope lock;
    const tagCBUFEVENT* last = LastPutRecord(*BufferOf(handle));
    if (last == nullptr)
        return nullptr;
    *event = *last;
    return event;
}

std::uint32_t GetLastPutTime16(std::uint64_t handle)
{
    DriverLockScope lock;
    const tagCBUF& b = *BufferOf(handle);
    if (const tagCBUFEVENT* last = LastPutRecord(b))
        return static_cast<std::uint32_t>(last->time);
    // With nothing ahead, the answer is the earliest time when playing forward and the latest when
    // playing backward, so filling can start from there. Like the time of a record, it is not in
    // milliseconds.
    return Forward(b) ? 0 : 0x7FFFFFFF;
}

// Returns milliseconds, but the record copied to event keeps its own time unit. Nothing is taken,
// and event may be null.
std::uint32_t GetNextTime16(std::uint64_t handle, tagCBUFEVENT* event)
{
    DriverLockScope lock;
    const tagCBUFEVENT* next = NextRecord(*BufferOf(handle));
    if (next == nullptr)
        return 0xFFFFFFFF;
    if (event != nullptr)
        *event = *next;
    return static_cast<std::uint32_t>(TimeToMs(next->time));
}

std::int32_t IsPending_WM_BUFFEREMPTY16(std::uint64_t handle)
{
    DriverLockScope lock;
    return BufferOf(handle)->pendingBufferEmpty;
}

std::int32_t IsPending_WM_PERIOD16(std::uint64_t handle)
{
    DriverLockScope lock;
    return BufferOf(handle)->pendingPeriod;
}

std::int32_t IsPending_WM_INPUTEVENT16(std::uint64_t handle)
{
    DriverLockScope lock;
    return BufferOf(handle)->pendingInputEvent;
}

// Answers with the late flag rather than with a count of open notifications.
std::int32_t IsPending_WM_TAKENEVENT16(std::uint64_t handle)
{
    DriverLockScope lock;
    return BufferOf(handle)->late;
}

void SetPending_WM_BUFFEREMPTY16(std::uint64_t handle, std::int32_t value)
{
    DriverLockScope lock;
    BufferOf(handle)->pendingBufferEmpty = value;
}

void SetPending_WM_PERIOD16(std::uint64_t handle, std::int32_t value)
{
    DriverLockScope lock;
    BufferOf(handle)->pendingPeriod = value;
}

void SetPending_WM_INPUTEVENT16(std::uint64_t handle, std::int32_t value)
{
    DriverLockScope lock;
    BufferOf(handle)->pendingInputEvent = value;
}

void SetPending_WM_TAKENEVENT16(std::uint64_t handle, std::int32_t value)
{
    DriverLockScope lock;
    tagCBUF& b = *BufferOf(handle);
    // A nonzero value counts a notification sent, zero one answered. From 0, thirty sent turn the
    // flag on; ten answers then bring the counter to 20 and turn it off.
    if (value != 0) {
        if (++b.takenCounter >= kLateMark)
            b.late = 1;
    } else if (--b.takenCounter <= kCaughtUpMark) {
        b.late = 0;
    }
}

// Both arguments pack a slot above a 4-bit channel. From 0x25 to 0x31 means slot 2, channel 5 to
// slot 3, channel 1, so the message 0x02403C95 becomes 0x03403C91. Played history is rewritten
// too, since playback may turn back into it.
void ReaddressBufferedRecords(std::uint32_t from, std::uint32_t to)
{
    tagCBUF* b = Driver().playingBuffer;
    if (b == nullptr || b->total == 0 || b->forwardEnd == b->backwardEnd)
        return;
    const std::uint32_t fromSlot = (from >> 4) & 0x7F, fromChannel = from & 0xF;
    const std::uint32_t to24 = ((to >> 4) & 0x7F) << 24 | (to & 0xF);
    // The records held lie between the two ends; walk them from the newest.
    const bool forward = Forward(*b);
    tagCBUFEVENT* at = forward ? SlotBefore(*b, b->forwardEnd) : SlotAfter(*b, b->backwardEnd);
    const tagCBUFEVENT* stop = forward ? b->backwardEnd : b->forwardEnd;
    // The count bounds the walk to one trip round the block.
    for (std::uint32_t seen = 0; at != stop && seen < b->capacity; ++seen) {
        const std::uint32_t m = at->forwardMessage;
        // Commands and the clock-reset marker carry no slot-channel.
        const bool slotMessage = (m & 0x80000000) == 0;
        if (slotMessage && ((m >> 24) & 0x7F) == fromSlot && (m & 0xF) == fromChannel) {
            constexpr std::uint32_t kSlotChannelBits = 0x7F00000F;
            at->forwardMessage = (at->forwardMessage & ~kSlotChannelBits) | to24;
            at->backwardMessage = (at->backwardMessage & ~kSlotChannelBits) | to24;
        }
        at = forward ? SlotBefore(*b, at) : SlotAfter(*b, at);
    }
}

} // namespace jx
