/*
 * Runs tables of paths through the helpers that split a path into directory, file name, title and
 * extension, with empty and dot-only names among them.
 */
#include "PathNames.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(PathNamesTest, DirectoryPart)
{
    struct Case {
        const char* path;
        const char* withoutSlash;
        const char* withSlash;
    };
    // The path is cut at its last slash. For "/c.txt" nothing precedes that slash, so the result
    // is "" without it and "/" with it.
    const Case cases[] = {
        {"a/b/c.txt", "a/b", "a/b/"},
        {"c.txt", "", ""},
        {"/c.txt", "", "/"},
        {"a/b/", "a/b", "a/b/"},
        {"a\\b\\c.txt", "", ""},   // a backslash is an ordinary character
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetPathDirectory(c.path, false), c.withoutSlash) << c.path;
        EXPECT_STREQ(GetPathDirectory(c.path, true), c.withSlash) << c.path;
    }
}

TEST(PathNamesTest, FileNameTitleAndExtension)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* title;
        const char* extension;
    };
    // The title ends at the first dot of the file name, the extension starts at the last dot of
    // the whole path: "c.tar.gz" gives "c" and ".gz". A dot with nothing after it gives no
    // extension.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "c", ".txt"},
        {"a/b/c.tar.gz", "c.tar.gz", "c", ".gz"},
        {"c", "c", "c", ""},
        {".hidden", ".hidden", "", ".hidden"},
        {"docs.old/readme", "readme", "readme", ".old/readme"},
        {"a/b/", "", "", ""},
        {".", ".", "", ""},
        {"..", "..", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetPathFileName(c.path), c.fileName) << c.path;
        EXPECT_STREQ(GetPathTitle(c.path), c.title) << c.path;
        EXPECT_STREQ(GetFileExtension(c.path), c.extension) << c.path;
    }
}

} // namespace
} // namespace jx
