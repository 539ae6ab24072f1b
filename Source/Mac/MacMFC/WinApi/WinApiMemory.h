// The Win32 global memory blocks and the small memory and rectangle helpers.
// A block handle is the address of a record holding the block's data pointer
// and size; locking answers the data pointer, and nothing ever moves a block
// except GlobalReAlloc.
#pragma once

#include "WinTypes.h"

#include <cstddef>

namespace jx {

using SIZE_T = std::size_t;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `size` bytes, zero-filled with GMEM_ZEROINIT; null when the
// memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
// Gives the block a new size, keeping the contents up to the smaller size;
// with GMEM_ZEROINIT the bytes beyond the old size are zeroed. Answers the
// same handle, or null (block unchanged) when the memory cannot be had.
HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T size, UINT flags);
// Frees the block and its record; answers null.
HGLOBAL GlobalFree(HGLOBAL handle);
SIZE_T GlobalSize(HGLOBAL handle);
LPVOID GlobalLock(HGLOBAL handle);
// Nothing to undo: answers 0.
BOOL GlobalUnlock(HGLOBAL handle);

void CopyMemory(void* destination, const void* source, SIZE_T length);
void ZeroMemory(void* block, SIZE_T length);
// FALSE when either rectangle is null.
BOOL CopyRect(LPRECT destination, const RECT* source);

} // namespace jx
