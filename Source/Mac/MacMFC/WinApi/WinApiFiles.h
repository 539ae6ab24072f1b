// The file and folder half of the emulated Win32 functions: last error,
// folders, attributes, sizes and times, searches and temporary names. Paths
// are UTF-8 with "/" as separator.
#pragma once

#include "WinTypes.h"

#include <cstdio>

namespace jx {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// One entry of a search.
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;     // time of the last metadata change
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// The Win32 number of the runtime library's current error (errno).
DWORD GetLastError();

// Creates one folder (no missing parents). FALSE when it existed, the path
// is null or the creation failed. The attributes are not used.
BOOL CreateDirectoryA(LPCSTR path, LPVOID securityAttributes);
// TRUE when a file was removed; FALSE for a null path or a failed removal.
BOOL DeleteFileA(LPCSTR path);
// INVALID_FILE_ATTRIBUTES when the path is missing or not readable by its
// owner; else FILE_ATTRIBUTE_READONLY when its owner may not write it, or 0.
DWORD GetFileAttributesA(LPCSTR path);
// The size of an open stream's file: the low 32 bits returned, the high 32
// bits written to `high`. INVALID_FILE_SIZE for a null stream or a failure,
// and also when `high` is null and the size does not fit 32 bits.
DWORD GetFileSize(std::FILE* stream, DWORD* high);
// The file's metadata-change, last-access and last-write times (UTC) into
// the outs that are not null. FALSE when the file cannot be examined.
BOOL GetFileTime(LPCSTR path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// Searches "folder/name-pattern": "?" matches one character, "*" any run;
// case-sensitive; "." and ".." never match. The first entry goes to `data`;
// INVALID_HANDLE_VALUE when nothing matches or the pattern has no "/".
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
// The next entry; FALSE, data untouched, when none is left.
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// The calling user's own temporary folder (created, private to the user)
// into `buffer`: at most bufferLength - 1 characters and a zero. Returns the
// number of characters copied; 0 when there is no such folder.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// Writes "folder/<prefix><counter>_<random>" into `buffer` (MAX_PATH bytes)
// and returns 1. With a non-zero `unique` the random part comes from it and
// names that exist are passed over. The file is not created. 0, buffer
// untouched, when the name would not fit MAX_PATH bytes.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer);

// Name matching of the searches, for callers that filter names themselves.
bool MatchesFindPattern(const char* name, const char* pattern);

} // namespace jx
