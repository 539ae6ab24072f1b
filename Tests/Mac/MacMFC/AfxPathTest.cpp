/*
 * Checks the path helpers: making paths absolute within a fixed buffer, taking the title or
 * extension from a path, and comparing two paths. The tests work on path text and need no score
 * files; one of them changes the current folder of the whole process for a moment. Buffers are
 * filled beforehand, so a call that writes nothing can be told from one that writes an empty
 * result.
 */
#include "AfxPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace jx {
namespace {

TEST(AfxFullPath, MakesPathsAbsolute)
{
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* path;
        std::string expected;
    };
    // Dots and doubled slashes are resolved, and the files named need not exist. An empty path
    // succeeds and stays empty instead of becoming the current folder.
    const Case cases[] = {
        {"song.lnf", cwd + "/song.lnf"},
        {"./a/../b/song.lnf", cwd + "/b/song.lnf"},
        {"/scores//x/./y.lnf", "/scores/x/y.lnf"},
        {"/scores/\xC3\xA9t\xC3\xA9.lnf", "/scores/\xC3\xA9t\xC3\xA9.lnf"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char output[MAX_PATH] = "untouched";
        EXPECT_TRUE(AfxFullPath(output, c.path)) << c.path;
        EXPECT_EQ(output, c.expected);
    }
}

// A cut path names another file: a result that does not fit is refused.
TEST(AfxFullPath, RefusesResultsThatDoNotFitInsteadOfCuttingThem)
{
    // MAX_PATH is 260 with the terminating zero, so 259 characters are the most that fit.
    for (const std::size_t length : {258u, 259u, 300u}) {
        const std::string path = "/" + std::string(length - 1, 'x');
        char output[MAX_PATH + 8];
        std::memset(output, '#', sizeof output);
        EXPECT_EQ(AfxFullPath(output, path.c_str()) != FALSE, length < MAX_PATH) << length;
        if (length < MAX_PATH)
            EXPECT_EQ(std::string(output), path) << length;
        else
            EXPECT_EQ(output[0], '#') << "nothing written for " << length;
    }
}

TEST(AfxFullPath, LeavesOutputAloneWhenNoAbsolutePathExists)
{
    // A relative path cannot be resolved once the current folder is gone.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path gone = std::filesystem::temp_directory_path() / "AfxFullPathGone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    // The process is still inside this folder when it is removed, which leaves it without a valid
    // current folder.
    std::filesystem::remove(gone);

    char output[MAX_PATH] = "untouched";
    const BOOL result = AfxFullPath(output, "song.lnf");
    // Restored before the checks, so that whatever runs next has a valid current folder again.
    std::filesystem::current_path(previous);
    EXPECT_FALSE(result);
    EXPECT_STREQ(output, "untouched");
}

TEST(AfxPath, FileTitle)
{
    struct Case {
        const char* path;
        const char* title;
    };
    // The last dot of the whole path ends the title, even when it belongs to a folder: "/a.b/name"
    // is cut to "/a", which leaves "a". In "/x/y.tar.gz" only ".gz" goes.
    const Case cases[] = {
        {"/scores/song.lnf", "song"},
        {"song", "song"},
        {"/a.b/name", "a"},
        {"/x/y.tar.gz", "y.tar"},
        {"/x/", ""},
        {".hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char title[64];
        EXPECT_EQ(AfxGetFileTitle(c.path, title), 0u);
        EXPECT_STREQ(title, c.title) << c.path;
    }
}

TEST(AfxPath, FileExtension)
{
    const char* path = "/x/y.tar.gz";
    // The result points into the given path, at the last dot, and is no copy. It is therefore
    // valid only as long as the path is.
    EXPECT_EQ(AfxGetFileExtension(path), path + 8);
    EXPECT_STREQ(AfxGetFileExtension("/x/y"), "");
    EXPECT_STREQ(AfxGetFileExtension("/a.b/name"), ".b/name");
}

TEST(AfxPath, ComparePathFollowsTheFileSystemsCaseRule)
{
    EXPECT_TRUE(AfxComparePath("/Music/A.lnf", "/Music/A.lnf"));
    // Slash and backslash count as different characters, and so does a trailing slash; nothing is
    // normalized before comparing.
    EXPECT_FALSE(AfxComparePath("D:/Music/A.lnf", "D:\\Music\\A.lnf"));
    EXPECT_FALSE(AfxComparePath("/Music/A.lnf", "/Music/A.lnf/"));
#ifdef _WIN32
    EXPECT_TRUE(AfxComparePath("D:/Music/A.lnf", "d:/music/a.LNF"));
#else
    // Two distinct files on a case-sensitive file system.
    EXPECT_FALSE(AfxComparePath("a.lnf", "A.lnf"));
    EXPECT_FALSE(AfxComparePath("D:/Music/A.lnf", "d:/music/a.LNF"));
#endif
}

} // namespace
} // namespace jx
