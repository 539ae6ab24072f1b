#include "MacMFCTestApp.h"

#include "AfxState.h"
#include "Commands/JXQtActionManager.h"

#include <TestEnvironment.h>

#include <memory>

namespace jx::test {

MacMFCTestApp::MacMFCTestApp(int& argc, char** argv) : CWinApp(argc, argv, "MacMFCTests") {}

CDocument* MacMFCTestApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    m_openedFiles.emplace_back(lpszFileName != nullptr ? lpszFileName : "");
    return m_pOpenResult;
}

BOOL MacMFCTestApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == 0 && pHandlerInfo == nullptr && m_handledCommands.count(nID) != 0) {
        m_receivedCommands.push_back(nID);
        return TRUE;
    }
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL MacMFCTestApp::SaveAllModified() { return m_saveAllModified ? m_saveAllModified() : CWinApp::SaveAllModified(); }

MacMFCTestApp* TestApp() { return dynamic_cast<MacMFCTestApp*>(AfxGetApp()); }

namespace {

// The profile lives in the test sandbox's configuration folder.
const ApplicationFactoryRegistration g_macMFCTestAppFactory([](int& argc, char** argv) {
    QCoreApplication::setOrganizationName("MelvaneTests");
    auto app = std::make_unique<MacMFCTestApp>(argc, argv);
    if (app->InitApplication())
        app->InitInstance();
    // The command registry's actions belong to the main window it is first
    // asked for under: made here, before any test's frame, they outlive
    // every test whatever order the tests run in.
    JXQtActionManager::Instance();
    return std::unique_ptr<QCoreApplication>(std::move(app));
});

} // namespace

} // namespace jx::test
