// Turning failed file-system calls into CFileException.
#pragma once

#include "WinTypes.h"

namespace jx {

class CFileException;

// Throws the file exception for an errno value and a file name. Values that
// have no Win32 number still throw, as a generic failure.
[[noreturn]] void ThrowFileErrno(int errnoValue, LPCTSTR fileName);

// Fills an exception with the failure of an errno value and a file name.
void FillFileException(CFileException& exception, int errnoValue, LPCTSTR fileName);

} // namespace jx
