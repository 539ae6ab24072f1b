// Runs a check in a newly started copy of the test program, where
// process-wide state that other tests may already have made (first-call
// clock bases, the clipboard record) does not exist yet. A death test in the
// "threadsafe" style starts the program anew and runs only the current test
// up to the check; the copy ends with status 0 when the check holds. A check
// that fails should say why on standard error, which the failure shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace jx::test {

class ScopedThreadsafeDeathTests {
public:
    ScopedThreadsafeDeathTests() : m_saved(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~ScopedThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, m_saved); }
    ScopedThreadsafeDeathTests(const ScopedThreadsafeDeathTests&) = delete;
    ScopedThreadsafeDeathTests& operator=(const ScopedThreadsafeDeathTests&) = delete;

private:
    std::string m_saved;
};

} // namespace jx::test

// _Exit: the copy leaves at once, without exit-time work of the program.
#define EXPECT_IN_FRESH_PROCESS(check)                                                              \
    do {                                                                                            \
        ::jx::test::ScopedThreadsafeDeathTests threadsafeDeathTests;                                \
        EXPECT_EXIT(std::_Exit((check) ? 0 : 1), ::testing::ExitedWithCode(0), "");                \
    } while (false)
