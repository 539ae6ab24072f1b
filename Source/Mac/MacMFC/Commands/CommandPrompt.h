// The status-bar prompt of a hovered command, and the idle prompt after it.
#pragma once

#include "WinTypes.h"

namespace jx {

// Writes the command's prompt (the first line of its text) into pane 0 of the
// status bar of the main frame's active frame and repaints it. Nothing
// happens when that frame has no status bar of its own (the main window,
// which stands in when no child frame is active, has none).
void ShowCommandPrompt(UINT nCommandId);
// The idle prompt "Ready" in the same pane: a closed menu leaves no prompt
// of one of its rows behind.
void ShowIdlePrompt();

} // namespace jx
