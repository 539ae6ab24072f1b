// The most-recently-used file list that the application keeps in its profile
// and shows in the File menu. An empty entry is a free slot.
#pragma once

#include <vector>

#include "CString.h"

namespace jx {

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen);
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    // Later entries move up; the last becomes empty.
    virtual void Remove(int nIndex);
    // The full path becomes the first entry; an equal entry moves to the
    // front. Throws a bad-path file exception for an unusable path.
    virtual void Add(LPCTSTR lpszPathName);
    // The entry's full path; FALSE for an empty entry.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();
    virtual ~CRecentFileList();

    int m_nSize;
    std::vector<CString> m_arrNames;    // m_nSize entries
    CString m_strSectionName;
    CString m_strEntryFormat;           // printf format with one integer
    int m_nStart;                       // number of the first entry minus one
    int m_nMaxDisplayLength;
    CString m_strOriginal;              // menu text of the first item, for an empty list
};

} // namespace jx
