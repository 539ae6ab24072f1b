// "Format Score" on its own: the controls each action box enables, the
// distances as two-decimal numbers, Find Optimal and Fit to page, a distance
// that is not a number, and Open Page Setup.
#include "CFormatScoreDlg.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

using FormatDlg = CFormatScoreDlg;

// The controls of each action, with the box that enables them.
const struct {
    int box;
    // Labels and unit texts are listed beside the edits because they go grey together with them.
    // Unit label 0 belongs to the indent and 1 to 3 to the three spacing distances.
    std::vector<int> controls;
} kActions[] = {
    {FormatDlg::kSetMeasuresId, {FormatDlg::kMeasuresEditId, FormatDlg::kMeasuresSpinId}},
    {FormatDlg::kSetupIndentsId, {FormatDlg::kIndentEditId, FormatDlg::kIndentLabelId, FormatDlg::kUnitLabelIds[0]}},
    {FormatDlg::kSetupSpacingId,
     {FormatDlg::kOverStaffEditId, FormatDlg::kBelowStaffEditId, FormatDlg::kBetweenSystemsEditId, FormatDlg::kOverStaffLabelId,
      FormatDlg::kBelowStaffLabelId, FormatDlg::kBetweenSystemsLabelId, FormatDlg::kUnitLabelIds[1], FormatDlg::kUnitLabelIds[2],
      FormatDlg::kUnitLabelIds[3]}},
    {FormatDlg::kScaleScoreId, {FormatDlg::kScaleEditId, FormatDlg::kScaleSpinId, FormatDlg::kFindOptimalId, FormatDlg::kPercentLabelId}},
};

// Qt reports a widget as disabled when a parent is, so this gives the state the user meets, not
// just the widget's own flag.
bool FormatEnabled(CFormatScoreDlg& dialog, int id)
{
    return dialog.GetDlgItem(id)->HandleWidget()->isEnabled();
}

QString FormatText(CFormatScoreDlg& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return QString::fromUtf8(static_cast<const char*>(text));
}

// The distances cover padding (0.5 is shown as 0.50, 1 as 1.00) and a full two decimals (2.25).
// Each is exact in binary, so the tests can compare doubles with EXPECT_EQ after the trip through
// text.
void FillFormat(CFormatScoreDlg& dialog)
{
    dialog.m_strUnit = "cm";
    dialog.m_dIndent = 0.5;
    dialog.m_dOverStaff = 1;
    dialog.m_dBelowStaff = 2.25;
    dialog.m_dBetweenSystems = 3;
    dialog.m_nOptimalScalePercent = 100;
}

TEST(FormatScoreDlgTest, EachBoxEnablesItsActionAndOkWithoutBoxesKeepsTheValues)
{
    CFormatScoreDlg dialog(nullptr);
    FillFormat(dialog);
    ASSERT_TRUE(dialog.Create(FormatDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Format Score");
    for (const auto& action : kActions)
        for (int id : action.controls)
            EXPECT_FALSE(FormatEnabled(dialog, id)) << id;
    EXPECT_EQ(FormatText(dialog, FormatDlg::kIndentEditId), "0.50");
    EXPECT_EQ(FormatText(dialog, FormatDlg::kOverStaffEditId), "1.00");
    EXPECT_EQ(FormatText(dialog, FormatDlg::kBelowStaffEditId), "2.25");
    for (int id : FormatDlg::kUnitLabelIds)
        EXPECT_EQ(FormatText(dialog, id), "cm") << id;
    EXPECT_EQ(FormatText(dialog, FormatDlg::kScaleEditId), "100");
    // The scale is checked twice, as text through its edit id and as a number in the spin box,
    // because both must show the same value.
    EXPECT_EQ(dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxScale"))->value(), 100);

    // Each box enables exactly its own action's controls, and takes them
    // away again.
    for (const auto& action : kActions) {
        auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(action.box)->HandleWidget());
        box->setChecked(true);
        // Comparing addresses tells whether this entry is the one whose box is ticked. It needs
        // both loops to go by reference, as copies would have addresses of their own.
        for (const auto& other : kActions)
            for (int id : other.controls)
                EXPECT_EQ(FormatEnabled(dialog, id), &other == &action) << action.box << " " << id;
        // Unticked again before the next pass, so that just one box is on whenever the controls
        // are compared.
        box->setChecked(false);
        for (int id : action.controls)
            EXPECT_FALSE(FormatEnabled(dialog, id)) << id;
    }

    dialog.OnOK();
    ASSERT_EQ(dialog.m_nResult, IDOK);
    // The values return from their two-decimal texts, "0.50" becoming 0.5 again, although no box
    // was ticked.
    EXPECT_EQ(dialog.m_dIndent, 0.5);
    EXPECT_EQ(dialog.m_dOverStaff, 1);
    EXPECT_EQ(dialog.m_dBelowStaff, 2.25);
    EXPECT_EQ(dialog.m_dBetweenSystems, 3);
    EXPECT_EQ(dialog.m_nScalePercent, 100);
    for (int flag : {dialog.m_bSetMeasures, dialog.m_bSetupIndents, dialog.m_bSetupSpacing, dialog.m_bScaleScore,
                     dialog.m_bApplyPunctuation})
        EXPECT_EQ(flag, 0);
}

TEST(FormatScoreDlgTest, FindOptimalAndFitToPageTakeTheOptimalScale)
{
    CFormatScoreDlg dialog(nullptr);
    FillFormat(dialog);
    ASSERT_TRUE(dialog.Create(FormatDlg::kTemplateId, nullptr));
    // Find Optimal is one of the controls this box enables.
    qobject_cast<QCheckBox*>(dialog.GetDlgItem(FormatDlg::kScaleScoreId)->HandleWidget())->setChecked(true);
    // 150 differs from the optimal 100, so the result below can only come from OnFindOptimal.
    dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxScale"))->setValue(150);
    dialog.OnFindOptimal();
    EXPECT_EQ(dialog.m_nScalePercent, 100);
    EXPECT_EQ(FormatText(dialog, FormatDlg::kScaleEditId), "100");

    // Fit to page unseen, as the controller runs it.
    CFormatScoreDlg fit(nullptr);
    FillFormat(fit);
    // 73 keeps the result apart from the 100 that FillFormat sets.
    fit.m_nOptimalScalePercent = 73;
    ASSERT_TRUE(fit.Create(FormatDlg::kTemplateId, nullptr));
    // No box is ticked beforehand. The handler itself has to turn scaling on, which also enables
    // the spin button, and take over the optimal scale.
    fit.OnFitToPage();
    EXPECT_EQ(fit.m_bScaleScore, 1);
    EXPECT_EQ(fit.m_nScalePercent, 73);
    EXPECT_TRUE(FormatEnabled(fit, FormatDlg::kScaleSpinId));
    EXPECT_EQ(FormatText(fit, FormatDlg::kScaleEditId), "73");
    EXPECT_EQ(fit.m_dIndent, 0.5) << "the distances stay";
}

TEST(FormatScoreDlgTest, ADistanceThatIsNoNumberKeepsTheDialogOpen)
{
    CFormatScoreDlg dialog(nullptr);
    FillFormat(dialog);
    ASSERT_TRUE(dialog.Create(FormatDlg::kTemplateId, nullptr));
    qobject_cast<QCheckBox*>(dialog.GetDlgItem(FormatDlg::kSetupSpacingId)->HandleWidget())->setChecked(true);
    // Ticked so that the saved picture shows the spacing and scale controls enabled together.
    dialog.m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxScaleScore"))->setChecked(true);
    // The text begins with a valid number, so the whole of it must be checked and not just its
    // leading part.
    dialog.SetDlgItemText(FormatDlg::kOverStaffEditId, "1.5a");
    DialogDriver driver;
    // Set up before OnOK, because the message box opens inside that call and has to be answered
    // there.
    driver.AnswerMessageBox(IDOK);
    dialog.OnOK();
    // The result must not be set yet, as the same dialog is corrected and accepted further down.
    EXPECT_NE(dialog.m_nResult, IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0], "Please enter an real value");

    // Typed right, with a comma for the decimal point, OK goes through.
    dialog.SetDlgItemText(FormatDlg::kOverStaffEditId, "1,75");
    dialog.m_pWindowWidget->show();
    // Waiting until the window is exposed keeps the picture from being taken before the dialog is
    // on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.m_pWindowWidget));
    DialogDriver::SaveScreenshot(dialog, "format-score-spacing-scale.png");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nResult, IDOK);
    // "1,75" is read as 1.75, which is exact in binary too.
    EXPECT_EQ(dialog.m_dOverStaff, 1.75);
    EXPECT_EQ(dialog.m_bSetupSpacing, 1);
}

TEST(FormatScoreDlgTest, OpenPageSetupCancelsTheDialog)
{
    CFormatScoreDlg dialog(nullptr);
    FillFormat(dialog);
    DialogDriver driver;
    // There is no closing step: the click on Open Page Setup must end the dialog by itself, even
    // with an action ticked.
    EXPECT_EQ(driver.Run(dialog, {[&] {
                             qobject_cast<QCheckBox*>(dialog.GetDlgItem(FormatDlg::kScaleScoreId)->HandleWidget())
                                 ->setChecked(true);
                             DialogDriver::Click(dialog, FormatDlg::kOpenPageSetupId);
                         }}),
              IDCANCEL);
}

} // namespace
} // namespace jx::test
