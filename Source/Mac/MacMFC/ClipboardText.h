// The clipboard's text, through the emulated Win32 clipboard.
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace jx {

// The clipboard's text; empty when there is none or the clipboard cannot be
// opened.
CString GetClipboardText();

// Puts the text on the clipboard for the main window; TRUE when the
// clipboard took it.
BOOL SetClipboardText(const char* text);

} // namespace jx
