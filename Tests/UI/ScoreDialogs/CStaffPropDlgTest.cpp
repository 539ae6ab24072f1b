// The staff properties dialog driven off-screen: the enabling rules, the
// scope a staff type change picks, the percussion map and custom tablature
// buttons, the warning before a staff is hidden, and the spacing result.
#include "CStaffPropDlg.h"

#include "CCustTabDlg.h"
#include "CDrumSetDlg.h"
#include "DialogDriver.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace jx::test {
namespace {

// The dialog reads its options through a global pointer, which the fixture points at a set of its
// own for the length of a test.
class CStaffPropDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        options.CreateMainSet(false);
        options.AddBool(CStaffPropDlg::kPrefWarnOnHiding, false, true);
        // GetSettingsApp gives the address of that pointer, so the old value has to be saved
        // before it is overwritten.
        previous = *GetSettingsApp();
        *GetSettingsApp() = &options;
        dialog.m_nMeasures = 4;
    }
    // Without this the global would point at options after the fixture is destroyed.
    void TearDown() override { *GetSettingsApp() = previous; }

    // The steps run while the dialog is modal and must end with something that closes it, because
    // the call returns only then, with the dialog's result.
    INT_PTR Run(const std::function<void()>& steps) { return driver.Run(dialog, {steps}); }
    bool Enabled(int id) { return dialog.GetDlgItem(id)->HandleWidget()->isEnabled(); }
    bool Checked(int id) { return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->HandleWidget())->isChecked(); }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget()); }
    // A Qt click toggles and signals as the user's would, and does nothing on a disabled button. A
    // test that clicks too early therefore sees no change.
    void Click(int id) { qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->HandleWidget())->click(); }

    IPropertiesOwner options;
    IPropertiesOwner* previous = nullptr;
    CStaffPropDlg dialog;
    DialogDriver driver;
};

// Hiding cannot be chosen for all parts at once. The scope is set before Visibility is ticked, so
// the rule must hold at the tick as well as on a later change of scope.
TEST_F(CStaffPropDlgTest, VisibilityForAllPartsForcesShowAndKeepsHideDisabled)
{
    dialog.m_bLineAvailable = 1;
    Run([&] {
        // Until Visibility is ticked neither choice can be made.
        EXPECT_FALSE(Enabled(CStaffPropDlg::kHideId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kShowId));
        EXPECT_TRUE(Enabled(CStaffPropDlg::kLineSpacingId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kMeasuresEditId));
        Combo(CStaffPropDlg::kApplyToId)->setCurrentIndex(staffScopeAllParts);
        Click(CStaffPropDlg::kVisibilityId);
        EXPECT_TRUE(Checked(CStaffPropDlg::kShowId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kHideId));
        EXPECT_TRUE(Enabled(CStaffPropDlg::kShowId));
        // Any other scope offers hiding again.
        Combo(CStaffPropDlg::kApplyToId)->setCurrentIndex(staffScopeEntirePart);
        EXPECT_TRUE(Enabled(CStaffPropDlg::kHideId));
        Click(CStaffPropDlg::kSetMeasuresId);
        EXPECT_TRUE(Enabled(CStaffPropDlg::kMeasuresEditId));
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.m_bShow, 1);
    // Opening the measures box for input leaves the number it was given.
    EXPECT_EQ(dialog.m_nMeasures, 4);
}

TEST_F(CStaffPropDlgTest, ATypeChangeTakesTheWholePartUntilTheUserPicksAScope)
{
    dialog.m_bApplyStaffType = 1;
    dialog.m_nStaffType = kStaffTypeSixStringTab;
    // Starts from a narrower scope, so that the jump to the whole part can be seen.
    dialog.m_nApplyTo = staffScopeLine;
    Run([&] {
        EXPECT_TRUE(Enabled(CStaffPropDlg::kStaffTypeId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kApplyStaffTypeId)) << "it only shows the state";
        Combo(CStaffPropDlg::kStaffTypeId)->setCurrentIndex(2);
        EXPECT_EQ(Combo(CStaffPropDlg::kApplyToId)->currentIndex(), staffScopeEntirePart);
        // Changing the scope counts as the user's own choice, and the next type change must leave
        // it alone.
        Combo(CStaffPropDlg::kApplyToId)->setCurrentIndex(staffScopeFromLine);
        Combo(CStaffPropDlg::kStaffTypeId)->setCurrentIndex(3);
        EXPECT_EQ(Combo(CStaffPropDlg::kApplyToId)->currentIndex(), staffScopeFromLine);
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.m_nStaffType, 3);
    EXPECT_EQ(dialog.m_nApplyTo, staffScopeFromLine);
    // The start values differ from the results expected of lines and kind, so a call that filled
    // in neither would fail.
    int lines = 0, kind = -1;
    std::int32_t top = 0, layout = -1;
    dialog.GetStaffType(lines, top, layout, kind);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(top, 32769);
    EXPECT_EQ(kind, staffKindTablature);
}

TEST_F(CStaffPropDlgTest, StaffTypesAreFoundByAllFourValues)
{
    EXPECT_TRUE(dialog.SelectStaffType(3, 32770, 2, staffKindPercussion));
    EXPECT_EQ(dialog.m_nStaffType, 6);
    // Differs from the first call only in the third value, 0 for 2, and yet finds the next row.
    // The other three values are not enough to tell the types apart.
    EXPECT_TRUE(dialog.SelectStaffType(3, 32770, 0, staffKindPercussion));
    EXPECT_EQ(dialog.m_nStaffType, 7);
    EXPECT_FALSE(dialog.SelectStaffType(5, 32768, 0, 3));
    EXPECT_EQ(dialog.m_nStaffType, 7) << "unchanged";
    // In both examples the row is the number of lines plus 4: 2 gives 6 and 5 gives 9.
    EXPECT_EQ(PercussionStaffTypeOfLines(2), 6);
    EXPECT_EQ(PercussionStaffTypeOfLines(5), 9);
}

// Opened by Staff Properties: no staff type can be applied, yet the map of
// a percussion row can be edited; the two-line row shows two lines.
TEST_F(CStaffPropDlgTest, PercussionMapWorksWithoutApplyingATypeAndTellsTheVisibleLines)
{
    dialog.m_nStaffType = 6;
    int shownLines = 0;
    Run([&] {
        EXPECT_FALSE(Enabled(CStaffPropDlg::kStaffTypeId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kCustomTabId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kConvertFingeringsId));
        EXPECT_TRUE(Enabled(CStaffPropDlg::kPercussionMapId));
        // Registered before the click, because the click opens a nested modal dialog and does not
        // return until that one closes. The callback answers false as long as the modal widget is
        // not the map dialog, and true once it has dealt with it.
        DialogDriver::WhenModal([&](QWidget* modal) {
            auto* map = dynamic_cast<CDrumSetDlg*>(DialogDriver::ModalDialog());
            if (map == nullptr || map->HandleWidget() != modal)
                return false;
            shownLines = map->GetView().GetLines();
            DialogDriver::Click(*map, IDOK);
            return true;
        });
        Click(CStaffPropDlg::kPercussionMapId);
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(shownLines, 2);
    EXPECT_EQ(dialog.m_bMapEdited, 1);
}

// The custom setup button follows the selected row: it is off for the six-string tablature and
// comes on with the custom row.
TEST_F(CStaffPropDlgTest, CustomTabSetupNeedsItsRowAndTheStaffTypeState)
{
    dialog.m_bApplyStaffType = 1;
    dialog.m_nStaffType = kStaffTypeSixStringTab;
    int shownStrings = 0;
    Run([&] {
        EXPECT_FALSE(Enabled(CStaffPropDlg::kCustomTabId));
        EXPECT_FALSE(Enabled(CStaffPropDlg::kPercussionMapId));
        Combo(CStaffPropDlg::kStaffTypeId)->setCurrentIndex(kStaffTypeCustomTab);
        EXPECT_TRUE(Enabled(CStaffPropDlg::kCustomTabId));
        DialogDriver::WhenModal([&](QWidget* modal) {
            auto* tab = dynamic_cast<CCustTabDlg*>(DialogDriver::ModalDialog());
            if (tab == nullptr || tab->HandleWidget() != modal)
                return false;
            // Read before the spin box is changed, so it is the count the setup opens with, 6. The
            // 7 set next must come back in m_customTab.
            shownStrings = tab->m_tuning.m_nStrings;
            tab->m_stringsSpin.SetPos(7);
            DialogDriver::Click(*tab, IDOK);
            return true;
        });
        Click(CStaffPropDlg::kCustomTabId);
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(shownStrings, 6);
    EXPECT_EQ(dialog.m_customTab.count, 7);
    EXPECT_EQ(dialog.m_customTab.pitches[0], 76) << "highest string first";
}

// Hiding with the warning on: the answer and the box, in order.
TEST_F(CStaffPropDlgTest, TheHidingWarningKeepsTheDialogOnNoAndItsBoxSwitchesItOff)
{
    // The fields closes and warnAfter are separate because the answer decides whether the dialog
    // ends, while the tick alone decides whether the warning stays on.
    struct Case {
        const char* name;
        int answer;
        int check;
        bool closes;
        bool warnAfter;
    } const cases[] = {
        {"No keeps the dialog", IDNO, 0, false, true},
        {"ticked and Yes closes", IDYES, 1, true, false},
        {"ticked and No switches it off too", IDNO, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, as the second one leaves the warning switched off and the third
        // would then get no box.
        SetProgramOption(CStaffPropDlg::kPrefWarnOnHiding, 1);
        CStaffPropDlg hiding;
        hiding.m_nMeasures = 4;
        // The choice between show and hide is left at its default, and the dialog then opens with
        // Hide selected.
        hiding.m_bVisibility = 1;
        DialogDriver boxes;
        boxes.AnswerCheckedBox(c.answer, c.check);
        std::vector<DialogDriver::Step> steps{[&] {
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(hiding.GetDlgItem(CStaffPropDlg::kHideId)->HandleWidget())
                            ->isChecked());
            DialogDriver::Click(hiding, IDOK);
        }};
        // After No the dialog is still open, so a second step has to cancel it or the run would
        // not end.
        if (!c.closes)
            steps.push_back([&] {
                EXPECT_TRUE(hiding.HandleWidget()->isVisible());
                DialogDriver::Click(hiding, IDCANCEL);
            });
        EXPECT_EQ(boxes.Run(hiding, steps), c.closes ? IDOK : IDCANCEL);
        ASSERT_EQ(boxes.CheckedBoxes().size(), 1u);
        // The fallback -1 matches neither expected value, so a missing option fails the check.
        EXPECT_EQ(GetProgramOption(CStaffPropDlg::kPrefWarnOnHiding, -1), c.warnAfter ? 1 : 0);
    }
    // Switched off, nothing is asked.
    CStaffPropDlg quiet;
    quiet.m_nMeasures = 4;
    quiet.m_bVisibility = 1;
    DialogDriver none;
    // No answer is queued here: OK closes the dialog at once.
    EXPECT_EQ(none.Run(quiet, {[&] { DialogDriver::Click(quiet, IDOK); }}), IDOK);
    EXPECT_TRUE(none.CheckedBoxes().empty());
}

TEST_F(CStaffPropDlgTest, OpenSpacingEndsWithItsOwnResult)
{
    // The button closes the dialog by itself, with no OK, and the caller can tell this result from
    // a plain confirmation.
    EXPECT_EQ(Run([&] { Click(CStaffPropDlg::kOpenSpacingId); }), kStaffPropertiesOpenSpacing);
}

} // namespace
} // namespace jx::test
