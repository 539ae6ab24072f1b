/*
 * Path helpers that work on the text, apart from looking up the current folder.
 */
#include "IO/FullPath.h"

#include <filesystem>
#include <system_error>

namespace jx {

std::optional<std::string> FullPath(const char* path)
{
    if (*path == '\0')
        return std::string();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    // Links are not followed: "/a/link/../b" becomes "/a/b" wherever link points.
    return absolute.lexically_normal().string();
}

std::string FolderOf(const std::string& fullPath)
{
    const std::size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.txt" the slash is at 0 and substr would give an empty folder.
    return slash == 0 ? std::string("/") : fullPath.substr(0, slash);
}

} // namespace jx
