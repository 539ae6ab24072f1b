// What the system clipboard holds, as the emulated Win32 clipboard sees it,
// and the reading and writing of its text and image. One process-wide record,
// made by the first open; it lives until the process ends. User-interface
// thread only.
#pragma once

#include "WinTypes.h"

class QPixmap;
class QString;

namespace jx {

struct MacClipboardState {
    bool hasText = false;
    bool hasImage = false;
};

// The process-wide record, or null before the first open.
MacClipboardState* MacClipboardCurrentState();

// Makes the record from the clipboard's contents. FALSE, nothing refreshed,
// when it exists already.
BOOL MacClipboardOpen();
// Clears the system clipboard; the flags stay until the next query. TRUE.
BOOL MacClipboardClear();

// Each query and read refreshes both flags from the clipboard first.
BOOL MacClipboardHasText(MacClipboardState& state);
BOOL MacClipboardHasImage(MacClipboardState& state);
// A new string or pixmap owned by the caller, or null when there is none.
QString* MacClipboardGetText(MacClipboardState& state);
QPixmap* MacClipboardGetPixmap(MacClipboardState& state);

// FALSE for a null text, and when the application has no clipboard (no GUI
// application).
BOOL MacClipboardSetText(MacClipboardState& state, const QString* text);
BOOL MacClipboardSetPixmap(MacClipboardState& state, const QPixmap& pixmap);

} // namespace jx
