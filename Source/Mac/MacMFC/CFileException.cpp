/*
 * Carries a file failure from an operating system error number to a thrown exception and then to a
 * message. ThrowOsError passes a nonzero number through OsErrorToException and hands cause, number
 * and file name to AfxThrowFileException, which throws the object. A catcher later asks
 * GetErrorMessage for the text, which is built from the cause and the name, not from the stored
 * system number.
 */
#include "CFileException.h"

#include "AfxFormat.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// Text ids: the cause texts follow one another from here; a file without a
// name is called by the second.
constexpr UINT kFirstCauseText = 61856;
constexpr UINT kUnnamedFileText = 61446;

} // namespace

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause)
    , m_lOsError(lOsError)
    , m_strFileName(lpszFileName != nullptr ? lpszFileName : "")
{
}

CFileException::~CFileException() = default;

// m_cause is added to the base id without a range check, so it must be one of the enum's values.
BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // With diskFull, 13, this gives 61856 + 13 = 61869.
    const UINT textId = kFirstCauseText + static_cast<UINT>(m_cause);
    if (pnHelpContext != nullptr)
        *pnHelpContext = textId;

    CString fileName = m_strFileName;
    if (fileName.IsEmpty())
        fileName.LoadString(kUnnamedFileText);
    CString message;
    AfxFormatString1(message, textId, fileName);

    // One place is kept for the terminator: a buffer of 10 takes at most 9 characters, and a
    // buffer of 1 gets just the terminator.
    const std::size_t n = std::min<std::size_t>(message.GetLength(), nMaxError - 1);
    std::memcpy(lpszError, static_cast<const char*>(message), n);
    lpszError[n] = '\0';
    return TRUE;
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // Many numbers share a cause, so the mapping cannot be reversed: 39 and 112 both give
    // diskFull.
    switch (lOsError) {
    case 0:
        return none;
    case 2: case 6: case 18: case 107:
        return fileNotFound;
    case 3: case 15: case 17: case 34: case 52: case 53: case 55: case 67: case 70: case 85:
    case 111: case 123: case 124: case 125: case 144: case 154: case 161: case 206: case 208:
    case 267:
        return badPath;
    case 4: case 36: case 68: case 113:
        return tooManyOpenFiles;
    case 5: case 12: case 19: case 29: case 54: case 58: case 64: case 65: case 71: case 80:
    case 82: case 86: case 170: case 183: case 999:
        return accessDenied;
    case 11: case 26: case 60: case 66: case 114: case 182: case 191: case 193:
        return invalidFile;
    case 16: case 145:
        return removeCurrentDir;
    case 62:
        return directoryFull;
    case 24: case 25: case 27: case 30: case 131: case 132:
        return badSeek;
    case 20: case 21: case 22: case 23: case 57: case 59: case 88: case 117: case 995: case 996:
    case 997:
        return hardIO;
    case 32:
        return sharingViolation;
    case 33: case 108: case 167:
        return lockViolation;
    case 39: case 112:
        return diskFull;
    case 38:
        return endOfFile;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    // Thrown as a pointer to a heap object, so handlers must catch a pointer and see to its
    // deletion.
    throw new CFileException(cause, lOsError, lpszFileName);
}

} // namespace jx
