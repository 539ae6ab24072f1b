/*
 * Implements the base exceptions, which carry no message, and the throwing of CUserException. The
 * objects are created with new and thrown by pointer, so Delete decides at the end whether the
 * object is freed.
 */
#include "CException.h"

namespace jx {

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)

CException::CException()
    : m_bAutoDelete(TRUE)
{
}

CException::~CException() = default;

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Buffer and help id are handled separately here, so the help id is reset even without a
    // buffer.
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError != 0)
        lpszError[0] = '\0';
    return FALSE;
}

int CException::ReportError(UINT, UINT)
{
    return 0;
}

void CException::Delete()
{
    // The pointer must not be used after this call, and an object not made with new must have
    // m_bAutoDelete cleared first.
    if (m_bAutoDelete > 0)
        delete this;
}

CSimpleException::CSimpleException() = default;

CSimpleException::~CSimpleException() = default;

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Checked before the help id, which therefore keeps its value when there is no buffer, unlike
    // in the base.
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    lpszError[0] = '\0';
    return FALSE;
}

CUserException::CUserException() = default;

CUserException::~CUserException() = default;

void AfxThrowUserException()
{
    throw new CUserException;
}

} // namespace jx
