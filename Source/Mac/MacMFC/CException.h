// The exception classes of the class library. Exceptions are heap objects
// thrown by pointer; whoever catches one ends with Delete().
#pragma once

#include "CObject.h"

namespace jx {

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException();
    ~CException() override;

    // Writes the message for the user into the buffer (at most nMaxError bytes
    // with the terminator) and its help id into pnHelpContext. The base has no
    // message: an empty text, help id 0, FALSE.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows nothing; answers 0.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    // Frees the exception unless m_bAutoDelete was cleared.
    void Delete();

    BOOL m_bAutoDelete;
};

// Base of the exceptions that would carry a message text of their own; no
// code gives them one, so they report none.
class CSimpleException : public CException {
public:
    CSimpleException();
    ~CSimpleException() override;

    // FALSE, touching nothing, for a missing buffer; otherwise an empty text,
    // help id 0 and FALSE.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// Raised when the user's input was refused; the refusal has been shown already.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
    ~CUserException() override;
};

[[noreturn]] void AfxThrowUserException();

} // namespace jx
