// The process-wide diagnostic log. A record is one line
//   [MMDD/hhmmss.mmm:SEVERITY:file.cpp(line)] message
// written whole to the debugger output and, when the command line asked for
// one (--log-file), to a log file. Verbose records are enabled per source
// file by --v and --vmodule.
//
//   LOG(WARNING) << "no such device " << name;
//   VLOG(2) << "read " << count << " bytes";
//   CHECK(index < size) << "index " << index;   // fatal when false
//
// The text after << is formatted only when the record is written.
#pragma once

#include <cstdint>
#include <sstream>

namespace jx {

using LogSeverity = int;
constexpr LogSeverity LOGGING_INFO = 0;
constexpr LogSeverity LOGGING_WARNING = 1;
constexpr LogSeverity LOGGING_ERROR = 2;
constexpr LogSeverity LOGGING_FATAL = 3;

// Destination bits.
constexpr std::uint32_t LOG_TO_FILE = 1;
constexpr std::uint32_t LOG_TO_DEBUGGER_OUTPUT = 2;
constexpr std::uint32_t LOG_TO_STDERR = 4;

enum OldLogFileRule : std::uint32_t {
    DELETE_OLD_LOG_FILE = 0,   // start the log afresh (only ever removes a log of ours)
    APPEND_TO_OLD_LOG_FILE = 1,
};

struct LoggingSettings {
    std::uint32_t destinations = LOG_TO_DEBUGGER_OUTPUT;
    const char* logFile = nullptr;   // UTF-8 path; null for none
    OldLogFileRule oldFileRule = APPEND_TO_OLD_LOG_FILE;
};

// Reads the command line (main's arguments) and sets the log up from its
// switches. Called once by the program's entry, after the organisation and
// application names are set and before any other thread starts.
void SetUpLogging(int argc, const char* const* argv);

// Installs the verbosity table (when --v or --vmodule was given) and the
// destinations, and opens the log file when the file bit is set. True when
// no file is wanted or the file is open.
bool ApplyLoggingSettings(const LoggingSettings& settings);

// Opens the log file unless it is open; the fallback is "debug.log" in the
// current folder.
bool OpenLogFile();

// True when a record of this severity would be written.
bool ShouldLog(LogSeverity severity);

// The verbose level enabled for a source file. `size` is the size of the
// compiler's file-name text including its terminating zero.
int GetVerbosityForFile(const char* file, std::size_t size);

// Puts the log back in its state before set-up: no file, no table, no
// command line. Tests call it so that each starts from nothing.
void ResetLogging();

// One record, built on the caller's stack and written when it ends. errno is
// kept as it was before the record began.
class LogRecord {
public:
    LogRecord(const char* file, int line, LogSeverity severity);
    // A failed check: fatal, and the text begins with the condition.
    LogRecord(const char* file, int line, const char* condition);
    ~LogRecord();
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    std::ostream& stream() { return m_stream; }

private:
    void BeginLine(const char* file, int line);

    LogSeverity m_severity;
    std::ostringstream m_stream;
    int m_savedErrno;
};

// Lets a record's stream expression stand as the void arm of the ?: below.
struct LogRecordVoidify {
    void operator&(std::ostream&) {}
};

} // namespace jx

#define JX_LAZY_STREAM(stream, condition) \
    !(condition) ? (void)0 : ::jx::LogRecordVoidify() & (stream)

#define LOG_IS_ON(severity) (::jx::ShouldLog(::jx::LOGGING_##severity))
#define VLOG_IS_ON(level) ((level) <= ::jx::GetVerbosityForFile(__FILE__, sizeof(__FILE__)))

#define LOG(severity) \
    JX_LAZY_STREAM(::jx::LogRecord(__FILE__, __LINE__, ::jx::LOGGING_##severity).stream(), LOG_IS_ON(severity))
#define VLOG(level) \
    JX_LAZY_STREAM(::jx::LogRecord(__FILE__, __LINE__, -(level)).stream(), VLOG_IS_ON(level))
#define CHECK(condition) \
    JX_LAZY_STREAM(::jx::LogRecord(__FILE__, __LINE__, #condition).stream(), !(condition))
