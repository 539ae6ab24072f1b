// The window layer's part in message dispatch: how handles become window
// objects and how a window refreshes its cursor after a command.
#pragma once

namespace jx {

// Hands the window layer's record to the message dispatch. Runs once; window
// objects call it when they are constructed, so the record is in place before
// any handle or window can reach the dispatch.
void AfxInstallWindowLayer();

} // namespace jx
