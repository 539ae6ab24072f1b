// "Go To ...": the kind it opens on (remembered for the process, asked for
// by the status bar), numbers kept per kind and clamped to their range, and
// the new-view box.
#include "CGotoDlg.h"

#include "DialogDriver.h"
#include "DocumentRequests.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Runs the Go To dialog through DialogDriver and checks what it shows, what it stores and which
// kind it remembers. Maximum and current number sit in arrays indexed by kind, and Fill sets them
// before the dialog runs. The remembered kind is static and shared by all dialogs, so the fixture
// resets it around each test. Steps passed to Run act on the open dialog, and the stored values
// are read after it closes. The last test needs no run, because constructing the dialog already
// takes up a pending request.
CString GotoText(CDialog& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

bool GotoEnabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

class CGotoDlgTest : public ::testing::Test {
protected:
    // Set before as well as after each test, so the starting kind does not depend on which test of
    // the process ran earlier.
    void SetUp() override { CGotoDlg::SetRememberedKind(CGotoDlg::kindMeasure); }
    void TearDown() override { CGotoDlg::SetRememberedKind(CGotoDlg::kindMeasure); }

    // Pages 1 to 5, measures 1 to 20.
    static void Fill(CGotoDlg& dialog, int page, int measure)
    {
        // Only page and measure get a range and a number here; the part kind is left as the
        // constructor made it.
        dialog.m_nMax[CGotoDlg::kindPage] = 5;
        dialog.m_nMax[CGotoDlg::kindMeasure] = 20;
        dialog.m_nValue[CGotoDlg::kindPage] = page;
        dialog.m_nValue[CGotoDlg::kindMeasure] = measure;
    }
};

TEST_F(CGotoDlgTest, TypedNumbersAreClampedToTheKindsRange)
{
    const struct {
        const char* typed;
        int expected;
    } cases[] = {{"0", 1}, {"99", 5}, {"3", 3}};
    for (const auto& c : cases) {
        // Repeated for each case and done before the dialog is constructed, so each one opens on
        // the page kind.
        CGotoDlg::SetRememberedKind(CGotoDlg::kindPage);
        CGotoDlg dialog(nullptr);
        Fill(dialog, 2, 7);
        DialogDriver driver;
        const INT_PTR result = driver.Run(dialog, {[&] {
                                              EXPECT_EQ(GotoText(dialog, CGotoDlg::kRangeLabelId), CString("1 ... 5"));
                                              dialog.SetDlgItemText(CGotoDlg::kNumberEditId, c.typed);
                                              DialogDriver::Click(dialog, IDOK);
                                          }});
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(CGotoDlg::GetRememberedKind(), CGotoDlg::kindPage);
        EXPECT_EQ(dialog.m_nValue[CGotoDlg::kindPage], c.expected) << c.typed;
        // The page was the only kind shown, so OK must leave the measure number from Fill alone.
        EXPECT_EQ(dialog.m_nValue[CGotoDlg::kindMeasure], 7);
    }
}

TEST_F(CGotoDlgTest, SwitchingKindsKeepsTheNumberTypedForEach)
{
    CGotoDlg dialog(nullptr);
    Fill(dialog, 2, 7);
    DialogDriver driver;
    const INT_PTR result = driver.Run(
        dialog, {[&] {
                     // 1058 is the measure button and 1057 the page button, as the kind and range
                     // checks after each click show.
                     EXPECT_EQ(dialog.GetCheckedRadioButton(CGotoDlg::kFirstKindId, CGotoDlg::kLastKindId), 1058);
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kNumberEditId), CString("7"));
                     // The typed 12 is stored when the kind changes: the click on 1057 puts it in
                     // the measure slot and shows page 2, and the click on 1058 stores page 4 and
                     // brings 12 back.
                     dialog.SetDlgItemText(CGotoDlg::kNumberEditId, "12");
                     DialogDriver::Click(dialog, 1057);
                     EXPECT_EQ(dialog.m_connector.m_nLevel, CGotoDlg::kindPage);
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kRangeLabelId), CString("1 ... 5"));
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kNumberEditId), CString("2"));
                     dialog.SetDlgItemText(CGotoDlg::kNumberEditId, "4");
                     DialogDriver::Click(dialog, 1058);
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kRangeLabelId), CString("1 ... 20"));
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kNumberEditId), CString("12"));
                     DialogDriver::Click(dialog, 1057);
                     EXPECT_EQ(GotoText(dialog, CGotoDlg::kNumberEditId), CString("4"));
                     // At this point the page slot holds 4 from the earlier switch and the measure
                     // slot 12, so Cancel has nothing left to store.
                     DialogDriver::Click(dialog, IDCANCEL);
                 }});
    EXPECT_EQ(result, IDCANCEL);
    // Cancel keeps what the kind changes stored, and the kind last shown.
    EXPECT_EQ(dialog.m_nValue[CGotoDlg::kindPage], 4);
    EXPECT_EQ(dialog.m_nValue[CGotoDlg::kindMeasure], 12);
    EXPECT_EQ(CGotoDlg::GetRememberedKind(), CGotoDlg::kindPage);
}

TEST_F(CGotoDlgTest, AScorePartKindOpensAsPageAndNewViewZeroDisablesTheBox)
{
    CGotoDlg::SetRememberedKind(CGotoDlg::kindPart);
    CGotoDlg dialog(nullptr);
    Fill(dialog, 3, 7);
    dialog.m_nNewView = 0;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   // With the first kind's button hidden, the remembered part kind cannot be shown
                   // as checked, and the dialog falls back to page. OK then makes page the
                   // remembered kind.
                   EXPECT_FALSE(dialog.GetDlgItem(CGotoDlg::kFirstKindId)->IsWindowVisible());
                   EXPECT_EQ(dialog.GetCheckedRadioButton(CGotoDlg::kFirstKindId, CGotoDlg::kLastKindId), 1057);
                   EXPECT_FALSE(GotoEnabled(dialog, CGotoDlg::kNewViewId));
                   DialogDriver::Click(dialog, IDOK);
               }});
    EXPECT_EQ(CGotoDlg::GetRememberedKind(), CGotoDlg::kindPage);
    EXPECT_EQ(dialog.m_nValue[CGotoDlg::kindPage], 3);
    EXPECT_EQ(dialog.m_nNewView, 0);
}

TEST_F(CGotoDlgTest, TheStatusBarsRequestChoosesTheKindOnce)
{
    // A copy of the process-wide request bits, kept so that the end of the test can put them back.
    const std::uint32_t before = ApplicationRequests();
    SetApplicationRequests(0x200);
    CGotoDlg first(nullptr);
    EXPECT_EQ(CGotoDlg::GetRememberedKind(), CGotoDlg::kindPage);
    EXPECT_FALSE(HasApplicationRequest(0x300)) << "the request is consumed";
    SetApplicationRequests(0x300);
    CGotoDlg second(nullptr);
    // The first dialog had left the kind at page, so measure here can only come from the second
    // request.
    EXPECT_EQ(CGotoDlg::GetRememberedKind(), CGotoDlg::kindMeasure);
    // Restores the other bits but clears both bits of 0x300, so no later dialog finds a request
    // left over: 0x305 would become 0x005.
    ApplicationRequests() = before & ~0x300u;
}

} // namespace
} // namespace jx::test
