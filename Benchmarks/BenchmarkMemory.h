// On the development machine (a virtual machine) the first touch of fresh
// memory costs more than much of the work measured: benchmarks that build
// and tear down large documents keep freed memory in the process, so that
// each run measures the work, not the page faults of memory given back and
// taken again.
#pragma once

#include <malloc.h>

namespace jx::bench {

inline void KeepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
}

} // namespace jx::bench
