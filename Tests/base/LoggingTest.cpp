/*
 * Starts logging with made-up command lines, writes records and compares what arrives in the log
 * file and on standard error. Logging state and the current directory belong to the whole process,
 * so the fixture resets the one and moves the other to a temporary folder around each test. That
 * folder also catches debug.log, where records go when the requested path can't be used. Records
 * are read back with their time stamps replaced, which lets whole lines be compared. Two functions
 * at the end log under other file names, giving the per-module switches something to tell apart.
 */
#include "base/Logging.h"

#include "base/LogFileName.h"

#include "AppFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>

namespace jx {

// Records from sources with other names, for the per-module switches; they
// are defined at the end of this file under those names.
void LogFromFoo();
void LogFromBar();

namespace {

namespace fs = std::filesystem;

// Reads in binary so that a carriage return would reach the checks unchanged. A missing file gives
// an empty string, so it shows up as zero records, not as an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream is a temporary and closes at the end of the
// statement, so the text is on disk before logging looks at the file.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a log with every time stamp replaced by "T", after checking
// that each record line has the full prefix.
std::vector<std::string> RecordLines(const std::string& log)
{
    // Month and day, a slash, then hours, minutes, seconds and milliseconds, up to the colon.
    // "[0101/000000.000:INFO:a.cpp(1)] old" becomes "[T:INFO:a.cpp(1)] old".
    static const std::regex kPrefix(R"(^\[(0[1-9]|1[0-2])([0-2][0-9]|3[01])/([01][0-9]|2[0-3])[0-5][0-9][0-5][0-9]\.[0-9]{3}:)");
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        // A line without a full prefix is passed on as it is and so can't equal an expected "[T:"
        // line. The match points into the line, so the new text is put together before the line is
        // overwritten.
        if (std::regex_search(line, match, kPrefix))
            line = "[T:" + match.suffix().str();
        lines.push_back(line);
    }
    return lines;
}

class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_dir = m_folder.path().toStdString();
        m_previousDir = fs::current_path();
        fs::current_path(m_dir);
        ResetLogging();
    }

    void TearDown() override
    {
        // Logging is reset while the folder still exists; m_folder deletes it when the fixture is
        // destroyed, after TearDown.
        ResetLogging();
        fs::current_path(m_previousDir);
    }

    static void SetUpFrom(std::vector<std::string> args)
    {
        // The first element is read as the program's name, so the switches have to start at the
        // second. The pointers are collected only after this insert, which may move the strings.
        args.insert(args.begin(), "melvane");
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        SetUpLogging(static_cast<int>(argv.size()), argv.data());
    }

    QTemporaryDir m_folder;
    fs::path m_dir;
    fs::path m_previousDir;
};

TEST_F(LoggingTest, LogFileAndModuleSwitchesWriteExactLinesForEnabledModules)
{
    fs::path file = m_dir / "run.log";
    // Raises only the module foo to level 2. "foo three" is above that and "bar one" has no switch
    // of its own, so both are dropped, while INFO and WARNING records pass without one.
    SetUpFrom({"--log-file=" + file.string(), "--vmodule=foo=2"});
    testing::internal::CaptureStderr();
    LogFromFoo();
    LogFromBar();
    std::string debuggerOutput = testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {
        "[T:VERBOSE1:foo.cpp(10)] foo one",
        "[T:VERBOSE2:foo.cpp(11)] foo two",
        "[T:INFO:foo.cpp(13)] foo info",
        "[T:WARNING:bar.cpp(21)] bar warning",
    };
    std::string log = ReadFile(file);
    EXPECT_EQ(RecordLines(log), expected);
    // Both outputs must agree byte for byte, time stamps included.
    EXPECT_EQ(debuggerOutput, log);
    EXPECT_EQ(log.find('\r'), std::string::npos);
}

TEST_F(LoggingTest, WithoutSwitchesRecordsGoToTheDebuggerOutputOnly)
{
    SetUpFrom({});
    int built = 0;
    auto count = [&] { return ++built; };
    testing::internal::CaptureStderr();
    // The record has to stay on the very next line, or the expected number is wrong.
    const int line = __LINE__ + 1;
    LOG(INFO) << "plain";
    VLOG(1) << "verbose " << count();
    std::string debuggerOutput = testing::internal::GetCapturedStderr();

    EXPECT_EQ(RecordLines(debuggerOutput),
        (std::vector<std::string> {"[T:INFO:LoggingTest.cpp(" + std::to_string(line) + ")] plain"}));
    // Operands of a disabled VLOG are not evaluated, so the counter was never called.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(fs::is_empty(m_dir));
    EXPECT_FALSE(fs::exists(GetAppDataPath("Melvane.log").ToStdString()));
}

TEST_F(LoggingTest, GlobalLevelSwitch)
{
    fs::path file = m_dir / "run.log";
    // The level is inclusive: six is written and seven is not. Both records of bar follow, since
    // the global level holds for modules without a switch of their own, which makes three lines.
    SetUpFrom({"--log-file=" + file.string(), "--v=6"});
    testing::internal::CaptureStderr();
    VLOG(6) << "six";
    VLOG(7) << "seven";
    LogFromBar();
    testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = RecordLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(":VERBOSE6:LoggingTest.cpp("), std::string::npos);
    EXPECT_EQ(lines[1], "[T:VERBOSE1:bar.cpp(20)] bar one");
}

TEST_F(LoggingTest, NegativeGlobalLevelDropsInfoAndWarnings)
{
    fs::path file = m_dir / "run.log";
    // Verbose levels are negative severities, so --v=-2 puts the lowest severity written at 2.
    // ERROR reaches it; INFO and WARNING don't.
    SetUpFrom({"--log-file=" + file.string(), "--v=-2"});
    testing::internal::CaptureStderr();
    LOG(INFO) << "info";
    LOG(WARNING) << "warning";
    LOG(ERROR) << "error";
    testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = RecordLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(":ERROR:"), std::string::npos);
}

TEST_F(LoggingTest, SeverityNames)
{
    fs::path file = m_dir / "run.log";
    SetUpFrom({"--log-file=" + file.string()});
    testing::internal::CaptureStderr();
    // The file name is cut after the last slash of either kind, leaving z.cpp. Severity 5 has no
    // name and is written as UNKNOWN, while -12 below becomes VERBOSE12.
    LogRecord("x/y\\z.cpp", 7, 5).stream() << "odd";
    // The width applies to the 4 alone, because the prefix is already written: two fill spaces
    // follow the prefix's own one.
    LogRecord("z.cpp", 8, -12).stream() << std::setw(3) << 4;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(RecordLines(ReadFile(file)), (std::vector<std::string> {
        "[T:UNKNOWN:z.cpp(7)] odd", "[T:VERBOSE12:z.cpp(8)]   4"}));
}

TEST_F(LoggingTest, OwnOldLogIsStartedAfresh)
{
    fs::path file = m_dir / "run.log";
    // The old text starts with a full record prefix, which marks it as a log that may be replaced.
    WriteFile(file, "[0101/000000.000:INFO:a.cpp(1)] from the last run\n");
    SetUpFrom({"--log-file=" + file.string()});
    testing::internal::CaptureStderr();
    LOG(INFO) << "this run";
    testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = RecordLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("this run"), std::string::npos);
}

TEST_F(LoggingTest, LogFilePathNamingSomebodysFileLeavesItUntouched)
{
    // A score path given by mistake: it is neither removed nor written to;
    // the records go where an unusable path sends them.
    fs::path score = m_dir / "Score.lnf";
    const std::string content("LNF \x02\x4a chunk data", 16);
    WriteFile(score, content);
    SetUpFrom({"--log-file=" + score.string()});
    testing::internal::CaptureStderr();
    LOG(INFO) << "record";
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(ReadFile(score), content);
    // The fallback file is looked for in the current directory, which SetUp made m_dir.
    std::vector<std::string> lines = RecordLines(ReadFile(m_dir / "debug.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("record"), std::string::npos);
}

TEST_F(LoggingTest, ExistingFilesAreClassifiedBeforeAnyRemoval)
{
    struct Case {
        const char* name;
        const char* content;
        ExistingLogFile kind;
    };
    // An empty file counts as ours, and otherwise a complete record prefix is needed. An opening
    // bracket or a prefix cut short leaves the file foreign.
    const Case cases[] = {
        {"empty.log", "", ExistingLogFile::NONE_OR_OURS},
        {"ours.log", "[1231/235959.999:ERROR:b.cpp(2)] x\n", ExistingLogFile::NONE_OR_OURS},
        {"notes.txt", "[my notes]\n", ExistingLogFile::FOREIGN},
        {"short.txt", "[0101/", ExistingLogFile::FOREIGN},
    };
    for (const Case& c : cases) {
        WriteFile(m_dir / c.name, c.content);
        EXPECT_EQ(ClassifyExistingLogFile((m_dir / c.name).string()), c.kind) << c.name;
    }
    EXPECT_EQ(ClassifyExistingLogFile((m_dir / "missing.log").string()), ExistingLogFile::NONE_OR_OURS);
    // A folder and a device are neither logs nor somebody's documents, so they get a kind of their
    // own.
    EXPECT_EQ(ClassifyExistingLogFile(m_dir.string()), ExistingLogFile::SPECIAL);
    EXPECT_EQ(ClassifyExistingLogFile("/dev/null"), ExistingLogFile::SPECIAL);
}

TEST_F(LoggingTest, LogFileWithoutValueIsTheDefaultInTheApplicationDataFolder)
{
    fs::path folder = GetAppDataPath("").ToStdString();
    fs::create_directories(folder);
    fs::path file = folder / "Melvane.log";
    // The third path is not plain ASCII. Its narrow switch text comes out empty, so it ends up at
    // the default like the two forms without a value.
    for (const char* arg : {"--log-file", "--log-file=", "--log-file=/tmp/J\xC3\xB6rg.log"}) {
        SCOPED_TRACE(arg);
        // SetUp's reset serves only the first pass; the later ones need their own before logging
        // is set up again.
        ResetLogging();
        WriteFile(file, "[0101/000000.000:INFO:a.cpp(1)] old\n");
        SetUpFrom({arg});
        testing::internal::CaptureStderr();
        LOG(INFO) << "new";
        testing::internal::GetCapturedStderr();
        std::vector<std::string> lines = RecordLines(ReadFile(file));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("new"), std::string::npos);
    }
    // WithoutSwitchesRecordsGoToTheDebuggerOutputOnly expects no file here, whatever order the
    // tests run in.
    fs::remove(file);
}

TEST_F(LoggingTest, UnusableLogFolderFallsBackToDebugLogAndAppends)
{
    // Unlike a log file named by the switch, debug.log is continued, so this line must still come
    // first afterwards.
    WriteFile(m_dir / "debug.log", "earlier run\n");
    SetUpFrom({"--log-file=" + (m_dir / "missing" / "run.log").string()});
    testing::internal::CaptureStderr();
    errno = EACCES;
    LOG(WARNING) << "here";
    // Checked before the capture ends, because reading the captured output makes system calls that
    // may set errno themselves.
    EXPECT_EQ(errno, EACCES);
    testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = RecordLines(ReadFile(m_dir / "debug.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier run");
    EXPECT_NE(lines[1].find("here"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(LoggingTest, DeviceAsLogFileIsWrittenNotRemoved)
{
    ASSERT_TRUE(fs::exists("/dev/null"));
    SetUpFrom({"--log-file=/dev/null"});
    testing::internal::CaptureStderr();
    LOG(INFO) << "gone";
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists("/dev/null"));
    // No fallback file means that the device itself was accepted as the log.
    EXPECT_FALSE(fs::exists(m_dir / "debug.log"));
}

TEST_F(LoggingTest, RecordKeepsErrno)
{
    SetUpFrom({});
    testing::internal::CaptureStderr();
    errno = ENOENT;
    LOG(ERROR) << "failed";
    EXPECT_EQ(errno, ENOENT);
    std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("failed\n"), std::string::npos);
}

TEST_F(LoggingTest, FailedCheckIsWrittenEverywhereThenStops)
{
    fs::path file = m_dir / "run.log";
    SetUpFrom({"--log-file=" + file.string()});
    int value = 1;
    // The failing check runs in a child process, so the test goes on after it. The child writes to
    // the same path, which lets its record be read here.
    EXPECT_DEATH(CHECK(value == 2) << "value " << value, R"(:FATAL:LoggingTest\.cpp\([0-9]+\)\] Check failed: value == 2\. value 1)");
    // A check that holds writes nothing, so the child's record stays the only line.
    CHECK(value == 1) << "not written";
    // The record reached the file before the process stopped.
    std::vector<std::string> lines = RecordLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(":FATAL:LoggingTest.cpp("), std::string::npos);
    EXPECT_NE(lines[0].find("] Check failed: value == 2. value 1"), std::string::npos);
}

} // namespace
} // namespace jx

// Keep these last: they change the recorded file name and line numbers.
#line 9 "src/foo.cpp"
void jx::LogFromFoo() {
VLOG(1) << "foo one";
VLOG(2) << "foo two";
VLOG(3) << "foo three";
LOG(INFO) << "foo info";
}
#line 19 "src/bar.cpp"
void jx::LogFromBar() {
VLOG(1) << "bar one";
LOG(WARNING) << "bar warning";
}
