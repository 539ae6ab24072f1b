// Win32 error numbers for the runtime library's error numbers, so that file
// failures reach CFileException with the numbers it knows.
#pragma once

#include "WinTypes.h"

namespace jx {

// The Win32 error number for an errno value; 0 for values without one.
DWORD Win32ErrorFromErrno(int errnoValue);

} // namespace jx
