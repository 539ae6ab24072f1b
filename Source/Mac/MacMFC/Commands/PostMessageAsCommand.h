// Sending or posting a message to a window hands its wParam to the command
// registry: the command runs later from the event loop.
#pragma once

#include "WinTypes.h"

namespace jx {

// Posts the low 32 bits of wParam as a command id (no registered action: no
// effect) and answers 1 at once. The handle, message and lParam are unused.
LRESULT PostMessageAsCommand(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace jx
