// The application's commands: exit and the recent-file entries of the File
// menu.
#include "CWinApp.h"

#include "CCmdUI.h"
#include "CRecentFileList.h"
#include "Commands/JXQtActionManager.h"

namespace jx {

namespace {

constexpr int kWinAppExitCommand = 57665;
constexpr int kWinAppFirstRecentFile = 57616;
// The range is inclusive, which gives 16 entry commands, 57616 to 57631.
constexpr int kWinAppLastRecentFile = 57631;

} // namespace

void CWinApp::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CWinApp, TargetApp>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kWinAppExitCommand, &CWinApp::OnAppExit);
    // The update handler is attached to the first entry alone; the loop below registers the
    // remaining ids with the open handler only.
    Registrar::RegisterCommand(registry, kWinAppFirstRecentFile, &CWinApp::OnOpenRecentFile,
                               &CWinApp::OnUpdateRecentFileMenu);
    for (int id = kWinAppFirstRecentFile + 1; id <= kWinAppLastRecentFile; ++id)
        Registrar::RegisterCommand(registry, id, &CWinApp::OnOpenRecentFile);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    // Only commands of entries the list holds open anything.
    const int index = static_cast<int>(nID) - kWinAppFirstRecentFile;
    // Command 57618 gives index 2 and needs a list of at least 3. An id below the first gives a
    // negative index.
    if (m_pRecentFileList == nullptr || index < 0 || index >= m_pRecentFileList->m_nSize)
        return TRUE;
    // The path is copied because opening a document may change the list while the name is still in
    // use.
    const CString path = m_pRecentFileList->m_arrNames[static_cast<size_t>(index)];
    if (path.IsEmpty())
        return TRUE;
    // The entry is dropped only after a failed open, while the index still refers to it.
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

} // namespace jx
