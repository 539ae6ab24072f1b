// Walks the entries of a folder that match a pattern such as
// "folder/*.txt", over the emulated search functions.
#pragma once

#include "CObject.h"
#include "CString.h"

#include <memory>

namespace jx {

class CTime;
struct WIN32_FIND_DATAA;

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // The found entry's name, and root + "\" + name (no "\" after a root
    // that ends in a separator).
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    // Always empty.
    virtual CString GetFileTitle() const;
    virtual CString GetFileURL() const;
    // The pattern's folder part.
    virtual CString GetRoot() const;
    // FALSE without a found entry; a CTime conversion may throw as CTime does.
    virtual BOOL GetLastWriteTime(CTime& refTime) const;
    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(CTime& refTime) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(CTime& refTime) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    // TRUE when any bit of the mask is set in the entry's attributes.
    virtual BOOL MatchesMask(DWORD dwMask) const;
    // TRUE for the folders "." and "..".
    virtual BOOL IsDots() const;
    // Starts a search; FALSE when nothing matches or the pattern has no "/".
    // A null pattern stands for "*.*".
    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Makes the next entry current. FALSE means the entry just made current
    // is the last one: the caller still processes it.
    virtual BOOL FindNextFile();

    BOOL IsDirectory() const;
    void Close();

protected:
    // Releases the search.
    virtual void CloseContext();

private:
    std::unique_ptr<WIN32_FIND_DATAA> m_pFoundInfo;
    std::unique_ptr<WIN32_FIND_DATAA> m_pNextInfo;
    HANDLE m_hContext = nullptr;
    CString m_strRoot;
    char m_chDirSeparator = '\\';
};

} // namespace jx
