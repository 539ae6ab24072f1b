/*
 * Checks splitting text at a delimiter and joining it again, two operations that are not exact
 * inverses.
 */
#include "StringSplit.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using Fields = std::vector<std::string>;

TEST(StringSplitTest, SplitKeepsInnerEmptyFieldsOnly)
{
    EXPECT_EQ(SplitString("a;;b;", ';'), (Fields {"a", "", "b"}));
    EXPECT_EQ(SplitString(";a", ';'), (Fields {"", "a"}));
    EXPECT_EQ(SplitString("abc", ';'), (Fields {"abc"}));
    // The empty field before the delimiter counts; the one after it is dropped.
    EXPECT_EQ(SplitString(";", ';'), (Fields {""}));
    EXPECT_TRUE(SplitString("", ';').empty());
}

TEST(StringSplitTest, JoinPutsTheDelimiterBeforeEveryElement)
{
    EXPECT_EQ(JoinStrings({"a", "b"}, ';'), ";a;b");
    EXPECT_EQ(JoinStrings({}, ';'), "");
    // The leading delimiter comes back as an extra empty first field.
    EXPECT_EQ(SplitString(JoinStrings({"a", "", "b"}, ';'), ';'), (Fields {"", "a", "", "b"}));
}

} // namespace
} // namespace jx
