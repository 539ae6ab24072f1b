/*
 * Builds and throws the error for an unreadable score stream; users get one fixed text, while
 * cause and detail stay in the object.
 */
#include "Core/CLnfFormatException.h"

#include <algorithm>
#include <cstring>

namespace jx {

CLnfFormatException::CLnfFormatException(Cause cause, const CString& detail) : m_cause(cause), m_strDetail(detail) {}

BOOL CLnfFormatException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    CString text;
    text.LoadString(kIdsIncorrectFileFormat);
    // Keeps one place for the closing zero: a buffer of 8 takes at most 7 characters, and longer
    // text is cut.
    const UINT count = std::min<UINT>(static_cast<UINT>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<const char*>(text), count);
    lpszError[count] = '\0';
    return TRUE;
}

void ThrowLnfFormatException(CLnfFormatException::Cause cause, const CString& detail)
{
    throw new CLnfFormatException(cause, detail);
}

} // namespace jx
