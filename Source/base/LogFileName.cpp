/*
 * Names the places a log can go and judges whether a file already at the chosen path may be
 * replaced. The judgement uses the file's metadata first and its opening bytes only when that is
 * not enough. Nothing here creates, changes or removes a file; the caller acts on the answers.
 */
#include "base/LogFileName.h"

#include "AppFolders.h"
#include "CString.h"

#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace jx {

namespace {

constexpr char kLogFileName[] = "debug.log";

// A record begins "[MMDD/hhmmss.mmm:".
bool StartsWithRecordPrefix(const char* text, std::size_t size)
{
    // A 9 stands for any digit and other characters for themselves, so "[0305/140709.042:" fits.
    // The shape must stay in step with the prefix that LogRecord::BeginLine writes.
    constexpr char kShape[] = "[9999/999999.999:";
    constexpr std::size_t kLength = sizeof(kShape) - 1;
    if (size < kLength)
        return false;
    for (std::size_t i = 0; i < kLength; ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == '9' ? !digit : text[i] != kShape[i])
            return false;
    }
    return true;
}

} // namespace

std::string DefaultLogFileName()
{
    return GetModuleDirPath(kLogFileName).ToStdString();
}

std::string FallbackLogFileName()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error || folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + kLogFileName;
}

ExistingLogFile ClassifyExistingLogFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return ExistingLogFile::NONE_OR_OURS;
    // Tested before the open below, which would block on a pipe that has no writer.
    if (!S_ISREG(info.st_mode))
        return ExistingLogFile::SPECIAL;
    if (info.st_size == 0)
        return ExistingLogFile::NONE_OR_OURS;
    int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return ExistingLogFile::FOREIGN;
    char head[32];
    ssize_t size = ::read(file, head, sizeof(head));
    ::close(file);
    return size > 0 && StartsWithRecordPrefix(head, static_cast<std::size_t>(size)) ? ExistingLogFile::NONE_OR_OURS
                                                                                    : ExistingLogFile::FOREIGN;
}

} // namespace jx
