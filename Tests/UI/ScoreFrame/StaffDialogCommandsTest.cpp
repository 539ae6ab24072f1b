// The staff and part dialogs reached from the score view on the sample:
// staff properties (35027 and, to change the staff type, 33225), the
// bracketing dialog (32945) and Unify Signatures (32853). Each confirmed
// change is one undo step that undo takes back whole.
#include "CBracketDlg.h"
#include "CStaffPropDlg.h"
#include "CVarorIvezuDlg.h"

#include "CMidi.h"

#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Options/ProgramOptions.h"
#include "CPageLine.h"
#include "ScoreCommandDialogFixture.h"
#include "Support/MidiScoreFixture.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QAbstractButton>
#include <QComboBox>

namespace jx::test {
namespace {

// Runs each dialog from its command with a scripted step that checks the controls, presses buttons
// and closes it, then compares the score with a text dump taken beforehand. StaffDialogCommand
// ties a dialog class to its command and holds the shared helpers for dumps, undo counts and
// buttons. A test takes its dump and step count first, calls RunDialog, checks the model, and ends
// by undoing the step or by showing that Cancel left both values alone.
constexpr int kStaffPropertiesCommand = 35027;
constexpr int kStaffTypeCommand = 33225;
constexpr int kBracketingCommand = 32945;
constexpr int kUnifyCommand = 32853;

// The sample's first part, what the steps did to it and how undo left it.
template <class Dialog, int Command>
class StaffDialogCommand : public ScoreCommandDialogTest<Dialog, Command> {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the options below are added to its option sets. The
        // base class depends on the template parameters, so its members are found only through
        // this->.
        ScoreCommandDialogTest<Dialog, Command>::SetUp();
        this->options.AddBool(CStaffPropDlg::kPrefWarnOnHiding, false, true);
        this->options.AddBool(CScoreContext::kOptionUnifyAfterRecognition, false, true);
    }
    CSystemManager& Manager() { return *this->document->GetScore()->GetPart(0)->GetSystemManager(); }
    CStaff& Staff(int index) { return *Manager().GetStaff(index); }
    // The notes' sounding keys, which a loaded score computes only when
    // asked, are brought up to date first, as every edit leaves them.
    std::string Dump()
    {
        CScore& score = *this->document->GetScore();
        for (std::size_t p = 0; p < score.GetPartCount(); ++p)
            score.GetPart(p)->ForEachMeasure([](CMeasure& measure) {
                // Chunks that are not vertical events and voices that hold no stem are skipped, as
                // is an empty voice, because dynamic_cast of a null pointer gives null. Each event
                // is asked for voices 0 to 3.
                for (std::size_t c = 0; c < measure.GetChunkCount(); ++c)
                    if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(c)))
                        for (int v = 0; v < 4; ++v)
                            if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(v)))
                                for (const auto& note : stem->GetNotes())
                                    note->UpdateMidiKey();
            });
        return DumpScoreModel(score);
    }
    int Steps() { return this->document->GetHistory().GetUndoCount(); }
    // One more step than before; undo gives the dump back.
    void ExpectOneStepUndoneExactly(int stepsBefore, const std::string& dumpBefore)
    {
        // A wrong count is reported but the undo is still tried. A failed ASSERT below leaves only
        // this helper, so checks that follow the call in a test still run.
        EXPECT_EQ(Steps(), stepsBefore + 1);
        ASSERT_TRUE(this->document->GetHistory().Undo());
        EXPECT_EQ(Dump(), dumpBefore);
    }
    static QAbstractButton* Button(CDialog& dialog, int id)
    {
        // The id must belong to a control of the dialog, since the item is used unchecked. A
        // control that is not a button gives null.
        return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->HandleWidget());
    }
};

using StaffTypeCommandTest = StaffDialogCommand<CStaffPropDlg, kStaffTypeCommand>;
using StaffPropertiesCommandTest = StaffDialogCommand<CStaffPropDlg, kStaffPropertiesCommand>;
using UnifyCommandTest = StaffDialogCommand<CVarorIvezuDlg, kUnifyCommand>;
using BracketingCommandTest = StaffDialogCommand<CBracketDlg, kBracketingCommand>;

TEST_F(StaffTypeCommandTest, SixStringTablatureGetsItsSpacingAsOneStep)
{
    const std::string before = Dump();
    const int steps = Steps();
    ASSERT_FALSE(Staff(0).IsTablature());
    DialogDriver driver;
    // The step runs while the dialog is open and must close it. The checks after RunDialog see the
    // score as OK left it.
    RunDialog(driver, {[](CStaffPropDlg& dialog) {
                  EXPECT_EQ(dialog.m_nStaffType, kStaffTypeSixStringTab);
                  EXPECT_TRUE(Button(dialog, CStaffPropDlg::kApplyStaffTypeId)->isChecked());
                  EXPECT_TRUE(dialog.GetDlgItem(CStaffPropDlg::kStaffTypeId)->HandleWidget()->isEnabled());
                  EXPECT_FALSE(dialog.m_strPartName.IsEmpty());
                  DialogDriver::SaveScreenshot(dialog, "staff-properties-tablature.png");
                  DialogDriver::Click(dialog, IDOK);
              }});
    ASSERT_TRUE(Staff(0).IsTablature());
    // Line count and spacing are read from each measure, so one measure left behind fails the
    // test, and its index is printed with the failure.
    for (std::size_t k = 0; k < Staff(0).GetMeasureCount(); ++k) {
        const CMeasure* measure = Staff(0).GetMeasure(k);
        ASSERT_NE(measure, nullptr);
        EXPECT_EQ(measure->GetParam(measureParamLineCount), 6) << k;
        EXPECT_EQ(measure->GetParam(measureParamLineSpacing), 914) << k;
    }
    EXPECT_FALSE(Staff(1).IsTablature()) << "only the staff opened on";
    ExpectOneStepUndoneExactly(steps, before);
}

TEST_F(StaffPropertiesCommandTest, HidingAStaffForTheEntirePartIsOneStep)
{
    // The second staff is needed below to show that hiding stops at the staff the dialog was
    // opened on.
    ASSERT_GE(Manager().GetStaffCount(), 2u);
    const std::string before = Dump();
    const int steps = Steps();
    DialogDriver driver;
    // SetUp turned the warning on hiding on, so one checked box is expected. It is answered Yes
    // with its tick left off.
    driver.AnswerCheckedBox(IDYES, 0);
    RunDialog(driver, {[](CStaffPropDlg& dialog) {
                  // Opened by Staff Properties: no staff type can be applied.
                  EXPECT_FALSE(dialog.GetDlgItem(CStaffPropDlg::kStaffTypeId)->HandleWidget()->isEnabled());
                  EXPECT_TRUE(Button(dialog, CStaffPropDlg::kShowId)->isChecked()) << "the staff is in the line";
                  // Visibility is clicked before Hide. A click on a disabled Qt button does
                  // nothing, so a Hide button not yet enabled would leave the staff shown and fail
                  // the checks below.
                  Button(dialog, CStaffPropDlg::kVisibilityId)->click();
                  Button(dialog, CStaffPropDlg::kHideId)->click();
                  DialogDriver::Click(dialog, IDOK);
              }});
    EXPECT_EQ(driver.CheckedBoxes().size(), 1u);
    EXPECT_FALSE(Staff(0).IsAnyMeasureShown());
    EXPECT_TRUE(Staff(1).IsAnyMeasureShown());
    ExpectOneStepUndoneExactly(steps, before);
}

// The rendition the score plays follows the hide, its undo and its redo:
// the hidden staff's notes stop playing, the undo gives back what played
// before, the redo what the hide played, and that is what a rendition made
// afresh from the hidden score plays.
TEST_F(StaffPropertiesCommandTest, HidingAStaffForTheEntirePartKeepsTheRenditionInStep)
{
    CMidi* midi = document->GetMidi();
    ASSERT_NE(midi, nullptr);
    const std::string loaded = DumpRendition(*midi);
    DialogDriver driver;
    driver.AnswerCheckedBox(IDYES, 0);
    RunDialog(driver, {[](CStaffPropDlg& dialog) {
                  Button(dialog, CStaffPropDlg::kVisibilityId)->click();
                  Button(dialog, CStaffPropDlg::kHideId)->click();
                  DialogDriver::Click(dialog, IDOK);
              }});
    ASSERT_FALSE(Staff(0).IsAnyMeasureShown());
    const std::string hidden = DumpRendition(*midi);
    // Without this check the undo and redo comparisons below would also pass if hiding had changed
    // nothing in the rendition.
    EXPECT_NE(hidden, loaded) << "the hidden staff's notes no longer play";
    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_EQ(DumpRendition(*midi), loaded);
    ASSERT_TRUE(document->GetHistory().Redo());
    EXPECT_EQ(DumpRendition(*midi), hidden);
    // Detaching first makes the second attach start from no score, so the last dump comes from a
    // fresh build and not from the updates made by the hide, undo and redo.
    midi->AttachScore(nullptr);
    midi->AttachScore(document->GetScore());
    midi->FlushAllParts(true);
    EXPECT_EQ(DumpRendition(*midi), hidden);
}

TEST_F(StaffPropertiesCommandTest, CancelAppliesNothing)
{
    const std::string before = Dump();
    const int steps = Steps();
    DialogDriver driver;
    RunDialog(driver, {[](CStaffPropDlg& dialog) {
                  // A button is pressed before Cancel, so the dialog is left after use and not
                  // merely opened and closed.
                  Button(dialog, CStaffPropDlg::kSetMeasuresId)->click();
                  DialogDriver::Click(dialog, IDCANCEL);
              }});
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Dump(), before);
}

// Long or short, the dialog starts on the topmost staff of each system, so
// that a longer score keeps its key changes.
TEST_F(UnifyCommandTest, OpensOnTheTopmostStaffForAnyLengthAndKeepsTheLaunchChoice)
{
    const std::size_t systems = Manager().GetSystemCount();
    // With more than six systems, the first case has to delete some as well.
    ASSERT_GT(systems, 6u);
    struct Case {
        std::size_t systems;
        int keyBasis;
        int launch;
    } const cases[] = {{6, 0, 1}, {5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systems);
        CEditTransaction& transaction = *document->GetTransaction();
        transaction.Begin(1);
        // The last system is deleted each time, so the earlier indexes stay valid. With eight
        // systems, for example, numbers 7 and 6 go and six remain.
        while (Manager().GetSystemCount() > c.systems)
            ASSERT_TRUE(Manager().GetSystem(Manager().GetSystemCount() - 1)->DeleteWithContents(transaction));
        transaction.End();
        // The layout is brought up to date with the shortened score before the dialog opens on it.
        document->GetLayout()->RelayoutAll();
        SetProgramOption(CScoreContext::kOptionUnifyAfterRecognition, c.launch);
        // Dump and step count are taken after the deletions, whose own undo step must not count
        // against the dialog.
        const std::string before = Dump();
        const int steps = Steps();
        DialogDriver driver;
        RunDialog(driver, {[&](CVarorIvezuDlg& dialog) {
                      EXPECT_EQ(dialog.m_options.keyBasis, c.keyBasis);
                      // The button states the opposite of the option: it is ticked when the stored
                      // value is 0 and clear when it is 1.
                      EXPECT_EQ(Button(dialog, CVarorIvezuDlg::kDoNotLaunchId)->isChecked(), c.launch == 0);
                      DialogDriver::Click(dialog, IDCANCEL);
                  }});
        EXPECT_EQ(Steps(), steps) << "Cancel runs nothing";
        EXPECT_EQ(Dump(), before);
        // The default of -1 matches neither case, so an option that had gone missing would fail
        // here and not pass as 0.
        EXPECT_EQ(GetProgramOption(CScoreContext::kOptionUnifyAfterRecognition, -1), c.launch);
    }
}

// With spacing alone after the active system, a system spaced apart takes
// the spacing of the first system of the cursor's line, and undo gives
// every staff back its own.
TEST_F(UnifyCommandTest, UntickingKeysDisablesItsChoiceAndTheRunIsOneStep)
{
    ASSERT_TRUE(context->SyncCursor());
    // The run takes its spacing from the system of the cursor's line, so the cursor must be in the
    // first system for the reference value below to be the right one.
    ASSERT_EQ(context->GetLine()->GetSystem(), Manager().GetSystem(0));
    CMeasure& apart = *Staff(1).GetMeasure(1);
    // The value is copied before the edit, while apart stays a reference to the live measure and
    // is read again after the run and after the undo.
    const std::int32_t reference = Staff(1).GetMeasure(0)->GetParam(measureParamSpaceAbove);
    CEditTransaction& transaction = *document->GetTransaction();
    transaction.Begin(1);
    // The offset is an undo step of its own, made before the steps are counted. Undoing the
    // dialog's step must therefore bring back reference + 500 and not the loaded spacing.
    apart.SetParam(&transaction, measureParamSpaceAbove, reference + 500);
    transaction.End();
    const std::string before = Dump();
    const int steps = Steps();
    DialogDriver driver;
    RunDialog(driver, {[](CVarorIvezuDlg& dialog) {
                  QWidget* topmost = dialog.GetDlgItem(CVarorIvezuDlg::kKeyBasisId)->HandleWidget();
                  auto* firstMeasure = dialog.HandleWidget()->findChild<QAbstractButton*>(
                      QStringLiteral("firstMeasureRadioButton"));
                  EXPECT_FALSE(firstMeasure->isChecked());
                  EXPECT_FALSE(dialog.GetDlgItem(CVarorIvezuDlg::kSpacingBasisId)->HandleWidget()->isEnabled());
                  DialogDriver::SaveScreenshot(dialog, "raziv-ozara.png");
                  // SetUp of the dialog leaves the keys ticked, so this click unticks them. Both
                  // key choices go disabled, yet the topmost one stays checked.
                  Button(dialog, CVarorIvezuDlg::kUnifyKeysId)->click();
                  EXPECT_FALSE(topmost->isEnabled());
                  EXPECT_FALSE(firstMeasure->isEnabled());
                  EXPECT_TRUE(qobject_cast<QAbstractButton*>(topmost)->isChecked()) << "the choice is kept";
                  // Spacing starts unticked with its basis disabled. Ticking it enables the basis
                  // and leaves spacing as the change this test looks for.
                  Button(dialog, CVarorIvezuDlg::kUnifySpacingId)->click();
                  EXPECT_TRUE(dialog.GetDlgItem(CVarorIvezuDlg::kSpacingBasisId)->HandleWidget()->isEnabled());
                  // The option was set to true in SetUp, so the 0 read after OK can only come from
                  // this tick.
                  Button(dialog, CVarorIvezuDlg::kDoNotLaunchId)->click();
                  DialogDriver::Click(dialog, IDOK);
              }});
    EXPECT_EQ(GetProgramOption(CScoreContext::kOptionUnifyAfterRecognition, -1), 0);
    EXPECT_EQ(apart.GetParam(measureParamSpaceAbove), reference);
    ExpectOneStepUndoneExactly(steps, before);
    EXPECT_EQ(apart.GetParam(measureParamSpaceAbove), reference + 500);
}

TEST_F(BracketingCommandTest, OkWritesTheEditedTableAsOneStepAndCancelNothing)
{
    const std::string before = Dump();
    const int steps = Steps();
    const std::uint32_t first = Staff(0).GetBracketing();
    DialogDriver cancel;
    RunDialog(cancel, {[](CBracketDlg& dialog) {
                  dialog.GetList().SetSel(0, TRUE);
                  // The selection was set from code, so the buttons are updated by hand to match
                  // it before they are clicked.
                  dialog.UpdateButtons();
                  Button(dialog, CBracketDlg::kBraceClearId)->click();
                  Button(dialog, CBracketDlg::kGrandStaffClearId)->click();
                  DialogDriver::Click(dialog, IDCANCEL);
              }});
    EXPECT_EQ(Steps(), steps);
    // The whole bracketing word is compared here, not just the bits masked below, so Cancel may
    // not change any of it.
    EXPECT_EQ(Staff(0).GetBracketing(), first);

    DialogDriver driver;
    RunDialog(driver, {[](CBracketDlg& dialog) {
                  EXPECT_EQ(dialog.GetList().GetCount(), 2);
                  // An index of -1 selects all rows, so the two clicks below act on both staves
                  // together.
                  dialog.GetList().SetSel(-1, TRUE);
                  dialog.UpdateButtons();
                  Button(dialog, CBracketDlg::kGrandStaffClearId)->click();
                  Button(dialog, CBracketDlg::kBraceSetId)->click();
                  DialogDriver::Click(dialog, IDOK);
              }});
    // The mask 0x770 keeps bits 4 to 6 and 8 to 10. The first staff must end with bits 4 and 5
    // (0x30) and the second with bits 4 and 6 (0x50), while bits 8 to 10 are clear on both. Bits
    // outside the mask are not compared.
    EXPECT_EQ(Staff(0).GetBracketing() & 0x770u, 0x30u);
    EXPECT_EQ(Staff(1).GetBracketing() & 0x770u, 0x50u);
    // Both staves were changed by one OK, so a single undo has to restore the two of them.
    ExpectOneStepUndoneExactly(steps, before);
}

} // namespace
} // namespace jx::test
