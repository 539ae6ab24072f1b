// Helpers for tests of the not-implemented warnings: a scoped value of the
// JX_NOT_IMPLEMENTED variable and the standard-error text of a call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace jx::test {

// Sets JX_NOT_IMPLEMENTED (null unsets it) and restores the old state.
class ScopedNotImplementedMode {
public:
    explicit ScopedNotImplementedMode(const char* mode)
    {
        if (const char* old = std::getenv(kName))
            m_saved = old;
        if (mode)
            setenv(kName, mode, 1);
        else
            unsetenv(kName);
    }
    ~ScopedNotImplementedMode()
    {
        if (m_saved)
            setenv(kName, m_saved->c_str(), 1);
        else
            unsetenv(kName);
    }
    ScopedNotImplementedMode(const ScopedNotImplementedMode&) = delete;
    ScopedNotImplementedMode& operator=(const ScopedNotImplementedMode&) = delete;

private:
    static constexpr const char* kName = "JX_NOT_IMPLEMENTED";
    std::optional<std::string> m_saved;
};

// What `body` writes on standard error.
template <class Body>
std::string CapturedStderrOf(Body&& body)
{
    ::testing::internal::CaptureStderr();
    std::forward<Body>(body)();
    return ::testing::internal::GetCapturedStderr();
}

inline long CountLines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

} // namespace jx::test
