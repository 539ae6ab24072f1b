/*
 * Checks that filling a font family list drops its old content and leaves the names in strcmp
 * order.
 */
#include "FontFamilies.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

TEST(FontFamiliesTest, ReplacesTheListWithSortedFamilies)
{
    std::vector<CString> list = {CString("zzz not a font")};
    FillFontFamilyList(list);
    for (const CString& family : list)
        EXPECT_STRNE(family, "zzz not a font");
    // An empty or one-name list passes.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(std::strcmp(list[i - 1], list[i]), 0) << list[i - 1] << " / " << list[i];
}

} // namespace
} // namespace jx
