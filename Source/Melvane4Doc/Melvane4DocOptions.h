// Program-wide text options of the document's file paths: read and written
// only when the application registered them, so that a document works
// without an application (tests, tools).
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace jx {

CString GetMelvane4DocProgramText(UINT id);
void SetMelvane4DocProgramText(UINT id, const CString& value);
// The part of the path up to and including its last "/"; empty without one.
CString Melvane4DocFolderOf(const CString& path);
// The extension of the path's file name in lower case, without its dot;
// empty without one. Dots in folder names do not count.
CString Melvane4DocExtension(const CString& path);
// The path with the extension of its file name cut off.
CString Melvane4DocWithoutExtension(const CString& path);

} // namespace jx
