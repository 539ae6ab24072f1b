// The start windows open in the middle of the screen they are on.
#pragma once

namespace jx {

class CWnd;

// Moves the window, keeping its frame's size, to the middle of its screen.
void CentreOnScreen(CWnd& window);

} // namespace jx
