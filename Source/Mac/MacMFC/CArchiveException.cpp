/*
 * Carries an archive failure's cause and file name from the point of failure to the catcher, as a
 * heap object thrown by pointer.
 */
#include "CArchiveException.h"

namespace jx {

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : "")
{
}

CArchiveException::~CArchiveException() = default;

BOOL CArchiveException::GetErrorMessage(LPTSTR, UINT, UINT*) const
{
    return FALSE;
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    // The catcher owns the object and must end with Delete().
    throw new CArchiveException(cause, lpszArchiveName);
}

} // namespace jx
