// The application the shell's tests run under: the program's own, made like
// the program makes it, in the test sandbox with a home folder of its own
// and settings seeded for a known start. Environment variables choose the
// start a test wants:
//   MELVANE_TEST_ARGS       the arguments after the program name, one a line
//                           (default: the sample score)
//   MELVANE_TEST_FAIL_MAIN  "1": the main window cannot be created
//   MELVANE_TEST_FIRST_START "1": never launched before, with the start-up
//                           windows asked for (otherwise they are off)
#pragma once

#include "CMelvane4App.h"

#include <QString>

#include <string>
#include <vector>

namespace jx::test {

class Melvane4TestApp : public CMelvane4App {
public:
    using CMelvane4App::CMelvane4App;

    bool m_bFailMainFrame = false;

protected:
    CMainFrame* CreateMainFrame() override;
};

// The one application of the test process.
Melvane4TestApp& TestApp();
QString SampleScorePath();
// The sandbox folder of this process's files.
QString SandboxFolder();

// Message boxes of the shell: recorded and answered with the set answer.
struct Melvane4Boxes {
    static std::vector<std::string>& Texts();
    static int& Answer();
    static int Show(const char* text, UINT type, UINT helpId);
};

} // namespace jx::test
