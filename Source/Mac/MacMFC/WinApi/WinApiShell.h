// The Win32 shell functions for folders. An item list is a zero-terminated
// UTF-8 path here; no folder chooser is shown through these functions.
#pragma once

#include "WinTypes.h"

namespace jx {

using LPITEMIDLIST = char*;
using LPCITEMIDLIST = const char*;

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM param, LPARAM data);

// What a folder chooser is asked for.
struct tagBROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using BROWSEINFOA = tagBROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;

// Copies the item list's path into `path` (MAX_PATH bytes, terminating zero
// included). FALSE when either is null.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST itemList, LPSTR path);
// Create nothing and answer 0.
int SHCreateDirectory(HWND window, LPCWSTR path);
// Shows nothing and answers null: no folder chosen.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);

} // namespace jx
