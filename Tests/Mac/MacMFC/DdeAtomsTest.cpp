/*
 * Tests how DDE atoms are registered, released and logged. Register takes the application name
 * from the path of the running program, so the expected names are worked out in the same way and
 * not written down. Names can be looked up from an atom without the object that made it, which
 * lets a test see after Release whether an atom is still held. The logging set-up is shared by the
 * whole process, so it is reset before and after each test.
 */
#include "DdeAtoms.h"

#include "base/Logging.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace jx {
namespace {

// Registration logs; without a set-up the log would go to a file beside the
// test program, so each test sets logging up for itself.
class DdeAtomsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogging(); }
    void TearDown() override { ResetLogging(); }

    static void SetUpLoggingWith(const char* argument)
    {
        const char* argv[] = {"melvane", argument};
        // With a null argument the count is 1, so the null entry is not taken for a switch.
        SetUpLogging(argument ? 2 : 1, argv);
    }
};

TEST_F(DdeAtomsTest, AppNameIsTheFileNameBeforeItsFirstDot)
{
    // The cut is at the first dot of the file name, not the last: "editor.beta.exe" gives
    // "editor". A name without a dot is kept whole.
    EXPECT_STREQ(DdeAtoms::AppNameFromPath("/opt/tools/editor.beta.exe"), "editor");
    EXPECT_STREQ(DdeAtoms::AppNameFromPath("/usr/bin/melvane"), "melvane");
}

TEST_F(DdeAtomsTest, RegisterTwiceThenReleaseLeavesNoAtom)
{
    SetUpLoggingWith(nullptr);
    testing::internal::CaptureStderr();
    const CString appName = DdeAtoms::AppNameFromPath(CString(QCoreApplication::applicationFilePath()));
    // This address belongs to no window. It is stored and compared, and must not be read through.
    CWnd* frame = reinterpret_cast<CWnd*>(0x1000);
    DdeAtoms atoms;
    atoms.Register(frame);
    EXPECT_EQ(atoms.GetMainFrame(), frame);
    EXPECT_STREQ(DdeAtoms::GetAtomName(atoms.GetAppAtom()), appName);
    EXPECT_STREQ(DdeAtoms::GetAtomName(atoms.GetSystemTopicAtom()), "system");
    // Release sets the members to 0, so the numbers are kept here for the lookups at the end.
    const ATOM firstApp = atoms.GetAppAtom();
    const ATOM firstTopic = atoms.GetSystemTopicAtom();

    atoms.Register(frame);
    atoms.Release();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(atoms.GetAppAtom(), 0);
    EXPECT_EQ(atoms.GetSystemTopicAtom(), 0);
    // Had the first registration's atoms not been released when replaced,
    // they would still be held here.
    EXPECT_STREQ(DdeAtoms::GetAtomName(firstApp), "");
    EXPECT_STREQ(DdeAtoms::GetAtomName(firstTopic), "");
}

TEST_F(DdeAtomsTest, RegisterWritesOneInfoRecord)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("dde.log").toStdString();
    const std::string logSwitch = "--log-file=" + file;
    SetUpLoggingWith(logSwitch.c_str());

    testing::internal::CaptureStderr();
    DdeAtoms atoms;
    atoms.Register(nullptr);
    testing::internal::GetCapturedStderr();
    ResetLogging();

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    std::ostringstream expected;
    expected << ":INFO:DynamicDataExchange(64)] DDEEnable atom app: " << atoms.GetAppAtom() << " ("
             << DdeAtoms::AppNameFromPath(CString(QCoreApplication::applicationFilePath()))
             << "), atom system topic: " << atoms.GetSystemTopicAtom() << " (system)\n";
    // The first 16 characters are left out of the comparison, and this check keeps substr within
    // the text. Comparing all that follows also shows that no second record was written.
    ASSERT_GT(log.size(), 16u);
    EXPECT_EQ(log.substr(16), expected.str());
}

} // namespace
} // namespace jx
