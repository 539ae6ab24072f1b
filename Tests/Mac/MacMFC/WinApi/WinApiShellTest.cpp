/*
 * Checks that SHGetPathFromIDListA treats its item list as plain text and copies it, cut to fit,
 * failing on a null argument.
 */
#include "WinApi/WinApiShell.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

TEST(WinApiShell, PathFromItemListIsTheTextCutToMaxPath)
{
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA("/home/user/Scores", path));
    EXPECT_STREQ(path, "/home/user/Scores");

    // Of 400 characters MAX_PATH - 1 remain, leaving one for the zero.
    const std::string longPath(400, 'a');
    EXPECT_TRUE(SHGetPathFromIDListA(longPath.c_str(), path));
    EXPECT_EQ(std::string(path), longPath.substr(0, MAX_PATH - 1));

    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_FALSE(SHGetPathFromIDListA("/x", nullptr));
}

} // namespace
} // namespace jx
