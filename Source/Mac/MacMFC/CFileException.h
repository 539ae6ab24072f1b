// Failures of files: a cause code, the operating system's error number and
// the file's name.
#pragma once

#include "CException.h"
#include "CString.h"

namespace jx {

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // lOsError is a Win32 error number, -1 when there is none.
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
    ~CFileException() override;

    // The cause's text (help id 61856 + cause), cut to the buffer. FALSE,
    // touching nothing, for a missing buffer.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The cause code for a Win32 error number; genericException for numbers
    // without a cause of their own.
    static int OsErrorToException(LONG lOsError);
    // Throws the file exception for a Win32 error number; 0 is no error.
    static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

} // namespace jx
