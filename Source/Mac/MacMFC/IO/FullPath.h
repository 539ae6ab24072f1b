// The absolute form of a UTF-8 path, of any length.
#pragma once

#include <optional>
#include <string>

namespace jx {

// The path made absolute against the current folder with "." and ".."
// resolved; nothing when it cannot be made absolute. An empty path stays
// empty.
std::optional<std::string> FullPath(const char* path);

// The folder part of an absolute path: everything before its last "/"
// ("/" itself for a file in the root).
std::string FolderOf(const std::string& fullPath);

} // namespace jx
