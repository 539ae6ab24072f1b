#pragma once

#include <string>

namespace jx::test {

// Why the tests cannot have native windows, or "" when they run on Xvfb.
const std::string& XvfbSkipReason();

} // namespace jx::test
