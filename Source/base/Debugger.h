// The platform's debugger channel. On this platform the debugger output is
// standard error, so that records reach a terminal or a debugger's console.
#pragma once

#include <string_view>

namespace jx {

// Writes the text in one call; errors are ignored.
void WriteToDebuggerOutput(std::string_view text);

// Stops in an attached debugger (which may let the process go on); without
// one the process aborts.
void BreakIntoDebugger();

} // namespace jx
