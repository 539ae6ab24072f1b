// Playback > Percussion Map on the sample with its first staff made a drum
// staff: the command is there only with a drum staff in the part, OK gives
// the staff the edited map as one step that undo takes back, and Cancel
// changes nothing.
#include "CDrumSetDlg.h"

#include "Commands/JXQtAction.h"
#include "ScoreCommandDialogFixture.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace jx::test {
namespace {

// Opens the percussion map dialog through its command and compares staff 0, the whole score dump
// and the undo count before and after. Each test turns staff 0 into a drum staff before the dialog
// opens, then hands RunDialog a step that works on the dialog and closes it with OK or Cancel. The
// dump and the undo count are taken after that conversion, so they measure the dialog's effect
// alone. Staff 1 is left as it is and serves as the control.
constexpr int kPercussionMapCommand = 22446;
constexpr int kMapCommandSnare = 38;

// The template arguments tie the fixture to one dialog class and one command, so the steps passed
// to RunDialog receive a CDrumSetDlg.
class PercussionMapCommandTest : public ScoreCommandDialogTest<CDrumSetDlg, kPercussionMapCommand> {
protected:
    CStaff& Staff(int index) { return *document->GetScore()->GetPart(0)->GetSystemManager()->GetStaff(index); }
    bool CommandEnabled()
    {
        // The enabled state is refreshed first, otherwise the answer could date from before the
        // staff was converted. An action that is not found counts as disabled.
        JXQtActionManager::Instance()->UpdateAllActions();
        const JXQtAction* action = JXQtActionManager::Instance()->FindAction(kPercussionMapCommand);
        return action != nullptr && action->isEnabled();
    }
    // Converts staff 0 in a transaction of its own. A failing ASSERT leaves only this method, so
    // callers must check HasFatalFailure before they go on.
    void MakeDrumStaff()
    {
        CEditTransaction& transaction = *document->GetTransaction();
        transaction.Begin(1);
        Staff(0).ConvertToPercussion(transaction);
        transaction.End();
        ASSERT_TRUE(Staff(0).IsPercussion());
        context->SyncCursor();
    }
    // Drags the snare's name onto position 12 of the variant shown.
    static void MoveSnare(CDrumSetDlg& dialog)
    {
        const auto centre = [](const CDrumField& field) {
            return QPoint((field.m_rect.left + field.m_rect.right) / 2, (field.m_rect.top + field.m_rect.bottom) / 2);
        };
        QWidget* view = dialog.GetView().HandleWidget();
        // The name fields start at kFirstKey, so the key is turned into an index by subtracting
        // it.
        const QPoint name = centre(dialog.GetView().GetNameFields().at(kMapCommandSnare - CDrumStatic::kFirstKey));
        const QPoint position = centre(dialog.GetView().GetPositionFields().at(12));
        QTest::mousePress(view, Qt::LeftButton, {}, name);
        // The move is built by hand to carry the left button as held down, which makes it part of
        // a drag; no button changes during it, hence NoButton.
        QMouseEvent move(QEvent::MouseMove, position, view->mapToGlobal(position), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, position);
        // Checks the dialog's working row, not the score, which the drag alone must not change.
        ASSERT_EQ(dialog.GetView().GetWorkingRow()[12], kMapCommandSnare);
    }
};

TEST_F(PercussionMapCommandTest, OkChangesTheDrumStaffsMapAsOneStep)
{
    EXPECT_FALSE(CommandEnabled()) << "no drum staff in the part";
    MakeDrumStaff();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(CommandEnabled());
    const CPercussionMap before = Staff(0).PercussionMap();
    const CPercussionMap secondBefore = Staff(1).PercussionMap();
    const int lines = Measure(0)->GetVisibleLineCount();
    const std::string dump = DumpScoreModel(*document->GetScore());
    const int steps = document->GetHistory().GetUndoCount();

    DialogDriver driver;
    RunDialog(driver, {[lines](CDrumSetDlg& dialog) {
                           EXPECT_EQ(dialog.GetView().GetLines(), std::clamp(lines, 1, 5));
                           MoveSnare(dialog);
                           DialogDriver::Click(dialog, IDOK);
                       }});
    // The rows of the map count from 0 by number of lines: 5 lines use row 4 and 1 line row 0. The
    // clamp matches the one the dialog is checked against.
    const int row = std::clamp(lines, 1, 5) - 1;
    EXPECT_EQ(Staff(0).PercussionMap().GetColumnKey(row, 12), kMapCommandSnare);
    EXPECT_FALSE(Staff(0).PercussionMap() == before);
    EXPECT_TRUE(Staff(1).PercussionMap() == secondBefore) << "not a drum staff";
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1);

    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_TRUE(Staff(0).PercussionMap() == before);
    EXPECT_EQ(DumpScoreModel(*document->GetScore()), dump);
}

// Left on another variant, the dialog gives the drum staves its line count
// in every system, within the same step.
TEST_F(PercussionMapCommandTest, TheVariantLeftShownGivesTheDrumStavesTheirLines)
{
    MakeDrumStaff();
    ASSERT_FALSE(HasFatalFailure());
    // The test needs to start on the five-line variant, so that the tab chosen below is a
    // different one.
    ASSERT_EQ(Measure(0)->GetVisibleLineCount(), 5);
    const std::string dump = DumpScoreModel(*document->GetScore());
    const int steps = document->GetHistory().GetUndoCount();
    DialogDriver driver;
    RunDialog(driver, {[](CDrumSetDlg& dialog) {
                  qobject_cast<QTabWidget*>(dialog.GetDlgItem(CDrumSetDlg::kTabsId)->HandleWidget())
                      ->setCurrentIndex(1);
                  DialogDriver::Click(dialog, IDOK);
              }});
    // Every measure of the staff is checked, not just the first. The stored line count is 3 while
    // 2 lines are visible, so the parameter must not be read as the number of lines drawn.
    for (std::size_t k = 0; k < Staff(0).GetMeasureCount(); ++k) {
        const CMeasure* measure = Staff(0).GetMeasure(k);
        EXPECT_EQ(measure->GetParam(measureParamLineCount), 3) << k;
        EXPECT_EQ(measure->GetParam(measureParamFirstLineStep), 32770) << k;
        EXPECT_EQ(measure->GetVisibleLineCount(), 2) << k;
    }
    EXPECT_EQ(Staff(1).GetMeasure(0)->GetParam(measureParamLineCount), 5) << "not a drum staff";
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1);
    // A single undo must restore both the map and the line counts, as they belong to one step.
    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_EQ(DumpScoreModel(*document->GetScore()), dump);
}

TEST_F(PercussionMapCommandTest, CancelLeavesTheScoreUnchanged)
{
    MakeDrumStaff();
    ASSERT_FALSE(HasFatalFailure());
    const std::string dump = DumpScoreModel(*document->GetScore());
    const int steps = document->GetHistory().GetUndoCount();
    DialogDriver driver;
    RunDialog(driver, {[](CDrumSetDlg& dialog) {
                           // The snare is moved first, so that Cancel has an edit to throw away.
                           MoveSnare(dialog);
                           DialogDriver::Click(dialog, IDCANCEL);
                       }});
    EXPECT_EQ(DumpScoreModel(*document->GetScore()), dump);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
}

} // namespace
} // namespace jx::test
