// A score's title used as a file name.
#pragma once

#include "CString.h"

namespace jx {

// Path separators and control characters become "_", and so do leading
// dots, so that no title names a folder or a hidden file.
CString Melvane4DocTitleAsFileName(const CString& title);

} // namespace jx
