// The parts of a UTF-8 file path with "/" as its separator.
#pragma once

#include "CString.h"

namespace jx {

// The text before the last "/", with that "/" when withSlash is true; empty
// when the path has no "/".
CString GetPathDirectory(CString path, bool withSlash);

// The text after the last "/"; the whole path when there is none.
CString GetPathFileName(CString path);

// The file name cut before its first ".".
CString GetPathTitle(CString path);

// The text from the last "." on, dot included, wherever that dot is; empty
// without a "." and for "." and "..".
CString GetFileExtension(CString path);

} // namespace jx
