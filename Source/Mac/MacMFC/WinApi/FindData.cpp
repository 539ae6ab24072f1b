/*
 * Builds a find-data record from one stat call, splitting the 64-bit size and times into the
 * 32-bit halves that the record holds.
 */
#include "WinApi/FindData.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace jx {

FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds)
{
    // Seconds before 1601 clamp to zero, as a negative sum would wrap when made unsigned. Unix
    // time 0 gives 116444736000000000 units, stored as high 0x019DB1DE and low 0xD53E8000.
    const std::uint64_t units = std::uint64_t(std::max<std::int64_t>(seconds + kEpochOffset, 0)) * kUnitsPerSecond
                                + std::uint64_t(nanoseconds / 100);
    return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
}

bool FillFindData(const char* path, const char* name, WIN32_FIND_DATAA& data)
{
    struct stat st {};
    // stat follows symbolic links, so a link is described by its target and a dangling one fails.
    if (::stat(path, &st) != 0)
        return false;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (name[0] == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // The owner's permission, not the caller's: the same answer for every user.
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;

    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = attributes;
    data.ftCreationTime = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data.ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data.ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // A size of 5 GiB is stored as high 1 and low 1073741824.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    const std::size_t length = std::min<std::size_t>(std::strlen(name), MAX_PATH - 1);
    std::memcpy(data.cFileName, name, length);
    data.cFileName[length] = '\0';
    return true;
}

} // namespace jx
