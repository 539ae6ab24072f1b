// What becomes of an exception that a window's handler or a posted task lets
// out: Qt cannot unwind through its event loop, so it stops where the event
// was delivered and the program goes on.
#pragma once

namespace jx {

// Call inside a catch (...) block. A CException goes to the application's
// ProcessWndProcException, which reports and deletes it (without an
// application it is logged and deleted); anything else is logged as an
// error.
void AfxProcessEventException();

} // namespace jx
