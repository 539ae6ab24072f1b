/*
 * Lists the entries that match a pattern by staying one entry ahead of the caller. FindFile puts
 * the first match in m_pNextInfo; FindNextFile moves it to m_pFoundInfo, which the getters read,
 * and fetches its successor. So the getters have no entry to report until FindNextFile has been
 * called after a successful FindFile.
 */
#include "IO/CFileFind.h"

#include "CTime.h"
#include "WinApi/WinApiFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace jx {

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    // CloseContext is virtual, but during destruction this class's own version runs, not an
    // override in a derived class.
    Close();
}

void CFileFind::Close()
{
    m_pFoundInfo.reset();
    m_pNextInfo.reset();
    // A failed search leaves INVALID_HANDLE_VALUE here, which has nothing to release; a repeated
    // Close finds null and skips this.
    if (m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE) {
        CloseContext();
        m_hContext = nullptr;
    }
}

void CFileFind::CloseContext()
{
    FindClose(m_hContext);
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    if (pstrName == nullptr)
        pstrName = "*.*";
    else if (std::strlen(pstrName) >= static_cast<std::size_t>(MAX_PATH))
        return FALSE;

    m_pNextInfo = std::make_unique<WIN32_FIND_DATAA>();
    // Fits because the length test above leaves room for the final zero.
    std::strcpy(m_pNextInfo->cFileName, pstrName);
    m_hContext = FindFirstFileA(pstrName, m_pNextInfo.get());
    if (m_hContext == INVALID_HANDLE_VALUE) {
        Close();
        return FALSE;
    }
    const CString pattern(pstrName);
    const int cut = std::max(pattern.ReverseFind('\\'), pattern.ReverseFind('/'));
    m_strRoot = cut >= 0 ? pattern.Left(cut) : pattern;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == nullptr || m_hContext == INVALID_HANDLE_VALUE)
        return FALSE;
    if (m_pFoundInfo == nullptr)
        m_pFoundInfo = std::make_unique<WIN32_FIND_DATAA>();
    // The entry fetched last time becomes current, and the old buffer is reused for the
    // look-ahead. With two matches the first call returns TRUE and the second FALSE, though both
    // made an entry current.
    std::swap(m_pFoundInfo, m_pNextInfo);
    return FindNextFileA(m_hContext, m_pNextInfo.get());
}

CString CFileFind::GetFileName() const
{
    return m_pFoundInfo != nullptr ? CString(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    const int length = path.GetLength();
    // Root "a/b" and name "x.txt" give "a/b\x.txt".
    if (length == 0 || (path[length - 1] != '\\' && path[length - 1] != '/'))
        path += m_chDirSeparator;
    return path + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    return CString();
}

CString CFileFind::GetFileURL() const
{
    return CString("file://") + GetFilePath();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    if (m_pFoundInfo == nullptr)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    if (m_pFoundInfo == nullptr)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    if (m_pFoundInfo == nullptr)
        return FALSE;
    refTime = CTime(m_pFoundInfo->ftCreationTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    if (m_pFoundInfo == nullptr)
        return FALSE;
    return (m_pFoundInfo->dwFileAttributes & dwMask) != 0 ? TRUE : FALSE;
}

BOOL CFileFind::IsDirectory() const
{
    if (m_pFoundInfo == nullptr)
        return FALSE;
    // Joins with "/" rather than m_chDirSeparator because Qt takes a backslash on this platform as
    // part of a name. The disk is asked, so a link to a folder counts as one.
    QString path = QString::fromUtf8(static_cast<const char*>(m_strRoot));
    if (!path.endsWith('/'))
        path += '/';
    return QFileInfo(path + QString::fromUtf8(m_pFoundInfo->cFileName)).isDir() ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    if (!IsDirectory())
        return FALSE;
    // Not null here: IsDirectory has already answered FALSE without a found entry.
    const char* name = m_pFoundInfo->cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ? TRUE : FALSE;
}

} // namespace jx
