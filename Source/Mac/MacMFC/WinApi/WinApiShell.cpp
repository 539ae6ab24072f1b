#include "WinApi/WinApiShell.h"

#include <cstring>

namespace jx {

BOOL SHGetPathFromIDListA(LPCITEMIDLIST itemList, LPSTR path)
{
    if (itemList == nullptr || path == nullptr)
        return FALSE;
    const std::size_t count = strnlen(itemList, MAX_PATH - 1);
    std::memcpy(path, itemList, count);
    path[count] = '\0';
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
