/*
 * Keeps a fixed number of file paths, newest first, moves them to and from the application's
 * profile, and rebuilds the menu items that show them. ReadList fills the slots from numbered
 * entries, Add and Remove shift them in memory only, and WriteList stores the filled ones.
 * UpdateMenu reads the slots through GetDisplayName and stops at the first empty one, so paths
 * behind a gap are not shown.
 */
#include "CRecentFileList.h"

#include "AfxPath.h"
#include "AfxState.h"
#include "CCmdUI.h"
#include "CFileException.h"
#include "CWinApp.h"
#include "IO/FullPath.h"
#include "MenuItems.h"

#include <cstring>
#include <optional>
#include <string>

namespace jx {

// m_nSize is declared before m_arrNames, so the clamped size is ready when the vector is built; a
// negative size gives a list without slots.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 0),
      m_arrNames(static_cast<size_t>(m_nSize)),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(static_cast<int>(nStart)),
      m_nMaxDisplayLength(nMaxDispLen)
{
}

CRecentFileList::~CRecentFileList() = default;

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i) + 1];
    m_arrNames[static_cast<size_t>(m_nSize) - 1].Empty();
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    const std::optional<std::string> full = lpszPathName != nullptr ? FullPath(lpszPathName) : std::nullopt;
    // Checked before the size, so an unusable path throws even for a list without slots.
    if (!full || full->empty())
        AfxThrowFileException(CFileException::badPath);
    const char* fullPath = full->c_str();
    if (m_nSize == 0)
        return;
    // The entry naming the same file moves to the front; without one the
    // last entry drops out.
    int found = m_nSize - 1;
    // The last slot is not compared: it is the default choice, so a match there and no match at
    // all end the same way.
    for (int i = 0; i < m_nSize - 1; ++i) {
        if (AfxComparePath(m_arrNames[static_cast<size_t>(i)], fullPath)) {
            found = i;
            break;
        }
    }
    // Runs from the back so that no path is overwritten before it is copied: with found = 2, slot
    // 1 goes to 2, then slot 0 to 1.
    for (int i = found; i > 0; --i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i) - 1];
    m_arrNames[0] = fullPath;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR /*lpszCurDir*/, int /*nCurDir*/,
                                     BOOL /*bAtLeastName*/) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty())
        return FALSE;
    strName = m_arrNames[static_cast<size_t>(nIndex)];
    return TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] = app != nullptr ? app->GetProfileString(m_strSectionName, entry, "")
                                                            : CString();
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[static_cast<size_t>(i)].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        app->WriteProfileString(m_strSectionName, entry, m_arrNames[static_cast<size_t>(i)]);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    // Captured while the menu still has its first text, since the rebuild below replaces that
    // item.
    if (m_strOriginal.IsEmpty() && pCmdUI->m_pMenu != nullptr)
        GetMenuString(pCmdUI->m_pMenu, pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);

    if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pCmdUI->m_pMenu == nullptr)
        return;

    for (int i = 0; i < m_nSize; ++i)
        RemoveMenu(pCmdUI->m_pMenu, pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);

    CString name;
    for (int i = 0; GetDisplayName(name, i, nullptr, 0); ++i) {
        CString text;
        // The number wraps at 16: with m_nStart 0 the entry at i = 15 is shown as 0.
        text.Format("%d %s", (m_nStart + i + 1) % 16, static_cast<const char*>(name));
        InsertMenu(pCmdUI->m_pMenu, pCmdUI->m_nIndex, MF_BYPOSITION, pCmdUI->m_nID, text);
        ++pCmdUI->m_nIndex;
        ++pCmdUI->m_nID;
    }
    // Leaves the index on the last inserted item; the item count is read anew because the menu may
    // have grown or shrunk.
    --pCmdUI->m_nIndex;
    pCmdUI->m_nIndexMax = static_cast<UINT>(GetMenuItemCount(pCmdUI->m_pMenu));
    pCmdUI->m_bEnableChanged = TRUE;
}

} // namespace jx
