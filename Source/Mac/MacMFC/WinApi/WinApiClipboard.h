// The Win32 clipboard functions over the clipboard state record. Two formats
// are known: CF_TEXT, handed over as a global memory block of zero-terminated
// UTF-8, and CF_DIB, handed over as a QPixmap. User-interface thread only.
#pragma once

#include "WinTypes.h"

namespace jx {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_DIB = 8;

// Makes the clipboard record when there is none; TRUE once it exists. The
// owner is not used.
BOOL OpenClipboard(HWND owner);
// Nothing to do: the record stays. TRUE.
BOOL CloseClipboard();
// Clears the system clipboard; FALSE, nothing cleared, before the first open.
BOOL EmptyClipboard();
// CF_TEXT: the block's text becomes the clipboard text; CF_DIB: the QPixmap
// becomes the clipboard image. The caller keeps the handle. Answers the
// handle when the clipboard took it; null for a null handle, another format,
// or before the first open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// CF_TEXT: a new memory block holding the text and its zero (the caller
// frees it with GlobalFree); CF_DIB: a new QPixmap (the caller deletes it).
// Null when the clipboard holds no such data, for another format, or before
// the first open.
HANDLE GetClipboardData(UINT format);
// Makes the clipboard record when there is none.
BOOL IsClipboardFormatAvailable(UINT format);

} // namespace jx
