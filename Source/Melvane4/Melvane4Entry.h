// The program entry: the process set-up, the application object, start-up,
// the event loop and the exit code.
#pragma once

namespace jx {

class CMelvane4App;

// Start-up, the event loop and shut-down of a constructed application. 0
// after a normal run; 1, with the reason logged, when start-up failed.
int RunMelvaneApplication(CMelvane4App& app);

// The whole program: environment, names, logging, the application object.
int MelvaneMain(int argc, char** argv);

} // namespace jx
