/*
 * Runs the Win32-style file functions against real files in temporary folders: name matching and
 * searches, attributes, sizes and times, and temporary paths and names. QTemporaryDir removes its
 * folder when a test ends, so the tests leave their own files to it. Several results differ from
 * what Windows gives, and the expected values here record those differences.
 */
#include "WinApi/WinApiFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace jx {
namespace {

std::string FolderPath(const QTemporaryDir& dir)
{
    return dir.path().toUtf8().toStdString();
}

TEST(WinApiFiles, LastErrorMapsErrno)
{
    const std::pair<int, DWORD> cases[] = {{EBADF, 11}, {ENFILE, 2}, {ENOENT, 2}, {EACCES, 5}, {ENOSPC, 39}, {0, 0}};
    for (const auto& [value, win32] : cases) {
        // GetLastError derives its answer from errno, so the value is set directly before the
        // call, with nothing between that could change it.
        errno = value;
        EXPECT_EQ(GetLastError(), win32) << value;
    }
}

TEST(WinApiFiles, NamePatterns)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // "." and ".." match nothing, not even their own spelling. Case counts, "?" takes exactly one
    // character, and "*.*" needs a real dot, so "readme" fails. In the last row a matcher that
    // retries every star would go through a huge number of splits before giving up.
    const Case cases[] = {
        {"a.txt", "*", true},          {".", "*", false},           {"..", "*", false},
        {"..", "..", false},           {".hidden", "*", true},      {"a.txt", "*.txt", true},
        {"a.TXT", "*.txt", false},     {"a.txt", "?.txt", true},    {"ab.txt", "?.txt", false},
        {"readme", "*.*", false},      {"a.b.c", "*.c", true},      {"abc", "a*b*c", true},
        {"abc", "a*c*", true},         {"ab", "a*b*c", false},      {"", "*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(WinApiFiles, FindFirstAndNextListMatchesInNameOrder)
{
    QTemporaryDir dir(QDir::tempPath() + "/find-XXXXXX");
    const std::string folder = FolderPath(dir);
    for (const char* name : {"b.lnf", "a.lnf", "C.lnf", "x.txt", ".hidden.lnf"})
        std::ofstream(folder + "/" + name) << "12345";
    // A folder whose name fits the pattern and a read-only file give the search more than one kind
    // of attribute to report.
    ASSERT_EQ(::mkdir((folder + "/d.lnf").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder + "/a.lnf").c_str(), 0444), 0);

    WIN32_FIND_DATAA data{};
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA("*.lnf", &data), INVALID_HANDLE_VALUE) << "no folder";
    // A search without matches fails at once; there is no handle to close.
    EXPECT_EQ(FindFirstFileA((folder + "/*.mid").c_str(), &data), INVALID_HANDLE_VALUE);

    HANDLE find = FindFirstFileA((folder + "/*.lnf").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::pair<std::string, DWORD>> found;
    // The first call has already filled data with the first match, so the loop reads before it
    // asks for the next.
    do {
        found.emplace_back(data.cFileName, data.dwFileAttributes);
        if (data.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY) {
            EXPECT_EQ(data.nFileSizeLow, 5u);
        }
    } while (FindNextFileA(find, &data));
    EXPECT_STREQ(data.cFileName, "d.lnf") << "a failed next leaves the data";
    // The order ignores case, since plain byte order would put "C.lnf" first. The hidden file is
    // left out by the search itself: the matcher alone accepts names with a leading dot.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, DWORD>>{
                         {"a.lnf", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY},
                         {"b.lnf", FILE_ATTRIBUTE_NORMAL},
                         {"C.lnf", FILE_ATTRIBUTE_NORMAL},
                         {"d.lnf", FILE_ATTRIBUTE_DIRECTORY}}));
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindClose(nullptr));

    find = FindFirstFileA((folder + "/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Starts at 1 for the entry that FindFirstFileA delivered. The five are a.lnf, b.lnf, C.lnf,
    // x.txt and d.lnf.
    int count = 1;
    while (FindNextFileA(find, &data))
        ++count;
    EXPECT_EQ(count, 5) << "everything but the dots and hidden entries";
    FindClose(find);
}

TEST(WinApiFiles, FoldersAttributesSizesAndTimes)
{
    QTemporaryDir dir(QDir::tempPath() + "/attr-XXXXXX");
    const std::string folder = FolderPath(dir);
    const std::string sub = folder + "/sub";
    EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr)) << "exists";
    EXPECT_FALSE(CreateDirectoryA((folder + "/x/y").c_str(), nullptr)) << "no parents";
    EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));

    const std::string file = sub + "/f.bin";
    std::ofstream(file) << "abc";
    // An ordinary file gives 0 here, where the search reports FILE_ATTRIBUTE_NORMAL, and a folder
    // gives 0 too. Callers cannot tell a folder by this function.
    EXPECT_EQ(GetFileAttributesA(file.c_str()), 0u);
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), 0u);
    EXPECT_EQ(GetFileAttributesA((folder + "/none").c_str()), INVALID_FILE_ATTRIBUTES);

    FILETIME creation{}, access{}, write{};
    ASSERT_TRUE(GetFileTime(file.c_str(), &creation, &access, &write));
    EXPECT_FALSE(GetFileTime((folder + "/none").c_str(), &creation, nullptr, nullptr));
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&write, &st));
    EXPECT_GE(st.wYear, 2024);
    FILETIME local{};
    EXPECT_TRUE(FileTimeToLocalFileTime(&write, &local));
    EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &local));

    // 2001-02-03 04:05:06.789 UTC, a Saturday.
    const std::uint64_t units = (981173106ull + 11644473600ull) * 10000000ull + 7890000ull;
    // A FILETIME counts 100 ns units from 1601 in two 32-bit halves. 11644473600 is the number of
    // seconds from 1601 to 1970, and 7890000 units are the 789 ms.
    const FILETIME known{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
    ASSERT_TRUE(FileTimeToSystemTime(&known, &st));
    // The weekday comes third and counts from Sunday as 0, so Saturday is 6.
    EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                st.wMilliseconds}),
              std::vector<int>({2001, 2, 6, 3, 4, 5, 6, 789}));

    std::FILE* stream = std::fopen(file.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    // Moves the position to 1, so that a size query which leaves it at the end or the start is
    // noticed.
    std::fgetc(stream);
    // Starts non-zero to show that the call writes the high part even when it is 0.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(stream, &high), 3u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(std::ftell(stream), 1) << "the position is restored";
    std::fclose(stream);
    EXPECT_EQ(GetFileSize(nullptr, &high), INVALID_FILE_SIZE);

    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(DeleteFileA(nullptr));
}

TEST(WinApiFiles, SizesBeyond32BitsNeedTheHighPart)
{
    QTemporaryDir dir(QDir::tempPath() + "/size-XXXXXX");
    const std::string file = FolderPath(dir) + "/sparse.bin";
    std::FILE* stream = std::fopen(file.c_str(), "w+");
    ASSERT_NE(stream, nullptr);
    // Extends the file without writing data. 2^32 + 3 bytes split into a high part of 1 and a low
    // part of 3.
    ASSERT_EQ(::ftruncate(::fileno(stream), (off_t(1) << 32) + 3), 0);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(stream, &high), 3u);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(GetFileSize(stream, nullptr), INVALID_FILE_SIZE) << "not the wrapped low part";
    std::fclose(stream);
}

TEST(WinApiFiles, TemporaryFolderIsTheUsersOwn)
{
    char path[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(path), length);
    EXPECT_EQ(std::string(path).rfind(QDir::tempPath().toStdString() + "/", 0), 0u);
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the next check.
    ASSERT_EQ(::lstat(path, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    char small[6];
    // A short buffer gets as much as fits: 5 characters and the terminating zero, with 5 returned.
    EXPECT_EQ(GetTempPathA(sizeof small, small), 5u);
    EXPECT_EQ(std::string(small), std::string(path, 5));
}

TEST(WinApiFiles, TemporaryNamesCountUpAndNeverOverflow)
{
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    char first[MAX_PATH];
    char second[MAX_PATH];
    ASSERT_EQ(GetTempFileNameA(folder, "mid", 0, first), 1u);
    ASSERT_EQ(GetTempFileNameA(folder, "mid", 0, second), 1u);
    const std::string prefix = std::string(folder) + "/mid";
    ASSERT_EQ(std::string(first).rfind(prefix, 0), 0u);
    // Names have the form folder/mid<number>_<random part>, and atoi stops at the underscore.
    const int a = std::atoi(first + prefix.size());
    const int b = std::atoi(second + prefix.size());
    EXPECT_EQ(b, a + 1);
    EXPECT_NE(std::strrchr(first, '_'), nullptr);
    struct stat st {};
    EXPECT_NE(::stat(first, &st), 0) << "only a name";

    // A unique number gives the same random part, passing over names in use.
    char third[MAX_PATH];
    // The counter runs on across prefixes. If b is 2, this name gets 3, the file created below
    // occupies 4, and the fourth name gets 5.
    ASSERT_EQ(GetTempFileNameA(folder, "tif", 42, third), 1u);
    std::ofstream(std::string(folder) + "/tif" + std::to_string(b + 2) + std::string(std::strrchr(third, '_')))
        << "taken";
    char fourth[MAX_PATH];
    ASSERT_EQ(GetTempFileNameA(folder, "tif", 42, fourth), 1u);
    EXPECT_STREQ(std::strrchr(fourth, '_'), std::strrchr(third, '_'));
    // Adding 4 skips the slash and the three prefix letters to reach the number.
    EXPECT_EQ(std::atoi(std::strrchr(fourth, '/') + 4), b + 3) << "the taken name was passed over";

    // Near the path limit the name would not fit: refused, buffer untouched.
    const std::string deep(MAX_PATH - 8, 'f');
    // The folder leaves 8 characters. "/MFC" and the final zero take 5 of them, so 3 remain for
    // the number, the underscore and the random part.
    char buffer[MAX_PATH] = "untouched";
    EXPECT_EQ(GetTempFileNameA(deep.c_str(), "MFC", 0, buffer), 0u);
    EXPECT_STREQ(buffer, "untouched");
}

} // namespace
} // namespace jx
