// The undo and redo drop-down on the sample score with named steps: the
// pointer over row n highlights rows 0 to n and counts them, the release
// performs that many steps, a press alone or a click elsewhere does
// nothing, and the popup's height follows the step count.
#include "CDialogUndoRedo.h"

#include "DialogDriver.h"
#include "Melvane4ViewToolsFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

namespace jx::test {
namespace {

// Opens the undo and redo popup over a real document and works it with simulated mouse input.
// SetUp builds a plain button and a hidden popup and records the untouched score. Steps then fills
// the history, adding one dump per step for small counts, so that dumps[n] is the score after n
// steps. Show places the popup at the button, and RowPoint gives the position the mouse events aim
// at. The tests compare the selected rows, the label, the history's undo count and a fresh Dump
// with those records.
class UndoRedoListTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // tested here before its document and main window are used.
        if (HasFatalFailure())
            return;
        auto* frame = FrameOf(document);
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        // The Undo List button the toolbox places; here a plain one.
        button = new QPushButton(QStringLiteral("Undo List"), main->m_window);
        button->setGeometry(40, 30, 15, 45);
        button->show();
        popup = std::make_unique<CDialogUndoRedo>(main.get());
        ASSERT_TRUE(popup->Create(CDialogUndoRedo::kTemplateId, main.get()));
        popup->ShowWindow(SW_HIDE);
        Settle();
        // This is dumps[0], the state with no step done; it makes the index equal to the number of
        // steps in effect.
        dumps.push_back(DumpScoreModel(*document->GetScore()));
    }
    void TearDown() override
    {
        // The popup was created with main as its parent window, so it goes before the base class
        // tears its own objects down.
        popup.reset();
        Melvane4ViewToolsTest::TearDown();
    }

    // Step k is named by text 44100 + k and moves the first measure down.
    void Steps(int count)
    {
        CEditTransaction& transaction = *document->GetTransaction();
        for (int k = 1; k <= count; ++k) {
            // The names repeat after eight steps: k = 8 gives 44108 and k = 9 gives 44101 again,
            // so a long run needs no further texts.
            transaction.Begin(static_cast<UINT>(44100 + (k - 1) % 8 + 1));
            CMeasure* measure = Measure(0);
            // Each step adds 50 to the current space above and passes the other two values back
            // unchanged, so consecutive dumps differ and a wrong number of undone steps shows.
            measure->SetGeometry(&transaction, measure->GetParam(measureParamSpaceAbove) + 50,
                                 measure->GetParam(measureParamSpaceBelow), measure->GetParam(measureParamLineSpacing));
            transaction.End();
            // Long runs skip the dumps, so a test that reads dumps[k] must ask for at most 10
            // steps.
            if (count <= 10)
                dumps.push_back(DumpScoreModel(*document->GetScore()));
        }
    }
    CRect ButtonRect() const
    {
        const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
        // Screen coordinates, with right and bottom one past the last pixel: top plus height is
        // where the popup's upper edge is expected.
        return CRect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height());
    }
    bool Show(UINT command)
    {
        const bool shown = popup->ShowFor(command, document, ButtonRect());
        Settle();
        return shown;
    }
    QListWidget* List() const { return qobject_cast<QListWidget*>(popup->m_list.HandleWidget()); }
    QWidget* Viewport() const { return List()->viewport(); }
    // The rectangle is in viewport coordinates, which is why the mouse events go to Viewport() and
    // not to the list itself. The row must exist in the list.
    QPoint RowPoint(int row) const { return List()->visualItemRect(List()->item(row)).center(); }
    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (int k = 0; k < List()->count(); ++k)
            if (List()->item(k)->isSelected())
                rows.insert(k);
        return rows;
    }
    std::string Label() const
    {
        CString text;
        popup->GetDlgItemText(CDialogUndoRedo::kLabelId, text);
        return static_cast<const char*>(text);
    }
    std::string Dump() { return DumpScoreModel(*document->GetScore()); }

    // Owned by main->m_window, its Qt parent, so TearDown does not delete it.
    QPushButton* button = nullptr;
    std::unique_ptr<CDialogUndoRedo> popup;
    std::vector<std::string> dumps;   // before any step, then after each
};

TEST_F(UndoRedoListTest, HoveringCountsTheStepsAndTheReleasePerformsThem)
{
    Steps(5);
    COperationHistory& history = document->GetHistory();
    ASSERT_TRUE(Show(kIdEditUndo));
    ASSERT_TRUE(popup->IsWindowVisible());
    ASSERT_EQ(List()->count(), 5);
    EXPECT_EQ(List()->item(0)->text().toStdString(), "Slur properties") << "the most recent step first";
    const QPoint below = popup->HandleWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(below, button->mapToGlobal(QPoint(0, button->height())));

    QTest::mouseMove(Viewport(), RowPoint(0));
    EXPECT_EQ(Selected(), (std::set<int>{0}));
    EXPECT_EQ(Label(), "Undo 1 action");
    QTest::mouseMove(Viewport(), RowPoint(2));
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Label(), "Undo 3 actions");
    DialogDriver::SaveScreenshot(*popup, "undo-list-three-steps.png");

    // Above the list nothing is highlighted and nothing counted.
    QTest::mouseMove(popup->HandleWidget(), QPoint(50, -6));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Label(), "");

    QTest::mouseMove(Viewport(), RowPoint(2));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(history.GetUndoCount(), 5) << "a press alone performs nothing";
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2}));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, RowPoint(2));
    Settle();
    EXPECT_FALSE(popup->IsWindowVisible());
    // Rows 0 to 2 are three steps: 5 - 3 leaves 2, and the score must equal dumps[2].
    EXPECT_EQ(history.GetUndoCount(), 2);
    EXPECT_EQ(Dump(), dumps[2]);

    ASSERT_TRUE(Show(kIdEditRedo));
    // The three undone steps are now the redo rows, with step 3 in row 0.
    ASSERT_EQ(List()->count(), 3);
    EXPECT_EQ(List()->item(0)->text().toStdString(), "Change header") << "the next step first";
    QTest::mouseMove(Viewport(), RowPoint(1));
    EXPECT_EQ(Label(), "Redo 2 actions");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, RowPoint(1));
    Settle();
    // Rows 0 and 1 redo steps 3 and 4, so 2 + 2 = 4 steps are in effect again.
    EXPECT_EQ(history.GetUndoCount(), 4);
    EXPECT_EQ(Dump(), dumps[4]);
}

TEST_F(UndoRedoListTest, AClickElsewhereOrAReleaseAboveTheListUndoesNothing)
{
    Steps(3);
    COperationHistory& history = document->GetHistory();
    ASSERT_TRUE(Show(kIdEditUndo));
    QTest::mouseMove(Viewport(), RowPoint(1));
    // Row 1 is highlighted at this moment, so two steps would be undone if closing the popup
    // counted as a choice. The click goes to the window handle, not straight to one widget.
    QTest::mouseClick(main->m_window->windowHandle(), Qt::LeftButton, {}, QPoint(600, 500));
    Settle();
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(history.GetUndoCount(), 3);
    EXPECT_EQ(Dump(), dumps[3]);

    ASSERT_TRUE(Show(kIdEditUndo));
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowPoint(1));
    // The negative y lies above the viewport; the release there must drop the two rows the press
    // had selected.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(20, -4));
    Settle();
    EXPECT_EQ(history.GetUndoCount(), 3) << "what was cleared is not performed";
}

TEST_F(UndoRedoListTest, TheHeightFollowsTheCountUpTo31RowsAndTheListHoldsAThousand)
{
    Steps(1200);
    ASSERT_TRUE(Show(kIdEditUndo));
    EXPECT_EQ(List()->count(), 1000);
    const int row = popup->GetRowHeight();
    // With a row height of 0 every expected height below would be 19, whatever the number of rows.
    ASSERT_GT(row, 0);
    CRect placed;
    popup->GetWindowRect(&placed);
    EXPECT_EQ(placed.Height(), row * 31 + 19);
    EXPECT_EQ(placed.Width(), 200);
    // Rows shown are the count plus one, up to 31: 2 steps give 3 rows, 29 give 30, and both 30
    // and 40 give 31. With a row of 16 pixels, 3 rows make 3 * 16 + 19 = 67.
    const struct {
        int count, rows;
    } cases[] = {{40, 31}, {2, 3}, {30, 31}, {29, 30}};
    for (const auto& c : cases) {
        // The count is passed in directly, so the height does not depend on the 1000 entries still
        // in the list.
        popup->PlaceBelow(ButtonRect(), c.count);
        popup->GetWindowRect(&placed);
        EXPECT_EQ(placed.Height(), row * c.rows + 19) << c.count;
    }
}

} // namespace
} // namespace jx::test
