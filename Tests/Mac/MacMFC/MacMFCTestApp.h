// The application object the class-library tests run under: the library's
// own application, started as the program starts it, that records the files
// it is asked to open instead of opening them.
#pragma once

#include "CWinApp.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace jx::test {

class MacMFCTestApp : public CWinApp {
public:
    MacMFCTestApp(int& argc, char** argv);

    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    // The commands of m_handledCommands are taken here and recorded.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // m_saveAllModified answers when set, in place of the documents.
    BOOL SaveAllModified() override;

    std::vector<std::string> m_openedFiles;
    // What OpenDocumentFile answers.
    CDocument* m_pOpenResult = nullptr;
    std::set<UINT> m_handledCommands;
    std::vector<UINT> m_receivedCommands;
    std::function<BOOL()> m_saveAllModified;
};

// The running test application.
MacMFCTestApp* TestApp();

} // namespace jx::test
