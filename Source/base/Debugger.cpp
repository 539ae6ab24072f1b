#include "base/Debugger.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace jx {

namespace {

// A tracer shows up as a non-zero TracerPid in the process status.
bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        constexpr std::string_view kTracer = "TracerPid:";
        if (line.starts_with(kTracer))
            return std::atoi(line.c_str() + kTracer.size()) != 0;
    }
    return false;
}

} // namespace

void WriteToDebuggerOutput(std::string_view text)
{
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

void BreakIntoDebugger()
{
    if (IsDebuggerAttached())
        std::raise(SIGTRAP);
    else
        std::abort();
}

} // namespace jx
