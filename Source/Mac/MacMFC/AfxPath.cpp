#include "AfxPath.h"

#include "CString.h"
#include "IO/FullPath.h"
#include "WinApi/BufferCopy.h"

#include <cstring>
#include <optional>
#include <string>

namespace jx {

BOOL AfxFullPath(char* output, const char* path)
{
    // A path that does not fit is refused, never cut: a cut path names
    // another file.
    const std::optional<std::string> full = FullPath(path);
    if (!full || full->size() >= MAX_PATH)
        return FALSE;
    CopyWithZero(*full, output, MAX_PATH);
    return TRUE;
}

UINT AfxGetFileTitle(const char* path, char* title)
{
    std::strcpy(title, path);
    if (char* dot = std::strrchr(title, '.'))
        *dot = '\0';
    if (const char* slash = std::strrchr(title, '/'))
        std::memmove(title, slash + 1, std::strlen(slash + 1) + 1);
    return 0;
}

const char* AfxGetFileExtension(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr ? dot : "";
}

BOOL AfxComparePath(const char* path1, const char* path2)
{
#ifdef _WIN32
    // Windows file names ignore case.
    return AfxStrICmp(path1, path2) == 0;
#else
    // "a.lnf" and "A.lnf" are two different files here.
    return std::strcmp(path1, path2) == 0;
#endif
}

} // namespace jx
