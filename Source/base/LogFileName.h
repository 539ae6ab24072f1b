// Where the log file goes when none is named or the named one is unusable,
// and whether an existing file at the chosen path may be started afresh.
#pragma once

#include <string>

namespace jx {

// "debug.log" beside the executable.
std::string DefaultLogFileName();

// "debug.log" in the current folder; empty when that folder is unknown.
std::string FallbackLogFileName();

enum class ExistingLogFile {
    NONE_OR_OURS,   // missing, empty, or beginning with one of our records
    SPECIAL,        // a device, pipe or other file that is not a regular one
    FOREIGN,        // a regular file with other content
};

// Looks at what the path names now, following links.
ExistingLogFile ClassifyExistingLogFile(const std::string& path);

} // namespace jx
