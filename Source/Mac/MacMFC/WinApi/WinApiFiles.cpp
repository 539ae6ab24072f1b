/*
 * Carries out the Win32 file calls with POSIX calls and Qt's folder listing. Failures of the
 * system calls stay in errno, which GetLastError translates on request. A search is a heap record
 * behind the handle: FindFirstFileA lists the folder once and keeps the matching names,
 * FindNextFileA reports them one by one, and FindClose frees the record. File times are taken
 * apart and joined again as 64-bit counts of 100 ns.
 */
#include "WinApi/WinApiFiles.h"

#include "WinApi/BufferCopy.h"

#include "Win32Error.h"
#include "WinApi/FindData.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace jx {

namespace {


std::uint64_t Units(const FILETIME& t)
{
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 2
    // give 4294967298.
    return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME FromUnits(std::uint64_t units)
{
    return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
}

// An open search: the folder with its trailing "/", the matching names in
// listing order and the next one to report.
struct FindRecord {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Shared by the whole process and atomic, so that calls on different threads draw different
// numbers.
std::atomic<unsigned> g_tempNameCounter{0};

} // namespace

DWORD GetLastError()
{
    // errno is read at the time of the call, so ask right after the failure, before another
    // library call changes it. Refusals of a null path do not set it.
    return Win32ErrorFromErrno(errno);
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID)
{
    if (path == nullptr)
        return FALSE;
    // The process's umask takes its bits away from 0777.
    return ::mkdir(path, 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (path == nullptr)
        return FALSE;
    return ::unlink(path) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0 || (st.st_mode & S_IRUSR) == 0)
        return INVALID_FILE_ATTRIBUTES;
    return (st.st_mode & S_IWUSR) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
}

DWORD GetFileSize(std::FILE* stream, DWORD* high)
{
    if (stream == nullptr)
        return INVALID_FILE_SIZE;
    // The caller's position is remembered and put back, so measuring does not disturb reading or
    // writing. The size is checked only after the return, so a failed measurement also tries to
    // restore the position.
    const off_t position = ::ftello(stream);
    if (position < 0 || ::fseeko(stream, 0, SEEK_END) != 0)
        return INVALID_FILE_SIZE;
    const off_t size = ::ftello(stream);
    if (::fseeko(stream, position, SEEK_SET) != 0 || size < 0)
        return INVALID_FILE_SIZE;
    const std::uint64_t bytes = static_cast<std::uint64_t>(size);
    if (high != nullptr)
        *high = static_cast<DWORD>(bytes >> 32);
    else if ((bytes >> 32) != 0) {
        // Without a place for the high part, the low part alone would lie.
        errno = EOVERFLOW;
        return INVALID_FILE_SIZE;
    }
    // A file of 5 GiB, 0x140000000 bytes, writes 1 to high and returns 0x40000000.
    return static_cast<DWORD>(bytes & 0xFFFFFFFF);
}

BOOL GetFileTime(LPCSTR path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0)
        return FALSE;
    if (creation != nullptr)
        *creation = FileTimeFromUnix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (lastAccess != nullptr)
        *lastAccess = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    if (lastWrite != nullptr)
        *lastWrite = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    if (fileTime == nullptr || localFileTime == nullptr)
        return FALSE;
    const std::uint64_t units = Units(*fileTime);
    const std::time_t seconds = static_cast<std::time_t>(std::int64_t(units / kUnitsPerSecond) - kEpochOffset);
    std::tm fields{};
    if (localtime_r(&seconds, &fields) == nullptr)
        return FALSE;
    // The offset is the one in force at that moment, summer time included, not today's. West of
    // Greenwich it is negative.
    const std::int64_t shift = std::int64_t(fields.tm_gmtoff) * kUnitsPerSecond;
    // Refuses a result below zero or above 64 bits. Past this check, adding a negative shift as an
    // unsigned number wraps round to the right subtraction.
    if ((shift < 0 && units < std::uint64_t(-shift)) || (shift > 0 && units > UINT64_MAX - std::uint64_t(shift)))
        return FALSE;
    *localFileTime = FromUnits(units + static_cast<std::uint64_t>(shift));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr)
        return FALSE;
    const std::uint64_t units = Units(*fileTime);
    const std::time_t seconds = static_cast<std::time_t>(std::int64_t(units / kUnitsPerSecond) - kEpochOffset);
    std::tm fields{};
    // The year must fit the 16-bit wYear.
    if (gmtime_r(&seconds, &fields) == nullptr || fields.tm_year + 1900 > 0xFFFF)
        return FALSE;
    systemTime->wYear = static_cast<WORD>(fields.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    systemTime->wDay = static_cast<WORD>(fields.tm_mday);
    systemTime->wHour = static_cast<WORD>(fields.tm_hour);
    systemTime->wMinute = static_cast<WORD>(fields.tm_min);
    systemTime->wSecond = static_cast<WORD>(fields.tm_sec);
    // A millisecond is 10000 units of 100 ns: a remainder of 1234567 units gives 123.
    systemTime->wMilliseconds = static_cast<WORD>((units % kUnitsPerSecond) / 10000);
    return TRUE;
}

bool MatchesFindPattern(const char* name, const char* pattern)
{
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    // Backtracking to the last star: the same answers as trying every split,
    // without the exponential cost of patterns full of stars.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        // The star is tested before equality, so it stays a wildcard even where the name itself
        // has a star. It first stands for nothing, and resume marks where its run ends.
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // A mismatch lets the last star take one more character and tries again behind it.
            // With "*ab" against "abab" the pattern runs out after the first "ab", the star grows
            // to "a" and then "ab", and the second "ab" matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match the empty rest.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr)
        return INVALID_HANDLE_VALUE;
    const char* slash = std::strrchr(pattern, '/');
    if (slash == nullptr)
        return INVALID_HANDLE_VALUE;

    auto record = std::make_unique<FindRecord>();
    record->folder.assign(pattern, slash + 1);
    const char* namePattern = slash + 1;
    // The folder's default listing: hidden entries left out, sorted by name
    // without regard to case.
    const QStringList entries = QDir(QString::fromUtf8(record->folder.c_str())).entryList();
    for (const QString& entry : entries) {
        const QByteArray name = entry.toUtf8();
        if (MatchesFindPattern(name.constData(), namePattern))
            record->names.emplace_back(name.constData(), name.size());
    }
    // The first entry takes the same path as later ones. With no match or null data this fails,
    // and the unique_ptr frees the record; on success the handle owns it until FindClose.
    if (!FindNextFileA(record.get(), data))
        return INVALID_HANDLE_VALUE;
    return record.release();
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE || data == nullptr)
        return FALSE;
    FindRecord* record = static_cast<FindRecord*>(find);
    if (record->next >= record->names.size())
        return FALSE;
    const std::string& name = record->names[record->next];
    if (!FillFindData((record->folder + name).c_str(), name.c_str(), *data))
        return FALSE;
    ++record->next;
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (find == nullptr || find == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindRecord*>(find);
    return TRUE;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    const QString base = QDir::tempPath();
    if (base.isEmpty() || !QDir().mkpath(base) || bufferLength == 0 || buffer == nullptr)
        return 0;
    // A folder of this user's own under the shared temporary location, so
    // that no other user can plant files or links where our names go.
    const QString uid = QString::number(::getuid());
    const QString app = QCoreApplication::applicationName();
    const QByteArray folder = (base + "/" + (app.isEmpty() ? uid : app + "-" + uid)).toUtf8();
    // A folder left by an earlier call is fine here; the checks below decide whether it is used.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return 0;
    struct stat st {};
    // lstat looks at the entry itself, so a link is refused even when it leads to a folder.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return 0;
    // Any right for group or others is taken away: mode 0755 has 055 under the mask and is set to
    // 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.constData(), 0700) != 0)
        return 0;

    return CopyWithZero(std::string_view(folder.constData(), folder.size()), buffer, bufferLength);
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer)
{
    if (folder == nullptr || buffer == nullptr)
        return 0;
    for (;;) {
        // A given unique seeds the generator alike on each pass, so the random part repeats and
        // only the counter changes the name: unique 1 yields 48271 each time, as in "7_48271" and
        // then "8_48271".
        std::minstd_rand generator(unique != 0 ? unique : std::random_device{}());
        const int random = static_cast<int>(generator() & 0x7FFFFFFF);
        const unsigned counter = ++g_tempNameCounter;
        const std::string name = std::string(folder) + "/" + (prefix != nullptr ? prefix : "")
                                 + std::to_string(static_cast<int>(counter)) + "_" + std::to_string(random);
        // The terminating zero needs a byte too, so a name of exactly MAX_PATH characters is
        // refused.
        if (name.size() >= static_cast<std::size_t>(MAX_PATH))
            return 0;
        struct stat st {};
        // Without unique the first name is taken unchecked. Otherwise a failing lstat counts as a
        // free name, while a dangling link counts as taken.
        if (unique == 0 || ::lstat(name.c_str(), &st) != 0) {
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return 1;
        }
    }
}

} // namespace jx
