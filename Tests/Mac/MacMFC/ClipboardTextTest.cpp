/*
 * Checks that clipboard text comes back unchanged, with its UTF-8 letters and line break, and also
 * when empty.
 */
#include "ClipboardText.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ClipboardTextTest, TextRoundTrips)
{
    ASSERT_TRUE(SetClipboardText("Allegro ma non tr\xC3\xB6ppo\nsecond line"));
    EXPECT_STREQ(GetClipboardText(), "Allegro ma non tr\xC3\xB6ppo\nsecond line");
    ASSERT_TRUE(SetClipboardText(""));
    EXPECT_STREQ(GetClipboardText(), "");
}

} // namespace
} // namespace jx
