// What CFile::GetStatus reports of a file.
#pragma once

#include "CTime.h"
#include "WinTypes.h"

namespace jx {

struct CFileStatus {
    CTime m_ctime;             // creation (last metadata change)
    CTime m_mtime;             // last write
    CTime m_atime;             // last access
    ULONGLONG m_size;
    BYTE m_attribute;
    char m_szFullName[MAX_PATH];
};

} // namespace jx
