// The Spacing dialog opened by the view's command on the sample score:
// rows in display units, cell editors over the distance columns only, the
// live preview as one open step, and copying to the other systems.
#include "CLNFSpacingDlg.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "ScoreCommandDialogFixture.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

namespace jx::test {
namespace {

constexpr int kSpacingCommand = 35025;

// Each test opens the dialog on the fixture's document and reads the score through it, so a change
// made in a control can be checked in the model while the dialog is still open.
class CLNFSpacingDlgTest : public ScoreCommandDialogTest<CLNFSpacingDlg, kSpacingCommand> {
protected:
    void SetUp() override
    {
        ScoreCommandDialogTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the code would go on to use a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The value 1 selects millimetres; the first test also covers 0, tenths of an inch.
        options.AddInt(CLNFSpacingDlg::kOptionPageUnits, false, 1);
    }

    // Clicks the cell through the mouse, with the cursor on it.
    static void ClickCell(CLNFSpacingDlg& dialog, int row, int column)
    {
        CScrollListBox& list = dialog.GetList();
        CRect item;
        list.GetItemRect(row, &item);
        const auto& stops = CLNFSpacingDlg::GetTabStops();
        // Column 0 begins at the row's left edge and column n at tab stop n - 1, so column 3 uses
        // stops[2]. The 3 added below puts the point just inside the cell, and half the height
        // puts it in the middle of the row.
        const int left = column == 0 ? item.left : item.left + stops[static_cast<std::size_t>(column - 1)];
        CPoint point(left + 3, item.top + item.Height() / 2);
        auto* widget = qobject_cast<QListWidget*>(list.HandleWidget());
        ASSERT_NE(widget, nullptr);
        CPoint global = point;
        list.ClientToScreen(&global);
        // QTest sends the click to the widget without moving the real cursor. Code that asks for
        // the cursor position needs it placed first, in screen coordinates, while the click itself
        // takes the list's own coordinates.
        QCursor::setPos(global.x, global.y);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, QPoint(point.x, point.y));
    }

    static QSpinBox* Spin(CLNFSpacingDlg& dialog, int id)
    {
        return qobject_cast<QSpinBox*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    static QWidget* Control(CLNFSpacingDlg& dialog, int id) { return dialog.GetDlgItem(id)->HandleWidget(); }

    // Looks the measure up again on each call, so the tests keep no measure pointer across a
    // dialog run or an undo.
    CMeasure* FirstMeasure(int staff) { return Manager().GetFirstSystem()->GetMeasure(static_cast<std::size_t>(staff)); }
    CSystemManager& Manager() { return *document->GetScore()->GetPart(0)->GetSystemManager(); }
};

TEST_F(CLNFSpacingDlgTest, RowsShowTheDistancesInMillimetresOrTenthsOfAnInch)
{
    CEditTransaction& transaction = *document->GetTransaction();
    const auto setTop = [&](std::int32_t value) {
        transaction.Begin(1);
        CMeasure* measure = FirstMeasure(0);
        // SetGeometry takes all three distances together, so the two that should not change are
        // passed back with their present values.
        measure->SetGeometry(&transaction, value, measure->GetParam(measureParamSpaceBelow),
                             measure->GetParam(measureParamLineSpacing));
        transaction.End();
        context->RelayoutAndSync();
    };
    const struct {
        int units;
        std::int32_t top;
    } cases[] = {{1, 3600}, {0, 9144}};
    for (const auto& unitCase : cases) {
        // Both the option and the distance are set before the dialog opens, so the rows are built
        // from them.
        SetProgramOption(CLNFSpacingDlg::kOptionPageUnits, unitCase.units);
        setTop(unitCase.top);
        DialogDriver driver;
        RunDialog(driver, {[&](CLNFSpacingDlg& dialog) {
                      EXPECT_TRUE(context->m_bSpacingOverlay);
                      EXPECT_TRUE(context->m_bLinkingOverlay);
                      EXPECT_EQ(dialog.HandleWidget()->size(), QSize(899, 505)) << "the form's own size";
                      CString text;
                      ASSERT_GT(dialog.GetList().GetCount(), 0);
                      dialog.GetList().GetText(0, text);
                      const QStringList fields = QString::fromUtf8(static_cast<const char*>(text)).split('\t');
                      // Stops here if the row has another number of fields, since the indexes
                      // below rely on six. Field 3 is the space above the staff, the first column
                      // that opens an editor.
                      ASSERT_EQ(fields.size(), 6) << static_cast<const char*>(text);
                      EXPECT_EQ(fields[0], "1.");
                      EXPECT_EQ(fields[3], "10.0") << unitCase.units;
                      dialog.EndDialog(IDCANCEL);
                  }});
        EXPECT_FALSE(context->m_bSpacingOverlay);
    }
}

TEST_F(CLNFSpacingDlgTest, OnlyTheDistanceColumnsOpenACellEditor)
{
    DialogDriver driver;
    RunDialog(driver, {[&](CLNFSpacingDlg& dialog) {
                           // A click on these columns still selects the row; it only opens no
                           // editor.
                           for (int column : {1, 2}) {
                               ClickCell(dialog, 0, column);
                               EXPECT_FALSE(dialog.IsCellEditorOpen()) << column;
                               EXPECT_EQ(dialog.GetList().GetCurSel(), 0);
                           }
                           ClickCell(dialog, 0, 3);
                           ASSERT_TRUE(dialog.IsCellEditorOpen());
                           EXPECT_TRUE(Control(dialog, CLNFSpacingDlg::kTopGroupId)->isVisible());
                           EXPECT_FALSE(dialog.GetList().GetEditorRect().IsRectEmpty());
                           EXPECT_EQ(dialog.GetEditedRow(), 0);
                           DialogDriver::SaveScreenshot(dialog, "spacing-dialog-cell-editor.png");
                           // OK with an open editor only closes it.
                           DialogDriver::Click(dialog, IDOK);
                       },
                       [&](CLNFSpacingDlg& dialog) {
                           // That this second step gets to run on the dialog shows that the OK
                           // before it did not end it.
                           EXPECT_FALSE(dialog.IsCellEditorOpen());
                           EXPECT_TRUE(dialog.GetList().GetEditorRect().IsRectEmpty());
                           dialog.EndDialog(IDCANCEL);
                       }});
}

TEST_F(CLNFSpacingDlgTest, CancelUndoesEveryPreviewAndOkLeavesOneStep)
{
    COperationHistory& history = document->GetHistory();
    const std::string before = Dump();
    const int steps = history.GetUndoCount();
    const std::int32_t top = FirstMeasure(0)->GetParam(measureParamSpaceAbove);
    // Leaves the cell editor open on return, so the steps that follow must deal with it: Cancel
    // ends the dialog at once, while OK is needed twice.
    const auto preview = [&](CLNFSpacingDlg& dialog) {
        ClickCell(dialog, 0, 3);
        ASSERT_TRUE(dialog.IsCellEditorOpen());
        QSpinBox* spin = Spin(dialog, CLNFSpacingDlg::kTopSpinId);
        // Two separate changes, so that the later count of one undo step shows that previews are
        // gathered and not recorded singly.
        spin->setValue(spin->value() + 10);
        spin->setValue(spin->value() + 10);
        // The spin box counts tenths of the display unit. Starting from 100, two additions of 10
        // give 120, which stands for 12.0.
        EXPECT_EQ(FirstMeasure(0)->GetParam(measureParamSpaceAbove), CLNFSpacingDlg::ToPageUnits(spin->value() / 10.0));
    };
    {
        DialogDriver driver;
        RunDialog(driver, {preview, [](CLNFSpacingDlg& dialog) { DialogDriver::Click(dialog, IDCANCEL); }});
    }
    // Cancel must restore the score and also leave no entry in the history; equal content alone
    // would not show the second.
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(history.GetUndoCount(), steps);
    {
        DialogDriver driver;
        RunDialog(driver, {preview,
                           [](CLNFSpacingDlg& dialog) {
                               DialogDriver::Click(dialog, IDOK); // closes the editor
                           },
                           [](CLNFSpacingDlg& dialog) { DialogDriver::Click(dialog, IDOK); }});
    }
    // Fatal because the next line takes the front of the list of step names, which must not be
    // empty.
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Change spacing"));
    EXPECT_GT(FirstMeasure(0)->GetParam(measureParamSpaceAbove), top);
    // One undo has to take back both spin changes together.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
}

TEST_F(CLNFSpacingDlgTest, MovingToTheNextSystemCommitsWithoutAsking)
{
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    ASSERT_TRUE(context->HasNextLine());
    DialogDriver driver; // no answers: a question would fail the test
    RunDialog(driver, {[&](CLNFSpacingDlg& dialog) {
                           dialog.m_bModified = 1;
                           QSpinBox* spacing = Spin(dialog, CLNFSpacingDlg::kSpacingSpinId);
                           // Picks a value that differs from the present one: 50 becomes 60, and
                           // anything else becomes 50. Setting an equal value would emit no change
                           // signal and leave nothing to commit.
                           spacing->setValue(spacing->value() == 50 ? 60 : 50);
                           DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                           EXPECT_EQ(context->GetLineIndex(), 1);
                           // The step is counted while the dialog is still open, so it was the
                           // move to the next system that closed it.
                           EXPECT_EQ(history.GetUndoCount(), steps + 1);
                           dialog.EndDialog(IDCANCEL);
                       }});
    EXPECT_TRUE(driver.CheckedBoxes().empty());
    // Cancel undid only the new line's empty step.
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
}

TEST_F(CLNFSpacingDlgTest, CopyToAllSystemsKeepsTheOtherTopOffsets)
{
    // Index 2 below is the third system, so the score must have at least three.
    ASSERT_GE(Manager().GetSystemCount(), 3u);
    CSystem* later = Manager().GetSystem(2);
    CEditTransaction& transaction = *document->GetTransaction();
    transaction.Begin(1);
    // Gives a later system a top offset of its own before the dialog opens. At 3600 units to 10.0
    // mm, 720 is 2.0 mm, clearly different from the 4 typed below, so an overwritten offset would
    // show.
    later->SetTopOffset(transaction, 720);
    transaction.End();
    context->RelayoutAndSync();
    DialogDriver driver;
    RunDialog(driver, {[&](CLNFSpacingDlg& dialog) {
                           auto* spacing = qobject_cast<QLineEdit*>(Control(dialog, CLNFSpacingDlg::kSpacingEditId));
                           auto* offset = qobject_cast<QLineEdit*>(Control(dialog, CLNFSpacingDlg::kTopOffsetEditId));
                           spacing->setText("7.5");
                           offset->setText("4");
                           DialogDriver::Click(dialog, CLNFSpacingDlg::kCopyButtonId);
                           // One OK is enough here because no cell editor is open.
                           DialogDriver::Click(dialog, IDOK);
                       }});
    EXPECT_EQ(later->GetParam(systemParamTopOffset), 720);
    // The line spacing reaches every system, the first included, while the top offset typed in the
    // dialog goes to the first one only.
    for (std::size_t i = 0; i < Manager().GetSystemCount(); ++i)
        EXPECT_EQ(Manager().GetSystem(i)->GetParam(systemParamLineSpacing), CLNFSpacingDlg::ToPageUnits(7.5)) << i;
    EXPECT_EQ(Manager().GetFirstSystem()->GetParam(systemParamTopOffset), CLNFSpacingDlg::ToPageUnits(4));
}

TEST_F(CLNFSpacingDlgTest, TheTopOffsetSpinTakesItsLowestValue)
{
    DialogDriver driver;
    RunDialog(driver, {[&](CLNFSpacingDlg& dialog) {
                           QSpinBox* spin = Spin(dialog, CLNFSpacingDlg::kTopOffsetSpinId);
                           spin->setValue(-3200);
                           // QSpinBox clamps a value to its range, which is 0 to 99 unless set.
                           // Reading -3200 back shows that the range reaches that far down.
                           EXPECT_EQ(spin->value(), -3200);
                           EXPECT_EQ(qobject_cast<QLineEdit*>(Control(dialog, CLNFSpacingDlg::kTopOffsetEditId))->text(),
                                     "-3200");
                           // This spin box counts whole display units, so there is no division by
                           // ten as with the cell editor's spin box.
                           EXPECT_EQ(Manager().GetFirstSystem()->GetParam(systemParamTopOffset),
                                     CLNFSpacingDlg::ToPageUnits(-3200));
                           dialog.EndDialog(IDCANCEL);
                       }});
}

} // namespace
} // namespace jx::test
