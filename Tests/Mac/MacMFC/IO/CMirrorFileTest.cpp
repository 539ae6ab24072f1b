/*
 * Checks that CMirrorFile changes its target all at once. Open creates a temporary file in the
 * target's folder, Write fills that one, and Close puts it in the target's place; Abort or
 * destruction without Close discards it. The tests therefore look both at the target's content and
 * at the folder's listing, where a leftover temporary file would show up.
 */
#include "CFileException.h"
#include "IO/CMirrorFile.h"
#include "CaughtCause.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>

#include <string>

namespace jx {
namespace {

using test::ReadAll;
using test::WriteAll;

// Hidden entries are included so that a temporary file cannot escape the check, and the dot
// entries are left out so that counts and lists are exact.
QStringList Entries(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

constexpr UINT kSave = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;

TEST(CMirrorFile, SaveWritesBesideTheTargetAndReplacesItOnClose)
{
    test::TestFolder dir;
    const std::string target = dir.Path("doc.dat");
    // One MiB of old content cannot be mistaken for the three new bytes when the size is checked
    // before Close.
    WriteAll(target, std::string(1 << 20, 'o'));
    ::chmod(target.c_str(), 0640);

    CMirrorFile f;
    ASSERT_TRUE(f.Open(target.c_str(), kSave));
    EXPECT_EQ(f.GetFilePath(), CString(target.c_str()));
    // Two entries are expected while saving: the target and one temporary file whose name starts
    // with MFC.
    const QStringList during = Entries(dir.Path());
    ASSERT_EQ(during.size(), 2);
    EXPECT_TRUE(during.filter(QRegularExpression("^MFC")).size() == 1) << during.join(",").toStdString();
    f.Write("new", 3);
    EXPECT_EQ(ReadAll(target).size(), 1u << 20) << "the target stays until Close";
    f.Close();

    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Entries(dir.Path()), QStringList{"doc.dat"});
    // The new content arrives in a different file, so the mode 0640 set above survives only if it
    // is carried over.
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "permissions of the replaced file";
}

TEST(CMirrorFile, AbortDestructionAndFailedRenameKeepTheOldFile)
{
    test::TestFolder dir;
    const std::string target = dir.Path("doc.dat");

    WriteAll(target, "old");
    {
        CMirrorFile f;
        ASSERT_TRUE(f.Open(target.c_str(), kSave));
        f.Write("half", 4);
        f.Abort();
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(dir.Path()), QStringList{"doc.dat"}) << "after Abort";

    {
        CMirrorFile f;   // left by an exception: never closed
        ASSERT_TRUE(f.Open(target.c_str(), kSave));
        f.Write("half", 4);
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Entries(dir.Path()), QStringList{"doc.dat"}) << "after destruction";

    // A folder in the target's place cannot be replaced by a file.
    const std::string folder = dir.Path("taken");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inner")));
    CMirrorFile f;
    // Opening succeeds because only the temporary file is created at this point; the conflict with
    // the folder appears when Close tries to replace it.
    ASSERT_TRUE(f.Open(folder.c_str(), kSave));
    f.Write("x", 1);
    // Close must report the failure by throwing and still remove the temporary file, leaving the
    // folder with its inner entry.
    EXPECT_NE(test::CaughtCause<CFileException>([&] { f.Close(); }), -1);
    EXPECT_EQ(Entries(dir.Path()), (QStringList{"doc.dat", "taken"})) << "no temporary file left";
    EXPECT_EQ(Entries(folder), QStringList{"inner"});
}

TEST(CMirrorFile, AWholeFileReplacesTheTargetOrLeavesItAndNothingElse)
{
    test::TestFolder dir;
    const std::string target = dir.Path("doc.dat");
    WriteAll(target, "old content");
    // Opening, writing and replacing happen in one call, which reports failure by returning false
    // instead of throwing.
    EXPECT_TRUE(CMirrorFile::WriteWholeFile(target.c_str(), "new", 3));
    EXPECT_EQ(ReadAll(target), "new");

    // A folder in the target's place, and a folder that is not there.
    const std::string folder = dir.Path("taken");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inner")));
    EXPECT_FALSE(CMirrorFile::WriteWholeFile(folder.c_str(), "x", 1));
    EXPECT_FALSE(CMirrorFile::WriteWholeFile(dir.Path("missing/doc.dat").c_str(), "x", 1));
    EXPECT_EQ(Entries(dir.Path()), (QStringList{"doc.dat", "taken"})) << "no temporary file left";
    EXPECT_EQ(ReadAll(target), "new");
}

TEST(CMirrorFile, NoTruncateStartsFromTheOldContentAndNewTargetsAreMade)
{
    test::TestFolder dir;
    const std::string target = dir.Path("doc.dat");
    WriteAll(target, "0123456789");
    CMirrorFile f;
    // With modeNoTruncate the temporary file must begin with the target's old bytes, so the end is
    // at 10 and AB follows the digits.
    ASSERT_TRUE(f.Open(target.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    f.Seek(0, CFile::end);
    f.Write("AB", 2);
    f.Close();
    EXPECT_EQ(ReadAll(target), "0123456789AB");

    const std::string fresh = dir.Path("fresh.dat");
    // The same object can be opened again after Close, here for a target that does not exist yet.
    ASSERT_TRUE(f.Open(fresh.c_str(), kSave));
    f.Write("n", 1);
    f.Close();
    EXPECT_EQ(ReadAll(fresh), "n");

    CFileException error;
    EXPECT_FALSE(f.Open(dir.Path("missing/doc.dat").c_str(), kSave, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

} // namespace
} // namespace jx
