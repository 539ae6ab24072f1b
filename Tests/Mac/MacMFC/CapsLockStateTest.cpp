/*
 * Checks that IsCapsLockOn asks the installed provider afresh at each call and gives false when
 * there is none.
 */
#include "CapsLockState.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CapsLockStateTest, ComesFromTheInstalledProvider)
{
    EXPECT_FALSE(IsCapsLockOn());
    bool on = true;
    SetCapsLockProvider([&] { return on; });
    EXPECT_TRUE(IsCapsLockOn());
    on = false;
    EXPECT_FALSE(IsCapsLockOn());
    SetCapsLockProvider(nullptr);
    EXPECT_FALSE(IsCapsLockOn());
}

} // namespace
} // namespace jx
