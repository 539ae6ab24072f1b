/*
 * Emulates global memory with two allocations for each block: a small record, whose address is the
 * handle, and the data it points to. GlobalReAlloc can therefore replace the data while the handle
 * stays valid. There is no lock count, so locking only reads the pointer.
 */
#include "WinApi/WinApiMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace jx {

namespace {

struct GlobalBlock {
    std::byte* data;   // first field: GlobalLock reads it
    SIZE_T size;
};

GlobalBlock* BlockOf(HGLOBAL handle) { return static_cast<GlobalBlock*>(handle); }

std::byte* NewData(SIZE_T size, bool zeroed)
{
    // A size of zero still gives a non-null pointer, so an empty block is not mistaken for a
    // failure.
    return zeroed ? new (std::nothrow) std::byte[size]() : new (std::nothrow) std::byte[size];
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size)
{
    std::byte* data = NewData(size, (flags & GMEM_ZEROINIT) != 0);
    if (data == nullptr)
        return nullptr;
    GlobalBlock* block = new (std::nothrow) GlobalBlock{data, size};
    if (block == nullptr)
        delete[] data;
    return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T size, UINT flags)
{
    GlobalBlock* block = BlockOf(handle);
    if (block == nullptr)
        return nullptr;
    if (size == block->size)
        return handle;
    // The new data is obtained before the old is freed, so a failure leaves the block intact.
    // Pointers from an earlier GlobalLock are dead after success and must be fetched again.
    std::byte* data = NewData(size, false);
    if (data == nullptr)
        return nullptr;
    const SIZE_T kept = std::min(size, block->size);
    std::memcpy(data, block->data, kept);
    // Growing from 8 to 12 bytes keeps 8 and clears 4; shrinking clears none.
    if ((flags & GMEM_ZEROINIT) != 0)
        std::memset(data + kept, 0, size - kept);
    delete[] block->data;
    block->data = data;
    block->size = size;
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    GlobalBlock* block = BlockOf(handle);
    if (block != nullptr) {
        delete[] block->data;
        delete block;
    }
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    return handle ? BlockOf(handle)->size : 0;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    return handle ? BlockOf(handle)->data : nullptr;
}

BOOL GlobalUnlock(HGLOBAL)
{
    return 0;
}

void CopyMemory(void* destination, const void* source, SIZE_T length)
{
    // The C library wants valid pointers even for zero bytes, so that case is skipped. memmove
    // allows the ranges to overlap.
    if (length != 0)
        std::memmove(destination, source, length);
}

void ZeroMemory(void* block, SIZE_T length)
{
    if (length != 0)
        std::memset(block, 0, length);
}

BOOL CopyRect(LPRECT destination, const RECT* source)
{
    if (destination == nullptr || source == nullptr)
        return FALSE;
    *destination = *source;
    return TRUE;
}

} // namespace jx
