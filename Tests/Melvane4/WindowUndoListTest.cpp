// The main window's undo drop-down in the running program: made hidden with
// the window, it lists the active score's steps under a button and undoes
// the ones the pointer highlights.
#include "CDialogUndoRedo.h"
#include "CMidiPianoRoll.h"
#include "MidiViewTemplates.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "StartupEditingWindow.h"

#include <QListWidget>
#include <QTest>

namespace jx::test {
namespace {

// Runs the undo drop-down against a real document in the main window. The tests commit small
// geometry changes as separate transactions, so that the history holds a known number of steps.
// They then open the list, once through ShowFor and once through a MIDI view's command, let the
// program settle, and read the QListWidget behind it. SetUp opens the document that TearDown
// closes.
class WindowUndoListTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("undo-list.lnf"));
    }
    void TearDown() override { CloseEditedDocument(); }
};

TEST_F(WindowUndoListTest, TheDropDownUndoesTheHighlightedStepsOfTheActiveScore)
{
    CDialogUndoRedo* popup = Main()->GetUndoRedoList();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsWindowVisible());

    CEditTransaction& transaction = *document->GetTransaction();
    CMeasure* measure = document->GetScore()->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
    const std::int32_t above = measure->GetParam(measureParamSpaceAbove);
    // Each pass commits a step of its own, raising the space above to 100, 200 and 300 over the
    // starting value, so the value left at the end tells exactly which steps were undone.
    for (int k = 1; k <= 3; ++k) {
        transaction.Begin(44100 + k);
        measure->SetGeometry(&transaction, above + 100 * k, measure->GetParam(measureParamSpaceBelow),
                             measure->GetParam(measureParamLineSpacing));
        transaction.End();
    }
    COperationHistory& history = document->GetHistory();
    ASSERT_EQ(history.GetUndoCount(), 3);

    const QPoint corner = Main()->mapToGlobal(QPoint(100, 100));
    ASSERT_TRUE(popup->ShowFor(kIdEditUndo, document, CRect(corner.x(), corner.y(), corner.x() + 15, corner.y() + 45)));
    StartupSettleFor(50);
    auto* list = qobject_cast<QListWidget*>(popup->m_list.HandleWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // The newest step stands first, so the item at index 1 takes steps 3 and 2 with it: three
    // steps become one, and the space above falls from 300 to 100 over its start. visualItemRect
    // answers in viewport coordinates, which is why the mouse events go to the viewport.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // The move comes before the click because the highlight follows the pointer.
    QTest::mouseMove(list->viewport(), second);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    StartupSettleFor(50);
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(measure->GetParam(measureParamSpaceAbove), above + 100);
}

// The MIDI views undo in the document's history: their Undo List and Redo
// List open the same drop-down with the same steps.
TEST_F(WindowUndoListTest, AMidiViewsUndoListShowsTheDocumentsSteps)
{
    CView* roll = OpenMidiView(document, midiViewPianoRoll, nullptr, nullptr);
    ASSERT_NE(dynamic_cast<CMidiPianoRoll*>(roll), nullptr);
    StartupSettleFor(100);
    CEditTransaction& transaction = *document->GetTransaction();
    CMeasure* measure = document->GetScore()->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
    for (int k = 1; k <= 2; ++k) {
        transaction.Begin(44100 + k);
        measure->SetGeometry(&transaction, measure->GetParam(measureParamSpaceAbove) + 100,
                             measure->GetParam(measureParamSpaceBelow), measure->GetParam(measureParamLineSpacing));
        transaction.End();
    }
    JXQtActionManager* registry = JXQtActionManager::Instance();
    registry->UpdateAllActions();
    for (int command : {34110, 34111})
        EXPECT_TRUE(registry->FindAction(command) && registry->FindAction(command)->isEnabled()) << command;

    auto* view = dynamic_cast<CMidiPianoRoll*>(roll);
    view->OnUndoList();
    StartupSettleFor(50);
    CDialogUndoRedo* popup = Main()->GetUndoRedoList();
    ASSERT_TRUE(popup->IsWindowVisible());
    auto* list = qobject_cast<QListWidget*>(popup->m_list.HandleWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    // No step is chosen here, so nothing has closed the list; it is hidden by hand before the
    // view's frame is destroyed.
    popup->ShowWindow(SW_HIDE);
    roll->GetParentFrame()->DestroyWindow();
    StartupSettleFor(50);
}

} // namespace
} // namespace jx::test
