/*
 * Builds a temporary folder with three files and a subfolder and walks it with one CFileFind. A
 * search is started with a pattern, then stepped with FindNextFile, and the getters describe the
 * entry last stepped to.
 */
#include "IO/CFileFind.h"
#include "TestFolder.h"
#include "WinApi/WinApiFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>
#include <string>

namespace jx {
namespace {

TEST(CFileFind, WalksMatchesWithRootAndBackslashPaths)
{
    test::TestFolder dir;
    for (const char* name : {"b.txt", "A.txt", "c.dat"})
        std::ofstream(dir.Path(name)) << name;
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.Path("sub.txt"))));

    CFileFind finder;
    EXPECT_FALSE(finder.FindFile()) << "a null pattern has no folder";
    EXPECT_FALSE(finder.FindFile("*.txt"));
    ASSERT_TRUE(finder.FindFile((dir.Path() + "*.txt").c_str()));
    // Path() with no name ends in a slash; dropping that last character gives the root without a
    // separator.
    const CString root(dir.Path().substr(0, dir.Path().size() - 1).c_str());
    EXPECT_EQ(finder.GetRoot(), root);

    std::vector<std::string> names;
    bool more = true;
    while (more) {
        // The result tells whether another match follows, so the last entry arrives together with
        // false and is still recorded.
        more = finder.FindNextFile();
        names.push_back(static_cast<const char*>(finder.GetFileName()));
        EXPECT_EQ(finder.GetFilePath(), root + "\\" + finder.GetFileName());
        EXPECT_EQ(finder.IsDirectory(), finder.GetFileName() == "sub.txt");
        EXPECT_EQ(finder.MatchesMask(FILE_ATTRIBUTE_DIRECTORY), finder.GetFileName() == "sub.txt");
        EXPECT_FALSE(finder.IsDots());
        FILETIME written{};
        EXPECT_TRUE(finder.GetLastWriteTime(&written));
        EXPECT_NE(written.dwHighDateTime, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "sub.txt"})) << "by name, case ignored";
    EXPECT_FALSE(finder.FindNextFile());
}

} // namespace
} // namespace jx
