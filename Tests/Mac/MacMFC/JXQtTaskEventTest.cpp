/*
 * Runs JXQtTaskEventTmpl objects for three result types through their shared base types. Calling
 * run executes the stored callable and returns its result in a std::any, which the caller casts
 * back.
 */
#include "JXQtTaskEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace jx {
namespace {

TEST(JXQtTaskEvent, RunReturnsTheTaskResultTypeErased)
{
    int calls = 0;
    JXQtTaskEventTmpl<void> none([&calls] { ++calls; });
    JXQtTaskEventTmpl<bool> flag([] { return true; });
    // 2^40 does not fit in 32 bits, so a narrowed result would be noticed.
    JXQtTaskEventTmpl<std::int64_t> wide([] { return std::int64_t{1} << 40; });

    for (const JXQtEvent* event : std::initializer_list<const JXQtEvent*>{&none, &flag, &wide})
        EXPECT_EQ(event->type(), 1000);

    // A void task still runs but yields an empty any.
    EXPECT_FALSE(none.run().has_value());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::any_cast<bool>(flag.run()));
    EXPECT_EQ(std::any_cast<std::int64_t>(wide.run()), std::int64_t{1} << 40);
}

TEST(JXQtTaskEvent, EmptyTaskThrows)
{
    JXQtTaskEventTmpl<void> none(nullptr);
    JXQtTaskEventTmpl<bool> flag(std::function<bool()>{});
    JXQtTaskEventTmpl<std::int64_t> wide(std::function<std::int64_t()>{});
    for (JXQtTaskEvent* event : std::initializer_list<JXQtTaskEvent*>{&none, &flag, &wide})
        EXPECT_THROW(event->run(), std::bad_function_call);
}

} // namespace
} // namespace jx
