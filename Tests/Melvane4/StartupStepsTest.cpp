// The start-up steps that work on files and settings, the application's
// small services, and whole starts in a child process: a main window that
// cannot be made ends the program with an error, and a start with an option
// for an argument opens nothing and leaves no window when it ends.
#include "CMainFrame.h"
#include "Melvane4Entry.h"
#include "Melvane4TestApp.h"
#include "StartupSteps.h"

#include "AppFolders.h"
#include "JXQtTaskEvent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace jx::test {
namespace {

QByteArray StepsReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void StepsWriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(StartupSteps, DynamicVelocitiesByKind)
{
    const int expected[] = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75, 85, 85};
    for (int kind = 0; kind < 18; ++kind)
        EXPECT_EQ(GetDynamicVelocity(static_cast<BYTE>(kind)), expected[kind]) << kind;
    EXPECT_EQ(GetDynamicVelocity(255), 85);
}

TEST(StartupSteps, FactoryResetClearsTheSettingsAndThePageTemplates)
{
    const QString pages = QString::fromUtf8(static_cast<const char*>(GetAppDataPath("Pages/pages.jxp")));
    StepsWriteFile(pages, "templates");
    ApplyFactoryResetRequest();
    EXPECT_TRUE(QFile::exists(pages)) << "nothing happens without the request";

    TestApp().WriteProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 1);
    TestApp().WriteProfileInt("Settings", "92", 57);
    ApplyFactoryResetRequest();
    EXPECT_FALSE(QFile::exists(pages));
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << QSettings().allKeys().join(",").toStdString();
    EXPECT_EQ(TestApp().GetLanguageManager().GetLanguage(), 0) << "the next start asks again";
    ApplyFactoryResetRequest();   // no request left, no file: nothing to do
    TestApp().GetLanguageManager().SetLanguage(CLanguageManager::kEnglish);
}

TEST(StartupSteps, SampleFilesAreCopiedOnceAndFailedCopiesLeaveNothing)
{
    const QString source = SandboxFolder() + QStringLiteral("/samples-source");
    const QString target = SandboxFolder() + QStringLiteral("/samples-target");
    int count = 0;
    const char* const* names = GetSampleFileNames(count);
    ASSERT_EQ(count, 5);
    StepsWriteFile(source + "/" + names[0], "first");
    StepsWriteFile(source + "/" + names[1], "second");
    StepsWriteFile(source + "/" + names[2], "");          // empty: not copied
    StepsWriteFile(target + "/" + names[1], "the user's");  // existing: kept
    CopySampleFiles(CString(source), CString(target));
    EXPECT_EQ(StepsReadFile(target + "/" + names[0]), QByteArray("first"));
    EXPECT_EQ(StepsReadFile(target + "/" + names[1]), QByteArray("the user's"));
    for (int k = 2; k < count; ++k)
        EXPECT_FALSE(QFile::exists(target + "/" + names[k])) << names[k];
}

TEST(StartupSteps, RunMarkerHoldsThePathOnlyWhenAsked)
{
    const QString marker = QString::fromLocal8Bit(std::getenv("HOME")) + QStringLiteral("/.halvorn/.jxmarkrun");
    WriteRunMarker(true);
    EXPECT_EQ(StepsReadFile(marker), QCoreApplication::applicationFilePath().toUtf8() + '\n');
    WriteRunMarker(false);
    EXPECT_EQ(StepsReadFile(marker), QByteArray("\n"));
}

// Whole starts need an application of their own: each runs in a child
// process made afresh from this executable.
class StartupChildTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override
    {
        unsetenv("MELVANE_TEST_ARGS");
        unsetenv("MELVANE_TEST_FAIL_MAIN");
    }
    [[noreturn]] static void EndChild(int code)
    {
        std::fflush(stderr);
        _exit(code);
    }
};

TEST_F(StartupChildTest, AMainWindowThatCannotBeMadeEndsTheProgramWithAnError)
{
    setenv("MELVANE_TEST_FAIL_MAIN", "1", 1);
    EXPECT_EXIT(EndChild(RunMelvaneApplication(TestApp())), ::testing::ExitedWithCode(1),
                "The main window could not be created");
}

TEST_F(StartupChildTest, AnOptionArgumentOpensNothingAndTheEndLeavesNoWindow)
{
    setenv("MELVANE_TEST_ARGS", "-v", 1);
    const auto run = [] {
        // Start-up processes events itself; the checks wait for the event
        // loop proper, which runs the tasks start-up posted first.
        auto* poll = new QTimer(&TestApp());
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            if (QThread::currentThread()->loopLevel() == 0)
                return;
            poll->stop();
            PostTask([] {
                const int documents = TestApp().CountDocuments(CMelvane4App::kMaskScore);
                std::fprintf(stderr, "documents: %d\n", documents);
                TestApp().GetMainFrame()->close();
            });
        });
        poll->start(50);
        const int code = RunMelvaneApplication(TestApp());
        std::fprintf(stderr, "windows left: %d\n", static_cast<int>(QApplication::topLevelWidgets().size()));
        const bool geometrySaved = QSettings().contains(QStringLiteral("Settings/209a"));
        std::fprintf(stderr, "geometry saved: %s\n", geometrySaved ? "yes" : "no");
        EndChild(code);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "documents: 0\n(.|\n)*windows left: 0\n(.|\n)*geometry saved: yes");
}

} // namespace
} // namespace jx::test
