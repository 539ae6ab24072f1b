// libFuzzer's entry points for an executable built with one target.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (jx::fuzz::Targets().size() != 1) {
        std::fprintf(stderr, "A fuzz executable holds exactly one target\n");
        std::abort();
    }
    jx::fuzz::Targets().front().initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return jx::fuzz::Targets().front().run(data, size);
}
