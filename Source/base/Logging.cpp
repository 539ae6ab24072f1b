/*
 * Holds the process-wide log state and turns each record into one line of output.
 * ApplyLoggingSettings installs the verbosity table, then the destinations, then the file;
 * ShouldLog and GetVerbosityForFile read that state to decide whether a record is built at all. A
 * LogRecord writes its prefix when constructed, collects the message in its stream, and sends the
 * finished text to the destinations from its destructor. The file can also be opened there, by the
 * first record that needs it.
 */
#include "base/Logging.h"

#include "base/Debugger.h"
#include "base/LogFileName.h"
#include "base/ProgramArguments.h"
#include "base/VerbosityTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <iomanip>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace jx {

namespace {

// Plain process-wide state: written only by the set-up, which runs before
// other threads exist. Tables are never freed while the process runs, so a
// reader on another thread never sees a freed one.
std::uint32_t g_destinations = LOG_TO_FILE;
int g_minSeverity = LOGGING_INFO;
VerbosityTable* g_verbosityTable = nullptr;
VerbosityTable* g_previousVerbosityTable = nullptr;
std::string* g_logFileName = nullptr;
int g_logFile = -1;

const char* const kSeverityNames[] = {"INFO", "WARNING", "ERROR", "FATAL"};

void SetLogFileName(std::string name)
{
    delete g_logFileName;
    g_logFileName = new std::string(std::move(name));
}

void CloseLogFile()
{
    if (g_logFile >= 0)
        ::close(g_logFile);
    g_logFile = -1;
}

// Append-only, so that whole records from several threads or processes land
// one after another without a lock.
int OpenForAppending(const std::string& name)
{
    return ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void WriteToLogFile(const std::string& text)
{
    // The result is dropped: writing a remainder later could place it after another writer's
    // record.
    [[maybe_unused]] ssize_t written = ::write(g_logFile, text.data(), text.size());
}

} // namespace

bool OpenLogFile()
{
    if (g_logFile >= 0)
        return true;
    if (!g_logFileName)
        SetLogFileName(DefaultLogFileName());
    if (!(g_destinations & LOG_TO_FILE))
        return true;
    g_logFile = OpenForAppending(*g_logFileName);
    if (g_logFile >= 0)
        return true;
    std::string fallback = FallbackLogFileName();
    if (fallback.empty())
        return false;
    SetLogFileName(fallback);
    g_logFile = OpenForAppending(fallback);
    return g_logFile >= 0;
}

bool ApplyLoggingSettings(const LoggingSettings& settings)
{
    ProgramArguments* arguments = ProgramArguments::Current();
    if (arguments && (arguments->IsSwitchPresent("v") || arguments->IsSwitchPresent("vmodule"))) {
        // There is one set-up per process; a third table means a second set-up.
        CHECK(!g_previousVerbosityTable);
        g_previousVerbosityTable = g_verbosityTable;
        g_verbosityTable = new VerbosityTable(arguments->GetSwitchText("v"), arguments->GetSwitchText("vmodule"),
            &g_minSeverity);
    }

    g_destinations = settings.destinations;
    if (!(g_destinations & LOG_TO_FILE))
        return true;

    if (g_logFile >= 0) {
        CloseLogFile();
        if (!g_logFileName)
            g_destinations &= ~LOG_TO_FILE;
    }
    // With no path given the name is empty, opening it fails, and OpenLogFile goes on to the
    // fallback.
    SetLogFileName(settings.logFile ? settings.logFile : "");

    if (settings.oldFileRule == DELETE_OLD_LOG_FILE) {
        switch (ClassifyExistingLogFile(*g_logFileName)) {
        case ExistingLogFile::NONE_OR_OURS:
            ::unlink(g_logFileName->c_str());
            break;
        case ExistingLogFile::SPECIAL:
            // A device or pipe is written to, never removed.
            break;
        case ExistingLogFile::FOREIGN: {
            // Somebody's file, most likely a mistyped path: leave it as it
            // is and log where an unusable path would log.
            std::string fallback = FallbackLogFileName();
            if (fallback.empty()) {
                // With the name gone, OpenLogFile picks the default beside the executable.
                delete g_logFileName;
                g_logFileName = nullptr;
            } else {
                SetLogFileName(fallback);
            }
            break;
        }
        }
    }
    return OpenLogFile();
}

bool ShouldLog(LogSeverity severity)
{
    // Errors pass even with no destination set, because the record's destructor then sends them to
    // standard error.
    return severity >= g_minSeverity && (g_destinations != 0 || severity >= LOGGING_ERROR);
}

int GetVerbosityForFile(const char* file, std::size_t size)
{
    // Without a table the answer is at least -1: a minimum of 0 gives 0, so VLOG(1) is off, and a
    // minimum of 3 gives -1 rather than -3.
    if (!g_verbosityTable)
        return std::max(-1, -g_minSeverity);
    return g_verbosityTable->GetVerbosityLevel(std::string_view(file, size - 1));
}

void ResetLogging()
{
    CloseLogFile();
    delete g_logFileName;
    g_logFileName = nullptr;
    delete g_verbosityTable;
    g_verbosityTable = nullptr;
    delete g_previousVerbosityTable;
    g_previousVerbosityTable = nullptr;
    g_destinations = LOG_TO_FILE;
    g_minSeverity = LOGGING_INFO;
    ProgramArguments::Reset();
}

LogRecord::LogRecord(const char* file, int line, LogSeverity severity)
    : m_severity(severity)
    , m_savedErrno(errno)
{
    BeginLine(file, line);
}

LogRecord::LogRecord(const char* file, int line, const char* condition)
    : m_severity(LOGGING_FATAL)
    , m_savedErrno(errno)
{
    BeginLine(file, line);
    m_stream << "Check failed: " << condition << ". ";
}

void LogRecord::BeginLine(const char* file, int line)
{
    errno = 0;
    std::string_view name(file);
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);

    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);

    // Months count from 0, and a width applies to the next item only, so it is set again for each
    // field. 5 March, 14:07:09 and 42 ms gives "[0305/140709.042:", the shape that
    // ClassifyExistingLogFile recognises.
    m_stream << '[' << std::setfill('0')
             << std::setw(2) << local.tm_mon + 1 << std::setw(2) << local.tm_mday << '/'
             << std::setw(2) << local.tm_hour << std::setw(2) << local.tm_min << std::setw(2) << local.tm_sec << '.'
             << std::setw(3) << now.tv_nsec / 1000000 << ':';
    // VLOG(2) passes severity -2 and prints VERBOSE2; widening before the negation keeps the
    // lowest int from overflowing.
    if (m_severity < 0)
        m_stream << "VERBOSE" << -static_cast<long long>(m_severity);
    else if (m_severity <= LOGGING_FATAL)
        m_stream << kSeverityNames[m_severity];
    else
        m_stream << "UNKNOWN";
    // The fill character is sticky, so it is put back to a space before the caller's own text.
    m_stream << ':' << name << '(' << line << ")] " << std::setfill(' ');
}

LogRecord::~LogRecord()
{
    m_stream << '\n';
    const std::string text = m_stream.str();

    if (g_destinations & LOG_TO_DEBUGGER_OUTPUT)
        WriteToDebuggerOutput(text);
    // An error also goes to standard error when the file is the only destination or there is none:
    // destinations 0 and 1 qualify, while 2 and 3 leave it to the debugger output.
    if ((g_destinations & LOG_TO_STDERR)
        || (m_severity >= LOGGING_ERROR && (g_destinations & ~LOG_TO_FILE) == 0)) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    // The bit is tested first because OpenLogFile also returns true, with no file open, when it is
    // clear.
    if ((g_destinations & LOG_TO_FILE) && OpenLogFile())
        WriteToLogFile(text);

    // Comes after the outputs, so that the fatal record has been sent before the process stops.
    if (m_severity == LOGGING_FATAL)
        BreakIntoDebugger();
    errno = m_savedErrno;
}

} // namespace jx
