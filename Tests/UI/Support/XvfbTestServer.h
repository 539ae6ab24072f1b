// A private X server for the tests of one executable that need real X11
// windows: Xvfb on a display it picks itself, made this process's display
// for Qt's xcb platform. It stops when the process ends.
#pragma once

#include <string>

namespace jx::test {

// Starts the server once and points DISPLAY and Qt at it; the reason it
// could not, or "". Call before the application object is made.
const std::string& StartXvfbTestServer();

} // namespace jx::test
