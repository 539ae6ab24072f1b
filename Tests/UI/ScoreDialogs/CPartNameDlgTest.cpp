/*
 * Checks the name proposed from a file name, the 64 character limit and the fixed height of the
 * part name dialog. The proposal is a static function and is tested without a window. The other
 * tests run the dialog through DialogDriver, whose steps act on the open dialog one after another.
 */
#include "CPartNameDlg.h"
#include "DialogDriver.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

// Finds the field by its Qt object name and gives null if no child has that name.
QLineEdit* NameEdit(CDialog& dialog)
{
    return dialog.HandleWidget()->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
}

TEST(CPartNameDlg, ProposesTheTextUpToItsLastPoint)
{
    EXPECT_EQ(CPartNameDlg::ProposeName("Score.page1.tif"), CString("Score.page1"));
    EXPECT_EQ(CPartNameDlg::ProposeName("Score page 1"), CString("Score page 1"));
    // The only point is the first character, so nothing is left before it.
    EXPECT_EQ(CPartNameDlg::ProposeName(".tif"), CString(""));
}

// Typing stops at 64 characters; a longer name that came in whole is
// refused on OK with the length message, and the dialog stays open.
TEST(CPartNameDlg, TypingStopsAt64CharactersAndALongerNameIsRefusedOnOk)
{
    {
        CPartNameDlg dialog;
        DialogDriver driver;
        EXPECT_EQ(driver.Run(dialog, {[&] {
                                          QLineEdit* edit = NameEdit(dialog);
                                          ASSERT_NE(edit, nullptr);
                                          // Text already in the field would count towards the
                                          // limit, so typing starts from empty.
                                          edit->clear();
                                          QTest::keyClicks(edit, QString(70, QLatin1Char('a')));
                                          EXPECT_EQ(edit->text().size(), 64) << "the 65th character is not taken";
                                          DialogDriver::Click(dialog, IDOK);
                                      }}),
                  IDOK);
        EXPECT_TRUE(driver.MessageBoxes().empty());
        EXPECT_EQ(std::string(dialog.m_strName), std::string(64, 'a'));
    }
    CPartNameDlg dialog;
    dialog.m_strName = CString(std::string(65, 'b'));
    DialogDriver driver;
    // Queued before the run because the message box appears during the OK click, inside Run.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(driver.Run(dialog, {[&] {
                                      // QLineEdit's own maximum length would also cut text set by
                                      // the program, 65 characters to 64. The typing limit must
                                      // therefore work without shortening a name that was passed
                                      // in.
                                      EXPECT_EQ(NameEdit(dialog)->text().size(), 65) << "shown whole, not cut";
                                      DialogDriver::SaveScreenshot(dialog, "part-name-dialog.png");
                                      DialogDriver::Click(dialog, IDOK);
                                  },
                                  [&] {
                                      EXPECT_TRUE(dialog.HandleWidget()->isVisible()) << "the dialog stays open";
                                      NameEdit(dialog)->setText(QStringLiteral("Violin"));
                                      DialogDriver::Click(dialog, IDOK);
                                  }}),
              IDOK);
    // Exactly one message: the second OK, with six characters, passed without another.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().front(), "Please enter text shorter than 64 characters");
    EXPECT_EQ(dialog.m_strName, CString("Violin"));
}

TEST(CPartNameDlg, HeightIsFixed)
{
    CPartNameDlg dialog;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   QWidget* widget = dialog.HandleWidget();
                   EXPECT_EQ(widget->minimumHeight(), widget->maximumHeight());
                   // Only the height is locked; the width keeps a range.
                   EXPECT_LT(widget->minimumWidth(), widget->maximumWidth());
                   DialogDriver::Click(dialog, IDCANCEL);
               }});
}

} // namespace
} // namespace jx::test
