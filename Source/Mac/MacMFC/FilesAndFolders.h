// Making folders, listing files and naming temporary files. Paths are UTF-8
// with "/" as the only separator.
#pragma once

#include "CString.h"

namespace jx {

class CStringArray;

// Creates every folder along the path and the path itself. Folders that
// exist or cannot be made are passed over.
void MakeDirectories(CString path);

// Appends the full path of every file in the folder (folders themselves are
// not listed); with recursive 1 the files of each sub-folder are listed
// where the sub-folder is met, depth first.
void ListFiles(const char* folder, CStringArray& list, int recursive);

// A fresh name in the user's temporary folder ending in "." + extension;
// empty when no folder or name can be had. The file is not created.
CString MakeTempFileName(CString extension);

} // namespace jx
