// The System Manager opened through its command on the sample score (one
// part of two staves): the button and scope rules, the name editor, names
// and programs applied as one step, the loss-of-data question with "OK-New"
// building a new document, other parts' rows, and a part of 130 staves.
#include "CEMFSystemDlg.h"
#include "CFormatScoreDlg.h"

#include "CInstrumentTemplatesDialog.h"
#include "CPageLine.h"
#include "ScoreCommandDialogFixture.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace jx::test {
namespace {

// Handed to the fixture template, which opens the dialog by this command as the user would.
constexpr int kSystemManagerCommand = 32819;

// Steps passed to RunDialog receive the open System Manager. The helpers act on its widgets as a
// user would, and the tests then look at the score, the undo history and the boxes the driver
// answered.
class CEMFSystemDlgTest : public ScoreCommandDialogTest<CEMFSystemDlg, kSystemManagerCommand> {
protected:
    void SetUp() override
    {
        ScoreCommandDialogTest::SetUp();
        // A fatal failure in the base leaves only the base's SetUp, so it must be checked here
        // before the options are used.
        if (HasFatalFailure())
            return;
        // The question about lost data starts switched on because tests answer it, while the hint
        // for adding a part is off so that it does not get in the way.
        options.AddBool(CEMFSystemDlg::kOptionWarnDataLoss, false, true);
        options.AddBool(CEMFSystemDlg::kOptionAddPartHint, false, false);
    }

    // The lookup is not checked for null, so the id must name a control of the dialog.
    static QWidget* Widget(CEMFSystemDlg& dialog, int id) { return dialog.GetDlgItem(id)->HandleWidget(); }
    static bool Enabled(CEMFSystemDlg& dialog, int id) { return Widget(dialog, id)->isEnabled(); }
    // As the user's choice in a combo box.
    static void Choose(CEMFSystemDlg& dialog, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(Widget(dialog, id));
        // Setting the index from code does not emit activated, which Qt reserves for a user's
        // choice. It is emitted by hand, and thus also when the index was already the current one.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Tick(CEMFSystemDlg& dialog, int id)
    {
        // click() does nothing on a disabled box, so a test must bring the dialog into a state
        // where the box may be used.
        qobject_cast<QCheckBox*>(Widget(dialog, id))->click();
    }
    // As the user's click on the row's box: the model reports the change.
    static void Toggle(CEMFSystemDlg& dialog, int row)
    {
        auto* list = qobject_cast<QListWidget*>(dialog.GetList().HandleWidget());
        QListWidgetItem* item = list->item(row);
        // Setting the state on the item ignores the user-checkable flag, so this helper would also
        // flip a locked row. Tests ask UserCheckable when the lock itself matters.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    static bool UserCheckable(CEMFSystemDlg& dialog, int row)
    {
        auto* list = qobject_cast<QListWidget*>(dialog.GetList().HandleWidget());
        return (list->item(row)->flags() & Qt::ItemIsUserCheckable) != 0;
    }
    // Types the name into the row's name editor and commits it as OK does.
    static void TypeName(CEMFSystemDlg& dialog, int row, const char* name)
    {
        // The row is selected before its editor opens in column 1, the name column.
        dialog.GetList().SetCurSel(row);
        dialog.OpenCellEditor(row, 1);
        ASSERT_EQ(dialog.GetOpenEditor(), CEMFSystemDlg::kNameEditorId);
        auto* editor = qobject_cast<QComboBox*>(Widget(dialog, CEMFSystemDlg::kNameEditorId));
        // A fatal failure here returns from this helper only; the step that called it carries on.
        ASSERT_TRUE(editor->isVisible());
        editor->setEditText(QString::fromUtf8(name));
        DialogDriver::Click(dialog, IDOK);
        EXPECT_EQ(dialog.GetOpenEditor(), 0) << "OK commits the editor and leaves the dialog open";
    }

    // Fetched anew at each call and not kept, so a test that undoes steps or edits staves in
    // between holds no old reference.
    CSystemManager& Manager() { return *document->GetScore()->GetPart(0)->GetSystemManager(); }

    // Dumps before, after undo and after redo of the last step (but for
    // the sounding keys of the notes, which re-rendering computes where
    // the file held none).
    std::string KeylessDump() { return WithoutCachedMidiKeys(Dump()); }
    void ExpectUndoRedo(const std::string& before)
    {
        COperationHistory& history = document->GetHistory();
        const std::string after = KeylessDump();
        // Had the step changed nothing, the comparisons after undo and redo would pass without
        // proving anything.
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(KeylessDump(), before);
        // The step is left redone at the end. A test that needs the earlier state must undo once
        // more, as the one for inserting and removing staves does.
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(KeylessDump(), after);
    }
};

// Opens the templates from within the System Manager, renames the first voice and checks that this
// leaves one undo step, although the manager itself is closed with Cancel.
TEST_F(CEMFSystemDlgTest, InstrumentTemplatesChangeTheVoicesAsOneStep)
{
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    const std::string before = KeylessDump();
    const std::string firstName(document->GetScore()->GetVoiceTable().GetEntry(0).GetName());
    DialogDriver driver;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  // Set up before the click, because the click opens a nested modal dialog and
                  // does not return until that has closed.
                  DialogDriver::WhenModal([](QWidget* modal) {
                      auto* templates = dynamic_cast<CInstrumentTemplatesDialog*>(DialogDriver::ModalDialog());
                      // Returning false means that the awaited dialog is not up yet, so the
                      // handler goes on waiting; true ends the wait.
                      if (templates == nullptr || templates->HandleWidget() != modal)
                          return false;
                      templates->GetList().SetCurSel(0);
                      templates->BeginCellEdit(CInstrumentTemplatesDialog::kColumnName);
                      qobject_cast<QLineEdit*>(templates->GetDlgItem(CInstrumentTemplatesDialog::kTextEditorId)
                                                   ->HandleWidget())
                          ->setText(QStringLiteral("Cembalo"));
                      // Two clicks are needed while a cell is being edited: the first OK goes to
                      // the open editor, the second closes the templates.
                      DialogDriver::Click(*templates, IDOK);
                      DialogDriver::Click(*templates, IDOK);
                      return true;
                  });
                  DialogDriver::Click(dialog, CEMFSystemDlg::kInstrumentTemplatesId);
                  // The new name is in the score as soon as the templates close, so the Cancel
                  // that follows does not take it back.
                  EXPECT_EQ(std::string(document->GetScore()->GetVoiceTable().GetEntry(0).GetName()), "Cembalo");
                  dialog.EndDialog(IDCANCEL);
              }});
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    // The first name in the list is the latest step, the one that Undo takes back next.
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Change score voices"));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(std::string(document->GetScore()->GetVoiceTable().GetEntry(0).GetName()), firstName);
    EXPECT_EQ(KeylessDump(), before);
}

// A part of two staves may lose one but gain none; a part of one staff may gain one but not lose
// its last. The first run removes a staff and cancels, the second removes one, inserts another and
// confirms.
TEST_F(CEMFSystemDlgTest, InsertWaitsForAPartOfOneStaffAndRemoveForMoreThanOne)
{
    // The button rules below depend on the sample starting with two staves.
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    const std::string before = KeylessDump();
    DialogDriver driver;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  EXPECT_EQ(dialog.GetPartRowCount(), 2);
                  EXPECT_TRUE(Enabled(dialog, CEMFSystemDlg::kInstrumentTemplatesId));
                  DialogDriver::Click(dialog, CEMFSystemDlg::kAddPartId);
                  dialog.GetList().SetCurSel(1);
                  // The structure buttons are checked with Super as the controlling choice, after
                  // a row has been selected.
                  Choose(dialog, CEMFSystemDlg::kControllingId, CEMFSystemDlg::kSuper);
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kInsertAboveId));
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kInsertBelowId));
                  ASSERT_TRUE(Enabled(dialog, CEMFSystemDlg::kRemoveId));
                  DialogDriver::Click(dialog, CEMFSystemDlg::kRemoveId);
                  // Remove acts on the score at once and not at OK, so after Cancel the history
                  // still holds one new step, "Delete staff".
                  EXPECT_EQ(Manager().GetStaffCount(), 1u);
                  ASSERT_EQ(dialog.GetPartRowCount(), 1);
                  // The list now has another set of rows, so row and controlling choice are set
                  // again before the buttons are read.
                  dialog.GetList().SetCurSel(0);
                  Choose(dialog, CEMFSystemDlg::kControllingId, CEMFSystemDlg::kSuper);
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kRemoveId));
                  EXPECT_TRUE(Enabled(dialog, CEMFSystemDlg::kInsertAboveId));
                  EXPECT_TRUE(Enabled(dialog, CEMFSystemDlg::kInsertBelowId));
                  dialog.EndDialog(IDCANCEL);
              }});
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Delete staff"));
    ExpectUndoRedo(before);

    // A staff inserted below the only one comes checked, to be shown.
    ASSERT_TRUE(history.Undo());
    // Undo has brought the second staff back; the layout must follow before the command opens the
    // dialog again.
    context->RelayoutAndSync();
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  dialog.GetList().SetCurSel(0);
                  Choose(dialog, CEMFSystemDlg::kControllingId, CEMFSystemDlg::kSuper);
                  DialogDriver::Click(dialog, CEMFSystemDlg::kRemoveId);
                  // Selected again for the same reason as in the first run: the removal has
                  // changed the rows.
                  dialog.GetList().SetCurSel(0);
                  Choose(dialog, CEMFSystemDlg::kControllingId, CEMFSystemDlg::kSuper);
                  DialogDriver::Click(dialog, CEMFSystemDlg::kInsertBelowId);
                  EXPECT_EQ(Manager().GetStaffCount(), 2u);
                  // Inserting switches the controlling choice from Super back to Active and ticks
                  // the visibility box, so that OK alone is enough to show the new staff.
                  EXPECT_EQ(qobject_cast<QComboBox*>(Widget(dialog, CEMFSystemDlg::kControllingId))->currentIndex(),
                            CEMFSystemDlg::kActive);
                  // The staff was inserted below the first, so its row comes right after the
                  // part's first row.
                  EXPECT_TRUE(dialog.GetList().IsChecked(dialog.GetFirstRow() + 1));
                  EXPECT_TRUE(qobject_cast<QCheckBox*>(Widget(dialog, CEMFSystemDlg::kApplyVisibilityId))->isChecked());
                  DialogDriver::Click(dialog, IDOK);
              }});
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("System manager changes"));
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    // Being in the part does not make a staff visible; it needs measures that are shown, which
    // came from the visibility applied by OK.
    EXPECT_TRUE(Manager().GetStaff(1)->IsAnyMeasureShown()) << "OK showed the new staff";
}

// Goes through the scopes and the controlling choice, watching what may be edited and whether a
// new document may be made, and then leaves by way of Format Score.
TEST_F(CEMFSystemDlgTest, ScopesDecideWhatMayBeEditedAndAppliedToANewDocument)
{
    DialogDriver driver;
    bool formatScoreOpened = false;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  // Nothing to apply yet.
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kApplyId));
                  // OK is disabled together with Apply as long as none of the apply boxes is
                  // ticked.
                  EXPECT_FALSE(Enabled(dialog, IDOK));
                  // Ticking the names gives the dialog something to apply, which Apply needs in
                  // every round of the loop below.
                  Tick(dialog, CEMFSystemDlg::kApplyNamesId);
                  EXPECT_TRUE(qobject_cast<QCheckBox*>(Widget(dialog, CEMFSystemDlg::kApplyVoicesId))->isChecked())
                      << "part names bring the voices with them";
                  // Indexed by the scope's number: only scopes 2 and 4 allow a new document. If
                  // the order of the scopes changes, this table must change with it.
                  const bool expected[] = {false, false, true, false, true};
                  for (int scope = 0; scope < 5; ++scope) {
                      Choose(dialog, CEMFSystemDlg::kApplyToId, scope);
                      EXPECT_EQ(Enabled(dialog, CEMFSystemDlg::kApplyToNewId), expected[scope]) << scope;
                      EXPECT_TRUE(Enabled(dialog, CEMFSystemDlg::kApplyId)) << scope;
                  }
                  // This scope covers names and voices but not which staves are shown, so the
                  // check boxes lock while the name cells stay open.
                  Choose(dialog, CEMFSystemDlg::kApplyToId, CEMFSystemDlg::kScopeSuperSystem);
                  EXPECT_FALSE(dialog.IsVisibilityEditable());
                  EXPECT_TRUE(dialog.AreNamesEditable());
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kApplyVisibilityId));
                  EXPECT_FALSE(UserCheckable(dialog, dialog.GetFirstRow()));
                  // The same lock is also recorded in the row's state bits, not only in the list
                  // item's flags.
                  EXPECT_NE(dialog.GetRowState(dialog.GetFirstRow()) & CEMFSystemDlg::kRowFixedVisibility, 0);
                  // Choosing All unlocks the boxes again, which shows that the lock follows the
                  // scope. Super then locks them once more, although the scope still is All.
                  Choose(dialog, CEMFSystemDlg::kApplyToId, CEMFSystemDlg::kScopeAll);
                  EXPECT_TRUE(UserCheckable(dialog, dialog.GetFirstRow()));
                  Choose(dialog, CEMFSystemDlg::kControllingId, CEMFSystemDlg::kSuper);
                  EXPECT_FALSE(Enabled(dialog, CEMFSystemDlg::kApplyToNewId)) << "never under Super";
                  EXPECT_FALSE(UserCheckable(dialog, dialog.GetFirstRow()));
                  // Format Score is asked of the main window; the dialog goes
                  // and Format Score comes up (cancelled here).
                  DialogDriver::WhenModal([&formatScoreOpened](QWidget*) {
                      auto* format = dynamic_cast<CFormatScoreDlg*>(DialogDriver::ModalDialog());
                      if (format == nullptr)
                          return false;
                      // The flag lives outside RunDialog because Format Score may come up after
                      // the System Manager and its steps are gone.
                      formatScoreOpened = true;
                      format->OnCancel();
                      return true;
                  });
                  DialogDriver::Click(dialog, CEMFSystemDlg::kFormatScoreId);
              }});
    // Nothing blocks until Format Score appears, so events are processed here until the flag is
    // set, for at most 10000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&formatScoreOpened] { return formatScoreOpened; }, 10000));
}

// Renames both staves and unchecks the second, then applies under the scope that covers names and
// voices only: the names arrive, the hiding does not.
TEST_F(CEMFSystemDlgTest, SuperSystemAppliesNamesAndVoicesOnlyAsOneStep)
{
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    const std::string before = KeylessDump();
    DialogDriver driver;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  TypeName(dialog, dialog.GetFirstRow(), "A Name Of Twenty Chr");
                  // The name has 20 characters; the abbreviation made from it keeps the first 14
                  // and adds a period, 15 in all.
                  EXPECT_EQ(dialog.GetPartRows().GetRow(0).abbreviation, CString("A Name Of Twen."));
                  TypeName(dialog, dialog.GetFirstRow() + 1, "Drum");
                  // A staff unchecked is not hidden in this scope.
                  Toggle(dialog, dialog.GetFirstRow() + 1);
                  // Ticked before the scope is chosen, so that the next check can show the scope
                  // clearing it.
                  Tick(dialog, CEMFSystemDlg::kApplyVisibilityId);
                  Choose(dialog, CEMFSystemDlg::kApplyToId, CEMFSystemDlg::kScopeSuperSystem);
                  EXPECT_FALSE(qobject_cast<QCheckBox*>(Widget(dialog, CEMFSystemDlg::kApplyVisibilityId))->isChecked());
                  // Apply writes the changes as one step and leaves the dialog open; the Cancel
                  // after it does not take them back.
                  DialogDriver::Click(dialog, CEMFSystemDlg::kApplyId);
                  dialog.EndDialog(IDCANCEL);
              }});
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("System manager changes"));
    EXPECT_EQ(Manager().GetStaff(0)->GetName(), CString("A Name Of Twenty Chr"));
    EXPECT_EQ(Manager().GetStaff(0)->GetShortName(), CString("A Name Of Twen."));
    EXPECT_TRUE(Manager().GetStaff(1)->IsPercussion()) << "a staff named Drum";
    // The second staff's box was unchecked, yet it is still shown, as visibility was not part of
    // this apply.
    EXPECT_TRUE(Manager().GetStaff(1)->IsAnyMeasureShown());
    ExpectUndoRedo(before);
}

// Compares painted pixels with the header labels, since the columns are drawn text that no widget
// position would reveal.
TEST_F(CEMFSystemDlgTest, RowTextsStandUnderTheirHeaderLabels)
{
    // Each field begins at its header label, past the rows' check boxes.
    DialogDriver driver;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  Settle();
                  auto* list = qobject_cast<QListWidget*>(dialog.GetList().HandleWidget());
                  // Grabbed after Settle, so that pending layout and paint work is done before the
                  // pixels are read.
                  const QImage rows = list->viewport()->grab().toImage();
                  const QRect first = list->visualItemRect(list->item(0));
                  for (const char* header : {"labelAbbr", "labelVoice1"}) {
                      auto* label = dialog.HandleWidget()->findChild<QWidget*>(header);
                      ASSERT_NE(label, nullptr) << header;
                      // Label and list have different parents; going through global coordinates
                      // gives the label's left edge in the viewport's own system, where the pixels
                      // are counted.
                      const int x = list->viewport()->mapFromGlobal(label->mapToGlobal(QPoint(0, 0))).x();
                      int ink = -1;
                      // Looks for the first dark pixel column by column, left to right. The scan
                      // begins 3 pixels before the label so that text starting too early is
                      // caught. For a label at 60 it covers 57 to 99 and accepts 60 to 70. With
                      // nothing dark found, ink stays at -1 and the lower bound fails.
                      for (int px = std::max(0, x - 3); px < std::min(rows.width(), x + 40) && ink < 0; ++px)
                          for (int py = first.top(); py < first.bottom() && ink < 0; ++py)
                              if (qGray(rows.pixel(px, py)) < 110)
                                  ink = px;
                      EXPECT_GE(ink, x) << header;
                      EXPECT_LE(ink, x + 10) << header << ": the text starts at the label";
                  }
                  dialog.EndDialog(IDCANCEL);
              }});
}

// A second part is added so that the list also holds a row the user may look at but not edit. The
// test ends with an attempt to hide both of this part's own staves, which must be refused.
TEST_F(CEMFSystemDlgTest, RowsOfOtherPartsAreGreyedUncheckedAndCannotBeChecked)
{
    CEditTransaction& transaction = *document->GetTransaction();
    ASSERT_NE(document->GetScore()->InsertPart(transaction, 1), nullptr);
    // The dialog is opened from the view, so the layout and the view are brought up to date with
    // the new part first.
    context->RelayoutAndSync();
    view->RedrawNow();
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  // The part's two staves take rows 0 and 1, and the new part adds one row after
                  // them, so the total is 3 and row 2 belongs to the other part.
                  ASSERT_EQ(dialog.GetFirstRow(), 0);
                  ASSERT_EQ(dialog.GetTotalRows(), 3);
                  const int other = 2;
                  EXPECT_NE(dialog.GetRowState(other) & CEMFSystemDlg::kRowOtherPart, 0);
                  EXPECT_FALSE(dialog.GetList().IsChecked(other));
                  EXPECT_FALSE(UserCheckable(dialog, other));
                  // IsRowEnabled returns a number, not a bool, so it is compared with 0.
                  EXPECT_EQ(dialog.GetList().IsRowEnabled(other), 0);
                  EXPECT_TRUE(dialog.GetList().IsChecked(0));
                  EXPECT_TRUE(UserCheckable(dialog, 0));
                  dialog.OpenCellEditor(other, 1);
                  EXPECT_EQ(dialog.GetOpenEditor(), 0) << "no editor over another part's row";
                  dialog.GetList().SetCurSel(1);
                  dialog.OpenCellEditor(1, 1);
                  ASSERT_EQ(dialog.GetOpenEditor(), CEMFSystemDlg::kNameEditorId);
                  auto* names = qobject_cast<QComboBox*>(Widget(dialog, CEMFSystemDlg::kNameEditorId));
                  // A count above 2 shows that the choices are more than the names of the part's
                  // two staves.
                  EXPECT_GT(names->count(), 2) << "the part's names and the voice table's";
                  DialogDriver::SaveScreenshot(dialog, "system-manager-name-editor.png");
                  // With a cell editor open, Cancel goes to the editor first; the dialog stays
                  // open for the steps after it.
                  DialogDriver::Click(dialog, IDCANCEL);
                  EXPECT_EQ(dialog.GetOpenEditor(), 0) << "Cancel closes the editor first";
                  // Another part's rows count as shown, yet they cannot keep
                  // this part from losing its last staff.
                  Toggle(dialog, 0);
                  Toggle(dialog, 1);
                  Tick(dialog, CEMFSystemDlg::kApplyVisibilityId);
                  DialogDriver::Click(dialog, CEMFSystemDlg::kApplyId);
                  dialog.EndDialog(IDCANCEL);
              }});
    // A single box shows that Apply was refused once and that no other message came up.
    ASSERT_EQ(driver.MessageBoxes().size(), 1U);
    EXPECT_EQ(driver.MessageBoxes()[0], "At least one staff must be checked to apply visibility.");
    // The refusal took effect as well: the first staff is still shown although its box was
    // unchecked.
    EXPECT_TRUE(Manager().GetStaff(0)->IsAnyMeasureShown());
}

// Two clicks on OK take different ways. With both staves unchecked the dialog refuses and stays
// open. With one hidden it asks about the loss of note data, and the answer Yes builds a new
// document from the edits, while the old one keeps its content and its history.
TEST_F(CEMFSystemDlgTest, HidingAStaffAsksAndOkNewMakesANewDocumentOfTheEdits)
{
    // The full dump serves here, without leaving out the sounding keys, because the old document
    // must come out exactly as it went in.
    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    DialogDriver driver;
    // The two kinds of box have separate answers: this one is for the refusal, the next for the
    // question about lost data.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerCheckedBox(IDYES);
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  const int first = dialog.GetFirstRow();
                  // Every staff unchecked: nothing is applied.
                  Toggle(dialog, first);
                  Toggle(dialog, first + 1);
                  EXPECT_TRUE(dialog.SomethingWasHidden());
                  Tick(dialog, CEMFSystemDlg::kApplyVisibilityId);
                  // The refusal keeps the dialog open, which is why the same step can go on with
                  // it.
                  DialogDriver::Click(dialog, IDOK);
                  ASSERT_EQ(driver.MessageBoxes().size(), 1U);
                  EXPECT_EQ(driver.MessageBoxes()[0], "At least one staff must be checked to apply visibility.");
                  // The first staff is checked again, so only the second is still to be hidden.
                  Toggle(dialog, first);
                  // The new name must turn up in the copy only; the unchanged dump of the old
                  // document proves the other half.
                  TypeName(dialog, first, "Melody");
                  DialogDriver::Click(dialog, IDOK);
              }});
    ASSERT_EQ(driver.CheckedBoxes().size(), 1U);
    EXPECT_EQ(driver.CheckedBoxes()[0].rfind("You have selected an option that may result in some loss of note data.", 0),
              0U);
    EXPECT_EQ(Dump(), before) << "the old document is unchanged";
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    CMelvane4Doc* created = nullptr;
    // The template lists its open documents, and whichever of them is not the original must be the
    // new one.
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != nullptr)
        if (auto* each = dynamic_cast<CMelvane4Doc*>(docTemplate->GetNextDoc(pos)); each != document)
            created = each;
    ASSERT_NE(created, nullptr) << "OK-New made a new document";
    ASSERT_EQ(created->GetScore()->GetPartCount(), 1u);
    const CSystemManager& copy = *created->GetScore()->GetPart(0)->GetSystemManager();
    // Here hiding goes further than in the original: the unchecked staff is left out of the copy
    // altogether.
    ASSERT_EQ(copy.GetStaffCount(), 1u) << "the hidden staff left the copy";
    EXPECT_EQ(copy.GetStaff(0)->GetName(), CString("Melody"));
    // The edits were made in the copy as an ordinary step, so they can be undone there.
    EXPECT_EQ(created->GetHistory().GetStepNames(kIdEditUndo).front(), CString("System manager changes"));
}

// The same question answered with No keeps the work in the open document: the second staff is
// hidden in the first system and stays visible in the others.
TEST_F(CEMFSystemDlgTest, HidingAStaffInTheSystemIsOneStepThatUndoes)
{
    const std::string before = KeylessDump();
    DialogDriver driver;
    driver.AnswerCheckedBox(IDNO);
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  // The lines from the rows' boxes to "Visibility" and on.
                  for (const char* name : {"label_2", "labelLine"})
                      EXPECT_FALSE(dialog.HandleWidget()->findChild<QLabel*>(name)->pixmap().isNull()) << name;
                  Toggle(dialog, dialog.GetFirstRow() + 1);
                  dialog.GetList().SetCurSel(dialog.GetFirstRow());
                  // The ids of the voice boxes follow one another, so adding 1 picks the second
                  // box.
                  Tick(dialog, CEMFSystemDlg::kVoiceCheckId + 1);
                  Tick(dialog, CEMFSystemDlg::kApplyVisibilityId);
                  // Limits the hiding to the current system, which the checks on the first measure
                  // and on the whole staff tell apart.
                  Choose(dialog, CEMFSystemDlg::kApplyToId, CEMFSystemDlg::kScopeSystem);
                  DialogDriver::Click(dialog, IDOK);
              }});
    ASSERT_EQ(driver.CheckedBoxes().size(), 1U);
    EXPECT_EQ(document->GetHistory().GetStepNames(kIdEditUndo).front(), CString("System manager changes"));
    // Measure 0 stands for the first system here, where the dialog was opened.
    EXPECT_FALSE(Manager().GetStaff(1)->GetMeasure(0)->IsShown()) << "hidden in the first system";
    EXPECT_TRUE(Manager().GetStaff(1)->IsAnyMeasureShown()) << "and only there";
    // Hiding must go back and come again as a single step, whatever else OK applied along with it.
    ExpectUndoRedo(before);
}

// Opens the manager on a part of 130 staves, far more than the sample's two, and checks that rows
// near both ends are read and applied to the right staff.
TEST_F(CEMFSystemDlgTest, APartOf130StavesOpensAndApplies)
{
    CEditTransaction& transaction = *document->GetTransaction();
    // Begin and End enclose the whole loop, so creating the 128 missing staves is one edit and not
    // 128.
    transaction.Begin(1);
    while (Manager().GetStaffCount() < 130)
        ASSERT_NE(Manager().CreateStaff(transaction, 0, Manager().GetStaffCount()), nullptr);
    // The edit is closed before the layout is renewed and the dialog opens.
    transaction.End();
    context->RelayoutAndSync();
    DialogDriver driver;
    RunDialog(driver, {[&](CEMFSystemDlg& dialog) {
                  ASSERT_EQ(dialog.GetTotalRows(), 130);
                  EXPECT_TRUE(dialog.GetList().IsChecked(1));
                  // Rows 1 and 129 lie exactly 128 apart, so an index cut to seven bits would take
                  // one for the other. Both are tested before and after the change.
                  EXPECT_TRUE(dialog.GetList().IsChecked(129));
                  Toggle(dialog, 129);
                  Toggle(dialog, 1);
                  dialog.GetList().SetCurSel(120);
                  Tick(dialog, CEMFSystemDlg::kVoiceCheckId);
                  Tick(dialog, CEMFSystemDlg::kApplyVisibilityId);
                  Choose(dialog, CEMFSystemDlg::kApplyToId, CEMFSystemDlg::kScopeSystem);
                  DialogDriver::Click(dialog, CEMFSystemDlg::kApplyId);
                  // Apply rebuilds nothing away: the list still has a row for each of the 130
                  // staves.
                  EXPECT_EQ(dialog.GetTotalRows(), 130);
                  dialog.EndDialog(IDCANCEL);
              }});
    EXPECT_FALSE(Manager().GetStaff(129)->GetMeasure(0)->IsShown());
    EXPECT_FALSE(Manager().GetStaff(1)->GetMeasure(0)->IsShown());
    // The neighbour of row 129 was not touched and must still be shown, so the hiding hit just the
    // rows that were unchecked.
    EXPECT_TRUE(Manager().GetStaff(128)->GetMeasure(0)->IsShown());
    EXPECT_EQ(document->GetHistory().GetStepNames(kIdEditUndo).front(), CString("System manager changes"));
}

} // namespace
} // namespace jx::test
