// Helpers for tests of the not-implemented warnings: a scoped value of the
// JX_NOT_IMPLEMENTED variable and the standard-error text of a call.
#pragma once

#include "base/Logging.h"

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

// What `body` writes on standard error, with the warnings' verbose records
// switched on as --v=1 does.
template <class Body>
std::string CapturedStderrOf(Body&& body)
{
    const char* const arguments[] = {"test", "--v=1"};
    SetUpLogging(2, arguments);
    ::testing::internal::CaptureStderr();
    std::forward<Body>(body)();
    std::string text = ::testing::internal::GetCapturedStderr();
    ResetLogging();
    return text;
}

// The text of each warning line, without the log record's prefix.
inline std::string WarningTexts(const std::string& captured)
{
    std::string texts;
    std::size_t at = 0;
    while ((at = captured.find("NOT_IMPLEMENTED_WARN: ", at)) != std::string::npos) {
        const std::size_t end = captured.find('\n', at);
        texts += captured.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? captured.size() : end;
    }
    return texts;
}

inline long CountLines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

} // namespace jx::test
