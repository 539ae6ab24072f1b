// The template name dialogs over their stores: what they list, what they
// preselect, and which names close them.
#include "CLoadTemplateDlg.h"
#include "CSaveTemplateDlg.h"

#include "DialogDriver.h"
#include "TemplateStoreFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

namespace jx::test {
namespace {

// Runs the load and save template dialogs modally and works their combo box from steps that
// DialogDriver carries out while the dialog is up. Each step fetches the combo box by control id,
// changes it and clicks a button; the name is read from m_strName after Run has returned. The
// fixture removes the user files, so the lists hold the built-in templates unless a test writes a
// file first.
QComboBox* NameDialogCombo(CDialog& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget());
}

using TemplateNameDlgTest = TemplateUserFilesTest;

TEST_F(TemplateNameDlgTest, LoadDialogsListTheirStoreAndPreselectTheFirstName)
{
    CCustTabLoadTemplateDlg tabs;
    DialogDriver driver;
    // Run blocks until a button closes the dialog and returns its result, so the step has to end
    // with a click.
    EXPECT_EQ(driver.Run(tabs, {[&] {
                             QComboBox* combo = NameDialogCombo(tabs, CLoadTemplateDlg::kTemplateComboId);
                             EXPECT_EQ(tabs.HandleWidget()->windowTitle(), "Select template to load");
                             EXPECT_FALSE(combo->isEditable());
                             // The last entry is read by index 15 below, so a wrong count ends the
                             // step here.
                             ASSERT_EQ(combo->count(), 16);
                             // The load dialog starts on its first entry, so OK without a choice
                             // would still return a name.
                             EXPECT_EQ(combo->currentText(), "C6 6-string lap");
                             EXPECT_EQ(combo->itemText(15), "Wahine \"F\" 6-string");
                             DialogDriver::SaveScreenshot(tabs, "tablature-load-template.png");
                             // A row other than the preselected one, so the result shows that the
                             // choice was read.
                             combo->setCurrentIndex(12);
                             DialogDriver::Click(tabs, IDOK);
                         }}),
              IDOK);
    EXPECT_EQ(TemplateText(tabs.m_strName), "Pedal Steel C6");
    // The returned name is the display name, and it works directly as a key into the dialog's own
    // map.
    EXPECT_EQ(tabs.m_templates.at(tabs.m_strName).m_nStrings, 10);

    // A second dialog class over the drum set store, run by the same driver. Its built-in set has
    // one entry.
    CDrumSetLoadTemplateDlg drums;
    EXPECT_EQ(driver.Run(drums, {[&] {
                             QComboBox* combo = NameDialogCombo(drums, CLoadTemplateDlg::kTemplateComboId);
                             EXPECT_EQ(combo->count(), 1);
                             EXPECT_EQ(combo->currentText(), "<default>");
                             DialogDriver::Click(drums, IDCANCEL);
                         }}),
              IDCANCEL);
}

TEST_F(TemplateNameDlgTest, OverAnEmptyStoreOkGivesAnEmptyName)
{
    // Written before the dialog exists, so that it loads this file. The file leaves the store with
    // no entries at all, not even the built-in "<default>".
    WriteTemplateFile(TemplateUserFile(kDrumSetTemplateFileName), "0\r\n5\r\n25");
    CDrumSetLoadTemplateDlg dialog;
    DialogDriver driver;
    EXPECT_EQ(driver.Run(dialog, {[&] {
                             EXPECT_EQ(NameDialogCombo(dialog, CLoadTemplateDlg::kTemplateComboId)->count(), 0);
                             // With nothing to select, OK still closes the dialog with IDOK, so a
                             // caller must check for an empty name and not rely on the result
                             // alone.
                             DialogDriver::Click(dialog, IDOK);
                         }}),
              IDOK);
    EXPECT_TRUE(dialog.m_strName.IsEmpty());
    EXPECT_TRUE(dialog.m_templates.empty());
}

TEST_F(TemplateNameDlgTest, TheSaveDialogStaysOpenOnABlankNameAndKeepsTheNameAsTyped)
{
    CCustTabSaveTemplateDlg dialog;
    DialogDriver driver;
    // Two steps for one dialog: the click in the first must not close it, or the second would have
    // nothing to work on.
    EXPECT_EQ(driver.Run(dialog, {[&] {
                                      QComboBox* combo = NameDialogCombo(dialog, CSaveTemplateDlg::kNameComboId);
                                      EXPECT_EQ(dialog.HandleWidget()->windowTitle(), "Save as template");
                                      EXPECT_TRUE(combo->isEditable());
                                      EXPECT_EQ(combo->count(), 16) << "built-in names are offered too";
                                      EXPECT_EQ(combo->currentText(), "");
                                      // Unlike the load dialog, nothing is preselected, so a stray
                                      // OK cannot pick an existing template.
                                      EXPECT_EQ(combo->currentIndex(), -1);
                                      // Only spaces and a tab: a name made of white space counts
                                      // as blank.
                                      QTest::keyClicks(combo->lineEdit(), " \t  ");
                                      DialogDriver::Click(dialog, IDOK);
                                  },
                                  [&] {
                                      EXPECT_TRUE(dialog.HandleWidget()->isVisible());
                                      QComboBox* combo = NameDialogCombo(dialog, CSaveTemplateDlg::kNameComboId);
                                      // Replaces the blanks typed before. The outer spaces are
                                      // there to show whether the name gets trimmed.
                                      combo->lineEdit()->setText(" My Tuning ");
                                      DialogDriver::SaveScreenshot(dialog, "tablature-save-template.png");
                                      DialogDriver::Click(dialog, IDOK);
                                  }}),
              IDOK);
    // The blank check ignores white space, but the accepted name keeps its leading and trailing
    // space.
    EXPECT_EQ(TemplateText(dialog.m_strName), " My Tuning ");
}

TEST_F(TemplateNameDlgTest, PickingAListedNameInTheSaveDialogReturnsIt)
{
    CDrumSetSaveTemplateDlg dialog;
    DialogDriver driver;
    EXPECT_EQ(driver.Run(dialog, {[&] {
                             QComboBox* combo = NameDialogCombo(dialog, CSaveTemplateDlg::kNameComboId);
                             ASSERT_EQ(combo->count(), 1);
                             // Choosing a row fills the editable field, so a listed name is
                             // returned just as a typed one would be.
                             combo->setCurrentIndex(0);
                             DialogDriver::Click(dialog, IDOK);
                         }}),
              IDOK);
    EXPECT_EQ(TemplateText(dialog.m_strName), "<default>");
}

} // namespace
} // namespace jx::test
