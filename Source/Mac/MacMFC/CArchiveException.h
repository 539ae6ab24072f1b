// Failures of archives: a cause code and the archive's file name.
#pragma once

#include "CException.h"
#include "CString.h"

namespace jx {

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,      // writing to a loading archive
        endOfFile = 3,     // not enough data for a read
        writeOnly = 4,     // reading from a storing archive
        badIndex = 5,      // bad object or class index, or a full object table
        badClass = 6,      // unknown class, or not of the requested kind
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
    ~CArchiveException() override;

    // Archive failures have no message: FALSE, buffer and help id untouched.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

} // namespace jx
