#include "PdfConverterTestSupport.h"
#include "PdfToTiff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

std::string ProcessTestTiff(const QTemporaryDir& folder) { return folder.filePath("score.tif").toStdString(); }

TEST(RunPdfConverterProcess, FollowsThePagesTheConverterReports)
{
    struct Case {
        const char* name;
        const char* script;
        const char* log;
    };
    const Case cases[] = {
        // Two lines in one chunk: the later one counts.
        {"two lines at once", "printf 'Processing page 3 of 12...\\nProcessing page 4 of 12...\\n'\n", "(12 =4)"},
        // A first chunk without a line opens a range of one step.
        {"late count", "echo starting\nsleep 0.5\necho 'Processing page 2 of 9...'\n", "(1 =0 =2)"},
        // No output: no range is opened, so none is closed.
        {"silent", "exit 0\n", ""},
        // A count of 0 still opens a range of one step.
        {"no pages", "echo 'Processing page 0 of 0...'\n", "(1 =0)"},
    };
    for (const Case& c : cases) {
        FakeConverterFolder converter;
        converter.Write(c.script);
        QTemporaryDir folder;
        ProgressRecorder progress;
        EXPECT_TRUE(RunPdfConverterProcess("in.pdf", ProcessTestTiff(folder), &progress)) << c.name;
        EXPECT_EQ(progress.log, c.log) << c.name;
        EXPECT_EQ(progress.text, "Converting PDF pages to TIFF pages");
    }
}

TEST(RunPdfConverterProcess, GetsTheArgumentsInTheConvertersFolder)
{
    FakeConverterFolder converter;
    converter.Write("pwd -P > seen\nfor a in \"$@\"; do echo \"$a\"; done >> seen\n");
    QTemporaryDir folder;
    ProgressRecorder progress;
    const std::string pdf = folder.filePath("my score.pdf").toStdString();
    ASSERT_TRUE(RunPdfConverterProcess(pdf, ProcessTestTiff(folder), &progress));
    QFile seen(converter.Path("seen"));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seen.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {QDir(converter.Path(".")).canonicalPath(),
                                  "-r",
                                  "350",
                                  "-gray",
                                  "-multipage",
                                  QString::fromStdString(pdf),
                                  QString::fromStdString(ProcessTestTiff(folder))};
    EXPECT_EQ(lines, expected);
}

// A converter that fails leaves no output behind, whatever it wrote: the next
// conversion would offer a broken file to be used as it is.
TEST(RunPdfConverterProcess, FailureRemovesTheOutput)
{
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"exit code 3", "echo 'Processing page 1 of 2...'\nprintf partial > \"$6\"\nexit 3\n"},
        {"crash", "printf partial > \"$6\"\nkill -SEGV $$\nsleep 5\n"},
    };
    for (const Case& c : cases) {
        FakeConverterFolder converter;
        converter.Write(c.script);
        QTemporaryDir folder;
        ProgressRecorder progress;
        EXPECT_FALSE(RunPdfConverterProcess("in.pdf", ProcessTestTiff(folder), &progress)) << c.name;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(ProcessTestTiff(folder)))) << c.name;
    }
}

// A converter that is missing or cannot be started wrote nothing: a file at
// the output path is left alone.
TEST(RunPdfConverterProcess, ConverterThatCannotStartLeavesTheOutputPathAlone)
{
    for (const bool present : {false, true}) {
        FakeConverterFolder converter;
        if (present) {
            converter.Write("exit 0\n");
            QFile::setPermissions(converter.Path(kPdfConverterProgram), QFileDevice::ReadOwner);
        }
        QTemporaryDir folder;
        QFile other(QString::fromStdString(ProcessTestTiff(folder)));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not ours");
        other.close();
        ProgressRecorder progress;
        EXPECT_FALSE(RunPdfConverterProcess("in.pdf", ProcessTestTiff(folder), &progress)) << present;
        EXPECT_TRUE(other.exists()) << present;
        EXPECT_EQ(progress.log, "");
    }
}

} // namespace
} // namespace jx::test
