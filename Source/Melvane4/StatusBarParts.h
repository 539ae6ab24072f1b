// The parts of a frame's status bar that stand above the class library:
// the themed view-mode buttons, the tool search box over the main window's
// tool list, and the Go To buttons' request bits.
#pragma once

namespace jx {

void InstallStatusBarParts();

} // namespace jx
