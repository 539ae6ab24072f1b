// A fuzz target is a named pair of functions: one run before the first input
// and one run on each input. Each target's source registers itself, so that
// the same entry points serve libFuzzer (one target per executable) and the
// regression replay of the tests (every target in one executable).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx::fuzz {

struct Target {
    const char* name;
    void (*initialize)();
    // 0, or -1 for an input not to be kept in the corpus.
    int (*run)(const std::uint8_t* data, std::size_t size);
};

bool RegisterTarget(const Target& target);
const std::vector<Target>& Targets();

// The input as the content of a file that lives as long as the process, for
// readers that take a path; `suffix` (".mid", ".tif") is the file's
// extension. The same name each time, so that no run fills the disk.
QString WriteInputFile(const std::uint8_t* data, std::size_t size, const char* suffix);
// A folder of its own for the process, removed at exit.
QString ProcessFolder();

// Points the application-data and settings folders into ProcessFolder and
// selects the off-screen platform; the application starters call it.
void SetUpFuzzEnvironment();
// The Qt application the readers need, made once and never destroyed (at
// exit Qt's own statics may already be gone). The application-data folder
// is inside ProcessFolder, so that no reader touches the user's own files.
void StartCoreApplication();
// The same with an off-screen GUI, for targets that draw.
void StartGuiApplication();

} // namespace jx::fuzz

#define MELVANE_FUZZ_TARGET(name, initialize, run) \
    static const bool g_fuzzTargetRegistered = ::jx::fuzz::RegisterTarget({name, initialize, run});
