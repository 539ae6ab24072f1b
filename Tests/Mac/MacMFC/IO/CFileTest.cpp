/*
 * Exercises CFile against real files in a temporary folder, mostly by comparing what it did with
 * the bytes that ReadAll sees independently. Failures are observed in two ways: Open returns false
 * and may fill a CFileException passed to it, while the constructor, Seek and Remove throw a
 * CFileException pointer that the catcher must Delete. The final test reads from a Qt resource
 * registered out of a byte array instead of from disk.
 */
#include "CFileException.h"
#include "IO/CFile.h"
#include "IO/CFileStatus.h"
#include "CaughtCause.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QResource>

#include <string>

namespace jx {
namespace {

using test::ReadAll;
using test::WriteAll;

TEST(CFile, OpenModesCreateTruncateAndKeep)
{
    test::TestFolder dir;
    const std::string path = dir.Path("a.bin");
    WriteAll(path, "0123456789");

    CFile f;
    // modeCreate alone would empty an existing file; modeNoTruncate keeps its ten bytes.
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetLength(), 10u);
    f.Close();
    EXPECT_EQ(ReadAll(path), "0123456789");

    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeWrite));
    f.Write("ab", 2);
    f.Close();
    EXPECT_EQ(ReadAll(path), "ab") << "modeWrite truncates";

    const std::string missing = dir.Path("new.bin");
    ASSERT_TRUE(f.Open(missing.c_str(), CFile::modeReadWrite)) << "created when missing";
    f.Close();

    CFileException error;
    EXPECT_FALSE(f.Open(dir.Path("none/x").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // 2 is the system's "no such file" code, here because the parent folder does not exist.
    EXPECT_EQ(error.m_lOsError, 2);
    EXPECT_EQ(error.m_strFileName, CString(dir.Path("none/x").c_str()));

    // The same exception object is passed again, so its cause must be overwritten from
    // fileNotFound to accessDenied.
    EXPECT_FALSE(f.Open(dir.Path().c_str(), CFile::modeRead, &error)) << "a folder is no file";
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(CFile, ReadWriteWritesWhereSoughtNotAtTheEnd)
{
    test::TestFolder dir;
    const std::string path = dir.Path("rw.bin");
    WriteAll(path, "0123456789");

    // Both ways of opening for reading and writing must behave alike. The file is refilled in each
    // pass because the previous one leaves 01AB456789 behind.
    for (UINT flags : {UINT(CFile::modeReadWrite), UINT(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite)}) {
        WriteAll(path, "0123456789");
        CFile f(path.c_str(), flags);
        f.Seek(2, CFile::begin);
        f.Write("AB", 2);
        char c = 0;
        // Reads and writes share one position: seeking to 2 and writing two bytes leaves it at 4,
        // where the untouched digit 4 stands.
        EXPECT_EQ(f.Read(&c, 1), 1u) << "read right after a write";
        EXPECT_EQ(c, '4');
        f.Close();
        EXPECT_EQ(ReadAll(path), "01AB456789") << flags;
    }
}

TEST(CFile, SeekReturnsTheOffsetAndReadStopsAtTheEnd)
{
    test::TestFolder dir;
    const std::string path = dir.Path("s.bin");
    WriteAll(path, std::string(100, 'x'));
    CFile f(path.c_str(), CFile::modeRead);
    char buffer[16];
    EXPECT_EQ(f.Read(buffer, 0), 0u);
    EXPECT_EQ(f.Read(buffer, 4), 4u);
    // Seek hands back the offset it was given, not the resulting position: four bytes are already
    // read, so moving on by 8 returns 8 while the position becomes 12.
    EXPECT_EQ(f.Seek(8, CFile::current), 8u);
    EXPECT_EQ(f.GetPosition(), 12u);
    // The negative offset comes back converted to unsigned. The position itself is 100 - 4 = 96,
    // which leaves four bytes for the following read of 16.
    EXPECT_EQ(f.Seek(-4, CFile::end), static_cast<ULONGLONG>(-4));
    EXPECT_EQ(f.GetPosition(), 96u);
    EXPECT_EQ(f.Read(buffer, 16), 4u);
    EXPECT_NE(test::CaughtCause<CFileException>([&] { f.Seek(-1000, CFile::begin); }), -1) << "before the start";
}

// Offsets past 2 GB and 4 GB keep their high bits (a sparse file).
TEST(CFile, PositionsBeyondFourGigabytes)
{
    test::TestFolder dir;
    const std::string path = dir.Path("big.bin");
    // 4294967301, whose low 32 bits are just 5; an offset cut to 32 bits would land near the start
    // and give a length of 9.
    const LONGLONG far = (LONGLONG(1) << 32) + 5;
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Seek(far, CFile::begin);
        f.Write("tail", 4);
        EXPECT_EQ(f.GetPosition(), ULONGLONG(far) + 4);
        f.Close();
    }
    CFile f(path.c_str(), CFile::modeRead);
    EXPECT_EQ(f.GetLength(), ULONGLONG(far) + 4);
    f.Seek(far, CFile::begin);
    char buffer[4] = {};
    ASSERT_EQ(f.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "tail");
    // 2^31 is the first offset that a signed 32-bit value cannot hold. It lies in the unwritten
    // gap before the tail, which reads as zeros.
    f.Seek(LONGLONG(1) << 31, CFile::begin);
    ASSERT_EQ(f.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '\0');

    CFileStatus status;
    ASSERT_TRUE(f.GetStatus(status));
    EXPECT_EQ(status.m_size, ULONGLONG(far) + 4);
}

// Paths as long as Linux takes open as short ones do.
TEST(CFile, APathPast260BytesOpensAsAShortOneDoes)
{
    test::TestFolder dir;
    // Each component stays below the usual 255-byte limit for a single name; only the whole path
    // is long.
    const std::string folder = dir.Path() + "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/" + std::string(100, 'f');
    ASSERT_GT(path.size(), 300u);
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        // No Close follows: leaving the scope must be enough for the three bytes to show up in the
        // status below.
        f.Write("abc", 3);
    }
    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 3u);
}

TEST(CFile, LongPathsAreRefusedWithoutFillingTheException)
{
    test::TestFolder dir;
    std::string path = dir.Path();
    // Pads the path to exactly kFilePathMax bytes, the shortest length this test expects to be
    // refused. The folder's own path must be shorter, since the subtraction is unsigned.
    path.append(kFilePathMax - path.size(), 'n');
    // Starting with a cause and code that a failed open would not plausibly give shows afterwards
    // that Open left the object alone.
    CFileException error(CFileException::badSeek, 99);
    CFile f;
    EXPECT_FALSE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badSeek);
    EXPECT_EQ(error.m_lOsError, 99);
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));

    try {
        // The constructor has no return value to report refusal, so it throws, with the cause none
        // and the code -1 because no system call failed.
        CFile thrown(path.c_str(), CFile::modeRead);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::none);
        EXPECT_EQ(e->m_lOsError, -1);
        e->Delete();
    }
}

TEST(CFile, StatusRemoveRenameAndReversedBlocks)
{
    test::TestFolder dir;
    const std::string path = dir.Path("st.bin");
    WriteAll(path, "abc");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_attribute, 0) << "a normal file";
    EXPECT_STREQ(status.m_szFullName, path.c_str());
    EXPECT_FALSE(CFile::GetStatus(dir.Path("gone").c_str(), status));

    {
        CFile f(path.c_str(), CFile::modeReadWrite);
        char reversed[3];
        // The block is read forwards from the file but stored last byte first, so abc arrives as
        // cba. The position is then 3, hence the seek to 0 before writing.
        EXPECT_EQ(f.ReadReversed(reversed, 3), 3u);
        EXPECT_EQ(std::string(reversed, 3), "cba");
        f.Seek(0, CFile::begin);
        // Writing xyz reversed puts zyx on disk, which is checked once the scope has closed the
        // file.
        f.WriteReversed("xyz", 3);
        EXPECT_EQ(f.GetFilePath(), CString(path.c_str()));
        // The full path is known while the file is open, yet the name alone is empty.
        EXPECT_TRUE(f.GetFileName().IsEmpty());
    }
    EXPECT_EQ(ReadAll(path), "zyx");

    const std::string moved = dir.Path("moved.bin");
    CFile::Rename(path.c_str(), moved.c_str());
    EXPECT_EQ(ReadAll(moved), "zyx");
    CFile::Remove(moved.c_str());
    try {
        // The file is already gone, so this second removal must throw and carry the path it was
        // given.
        CFile::Remove(moved.c_str());
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_strFileName, CString(moved.c_str()));
        e->Delete();
    }
}

TEST(CFile, CloseTwiceIsQuietAndDuplicateHasItsOwnHandle)
{
    test::TestFolder dir;
    const std::string path = dir.Path("d.bin");
    WriteAll(path, "hello");
    CFile f(path.c_str(), CFile::modeRead);
    // The caller owns the returned object, so a unique_ptr deletes it. It is made before the first
    // Close, while the original still has an open handle.
    std::unique_ptr<CFile> copy(f.Duplicate());
    f.Close();
    EXPECT_NO_THROW(f.Close());
    char buffer[5];
    EXPECT_EQ(copy->Read(buffer, 5), 5u) << "the copy outlives the original's close";
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

// A resource bundle holding ":/io-test/ten.bin", the ten bytes "0123456789".
alignas(8) const unsigned char kTenBytesResource[] = {
    0x71, 0x72, 0x65, 0x73, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x4e,
    0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x0a, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x00, 0x07, 0x00, 0x24, 0xac, 0x44, 0x00, 0x69, 0x00, 0x6f,
    0x00, 0x2d, 0x00, 0x74, 0x00, 0x65, 0x00, 0x73, 0x00, 0x74, 0x00, 0x07,
    0x0a, 0xc1, 0x48, 0x1e, 0x00, 0x74, 0x00, 0x65, 0x00, 0x6e, 0x00, 0x2e,
    0x00, 0x62, 0x00, 0x69, 0x00, 0x6e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xa2, 0x71, 0x69, 0xa3, 0x82,
};

TEST(CFile, OpensQtResources)
{
    // Qt reads the registered array in place, so it must outlive the registration. The inner scope
    // destroys the file before the resource is unregistered.
    ASSERT_TRUE(QResource::registerResource(kTenBytesResource));
    {
        CFile f;
        ASSERT_TRUE(f.Open(":/io-test/ten.bin", CFile::modeRead));
        EXPECT_EQ(f.GetLength(), 10u);
        // Seeking works as on disk: 10 - 4 = 6, so a read of 8 returns only the last four digits.
        f.Seek(-4, CFile::end);
        EXPECT_EQ(f.GetPosition(), 6u);
        char buffer[8];
        EXPECT_EQ(f.Read(buffer, 8), 4u);
        EXPECT_EQ(std::string(buffer, 4), "6789");
        f.Close();
        EXPECT_FALSE(f.GetFilePath().IsEmpty()) << "a resource keeps its name";
        EXPECT_FALSE(f.Open(":/io-test/none.bin", CFile::modeRead));
    }
    QResource::unregisterResource(kTenBytesResource);
}

} // namespace
} // namespace jx
