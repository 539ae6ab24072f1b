/*
 * Exercises folder creation, file listing and temporary file names on the real file system. The
 * fixture gives each test its own temporary folder, which Touch and MakeDirectories fill, and
 * Relative strips that root from listings so they can be compared with short names.
 */
#include "FilesAndFolders.h"

#include "CStringArray.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace jx {
namespace {

namespace fs = std::filesystem;

class FilesAndFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_root = m_folder.path().toStdString();
    }

    void Touch(const std::string& relative)
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << "x";
    }

    // Each entry has to lie under the root. A string shorter than the prefix would make substr
    // throw, so foreign entries must be removed from the list first.
    std::vector<std::string> Relative(const CStringArray& list)
    {
        std::vector<std::string> names;
        const std::string prefix = m_root.string() + "/";
        for (int i = 0; i < list.GetSize(); ++i) {
            std::string path(list[i]);
            EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
            names.push_back(path.substr(prefix.size()));
        }
        return names;
    }

    QTemporaryDir m_folder;
    fs::path m_root;
};

TEST_F(FilesAndFoldersTest, MakeDirectoriesCreatesEveryFolderAlongSlashesOnly)
{
    // The escaped backslash is one ordinary name character here, so b\c is a single folder.
    const std::string path = m_root.string() + "/a/b\\c/d";
    MakeDirectories(path.c_str());
    EXPECT_TRUE(fs::is_directory(m_root / "a"));
    EXPECT_TRUE(fs::is_directory(m_root / "a" / "b\\c"));
    EXPECT_TRUE(fs::is_directory(m_root / "a" / "b\\c" / "d"));
    EXPECT_FALSE(fs::exists(m_root / "a" / "b"));

    MakeDirectories((path + "/").c_str());   // existing folders are passed over
    EXPECT_TRUE(fs::is_directory(m_root / "a" / "b\\c" / "d"));
}

TEST_F(FilesAndFoldersTest, ListFilesInFinderOrderDepthFirst)
{
    for (const char* file : {"f1.txt", "Makefile", "sub/g.dat", "sub/deeper/i", "sub.dir/h"})
        Touch(file);
    fs::create_directories(m_root / "empty");

    CStringArray list;
    list.Add("kept");
    // The list is appended to, and 0 keeps the search to the top folder: one old entry plus two
    // files.
    ListFiles(m_root.c_str(), list, 0);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_STREQ(list[0], "kept");
    list.RemoveAt(0);
    EXPECT_EQ(Relative(list), (std::vector<std::string> {"f1.txt", "Makefile"}));

    CStringArray all;
    ListFiles(m_root.c_str(), all, 1);
    // 1 is a switch, not a depth, as sub/deeper is two levels down. Case is ignored, and a
    // subfolder's files stand where its name sorts.
    EXPECT_EQ(Relative(all),
        (std::vector<std::string> {"f1.txt", "Makefile", "sub/deeper/i", "sub/g.dat", "sub.dir/h"}));
    for (int i = 0; i < all.GetSize(); ++i)
        EXPECT_TRUE(fs::is_regular_file(std::string(all[i]))) << all[i];
}

TEST_F(FilesAndFoldersTest, TempFileNameIsFreshAndCarriesTheExtension)
{
    const CString first = MakeTempFileName("tif");
    const CString second = MakeTempFileName("tif");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_STRNE(first, second);
    const std::string name(first);
    EXPECT_TRUE(name.ends_with(".tif")) << name;
    EXPECT_TRUE(fs::is_directory(fs::path(name).parent_path()));
    EXPECT_FALSE(fs::exists(name));
}

} // namespace
} // namespace jx
