#include "WinApi/NotImplemented.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jx {

bool NotImplementedWarningsEnabled()
{
    const char* mode = std::getenv("JX_NOT_IMPLEMENTED");
    return mode == nullptr || (std::strcmp(mode, "ignore") != 0 && std::strcmp(mode, "ignore_assert") != 0);
}

// Each warning is one write, so lines from several threads do not mix.
void WarnNotImplemented(const char* file, int line)
{
    if (NotImplementedWarningsEnabled())
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s:%d\n", file, line);
}

void WarnNotImplemented(const char* label, const char* file, int line)
{
    if (NotImplementedWarningsEnabled())
        std::fprintf(stderr, "NOT_IMPLEMENTED_WARN: %s at %s:%d\n", label, file, line);
}

} // namespace jx
