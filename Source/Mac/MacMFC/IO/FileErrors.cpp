/*
 * Translates errno values through Win32 error numbers into CFileException causes, either thrown or
 * filled into an exception the caller supplies.
 */
#include "IO/FileErrors.h"

#include "CFileException.h"
#include "Win32Error.h"

namespace jx {

void ThrowFileErrno(int errnoValue, LPCTSTR fileName)
{
    const LONG win32 = static_cast<LONG>(Win32ErrorFromErrno(errnoValue));
    if (win32 == 0)
        AfxThrowFileException(CFileException::genericException, -1, fileName);
    AfxThrowFileException(CFileException::OsErrorToException(win32), win32, fileName);
}

void FillFileException(CFileException& exception, int errnoValue, LPCTSTR fileName)
{
    const LONG win32 = static_cast<LONG>(Win32ErrorFromErrno(errnoValue));
    // An errno value without a Win32 number gets -1 and the generic cause, the same pair that
    // ThrowFileErrno throws.
    exception.m_lOsError = win32 != 0 ? win32 : -1;
    exception.m_cause = win32 != 0 ? CFileException::OsErrorToException(win32) : CFileException::genericException;
    exception.m_strFileName = fileName != nullptr ? fileName : "";
}

} // namespace jx
