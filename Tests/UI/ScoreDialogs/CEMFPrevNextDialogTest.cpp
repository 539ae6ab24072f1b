/*
 * Drives the base class of dialogs that step through a score by part, page and system, using a
 * small subclass that counts loads and applies. The fixture opens a sample score and gives its
 * controller to the dialog. Steps then click the navigation buttons inside the modal dialog and
 * compare the controller's line index, the counters and the stored answer about pending changes.
 * The remaining tests cover finding the column under the cursor, placing and closing a cell
 * editor, and calls deferred past the life of their dialog.
 */
#include "CEMFPrevNextDialog.h"

#include "CScoreContext.h"
#include "CScrollListBox.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "DialogDriver.h"
#include "Options/ProgramOptions.h"
#include "ScoreFrameTestSupport.h"
#include "Themes/CurrentTheme.h"

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx::test {
namespace {

// The path starts at the source directory fixed at build time, so the source tree must be present
// when the tests run.
const QString kNavigationSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");
// NavigationForm gives the list this id and OnInitDialog binds the wrapper by it, so both must use
// the same constant.
constexpr int kListId = 1120;
// Any template id: the form is built in code.
constexpr UINT kNavigationDialogId = 900;
constexpr int kCellEditId = 1152;

// A list over the navigation row, as the score dialogs lay them out.
class NavigationForm : public JXQtUI {
public:
    // The navigation row is made by the dialog; adding it to the layout in SetupForm makes the
    // form its Qt parent.
    explicit NavigationForm(QWidget* nav) : m_nav(nav) {}

protected:
    void SetupForm(QWidget* widget) override
    {
        widget->resize(360, 240);
        auto* layout = new QVBoxLayout(widget);
        auto* list = new QListWidget(widget);
        SetControlID(list, kListId, 0);
        layout->addWidget(list);
        layout->addWidget(m_nav);
        // The in-place editor floats over the list, hidden until a cell is edited.
        auto* edit = new QLineEdit(widget);
        // This field is kept out of the layout on purpose: a layout would overrule the geometry
        // that ShowCellEditor gives it.
        SetControlID(edit, kCellEditId, kKindEdit);
        edit->hide();
    }

private:
    QWidget* m_nav;
};

// A navigation dialog whose pending changes are a flag the test sets; it
// counts its loads and applies.
class NavigationDialog : public CEMFPrevNextDialog {
public:
    NavigationDialog() : CEMFPrevNextDialog(kNavigationDialogId, nullptr)
    {
        // The lambda runs when the form is built, not in the constructor, so GetNavWidget is asked
        // only then.
        SetUIFactory([this](UINT) { return new JXQtDialog(new NavigationForm(GetNavWidget()), nullptr, this); });
    }
    BOOL OnInitDialog() override
    {
        // The base sets up first and its result is passed on unchanged; only then is the list
        // wrapper bound to its control.
        const BOOL result = CEMFPrevNextDialog::OnInitDialog();
        list.SubclassDlgItem(kListId, this);
        return result;
    }
    // A false result keeps the controller where it is, as the Cancel answer shows. Each navigation
    // therefore passes through the question about pending changes.
    bool CanLeave(bool) override { return AskApplyChanges(); }
    void LoadCurrent() override
    {
        ++loads;
        // A freshly loaded line has nothing pending. If the flag stayed set, the next navigation
        // would ask again, so tests set it anew before each click that needs it.
        m_bModified = 0;
    }
    // EndCellEdit fetches the row's new text here. Row 0 gets a text unlike the one in the list or
    // the edit field, so its source can be recognised.
    CString GetCellText(int row) override { return row == 0 ? "a\tedited\tc" : ""; }
    void ApplyChanges() override
    {
        ++applies;
        // Applying settles the pending changes, and the counter tells it apart from discarding
        // them.
        m_bModified = 0;
    }

    CScrollListBox list;
    int loads = 0;
    int applies = 0;
};

class CEMFPrevNextDialogTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        // Runs first, because the steps after it use the options and the document support of the
        // base fixture.
        ScoreFrameTest::SetUp();
        // The score lists draw in the theme's colours.
        if (GetCurrentTheme() == nullptr) {
            // Installed only if no theme is there yet; the flag makes TearDown release just what
            // this fixture installed.
            InstallApplicationTheme();
            installedTheme = true;
        }
        // Registered with 0, the value under which the dialog asks. The test of discarding
        // overwrites it before the dialog opens.
        options.AddInt(CEMFPrevNextDialog::kOptionPendingChanges, false, 0);
        CMelvane4Doc* document = OpenDocument(kNavigationSample);
        ASSERT_NE(document, nullptr);
        controller = ScorePane(FrameOf(document))->GetContext();
        ASSERT_NE(controller, nullptr);
        // The navigation tests move from the first system to the second, so a sample with one
        // system would be of no use.
        ASSERT_TRUE(controller->HasNextLine());
        dialog.SetController(controller);
    }

    void TearDown() override
    {
        // The base is torn down while the theme is still installed.
        ScoreFrameTest::TearDown();
        if (installedTheme)
            ReleaseApplicationTheme();
    }

    // Counts from 0: the first system is 0, and one click on the next-system button makes it 1.
    int Line() const { return controller->GetLineIndex(); }

    // Borrowed from the score pane of the opened document and not owned here.
    CScoreContext* controller = nullptr;
    NavigationDialog dialog;
    bool installedTheme = false;
};

TEST_F(CEMFPrevNextDialogTest, TheButtonsFollowTheControllerAsItMoves)
{
    DialogDriver driver;
    // The table is built at every call, so it holds the controller's answers for the current
    // position and not those from the start of the test.
    const auto expectButtons = [this](const char* where) {
        const std::pair<int, bool> cases[] = {
            {CEMFPrevNextDialog::kPrevPartId, controller->HasPrevPart()},
            {CEMFPrevNextDialog::kPrevPageId, controller->HasPrevPage()},
            {CEMFPrevNextDialog::kPrevSystemId, controller->HasPrevLine()},
            {CEMFPrevNextDialog::kNextSystemId, controller->HasNextLine()},
            {CEMFPrevNextDialog::kNextPageId, controller->HasNextPage()},
            {CEMFPrevNextDialog::kNextPartId, controller->HasNextPart()},
        };
        for (auto [id, enabled] : cases)
            EXPECT_EQ(dialog.GetNavButton(id)->isEnabled(), enabled) << where << " " << id;
    };
    driver.Run(dialog, {
                           [&] {
                               // The table only compares the buttons with the controller. This
                               // line pins a known state as well: there is no system before the
                               // first.
                               EXPECT_FALSE(dialog.GetNavButton(CEMFPrevNextDialog::kPrevSystemId)->isEnabled());
                               expectButtons("first system");
                               DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                           },
                           [&] {
                               EXPECT_EQ(Line(), 1);
                               EXPECT_EQ(dialog.loads, 1);
                               EXPECT_TRUE(dialog.GetNavButton(CEMFPrevNextDialog::kPrevSystemId)->isEnabled());
                               expectButtons("second system");
                               // Passing false disables all six buttons, whatever the controller
                               // could still reach.
                               dialog.UpdateNavButtons(false);
                               // The loop relies on the six ids being consecutive, from
                               // kPrevPartId to kNextPartId.
                               for (int id = CEMFPrevNextDialog::kPrevPartId; id <= CEMFPrevNextDialog::kNextPartId; ++id)
                                   EXPECT_FALSE(dialog.GetNavButton(id)->isEnabled()) << id;
                               dialog.EndDialog(IDOK);
                           },
                       });
}

// With the stored choice the move goes through at once: one load, no apply, and the empty list of
// checked boxes proves that no question came up.
TEST_F(CEMFPrevNextDialogTest, WithDiscardChosenInTheOptionsANavigationGoesOnWithoutAsking)
{
    SetProgramOption(CEMFPrevNextDialog::kOptionPendingChanges, CEMFPrevNextDialog::kDiscardChanges);
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   dialog.m_bModified = 1;
                   DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                   EXPECT_EQ(Line(), 1);
                   EXPECT_EQ(dialog.applies, 0);
                   EXPECT_EQ(dialog.loads, 1);
                   dialog.EndDialog(IDOK);
               }});
    EXPECT_TRUE(driver.CheckedBoxes().empty());
}

// The answers are used in the order in which they are queued, and must be queued before Run
// because each prompt opens inside a button click. The first click is cancelled, the second
// discards with the box ticked, and the third click meets no prompt at all, so two boxes are
// recorded for three navigations.
TEST_F(CEMFPrevNextDialogTest, ThePromptCancelsStaysOrDiscardsForGood)
{
    DialogDriver driver;
    driver.AnswerCheckedBox(IDCANCEL);
    // The 1 is the state of the check box in the prompt; with it set, the answer is also stored in
    // the option.
    driver.AnswerCheckedBox(IDNO, 1);
    driver.Run(dialog, {
                           [&] {
                               dialog.m_bModified = 1;
                               DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                               // Cancel: the controller stays where it was.
                               EXPECT_EQ(Line(), 0);
                               EXPECT_EQ(dialog.loads, 0);
                               EXPECT_EQ(dialog.m_bModified, 1);
                               DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                               EXPECT_EQ(Line(), 1);
                               EXPECT_EQ(dialog.applies, 0);
                           },
                           [&] {
                               // Discard with the box ticked: never asked again.
                               EXPECT_EQ(GetProgramOption(CEMFPrevNextDialog::kOptionPendingChanges, -1),
                                         CEMFPrevNextDialog::kDiscardChanges);
                               dialog.m_bModified = 1;
                               DialogDriver::Click(dialog, CEMFPrevNextDialog::kPrevSystemId);
                               EXPECT_EQ(Line(), 0);
                               dialog.EndDialog(IDOK);
                           },
                       });
    // The size is asserted first, as the next line indexes the list.
    ASSERT_EQ(driver.CheckedBoxes().size(), 2U);
    // With start position 0, rfind returns 0 only if the text begins with this sentence, so the
    // rest of the message may vary.
    EXPECT_EQ(driver.CheckedBoxes()[0].rfind("Some changes were done.", 0), 0U) << driver.CheckedBoxes()[0];
}

TEST_F(CEMFPrevNextDialogTest, ApplyInThePromptAppliesAndATickedBoxAppliesFromThenOn)
{
    DialogDriver driver;
    driver.AnswerCheckedBox(IDYES, 1);
    driver.Run(dialog, {[&] {
                   dialog.m_bModified = 1;
                   DialogDriver::Click(dialog, CEMFPrevNextDialog::kNextSystemId);
                   dialog.m_bModified = 1;
                   DialogDriver::Click(dialog, CEMFPrevNextDialog::kPrevSystemId);
                   dialog.EndDialog(IDOK);
               }});
    EXPECT_EQ(dialog.applies, 2);
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(GetProgramOption(CEMFPrevNextDialog::kOptionPendingChanges, -1), CEMFPrevNextDialog::kApplyChanges);
}

// Two stops split a row into three columns: up to 40, from 40 to 90, and from 90 to the right
// edge. A point past both stops belongs to column 2.
TEST_F(CEMFPrevNextDialogTest, HitTestColumnRightOfEveryStopGivesTheLastColumn)
{
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   int stops[] = {40, 90};
                   dialog.list.SetTabStops(2, stops);
                   dialog.list.AddString("a\tb\tc");
                   dialog.list.SetCurSel(0);
                   CRect row;
                   dialog.list.GetItemRect(0, &row);
                   CPoint point(row.right - 2, row.top + 2);
                   dialog.list.ClientToScreen(&point);
                   // HitTestColumn takes no point as an argument, so the test moves the real mouse
                   // cursor to just inside the row's right edge.
                   QCursor::setPos(point.x, point.y);
                   int column = 0;
                   CRect rect;
                   EXPECT_EQ(dialog.HitTestColumn(&dialog.list, stops, column, rect, true), 2);
                   EXPECT_EQ(column, 2);
                   // The last column has no stop on its right and ends at the row's edge; its
                   // rectangle reaches one pixel past the row at the right and the bottom. The
                   // result is in dialog coordinates, hence the way through the screen.
                   CRect expected(row.left + 90, row.top, row.right + 1, row.bottom + 1);
                   dialog.list.ClientToScreen(&expected);
                   dialog.ScreenToClient(&expected);
                   EXPECT_EQ(rect, expected);
                   // With false as the last argument the cursor is not consulted and the given
                   // column is used: column 1 runs from 40 to 90, a width of 50.
                   column = 1;
                   EXPECT_EQ(dialog.HitTestColumn(&dialog.list, stops, column, rect, false), 1);
                   EXPECT_EQ(rect.Width(), 50);
                   dialog.EndDialog(IDOK);
               }});
}

TEST_F(CEMFPrevNextDialogTest, ACellEditorCoversItsCellUntilTheEditEndsWithTheNewText)
{
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   int stops[] = {40, 90};
                   dialog.list.SetTabStops(2, stops);
                   dialog.list.AddString("a\tb\tc");
                   dialog.list.AddString("d\te\tf");
                   dialog.list.SetCurSel(0);
                   auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kCellEditId)->HandleWidget());
                   edit->setText("b");
                   // The cell between the two stops, in list coordinates; ShowCellEditor has to
                   // convert it to the dialog's, as the edit field is a child of the form.
                   CRect inList(40, 0, 90, 10);
                   dialog.list.SetEditorRect(inList);
                   dialog.ShowCellEditor(&dialog.list, kCellEditId, inList);
                   CRect expected = inList;
                   dialog.list.ClientToScreen(&expected);
                   dialog.ScreenToClient(&expected);
                   // The editor keeps the cell's left, top and width of 50 but is 13 high where
                   // the cell has 10.
                   EXPECT_EQ(edit->geometry(), QRect(expected.left, expected.top, 50, 13));
                   EXPECT_TRUE(edit->isVisible());
                   // The whole text is selected, so the first key the user types replaces it.
                   EXPECT_EQ(edit->selectedText(), "b");

                   // The edit field still holds "b", yet the row becomes "a\tedited\tc": the text
                   // comes from GetCellText(0). The row is replaced in place, so the count stays
                   // at 2, and the list's editor rectangle is emptied.
                   dialog.EndCellEdit(&dialog.list, kCellEditId, 0);
                   CString text;
                   dialog.list.GetText(0, text);
                   EXPECT_STREQ(text, "a\tedited\tc");
                   EXPECT_EQ(dialog.list.GetCount(), 2);
                   EXPECT_TRUE(dialog.list.GetEditorRect().IsRectEmpty());
                   EXPECT_FALSE(edit->isVisible());
                   dialog.EndDialog(IDOK);
               }});
}

// A deferred call runs when events are processed, here in Settle. The first two calls run while
// the receiver lives; the third is still waiting when the receiver is destroyed and must be
// dropped.
TEST_F(CEMFPrevNextDialogTest, ADeferredCallReachesALiveDialogOnly)
{
    struct Receiver : CEMFPrevNextDialog {
        // This dialog is never opened; posting works without a window.
        Receiver() : CEMFPrevNextDialog(0, nullptr) {}
        void Take(int* value, int first, int second) { *value = first + second; }
        void Mark(int* value) { *value = 7; }
    };
    int live = 0, gone = 0, marked = 0;
    {
        Receiver receiver;
        receiver.PostDeferred(&Receiver::Take, &live, 2, 3);
        receiver.PostDeferred(&Receiver::Mark, &marked);
        Settle();
        // No Settle follows inside the block, so the receiver is gone before this call's turn
        // comes, and gone keeps its 0 instead of becoming 5.
        receiver.PostDeferred(&Receiver::Take, &gone, 2, 3);
    }
    Settle();
    EXPECT_EQ(live, 5);
    EXPECT_EQ(marked, 7);
    EXPECT_EQ(gone, 0);
}

} // namespace
} // namespace jx::test
