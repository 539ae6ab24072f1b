// The application object the class-library tests run under: the library's
// own application, started as the program starts it, that records the files
// it is asked to open instead of opening them.
#pragma once

#include "CWinApp.h"

#include <string>
#include <vector>

namespace jx::test {

class MacMFCTestApp : public CWinApp {
public:
    MacMFCTestApp(int& argc, char** argv);

    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

    std::vector<std::string> m_openedFiles;
    // What OpenDocumentFile answers.
    CDocument* m_pOpenResult = nullptr;
};

// The running test application.
MacMFCTestApp* TestApp();

} // namespace jx::test
