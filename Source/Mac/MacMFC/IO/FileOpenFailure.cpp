/*
 * Builds the message for a failed open.
 */
#include "IO/FileOpenFailure.h"

namespace jx {

CString FileOpenFailure(const CString& path, const CString& reason)
{
    CString message;
    // Without a "/" ReverseFind gives -1, so Mid(0) keeps the whole path.
    message.Format("The file \"%s\" cannot be opened: %s.", static_cast<const char*>(path.Mid(path.ReverseFind('/') + 1)),
                   static_cast<const char*>(reason));
    return message;
}

} // namespace jx
