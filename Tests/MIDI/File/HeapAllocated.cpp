/*
 * Counts the bytes requested while a callback runs, through allocation hooks that are installed
 * once and add to a shared total only while a flag is set; without the hooks the callback still
 * runs, but there is no count.
 */
#include "File/HeapAllocated.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELVANE_HEAP_HOOKS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace jx::test {

#ifdef MELVANE_HEAP_HOOKS

namespace {

std::atomic<bool> g_heapCounting{false};
std::atomic<std::int64_t> g_heapAllocated{0};

void CountAllocation(const volatile void*, std::size_t size)
{
    if (g_heapCounting.load(std::memory_order_relaxed))
        g_heapAllocated.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
}

void IgnoreRelease(const volatile void*) {}

} // namespace

std::optional<std::int64_t> HeapAllocatedDuring(const std::function<void()>& work)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreRelease) != 0;
    if (!installed) {
        work();
        return std::nullopt;
    }
    // The total is cleared before counting starts, so that no allocation counted in between is
    // lost.
    g_heapAllocated = 0;
    g_heapCounting = true;
    work();
    g_heapCounting = false;
    return g_heapAllocated.load();
}

#else

std::optional<std::int64_t> HeapAllocatedDuring(const std::function<void()>& work)
{
    work();
    return std::nullopt;
}

#endif

} // namespace jx::test
