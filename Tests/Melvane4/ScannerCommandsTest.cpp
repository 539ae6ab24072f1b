// The scanner commands of the running program: offered when the scanner
// layer starts (here over SANE's test backend), and Select Scanner opening
// the Select Source dialog.
#include "CScanSelectSourceDlg.h"
#include "CScannerDeviceManager.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "DialogDriver.h"
#include "Document/CDocument.h"
#include "StartupSession.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Checks that the availability of the two scanner commands follows the program's scanner flag, and
// that selecting a scanner resets the depth option. The first test works in the shared running
// program, while the second starts a program of its own in a child process after shutting the
// scanner layer down, and reports the state through one line on stderr.
constexpr int kScannerAcquire = 32867;
constexpr int kScannerSelect = 32868;
constexpr UINT kScannerDepthOption = 216;

// An action that cannot be found counts as disabled. The state is only as fresh as the last
// UpdateAllActions call, so callers run that first.
bool ScannerCommandEnabled(int command)
{
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
    return action != nullptr && action->isEnabled();
}

class ScannerCommandsTest : public StartupTest {};

TEST_F(ScannerCommandsTest, SelectScannerOpensTheSelectSourceDialogAndSetsEightBits)
{
    EXPECT_NE(TestApp().m_dwFlags & CMelvane4App::kFlagScanner, 0u);
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(ScannerCommandEnabled(kScannerAcquire));
    EXPECT_TRUE(ScannerCommandEnabled(kScannerSelect));

    // Starts from a value other than 8, so the final check proves that the command wrote the
    // option even though the dialog was cancelled.
    TestApp().SetInt(kScannerDepthOption, 1);
    bool shown = false;
    DialogDriver driver;
    driver.RunCommand([] { JXQtActionManager::Instance()->FindAction(kScannerSelect)->trigger(); },
                      {[&shown] {
                          CDialog* dialog = DialogDriver::ModalDialog();
                          shown = dynamic_cast<CScanSelectSourceDlg*>(dialog) != nullptr;
                          if (dialog != nullptr)
                              DialogDriver::Click(*dialog, IDCANCEL);
                      }});
    EXPECT_TRUE(shown);
    EXPECT_EQ(TestApp().GetInt(kScannerDepthOption), 8);
}

// A start whose scanner layer is gone (as after its shut-down): the program
// starts and both scanner commands stay disabled.
TEST(ScannerCommandsStartup, WithoutAScannerLayerBothCommandsStayDisabled)
{
    // In this style the child runs the test binary anew, so the shutdown and the start happen in a
    // fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("MELVANE_TEST_ARGS", "-v", 1);
    const auto run = [] {
        CScannerDeviceManager::Instance().Shutdown();
        const bool started = TestApp().InitApplication() && TestApp().InitInstance();
        JXQtActionManager::Instance()->UpdateAllActions();
        std::fprintf(stderr, "started %d flag %d acquire %d select %d\n", started ? 1 : 0,
                     (TestApp().m_dwFlags & CMelvane4App::kFlagScanner) != 0 ? 1 : 0,
                     ScannerCommandEnabled(kScannerAcquire) ? 1 : 0, ScannerCommandEnabled(kScannerSelect) ? 1 : 0);
        // _exit does not flush stdio, and the expected line is matched against this output.
        std::fflush(stderr);
        _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "started 1 flag 0 acquire 0 select 0");
    unsetenv("MELVANE_TEST_ARGS");
}

} // namespace
} // namespace jx::test
