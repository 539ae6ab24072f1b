#include "AfxPath.h"

#include "CString.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace jx {

BOOL AfxFullPath(char* output, const char* path)
{
    if (*path == '\0') {
        *output = '\0';
        return TRUE;
    }
    // Paths are UTF-8 bytes and the file system takes them as they are.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return FALSE;
    const std::string full = absolute.lexically_normal().string();
    const std::size_t length = std::min<std::size_t>(full.size(), MAX_PATH - 1);
    std::memcpy(output, full.data(), length);
    output[length] = '\0';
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
