// Helpers on UTF-8 file paths with "/" as the folder separator.
#pragma once

#include "WinTypes.h"

namespace jx {

// Writes the absolute form of `path` (made absolute against the current
// folder, "." and ".." resolved) into `output`, which holds MAX_PATH bytes:
// cut to 259 bytes and a zero. An empty path gives an empty output. FALSE,
// with the output untouched, when the path cannot be made absolute.
BOOL AfxFullPath(char* output, const char* path);

// Writes the path's name without folder and extension into `title`, which
// must hold strlen(path) + 1 bytes. The extension is cut at the last "."
// first, so a dot in a folder name cuts there. Returns 0.
UINT AfxGetFileTitle(const char* path, char* title);

// The extension with its dot (from the last "." of the path on), or an empty
// text when the path holds no ".".
const char* AfxGetFileExtension(const char* path);

// TRUE when the two paths name the same file by their text: equal bytes,
// ignoring the case of A-Z only where the file system does.
BOOL AfxComparePath(const char* path1, const char* path2);

} // namespace jx
