// A score stream that cannot be read as it stands: a read past the end of
// the data, a chunk head that is cut off or has an impossible length, a
// value outside its range. Thrown by pointer, as every CException; the
// catcher ends with Delete().
#pragma once

#include "CException.h"
#include "CString.h"

namespace jx {

class CLnfFormatException : public CException {
public:
    enum Cause {
        pastEnd,        // a read reaches beyond the stream
        pastChunkEnd,   // a record reads on beyond the end of its own chunk
        badChunkHead,   // cut-off head, length below the head's, or past the stream
        badValue,       // an encoding byte or a value that indexes a table is out of range
    };

    CLnfFormatException(Cause cause, const CString& detail);

    // "Incorrect file format".
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    Cause m_cause;
    CString m_strDetail;   // what was wrong and where, for the log
};

// Text id of the message a failed load shows.
constexpr UINT kIdsIncorrectFileFormat = 34;

[[noreturn]] void ThrowLnfFormatException(CLnfFormatException::Cause cause, const CString& detail);

} // namespace jx
