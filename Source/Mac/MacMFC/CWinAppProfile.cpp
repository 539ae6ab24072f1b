// The application's profile: MFC-style sections and entries in the Qt
// settings of the organisation and application names, and the standard
// settings kept there (the recent-file list, the preview page count).
#include "CWinApp.h"

#include "CMacPreferences.h"
#include "CRecentFileList.h"

namespace jx {

// The preferences object is built anew from the two names for each call, as in the other profile
// methods, so nothing is cached between calls. Without a section or entry the default comes back
// unread.
int CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return nDefault;
    return CMacPreferences(m_pszRegistryKey, m_pszAppName).GetProfileInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return CString(lpszDefault);
    return CMacPreferences(m_pszRegistryKey, m_pszAppName).GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

// On the early FALSE neither *ppData nor *pBytes is written, so the caller must not free or read
// them.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    return CMacPreferences(m_pszRegistryKey, m_pszAppName).GetProfileBinary(lpszSection, lpszEntry, ppData, pBytes);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    return CMacPreferences(m_pszRegistryKey, m_pszAppName).WriteProfileInt(lpszSection, lpszEntry, nValue);
}

// The entry is tested before the value, so a section with both null loses all its entries, not
// one. Only the section is required.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == nullptr)
        return FALSE;
    CMacPreferences preferences(m_pszRegistryKey, m_pszAppName);
    if (lpszEntry == nullptr)
        return preferences.RemoveSection(lpszSection);
    if (lpszValue == nullptr)
        return preferences.RemoveEntry(lpszSection, lpszEntry);
    return preferences.WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE* pData, UINT nBytes)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    return CMacPreferences(m_pszRegistryKey, m_pszAppName).WriteProfileBinary(lpszSection, lpszEntry, pData, nBytes);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // With 0 an existing list stays as it is; otherwise it is replaced, so a second call does not
    // leak the first list.
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU), 30);
        // The list is filled at once from the profile; ExitInstance writes it back.
        m_pRecentFileList->ReadList();
    }
    // A missing count reads as 0, the value ExitInstance does not store.
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

} // namespace jx
