/*
 * Treats an item list as plain path text to copy out, while folder creation and browsing give
 * fixed answers.
 */
#include "WinApi/WinApiShell.h"

#include "WinApi/BufferCopy.h"

#include <cstring>

namespace jx {

BOOL SHGetPathFromIDListA(LPCITEMIDLIST itemList, LPSTR path)
{
    if (itemList == nullptr || path == nullptr)
        return FALSE;
    // strnlen stops at MAX_PATH - 1, so a longer path is cut.
    CopyWithZero(std::string_view(itemList, strnlen(itemList, MAX_PATH - 1)), path, MAX_PATH);
    return TRUE;
}

int SHCreateDirectory(HWND, LPCWSTR)
{
    return 0;
}

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA)
{
    return nullptr;
}

} // namespace jx
