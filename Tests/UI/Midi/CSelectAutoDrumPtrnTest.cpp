// "Automatic Drum Track": the pattern table from the three folders, the
// range list and its controls, clone and delete of user patterns, and OK
// as one undoable step of the score.
#include "CSelectAutoDrumPtrn.h"

#include "AppFolders.h"
#include "CTextPrompt.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "Melvane4ViewToolsFixture.h"
#include "Skeleton/CScore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

using Lines = std::vector<std::string>;

// Drives the automatic drum track dialog through its pattern table, range list, spin boxes and
// buttons. User patterns are saved as files before a dialog is built, and the names asked for
// while cloning come from a queue in the fixture. The helpers act as a user would: pick a pattern
// by name, set a measure, click, then read the range list back as text. The last test opens the
// dialog through the score view's command instead and checks the change as one step of the score.
QString PatternUserFolder()
{
    return QString::fromUtf8(static_cast<const char*>(GetPatternFolder(kDrumFolderUser)));
}

QTableWidget* Table(CSelectAutoDrumPtrn& dialog)
{
    return qobject_cast<QTableWidget*>(dialog.GetDlgItem(CSelectAutoDrumPtrn::kTableId)->HandleWidget());
}

// Compares the whole text of the first column, and returns -1 for a name that is not listed, which
// the tests also use to prove that a pattern is absent.
int RowOf(CSelectAutoDrumPtrn& dialog, const char* name)
{
    QTableWidget* table = Table(dialog);
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == QString::fromUtf8(name))
            return row;
    return -1;
}

void SelectPattern(CSelectAutoDrumPtrn& dialog, const char* name)
{
    const int row = RowOf(dialog, name);
    // A failed assertion leaves only this helper. The calling test goes on with whatever row was
    // selected before.
    ASSERT_GE(row, 0) << name;
    Table(dialog)->selectRow(row);
}

// A line holds the measures, a tab and the pattern name. A silent range has nothing after the tab,
// and the last range shows dots in place of an end.
Lines RangeLines(CSelectAutoDrumPtrn& dialog)
{
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CSelectAutoDrumPtrn::kRangeListId)->HandleWidget());
    Lines lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

int SelectedLine(CSelectAutoDrumPtrn& dialog)
{
    return qobject_cast<QListWidget*>(dialog.GetDlgItem(CSelectAutoDrumPtrn::kRangeListId)->HandleWidget())
        ->currentRow();
}

void SelectLine(CSelectAutoDrumPtrn& dialog, int line)
{
    qobject_cast<QListWidget*>(dialog.GetDlgItem(CSelectAutoDrumPtrn::kRangeListId)->HandleWidget())
        ->setCurrentRow(line);
}

QWidget* Widget(CSelectAutoDrumPtrn& dialog, int id)
{
    return dialog.GetDlgItem(id)->HandleWidget();
}

// As the user sets a spin box.
void SpinTo(CSelectAutoDrumPtrn& dialog, int spinId, int value)
{
    auto* spin = dynamic_cast<JXQtSpinBox*>(Widget(dialog, spinId));
    ASSERT_NE(spin, nullptr);
    spin->setValue(value);
}

int Shown(CSelectAutoDrumPtrn& dialog, int spinId)
{
    return dynamic_cast<JXQtSpinBox*>(Widget(dialog, spinId))->value();
}

// The insert acts on the selected pattern and the measure in the spin box, so both are set before
// the click. A null name inserts silence and leaves the table's selection alone.
void InsertAt(CSelectAutoDrumPtrn& dialog, const char* name, int measure)
{
    if (name)
        SelectPattern(dialog, name);
    SpinTo(dialog, CSelectAutoDrumPtrn::kMeasureSpinId, measure);
    DialogDriver::Click(dialog, name ? CSelectAutoDrumPtrn::kInsertId : CSelectAutoDrumPtrn::kInsertSilentsId);
}

// Finds the button by its Qt object name instead of a control id. A disabled button ignores the
// simulated click.
void ClickNamed(CSelectAutoDrumPtrn& dialog, const char* name)
{
    auto* button = dialog.HandleWidget()->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The user folder lies in Qt's test locations, emptied around each test.
class AutoDrumTrackDialog : public ::testing::Test {
protected:
    // Must come before the first SetUp, since that deletes the whole user folder. Without the test
    // mode the path would be that of the real user patterns.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    static void TearDownTestSuite() { QStandardPaths::setTestModeEnabled(false); }
    void SetUp() override
    {
        QDir(PatternUserFolder()).removeRecursively();
        // Each prompt is recorded and takes the next answer from the front of the queue. Once the
        // queue is empty the prompt returns false, as if cancelled.
        previousPrompt = CTextPrompt::SetAnswerer([this](const QString& title, const QString& label, CString& text) {
            prompts.push_back((title + "|" + label).toStdString());
            if (answers.empty())
                return false;
            text = answers.front();
            answers.erase(answers.begin());
            return true;
        });
    }
    void TearDown() override
    {
        // The installed answerer captures this fixture, so it has to be replaced before the
        // fixture is destroyed.
        CTextPrompt::SetAnswerer(previousPrompt);
        QDir(PatternUserFolder()).removeRecursively();
    }
    static void SaveUserPattern(const char* name, int beats)
    {
        CDrumData pattern;
        pattern.SetName(name);
        pattern.SetBeats(beats);
        // One default event keeps the pattern from being empty; the test of Modify relies on it
        // when it checks HasEvents.
        pattern.AddEvent({});
        ASSERT_TRUE(pattern.Save());
    }

    std::vector<CString> answers;
    std::vector<std::string> prompts;
    CTextPrompt::Answerer previousPrompt;
};

TEST_F(AutoDrumTrackDialog, TheTableListsEachPatternOnceAndTheRangesFollowTheButtons)
{
    SaveUserPattern("Ballad", 4);   // shadows the built-in one
    SaveUserPattern("Zed Groove", 7);
    CSelectAutoDrumPtrn dialog(nullptr);
    DialogDriver driver;
    driver.Run(dialog, {[&] {
        // The user's Ballad takes the place of the built-in one and adds no row, while Zed Groove
        // adds one: 104 built-in names and one more make 105.
        EXPECT_EQ(Table(dialog)->rowCount(), 105);
        for (const char* name : {"Ballad", "Ballad Basic", "Ballad Intro", "Zed Groove"})
            EXPECT_GE(RowOf(dialog, name), 0) << name;
        // More beats first, then names from the greatest down.
        EXPECT_EQ(Table(dialog)->item(0, 0)->text(), QString("12 Bar w closeout"));
        EXPECT_EQ(Table(dialog)->item(1, 0)->text(), QString("Jazzy Ride"));
        EXPECT_EQ(Table(dialog)->item(2, 0)->text(), QString("Zed Groove"));
        EXPECT_EQ(Table(dialog)->item(0, 1)->text(), QString("Rock"));
        // Without a score there is no part to choose.
        EXPECT_TRUE(Widget(dialog, CSelectAutoDrumPtrn::kPartComboId)->isHidden());
        EXPECT_TRUE(Widget(dialog, CSelectAutoDrumPtrn::kPartLabelId)->isHidden());

        // There is a range even before anything is inserted: a silent one from measure 1 with no
        // end.
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - ...\t"}));
        EXPECT_FALSE(Widget(dialog, CSelectAutoDrumPtrn::kBeginSpinId)->isEnabled());
        // Inserting at 5 cuts the open range in two. Measures 1 to 4 stay silent and Swing runs
        // from 5 onwards.
        InsertAt(dialog, "Swing", 5);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - ...\tSwing"}));
        SelectLine(dialog, 1);
        EXPECT_TRUE(Widget(dialog, CSelectAutoDrumPtrn::kBeginSpinId)->isEnabled());
        EXPECT_EQ(dialog.GetDlgItemInt(CSelectAutoDrumPtrn::kBeginEditId), 5);
        EXPECT_EQ(Shown(dialog, CSelectAutoDrumPtrn::kBeginSpinId), 5);
        // The last range is open, so there is no end to edit and its spin box is hidden as well as
        // disabled.
        EXPECT_FALSE(Widget(dialog, CSelectAutoDrumPtrn::kEndSpinId)->isEnabled());
        EXPECT_TRUE(Widget(dialog, CSelectAutoDrumPtrn::kEndSpinId)->isHidden());
        SelectLine(dialog, 0);
        // The first range is fixed to start at measure 1, so its beginning cannot be moved.
        EXPECT_FALSE(Widget(dialog, CSelectAutoDrumPtrn::kBeginSpinId)->isEnabled());
        EXPECT_FALSE(Widget(dialog, CSelectAutoDrumPtrn::kEndSpinId)->isEnabled());

        // Each insert cuts the open range at the end: 9 closes Swing at 8, and 13 closes Rock Fill
        // #1 at 12.
        InsertAt(dialog, "Rock Fill #1", 9);
        InsertAt(dialog, "Ballad Intro", 13);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - 8  \tSwing", "  9 - 12 \tRock Fill #1",
                                             " 13 - ...\tBallad Intro"}));
        // Swapping the second with the third: the selection follows.
        SelectLine(dialog, 1);
        // Both ranges are four measures long, so the boundaries stay where they are and only the
        // names trade places.
        DialogDriver::Click(dialog, CSelectAutoDrumPtrn::kSwapNextId);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - 8  \tRock Fill #1", "  9 - 12 \tSwing",
                                             " 13 - ...\tBallad Intro"}));
        EXPECT_EQ(SelectedLine(dialog), 2);
        // The End of Swing moves the next range's start.
        EXPECT_EQ(Shown(dialog, CSelectAutoDrumPtrn::kBeginSpinId), 9);
        EXPECT_EQ(Shown(dialog, CSelectAutoDrumPtrn::kEndSpinId), 12);
        // Ranges stay adjacent without gaps: moving the end from 12 to 14 pushes the start of
        // Ballad Intro from 13 to 15.
        SpinTo(dialog, CSelectAutoDrumPtrn::kEndSpinId, 14);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - 8  \tRock Fill #1", "  9 - 14 \tSwing",
                                             " 15 - ...\tBallad Intro"}));
        // Begin moved back takes the measures from the range before.
        SelectLine(dialog, 2);
        // Going from 9 to 7 shortens Rock Fill #1 from 5 - 8 to 5 - 6, while the end at 14 does
        // not move.
        SpinTo(dialog, CSelectAutoDrumPtrn::kBeginSpinId, 7);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - 6  \tRock Fill #1", "  7 - 14 \tSwing",
                                             " 15 - ...\tBallad Intro"}));
        EXPECT_EQ(SelectedLine(dialog), 2);
        // Silencing drops the pattern but keeps the range and its measures, so 7 - 14 remains a
        // line of its own.
        DialogDriver::Click(dialog, CSelectAutoDrumPtrn::kSilenceId);
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - 4  \t", "  5 - 6  \tRock Fill #1", "  7 - 14 \t",
                                             " 15 - ...\tBallad Intro"}));
        // Measure 3 already lies in the silent range 1 - 4, so silence inserted there does not
        // split it.
        InsertAt(dialog, nullptr, 3);
        EXPECT_EQ(RangeLines(dialog).front(), "  1 - 4  \t");
        DialogDriver::Click(dialog, CSelectAutoDrumPtrn::kDeleteAllId);
        // Deleting everything returns to the starting state, one silent open range, and not to an
        // empty list.
        EXPECT_EQ(RangeLines(dialog), (Lines{"  1 - ...\t"}));
        DialogDriver::Click(dialog, IDCANCEL);
    }});
}

TEST_F(AutoDrumTrackDialog, ClonesCopyBuiltInPatternsAndDeleteRemovesUserFiles)
{
    SaveUserPattern("Mine", 4);
    CSelectAutoDrumPtrn dialog(nullptr);
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    // One answer for each of the four clone clicks below, in that order. Refused clones use up an
    // answer too, so adding or removing a click shifts all later ones.
    answers = {"My Click", "My Click", "Copy Of Mine", "../Out"};
    driver.Run(dialog, {[&] {
        SelectPattern(dialog, "Click 4_4");
        auto* modify = dialog.HandleWidget()->findChild<QPushButton*>("btnModify");
        // A built-in pattern cannot be modified. The same button is enabled once the user's own
        // pattern is selected.
        EXPECT_FALSE(modify->isEnabled());
        ClickNamed(dialog, "btnClone");
        EXPECT_EQ(Table(dialog)->rowCount(), 106);
        const int row = RowOf(dialog, "My Click");
        ASSERT_GE(row, 0);
        // The third column shows the beats, which the clone took over from Click 4_4.
        EXPECT_EQ(Table(dialog)->item(row, 2)->text(), QString("4"));
        // The file exists now: a second clone of that name writes nothing.
        SelectPattern(dialog, "Click 4_4");
        ClickNamed(dialog, "btnClone");
        EXPECT_EQ(Table(dialog)->rowCount(), 106);
        // Only built-in patterns are copied.
        SelectPattern(dialog, "Mine");
        EXPECT_TRUE(modify->isEnabled());
        ClickNamed(dialog, "btnClone");
        EXPECT_EQ(RowOf(dialog, "Copy Of Mine"), -1);
        // A name that would leave the folder is refused.
        SelectPattern(dialog, "Click 4_4");
        ClickNamed(dialog, "btnClone");
        // Seen from the user folder, ../Out would land one level up, so the check looks for the
        // file in the application data folder.
        EXPECT_FALSE(QFile::exists(QString::fromUtf8(static_cast<const char*>(GetAppDataPath("Out.jxd")))));

        SelectPattern(dialog, "My Click");
        ClickNamed(dialog, "btnDelete");
        EXPECT_EQ(RowOf(dialog, "My Click"), -1);
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[0], "New pattern name|New pattern name:");
    EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Please enter name for new style."}));
    // A new object looks the pattern up by name, so this checks that the stored file is gone and
    // not just its row in the table.
    CDrumData clone;
    clone.SetName("My Click");
    EXPECT_FALSE(clone.Exists());
    EXPECT_FALSE(QFile::exists(PatternUserFolder() + "/Copy Of Mine.jxd"));
}

TEST_F(AutoDrumTrackDialog, ModifyHandsThePatternOverAndNewPatternEndsTheDialog)
{
    SaveUserPattern("Mine", 4);
    CSelectAutoDrumPtrn modify(nullptr);
    DialogDriver driver;
    // Modify closes the dialog with its own id as the result, which tells the caller to continue
    // with the pattern left in m_handOver.
    EXPECT_EQ(driver.Run(modify, {[&] {
                  SelectPattern(modify, "Mine");
                  DialogDriver::Click(modify, CSelectAutoDrumPtrn::kModifyId);
              }}),
              CSelectAutoDrumPtrn::kModifyId);
    EXPECT_EQ(modify.m_handOver.GetName(), "Mine");
    EXPECT_TRUE(modify.m_handOver.HasEvents());
    // From the measure number last read: the first measure.
    EXPECT_EQ(modify.m_drumTrack.GetRange(0).GetRangeText(), "  1 - ...\tMine");

    CSelectAutoDrumPtrn fresh(nullptr);
    EXPECT_EQ(driver.Run(fresh, {[&] {
                  EXPECT_TRUE(fresh.HandleWidget()->findChild<QPushButton*>("btnNewPattern")->isHidden());
                  // The button is hidden and cannot be clicked, so the handler is called directly.
                  fresh.OnNewPattern();
              }}),
              CSelectAutoDrumPtrn::kNewPatternId);
}

// The dialog opened by the score view's command on the sample.
class AutoDrumTrackCommand : public Melvane4ViewToolsTest {};

TEST_F(AutoDrumTrackCommand, OkIsOneStepThatUndoesAndRedoesToIdenticalDumps)
{
    constexpr UINT kAutomaticDrumTrack = 33174;
    CScore& score = *document->GetScore();
    ExpectStep("Change automatic drum track pattern", [&] {
        DialogDriver driver;
        // The command opens the dialog itself and returns only after it closes, so the step
        // reaches it through ModalDialog.
        driver.RunCommand([&] { view->OnViewDialogCommand(kAutomaticDrumTrack); },
                          {[&] {
                              auto* dialog = dynamic_cast<CSelectAutoDrumPtrn*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              InsertAt(*dialog, "Swing", 2);
                              InsertAt(*dialog, "Rock Fill #1", 6);
                              InsertAt(*dialog, "Ballad", 8);
                              SelectLine(*dialog, 2);
                              DialogDriver::SaveScreenshot(*dialog, "automatic-drum-track.png");
                              DialogDriver::Click(*dialog, IDOK);
                          }});
    });
    // The inserts leave measure 1 silent, Swing on 2 - 5, Rock Fill #1 on 6 - 7 and Ballad from 8.
    // That makes four ranges, of which three have a name.
    EXPECT_EQ(score.GetDrumTrackArrangement().GetNamedCount(), 3u);
    // The steps never touch the part combo, so the first part is what OK uses by default.
    EXPECT_EQ(score.GetDrumTrackPart(), score.GetPart(0));
}

} // namespace
} // namespace jx::test
