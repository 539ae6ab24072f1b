// How much heap memory a piece of work asks for, counted from the
// sanitizers' allocation hooks (the test build has them).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace jx::test {

// The bytes allocated while `work` ran, freed or not: a bound on the most
// it held at once. Nothing in a build without the sanitizers' allocator.
std::optional<std::int64_t> HeapAllocatedDuring(const std::function<void()>& work);

} // namespace jx::test
