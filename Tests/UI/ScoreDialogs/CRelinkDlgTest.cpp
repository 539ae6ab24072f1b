// The Re-link parts dialog opened by the view's command on the sample
// score: the required count and its messages, applying to one system or on
// into the following ones, the pending-change question, merging with an
// unequal line, and a part of many staves.
#include "CRelinkDlg.h"

#include "CPageLine.h"
#include "ScoreCommandDialogFixture.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace jx::test {
namespace {

// Passed to the fixture template as the command that opens the dialog, so these tests take the
// same way in as the user.
constexpr int kLinkingCommand = 32939;

// The tests work on the sample score through the inherited document and context. The helpers below
// touch only the first part, and staff 1 is its second staff, since indexes start at 0.
class CRelinkDlgTest : public ScoreCommandDialogTest<CRelinkDlg, kLinkingCommand> {
protected:
    // As the user's click on the row's box: the model reports the change.
    static void Toggle(CRelinkDlg& dialog, int row)
    {
        // The wrapper returned by GetList hides a Qt list. The cast gives null for another widget
        // type, and the next line would then crash.
        auto* list = qobject_cast<QListWidget*>(dialog.GetList().HandleWidget());
        QListWidgetItem* item = list->item(row);
        // Setting the state on the item makes the widget emit its change signal without a mouse
        // event, so the row need not be scrolled into view.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // Every pointer on the way is dereferenced unchecked, so a score with at least one part must
    // be loaded.
    CSystemManager& Manager() { return *document->GetScore()->GetPart(0)->GetSystemManager(); }
    // Staff 1 hidden in every system but `except` (none for -1).
    void HideSecondStaff(int except)
    {
        // One transaction spans the whole loop, so hiding the staff in many systems is a single
        // edit.
        CEditTransaction& transaction = *document->GetTransaction();
        transaction.Begin(1);
        // The comparison is the visibility itself: with except 5, system 5 is set to show staff 1
        // and the others to hide it. No index equals -1, so that value hides it everywhere.
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            Manager().GetSystem(k)->GetMeasure(1)->SetVisible(transaction, static_cast<int>(k) == except);
        transaction.End();
        // The layout is rebuilt only after the transaction has ended, so that a dialog opened next
        // sees the new visibility.
        context->RelayoutAndSync();
    }
};

// A wrong count is refused with a message and the dialog stays open. That is why three steps can
// run on one dialog: one box too many, one too few, then Cancel.
TEST_F(CRelinkDlgTest, TheCheckedCountMustMatchTheSystem)
{
    // Each system now shows one of its two staves, which makes the required count 1.
    HideSecondStaff(-1);
    DialogDriver driver;
    // One answer is queued for each of the two refused clicks on OK.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                           EXPECT_TRUE(context->m_bLinkingOverlay);
                           EXPECT_FALSE(dialog.HandleWidget()->findChild<QLabel*>("label_2")->pixmap().isNull())
                               << "the line to \"Visibility\" shows";
                           ASSERT_EQ(dialog.GetList().GetCount(), 2);
                           EXPECT_EQ(dialog.GetRequiredCount(), 1);
                           EXPECT_TRUE(dialog.GetList().IsChecked(0));
                           EXPECT_FALSE(dialog.GetList().IsChecked(1));
                           // Two boxes checked against one required leaves a surplus of 1, the
                           // number named in the first message.
                           Toggle(dialog, 1);
                           EXPECT_EQ(dialog.GetCheckedCount(), 2);
                           DialogDriver::Click(dialog, IDOK);
                       },
                       [&](CRelinkDlg& dialog) {
                           // The previous step left both rows checked. Clearing both gives 0 of 1,
                           // so the second message asks for one more.
                           Toggle(dialog, 1);
                           Toggle(dialog, 0);
                           EXPECT_EQ(dialog.GetCheckedCount(), 0);
                           DialogDriver::Click(dialog, IDOK);
                       },
                       [&](CRelinkDlg& dialog) { dialog.EndDialog(IDCANCEL); }});
    ASSERT_EQ(driver.MessageBoxes().size(), 2U);
    EXPECT_EQ(driver.MessageBoxes()[0], "You cannot change number of parts in system.\nPlease uncheck 1 part(s).");
    EXPECT_EQ(driver.MessageBoxes()[1], "You cannot change number of parts in system.\nPlease check 1 part(s).");
}

// The scope for following systems must run past the end of the current line, yet halt at a system
// with another number of visible staves.
TEST_F(CRelinkDlgTest, ApplyingOnStopsAtTheFirstSystemOfAnotherCount)
{
    ASSERT_NE(context->GetLine(), nullptr);
    // With 4 systems in the first line, at indexes 0 to 3, stop is 5, the second system of the
    // part after that line. System 4 is then relinked too, which shows that the line's end is
    // crossed.
    const int stop = static_cast<int>(context->GetLine()->GetSystems().size()) + 1;
    // At least one system must come after the stop, to show that work ends there and does not skip
    // one system and go on.
    ASSERT_LT(stop + 1, static_cast<int>(Manager().GetSystemCount()));
    HideSecondStaff(stop);
    // The measures of staff 0 are kept as pointers, so the check below compares identity: the same
    // object must have changed its row.
    std::vector<CMeasure*> first;
    for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
        first.push_back(Manager().GetSystem(k)->GetMeasure(0));
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    DialogDriver driver;
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                  // Unchecking row 0 and checking row 1 keeps the count at the required 1, so OK
                  // is accepted with no message box.
                  Toggle(dialog, 0);
                  Toggle(dialog, 1);
                  qobject_cast<QComboBox*>(dialog.GetDlgItem(CRelinkDlg::kScopeId)->HandleWidget())
                      ->setCurrentIndex(CRelinkDlg::kScopeFollowing);
                  DialogDriver::Click(dialog, IDOK);
              }});
    // All the systems relinked together count as one undo step.
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Relink parts"));
    for (int k = 0; k < static_cast<int>(Manager().GetSystemCount()); ++k) {
        CSystem* system = Manager().GetSystem(static_cast<std::size_t>(k));
        // Before the stop the old measure of staff 0 sits in row 1 and is shown, while row 0 is
        // hidden. From the stop on, row 0 still holds its own measure, also in later systems whose
        // count would match again.
        if (k < stop) {
            EXPECT_EQ(system->GetMeasure(1), first[static_cast<std::size_t>(k)]) << k;
            EXPECT_TRUE(system->GetMeasure(1)->IsShown()) << k;
            EXPECT_FALSE(system->GetMeasure(0)->IsShown()) << k;
        } else {
            EXPECT_EQ(system->GetMeasure(0), first[static_cast<std::size_t>(k)]) << k;
        }
    }
}

TEST_F(CRelinkDlgTest, AToggledStaffAsksBeforeMovingOn)
{
    DialogDriver driver;
    // Cancel in the question must hold the dialog on its line, with the move to the next one
    // dropped.
    driver.AnswerCheckedBox(IDCANCEL);
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                  DialogDriver::SaveScreenshot(dialog, "relink-parts-dialog.png");
                  Toggle(dialog, 1);
                  EXPECT_EQ(dialog.m_bModified, 1);
                  DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                  EXPECT_EQ(context->GetLineIndex(), 0);
                  // Ending the dialog directly asks nothing more, so exactly one question is
                  // expected below.
                  dialog.EndDialog(IDCANCEL);
              }});
    ASSERT_EQ(driver.CheckedBoxes().size(), 1U);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this sentence.
    EXPECT_EQ(driver.CheckedBoxes()[0].rfind("Some changes were done.", 0), 0U);
}

TEST_F(CRelinkDlgTest, MergingWithAnUnequalLineOpensNoStep)
{
    // One system more: the part's last line holds one system more or less.
    context->InsertSystemBelow();
    context->RelayoutAndSync();
    // The first line whose next line holds another number of systems.
    const auto unequal = [this] {
        // The last line has no next one. The lambda then answers false, which is no proof of equal
        // counts.
        CPageLine* line = context->GetLine();
        CPageLine* next = line != nullptr ? line->GetNextLine() : nullptr;
        return next != nullptr && next->GetSystems().size() != line->GetSystems().size();
    };
    // The loop ends either on a match or on the last line, so the condition has to be tested once
    // more. The context stays on the line found, and the dialog opens there.
    while (!unequal() && context->HasNextLine())
        context->GoNextLine();
    if (!unequal())
        GTEST_SKIP() << "the sample has no neighbouring lines of unequal system counts";
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    // Taken after the inserted system, so that only the dialog's own effect is compared.
    const std::string before = Dump();
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                  DialogDriver::Click(dialog, CRelinkDlg::kMergeId);
                  DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                  dialog.EndDialog(IDCANCEL);
              }});
    ASSERT_EQ(driver.MessageBoxes().size(), 1U);
    EXPECT_EQ(driver.MessageBoxes()[0].rfind("Numbers of barlines in systems aren't equal", 0), 0U);
    // The undo count would reveal an empty step, and the dump a change made without a step.
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(Dump(), before);
}

TEST_F(CRelinkDlgTest, MergingWithAnEqualLineIsOneStep)
{
    // The lower staff hidden everywhere leaves room in each system for the
    // measures of the line below.
    HideSecondStaff(-1);
    // The first line whose next line holds as many systems.
    const auto equal = [this] {
        CPageLine* line = context->GetLine();
        return line != nullptr && line->SameBarlineCountAsNext();
    };
    while (!equal() && context->HasNextLine())
        context->GoNextLine();
    // Unlike the unequal case this one fails instead of skipping, as the sample is known to offer
    // such lines.
    ASSERT_TRUE(equal()) << "the sample has neighbouring lines of equal system counts";
    const std::size_t systems = Manager().GetSystemCount();
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    // Dumped after the staff was hidden, so one undo must lead back to this state and no further.
    const std::string before = Dump();
    DialogDriver driver;
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                  DialogDriver::Click(dialog, CRelinkDlg::kMergeId);
                  DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                  dialog.EndDialog(IDCANCEL);
              }});
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // The step must exist before Undo is called, or the undo below would take back an earlier
    // edit. It is there although the dialog was cancelled, so merging does not wait for OK.
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Merge systems"));
    // Each system of the line below went into the one above it.
    EXPECT_LT(Manager().GetSystemCount(), systems);
    const std::string after = Dump();
    // If the merge changed nothing, the undo and redo comparisons would prove nothing.
    EXPECT_NE(after, before);
    // The step undoes and redoes whole (but for the sounding keys hidden
    // notes cache, which re-rendering does not give back as the file had).
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(WithoutCachedMidiKeys(Dump()), WithoutCachedMidiKeys(before));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(WithoutCachedMidiKeys(Dump()), WithoutCachedMidiKeys(after));
}

TEST_F(CRelinkDlgTest, APartOfManyStavesKeepsAFlagForEach)
{
    CEditTransaction& transaction = *document->GetTransaction();
    transaction.Begin(1);
    // Each new staff goes in at the current count, which is the end, so the last index becomes
    // 119.
    while (Manager().GetStaffCount() < 120)
        ASSERT_NE(Manager().CreateStaff(transaction, 0, Manager().GetStaffCount()), nullptr);
    // Hidden in every system, the last staff starts unchecked whichever system the dialog opens
    // on.
    for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
        Manager().GetSystem(k)->GetMeasure(119)->SetVisible(transaction, false);
    transaction.End();
    context->RelayoutAndSync();
    DialogDriver driver;
    RunDialog(driver, {[&](CRelinkDlg& dialog) {
                  ASSERT_EQ(dialog.GetList().GetCount(), 120);
                  EXPECT_TRUE(dialog.IsStaffChecked(118));
                  EXPECT_FALSE(dialog.IsStaffChecked(119));
                  // The dialog's own flag and the box in the list are asked separately, as the two
                  // must agree.
                  EXPECT_EQ(dialog.GetList().IsChecked(118), true);
                  Toggle(dialog, 119);
                  EXPECT_TRUE(dialog.IsStaffChecked(119));
                  EXPECT_EQ(dialog.GetCheckedCount(), dialog.GetRequiredCount() + 1);

                  // The rows scroll through the dialog's bar, one row per
                  // step, within the rows less the ten shown.
                  auto* bar = dialog.HandleWidget()->findChild<QScrollBar*>(QStringLiteral("scrollBarRows"));
                  ASSERT_NE(bar, nullptr);
                  // 120 rows less the 10 shown leave 110 as the highest first row.
                  EXPECT_EQ(bar->maximum(), 110);
                  // A page step and a single step each move one row, so the two together go from 0
                  // to 2.
                  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                  EXPECT_EQ(dialog.GetRowScroll(), 2);
                  EXPECT_EQ(dialog.GetList().GetTopIndex(), 2);
                  auto* list = dialog.HandleWidget()->findChild<QListWidget*>(QStringLiteral("listWidget"));
                  list->setFocus();
                  // The key press in the list scrolls through the bar as well, from 2 back to 1.
                  QTest::keyClick(list, Qt::Key_Up);
                  EXPECT_EQ(dialog.GetRowScroll(), 1);
                  // The bar is put at its end and the move reported as a drag would be. The single
                  // step after it has nowhere left to go.
                  bar->setSliderPosition(110);
                  bar->triggerAction(QAbstractSlider::SliderMove);
                  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                  EXPECT_EQ(dialog.GetRowScroll(), 110) << "clamped to the range";
                  // The list goes as far down as its last row lets it.
                  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(119))));
                  dialog.EndDialog(IDCANCEL);
              }});
}

} // namespace
} // namespace jx::test
