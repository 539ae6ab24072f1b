// What the user reads when a file does not open.
#pragma once

#include "CString.h"

namespace jx {

// "The file "NAME" cannot be opened: REASON." with the path's file name.
CString FileOpenFailure(const CString& path, const CString& reason);

} // namespace jx
