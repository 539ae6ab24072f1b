// Filling a find-data record from one file-system entry, shared by the
// searches and the file status.
#pragma once

#include "WinApi/WinApiFiles.h"

#include <cstdint>

namespace jx {

// Fills `data` for the entry at `path`, naming it `name`. False, data
// untouched, when the entry does not exist.
bool FillFindData(const char* path, const char* name, WIN32_FIND_DATAA& data);

// File times count 100-nanosecond units from 1601-01-01; this many seconds
// lie between that epoch and 1970-01-01.
inline constexpr std::int64_t kEpochOffset = 11644473600;
inline constexpr std::int64_t kUnitsPerSecond = 10000000;

// A file time from seconds and nanoseconds since 1970-01-01 UTC.
FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds);

} // namespace jx
