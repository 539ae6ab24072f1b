/*
 * Pins down three pure conversions between Win32 message-box values and Qt's: type bits to icon,
 * type bits to button set, and the pressed button back to an ID code.
 */
#include "MessageBoxStyle.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(MessageBoxStyle, IconsByTypeBits)
{
    EXPECT_EQ(MessageBoxIcon(MB_OK), QMessageBox::NoIcon);
    EXPECT_EQ(MessageBoxIcon(MB_ICONSTOP | MB_YESNO), QMessageBox::Critical);
    EXPECT_EQ(MessageBoxIcon(MB_ICONQUESTION), QMessageBox::Question);
    EXPECT_EQ(MessageBoxIcon(MB_ICONEXCLAMATION), QMessageBox::Warning);
    EXPECT_EQ(MessageBoxIcon(MB_ICONINFORMATION | MB_DEFBUTTON2), QMessageBox::Information);
    // 0x50 lies in the icon bits but just past MB_ICONINFORMATION (0x40), so the lookup must fall
    // back to no icon instead of picking a neighbour.
    EXPECT_EQ(MessageBoxIcon(0x50), QMessageBox::NoIcon);
}

TEST(MessageBoxStyle, ButtonsByTypeBits)
{
    using B = QMessageBox;
    EXPECT_EQ(MessageBoxButtons(MB_OK | MB_ICONSTOP), B::StandardButtons(B::Ok));
    EXPECT_EQ(MessageBoxButtons(MB_OKCANCEL), B::Ok | B::Cancel);
    EXPECT_EQ(MessageBoxButtons(MB_ABORTRETRYIGNORE), B::Abort | B::Retry | B::Ignore);
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), B::Yes | B::No | B::Cancel);
    EXPECT_EQ(MessageBoxButtons(MB_YESNO | MB_ICONQUESTION), B::Yes | B::No);
    EXPECT_EQ(MessageBoxButtons(MB_RETRYCANCEL), B::Retry | B::Cancel);
    // 0x6 is one past MB_RETRYCANCEL (0x5); a value without a mapping still has to give the user a
    // button, so OK alone is expected.
    EXPECT_EQ(MessageBoxButtons(0x6), B::StandardButtons(B::Ok));
}

TEST(MessageBoxStyle, ResultsAreWin32ButtonCodes)
{
    using B = QMessageBox;
    EXPECT_EQ(MessageBoxResult(B::Ok), IDOK);
    EXPECT_EQ(MessageBoxResult(B::Cancel), IDCANCEL);
    EXPECT_EQ(MessageBoxResult(B::Abort), IDABORT);
    EXPECT_EQ(MessageBoxResult(B::Retry), IDRETRY);
    EXPECT_EQ(MessageBoxResult(B::Ignore), IDIGNORE);
    EXPECT_EQ(MessageBoxResult(B::Yes), IDYES);
    EXPECT_EQ(MessageBoxResult(B::No), IDNO);
    // Neither a Qt button without a counterpart here nor a negative number may pass for a real
    // choice; both give 0, which no ID code uses.
    EXPECT_EQ(MessageBoxResult(B::Close), 0);
    EXPECT_EQ(MessageBoxResult(-1), 0);
}

} // namespace
} // namespace jx
