#include "WinApi/NotImplemented.h"

#include "base/Logging.h"

#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// The caller's file from the source tree's top ("Source/..."), not the
// folder the program happened to be built in.
const char* NotImplementedPlace(const char* file)
{
    const char* top = std::strstr(file, "/Source/");
    return top != nullptr ? top + 1 : file;
}

} // namespace

bool NotImplementedWarningsEnabled()
{
    const char* mode = std::getenv("JX_NOT_IMPLEMENTED");
    return mode == nullptr || (std::strcmp(mode, "ignore") != 0 && std::strcmp(mode, "ignore_assert") != 0);
}

// Verbose records: a user sees them only when asking for them (--v=1 or
// --vmodule=NotImplemented=1), and then in the log with everything else.
void WarnNotImplemented(const char* file, int line)
{
    if (NotImplementedWarningsEnabled())
        VLOG(1) << "NOT_IMPLEMENTED_WARN: " << NotImplementedPlace(file) << ':' << line;
}

void WarnNotImplemented(const char* label, const char* file, int line)
{
    if (NotImplementedWarningsEnabled())
        VLOG(1) << "NOT_IMPLEMENTED_WARN: " << label << " at " << NotImplementedPlace(file) << ':' << line;
}

} // namespace jx
