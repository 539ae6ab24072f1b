// The new-score dialog on its own: the list and the layout each system type
// shows, the remembered custom layout, the staff limit, new-part mode, and
// the page setup and tempo dialogs it opens.
#include "CDialogDocumentPageSetup.h"
#include "CNewEmfDlg.h"
#include "CTempoDlg.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "NewScoreTestOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace jx::test {
namespace {

// Staves, systems, measures, staff spacing, system spacing, line spacing.
using Layout = std::array<int, 6>;
// The order matters: Shown fills entry i of a Layout from name i here, so both lists must have the
// same six values in the same order.
constexpr const char* kLayoutSpins[] = {"stavesPerSystemSpinBox", "numOfSystemsSpinBox", "measuresInSystemSpinBox",
                                        "staffSpacingSpinBox",    "systemSpacingSpinBox", "lineSpacingSpinBox"};

// Googletest makes a new fixture for each test, so the options are back at their defaults before
// the body runs: type 0 and a custom layout of 2, 3, 4, 317, 400, 50. A test that needs another
// starting point sets its options before it creates the dialog.
class NewEmfDlgTest : public ::testing::Test {
protected:
    // The window widget is there only after Create, so call this no earlier. An unknown object
    // name gives null, and the callers use the result directly, so the names must match those in
    // the form.
    static JXQtSpinBox* Spin(CNewEmfDlg& dialog, const char* name)
    {
        return dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QLatin1String(name));
    }
    static QComboBox* Types(CNewEmfDlg& dialog)
    {
        return dialog.m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("systemTypeComboBox"));
    }
    // What the spin boxes show, and whether all of them and the clef box are
    // enabled (1), all disabled (0) or mixed (-1).
    static Layout Shown(CNewEmfDlg& dialog)
    {
        // Entries come out in the order of kLayoutSpins, which lets one comparison with a literal
        // Layout cover all six boxes.
        Layout shown{};
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i] = Spin(dialog, kLayoutSpins[i])->value();
        return shown;
    }
    static int LayoutEnabled(CNewEmfDlg& dialog)
    {
        int enabled = 0, disabled = 0;
        // Both counters are ints, so the conditional yields the variable itself and the increment
        // lands on the one chosen.
        for (const char* name : kLayoutSpins)
            ++(Spin(dialog, name)->isEnabled() ? enabled : disabled);
        ++(dialog.m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("insertClefsCheckBox"))->isEnabled()
               ? enabled
               : disabled);
        // Seven controls are counted, so both counters cannot be zero. 7 enabled and 0 disabled
        // gives 1, 0 and 7 gives 0, and a split such as 6 and 1 gives -1.
        return disabled == 0 ? 1 : enabled == 0 ? 0 : -1;
    }

    // Built before the test body and destroyed after it, so the options outlive each dialog a body
    // creates on its stack.
    NewScoreTestOptions options;
};

TEST_F(NewEmfDlgTest, FirstRunShowsSoloPartOnLetterWithTheLayoutLocked)
{
    CNewEmfDlg dialog(nullptr);
    // Create returns with the dialog up and no modal loop running, so the test can read and change
    // widgets in plain sequence. Everything below needs those widgets, hence ASSERT.
    ASSERT_TRUE(dialog.Create(CNewEmfDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "New Melvane Document");
    QComboBox* types = Types(dialog);
    ASSERT_EQ(types->count(), 18);
    EXPECT_EQ(types->currentText(), "Solo / Part");
    EXPECT_EQ(types->itemText(13), "Quintet");
    EXPECT_EQ(types->itemText(16), "Drum");
    EXPECT_EQ(types->itemText(17), "Custom");
    // The remembered custom layout at this point is 2, 3, 4, 317, 400, 50, so these numbers can
    // only come from the chosen system type.
    EXPECT_EQ(Shown(dialog), (Layout{1, 8, 4, 316, 316, 43}));
    EXPECT_EQ(LayoutEnabled(dialog), 0);
    EXPECT_EQ(dialog.m_pWindowWidget->findChild<QLineEdit*>(QStringLiteral("titleLineEdit"))->text(), "Untitled");
    // Width and height are 8.5 and 11 times 9144, the proportions of an upright Letter page.
    EXPECT_EQ(dialog.m_pageFormat.m_nWidth, 77724);
    EXPECT_EQ(dialog.m_pageFormat.m_nHeight, 100584);
    EXPECT_EQ(dialog.m_pageFormat.m_nOrientation, 0);

    // A template type shows its own layout; the choice is remembered.
    types->setCurrentIndex(1);
    EXPECT_EQ(Shown(dialog), (Layout{2, 4, 4, 316, 392, 43}));
    EXPECT_EQ(LayoutEnabled(dialog), 0);
    // Read before OnOK: the type is stored as soon as it is picked, not when the dialog is
    // accepted. The fallback of -1 cannot be mistaken for a stored type.
    EXPECT_EQ(GetProgramOption(CNewEmfDlg::kOptionSystemType, -1), 1);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nResult, IDOK);
    EXPECT_EQ(dialog.m_params.templateChoice, 1);
    EXPECT_EQ(dialog.m_template.staffCount, 2);
    EXPECT_EQ(dialog.m_template.staves[1].value1, 2) << "the piano's lower staff keeps its bass clef";
}

TEST_F(NewEmfDlgTest, CustomEnablesTheRememberedLayoutAndOkKeepsSystemsApartFromStaves)
{
    CNewEmfDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CNewEmfDlg::kTemplateId, nullptr));
    // The switch away from a template type has to replace the locked values with the six custom
    // options and unlock the controls together.
    Types(dialog)->setCurrentIndex(CNewEmfDlg::kCustomType);
    EXPECT_EQ(Shown(dialog), (Layout{2, 3, 4, 317, 400, 50}));
    EXPECT_EQ(LayoutEnabled(dialog), 1);
    dialog.m_pWindowWidget->show();
    // The window must really be on screen before the screenshot is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.m_pWindowWidget));
    DialogDriver::SaveScreenshot(dialog, "new-score-custom.png");

    // Systems and measures are left at 3 and 4, while the system spacing of 300 is put below the
    // staff spacing of 500 on purpose. OK raises it to 500 and leaves the other entries as they
    // were set.
    Spin(dialog, "stavesPerSystemSpinBox")->setValue(3);
    Spin(dialog, "staffSpacingSpinBox")->setValue(500);
    Spin(dialog, "systemSpacingSpinBox")->setValue(300);
    Spin(dialog, "lineSpacingSpinBox")->setValue(40);
    dialog.OnOK();
    ASSERT_EQ(dialog.m_nResult, IDOK);
    EXPECT_EQ(dialog.m_params.templateChoice, CNewEmfDlg::kCustomType);
    EXPECT_EQ(dialog.m_params.systemSpacing, 500) << "never below the staff spacing";
    EXPECT_EQ(dialog.m_template.staffCount, 3);
    EXPECT_EQ(dialog.m_template.systemsPerPage, 3);
    // Equals the measures value, which was not touched and is still 4.
    EXPECT_EQ(dialog.m_template.headerValue, 4);
    // The dialog has one staff spacing and one line spacing, so each of the three staves gets the
    // same 500 and 40, and the voice indices run 0, 1, 2.
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(dialog.m_template.staves[s].voiceIndex, s);
        EXPECT_EQ(dialog.m_template.staves[s].spacing, 500);
        EXPECT_EQ(dialog.m_template.staves[s].size, 40);
    }
    // The custom layout survives a new run of the program.
    options.Restart();
    // The option owner was rebuilt and registered again with its defaults, so values such as 500
    // in place of 317 must have come from the saved settings. The system spacing is stored as the
    // raised 500, not the 300 that was entered.
    const std::pair<UINT, int> stored[] = {{CNewEmfDlg::kOptionSystemType, CNewEmfDlg::kCustomType},
                                           {CNewEmfDlg::kOptionCustomStaves, 3},
                                           {CNewEmfDlg::kOptionCustomSystems, 3},
                                           {CNewEmfDlg::kOptionCustomMeasures, 4},
                                           {CNewEmfDlg::kOptionCustomStaffSpacing, 500},
                                           {CNewEmfDlg::kOptionCustomSystemSpacing, 500},
                                           {CNewEmfDlg::kOptionCustomLineSpacing, 40}};
    // An option that is not found would give -1, which matches none of the expected values; the id
    // is printed to show which one failed.
    for (const auto& [id, value] : stored)
        EXPECT_EQ(GetProgramOption(id, -1), value) << id;

    // No type is selected here: the stored type alone must bring back Custom, its layout and the
    // unlocked controls.
    CNewEmfDlg reopened(nullptr);
    ASSERT_TRUE(reopened.Create(CNewEmfDlg::kTemplateId, nullptr));
    EXPECT_EQ(Types(reopened)->currentText(), "Custom");
    EXPECT_EQ(Shown(reopened), (Layout{3, 3, 4, 500, 500, 40}));
    EXPECT_EQ(LayoutEnabled(reopened), 1);
}

TEST_F(NewEmfDlgTest, StavesNeverExceedTheLimit)
{
    SetProgramOption(CNewEmfDlg::kOptionSystemType, CNewEmfDlg::kCustomType);
    // Writing the option directly gets past the spin box range, as an oversized stored value
    // would.
    SetProgramOption(CNewEmfDlg::kOptionCustomStaves, 90);
    CNewEmfDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CNewEmfDlg::kTemplateId, nullptr));
    JXQtSpinBox* staves = Spin(dialog, "stavesPerSystemSpinBox");
    EXPECT_EQ(staves->maximum(), CNewEmfDlg::kStaffLimit);
    // The stored 90 is shown as 32, but showing it does not rewrite the option, as the last check
    // confirms.
    EXPECT_EQ(staves->value(), CNewEmfDlg::kStaffLimit);

    // Typed past the limit into the field the dialog reads: OK refuses.
    DialogDriver driver;
    // Queued before OnOK, because the message box opens inside that call and needs its answer
    // ready. This IDOK closes the box, not the dialog.
    driver.AnswerMessageBox(IDOK);
    // Setting the text of the inner edit goes round the clamping that setValue would do, so OnOK
    // finds 40 in the field.
    staves->GetEdit()->setText(QStringLiteral("40"));
    dialog.OnOK();
    EXPECT_NE(dialog.m_nResult, IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0], "Please enter an integer between 1 and 32.");
    // Still the seeded 90: neither the refused 40 nor the displayed 32 was written.
    EXPECT_EQ(GetProgramOption(CNewEmfDlg::kOptionCustomStaves, -1), 90) << "nothing stored";
}

TEST_F(NewEmfDlgTest, NewPartModeOffersTheMarkedTypesAndAnswersTheTemplateIndex)
{
    // Type 5 is not among the two offered in this mode, so the dialog must start on entry 0 and
    // not on a missing row.
    SetProgramOption(CNewEmfDlg::kOptionSystemType, 5);
    CNewEmfDlg dialog(nullptr);
    DialogDriver driver;
    INT_PTR result = 0;
    // DoModalNewPart blocks until the dialog closes, so the checks are handed over as a step that
    // runs while it is up. Its return value comes out through the captured result.
    driver.RunCommand([&] { result = dialog.DoModalNewPart(nullptr); },
                      {[&] {
                          QComboBox* types = Types(dialog);
                          ASSERT_EQ(types->count(), 2);
                          EXPECT_EQ(types->itemText(0), "Solo / Part");
                          EXPECT_EQ(types->itemText(1), "Piano");
                          EXPECT_EQ(types->currentIndex(), 0);
                          EXPECT_EQ(Shown(dialog), (Layout{1, 8, 4, 316, 316, 43}));
                          EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "New Part Settings");
                          EXPECT_EQ(dialog.m_pWindowWidget->findChild<QLabel*>(QStringLiteral("labelSystemType"))->text(),
                                    "System Type in Part");
                          for (const char* name : {"titleLineEdit", "composerLineEdit"})
                              EXPECT_FALSE(dialog.m_pWindowWidget->findChild<QLineEdit*>(QLatin1String(name))->isEnabled())
                                  << name;
                          EXPECT_FALSE(
                              dialog.m_pWindowWidget->findChild<QPushButton*>(QStringLiteral("tempoPushButton"))->isEnabled());
                          // Picking a type in the short list must load that type's layout, here
                          // the same numbers Piano shows in the full list.
                          types->setCurrentIndex(1);
                          EXPECT_EQ(Shown(dialog), (Layout{2, 4, 4, 316, 392, 43}));
                          DialogDriver::SaveScreenshot(dialog, "new-score-new-part.png");
                          // Ends the modal loop, so DoModalNewPart can return IDOK; the members
                          // are read after that.
                          DialogDriver::Click(dialog, IDOK);
                      }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_params.templateChoice, 1);
    EXPECT_EQ(dialog.m_template.staffCount, 2);
}

TEST_F(NewEmfDlgTest, PageSetupAndTempoChangeTheValuesOnlyWhenAccepted)
{
    CNewEmfDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CNewEmfDlg::kTemplateId, nullptr));
    dialog.m_pWindowWidget->show();
    // A copy taken before any nested dialog opens, so later changes to the dialog's own list leave
    // this baseline alone.
    const CPageFormatList formats = dialog.m_pageFormats;
    // Each nested dialog is answered once it is up: changed, then cancelled
    // or accepted.
    const auto answer = [](bool accept) {
        // Must be registered before the click that opens the nested dialog, since that click does
        // not return until the dialog has closed.
        DialogDriver::WhenModal([accept](QWidget*) {
            CDialog* nested = DialogDriver::ModalDialog();
            if (auto* setup = dynamic_cast<CDialogDocumentPageSetup*>(nested)) {
                auto* paper = qobject_cast<QComboBox*>(
                    setup->GetDlgItem(CDialogDocumentPageSetup::kTypeComboId)->HandleWidget());
                // Chosen by its text, so the test does not depend on the order of the papers. If
                // the text were missing, findText would give -1 and clear the selection.
                paper->setCurrentIndex(paper->findText(QStringLiteral("A4 (210 x 297 mm)")));
            } else if (auto* tempo = dynamic_cast<CTempoDlg*>(nested)) {
                tempo->GetDlgItem(CTempoDlg::kTempoEditId)->SetWindowText("90");
            } else {
                // The modal dialog is neither of the two expected ones, so nothing was changed or
                // closed.
                return false;
            }
            // The edit is made before this choice, so the cancelled runs have a real change to
            // discard.
            if (accept)
                nested->OnOK();
            else
                nested->OnCancel();
            return true;
        });
    };
    answer(false);
    DialogDriver::Click(dialog, CNewEmfDlg::kPageSetupId);
    answer(false);
    DialogDriver::Click(dialog, CNewEmfDlg::kTempoId);
    EXPECT_TRUE(dialog.m_pageFormats == formats);
    // Both dialogs were edited and cancelled by now; 90 was entered, yet the rate is still 120.
    EXPECT_EQ(dialog.m_params.tempoRate, 120);

    answer(true);
    DialogDriver::Click(dialog, CNewEmfDlg::kTempoId);
    EXPECT_EQ(dialog.m_params.tempoRate, 90);
    // Only the rate was edited, so accepting must leave the beat unit at 4.
    EXPECT_EQ(dialog.m_params.tempoBeatUnit, 4);
    answer(true);
    DialogDriver::Click(dialog, CNewEmfDlg::kPageSetupId);
    // Makes sure the starting paper is not already kind 1; otherwise the next check would pass
    // without any change.
    ASSERT_NE(formats.GetPaperKind(), 1);
    EXPECT_EQ(dialog.m_pageFormats.GetPaperKind(), 1);
}

} // namespace
} // namespace jx::test
