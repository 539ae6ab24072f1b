/*
 * Checks that the marker characters ~ @ ^ * are removed from a text or turned into spaces, as the
 * flag says.
 */
#include "TextMarkers.h"

#include "CString.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(TextMarkers, RemoveTextMarkers)
{
    struct Case {
        const char* text;
        bool asSpaces;
        const char* expected;
    };
    // With spaces, a run does not give one space per marker: the mixed run of four gives one, five
    // tildes give two.
    const Case cases[] = {
        {"a~b", true, "a b"},
        {"a~@^~b", true, "a b"},
        {"a~~~~~b", true, "a  b"},
        {"a*b@", true, "a b "},
        {"plain", true, "plain"},
        {"a~b*", false, "ab"},
        {"~@^*a\xC3\xA9", false, "a\xC3\xA9"},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        RemoveTextMarkers(text, c.asSpaces);
        EXPECT_STREQ(text, c.expected) << c.text << (c.asSpaces ? " as spaces" : "");
    }
}

} // namespace
} // namespace jx
