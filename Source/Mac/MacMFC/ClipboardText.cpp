/*
 * Moves text between C strings and CF_TEXT global memory blocks. Once the clipboard is open, both
 * functions close it before they return.
 */
#include "ClipboardText.h"

#include "AfxState.h"
#include "CWnd.h"
#include "WinApi/WinApiClipboard.h"
#include "WinApi/WinApiMemory.h"

#include <cstring>

namespace jx {

CString GetClipboardText()
{
    if (!OpenClipboard(nullptr))
        return CString();
    CString text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        // The bytes must be read while the block is locked and before it is freed.
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
    }
    CloseClipboard();
    return text;
}

BOOL SetClipboardText(const char* text)
{
    CWnd* mainWnd = AfxGetMainWnd();
    if (!OpenClipboard(mainWnd ? mainWnd->GetSafeHwnd() : nullptr))
        return FALSE;
    EmptyClipboard();
    // Counts the terminating null, so "abc" takes 4 bytes. The text must not be null.
    const std::size_t size = std::strlen(text) + 1;
    // Stays null when the allocation fails, giving FALSE although the old contents are already
    // emptied.
    HANDLE taken = nullptr;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size)) {
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        taken = SetClipboardData(CF_TEXT, block);
        GlobalFree(block);
    }
    CloseClipboard();
    return taken != nullptr ? TRUE : FALSE;
}

} // namespace jx
