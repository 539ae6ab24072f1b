// "Instrument Templates" driven by clicks on its rows and colour column: the
// cell editors with their commit and discard, Add up to the table's
// capacity, the percussion rows, the swatches, Default and the user's
// default file, and a resize that commits an open edit.
#include "CInstrumentTemplatesDialog.h"

#include "AppFolders.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "DialogDriver.h"
#include "Tables/InstrumentNameSets.h"
#include "Themes/CurrentTheme.h"

#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {
namespace {

using Dlg = CInstrumentTemplatesDialog;

// The tests share one thing outside their own objects, the default file in the data folder. It is
// removed both before and after each test, so no test sees what another wrote. The dialog itself
// is a local of each test, and the helpers take it as a parameter.
class CInstrumentTemplatesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A theme that is already in place is left alone. The flag records that this fixture
        // installed one, so TearDown releases only what SetUp made.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            m_installedTheme = true;
        }
        // The program makes its data folder at start; run alone, this test
        // would otherwise find none to write the default file into.
        QDir().mkpath(static_cast<QString>(GetAppDataPath("")));
        // A run that was aborted may leave the file behind. The tests check both that OK alone
        // creates no file and that Default does, so each has to start without one.
        QFile::remove(DefaultFile());
    }
    void TearDown() override
    {
        QFile::remove(DefaultFile());
        if (m_installedTheme)
            ReleaseApplicationTheme();
    }

    static QString DefaultFile() { return static_cast<QString>(GetAppDataPath(Dlg::kDefaultFileName)); }
    // The result of GetDlgItem is used unchecked, so the id must belong to the dialog and its
    // widgets must exist. That is why the tests call this from inside the steps they hand to
    // driver.Run.
    static QWidget* Widget(Dlg& d, int id) { return d.GetDlgItem(id)->HandleWidget(); }
    static QListWidget* List(Dlg& d) { return qobject_cast<QListWidget*>(d.GetList().HandleWidget()); }
    static bool Visible(Dlg& d, int id) { return Widget(d, id)->isVisible(); }

    // The dialog point over a column of a row, as the header shows it.
    static QPoint CellPoint(Dlg& d, int row, int column)
    {
        // The column number is the index here, so the order must follow the Dlg::kColumn constants
        // the tests pass in. There are four entries, and a higher column would read past the end.
        constexpr int kLabels[] = {Dlg::kNameLabelId, Dlg::kAbbrLabelId, Dlg::kInstrumentLabelId,
                                   Dlg::kTransposeLabelId};
        // The picture is thrown away; the call is made for its side effect, and has to come before
        // any position is read below.
        d.HandleWidget()->grab();   // rows paint, and the column table follows the header
        QWidget* label = Widget(d, kLabels[column]);
        QWidget* viewport = List(d)->viewport();
        const QRect rowRect = List(d)->visualItemRect(List(d)->item(row));
        // Six pixels in from the label's left edge keeps the point inside the column: a label
        // starting at x 40 gives 46.
        const int x = label->mapTo(d.HandleWidget(), QPoint(0, 0)).x() + 6;
        // The item rectangle is relative to the list's viewport, so its centre is mapped to the
        // dialog's coordinates. A row scrolled out of view would give a point outside the list;
        // the tests click only on the first few rows.
        const int y = viewport->mapTo(d.HandleWidget(), rowRect.center()).y();
        return QPoint(x, y);
    }
    static QPoint SwatchPoint(Dlg& d, int row)
    {
        QPoint point = CellPoint(d, row, 0);
        // The height of the row is kept and only x is replaced, by a point 15 pixels into the
        // colour column.
        point.setX(Widget(d, Dlg::kColorsId)->mapTo(d.HandleWidget(), QPoint(15, 0)).x());
        return point;
    }
    static void ClickCell(Dlg& d, int row, int column)
    {
        // The press goes to the dialog's own widget and not to the list. It therefore still
        // arrives while an editor is open and the list is disabled, which the transposition loop
        // needs to commit by a press elsewhere.
        QTest::mouseClick(d.HandleWidget(), Qt::LeftButton, {}, CellPoint(d, row, column));
    }

    DialogDriver driver;

private:
    bool m_installedTheme = false;
};

// `count` entries as Add makes them ("Piano"), the last one percussion
// when asked.
CScoreVoiceTable MakeVoiceTable(int count, bool percussionLast = false)
{
    // The stream holds two zero 16-bit values and nothing more. Reading it yields a table without
    // entries, so the AddDefaultEntry calls below alone decide how many rows a test starts with.
    CLnfWriter empty;
    empty.WriteU16(0);
    empty.WriteU16(0);
    CLnfReader reader(empty, nullptr);
    CScoreVoiceTable table;
    table.Read(reader);
    // The drum editor's texts are later compared with the names of this same set, so the two must
    // agree.
    table.SetDrumNameSet(kNameSetGeneralMidiDrums);
    for (int i = 0; i < count; ++i)
        table.AddDefaultEntry();
    // The test for count keeps EntryAt from being asked for index -1. With a count of 3, rows 0
    // and 1 stay ordinary and row 2 becomes the drum.
    if (percussionLast && count > 0) {
        ScoreVoiceEntry& drums = table.EntryAt(count - 1);
        drums.SetName("Drums");
        drums.percussion = true;
        drums.program = 38;
    }
    return table;
}

// Wrapping the name in std::string makes EXPECT_EQ compare characters and print them on a
// mismatch.
std::string EntryName(const CScoreVoiceTable& table, int index) { return std::string(table.GetEntry(index).GetName()); }

TEST_F(CInstrumentTemplatesDialogTest, AnEmptyTableComesBackUnchanged)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(0);
    // Each lambda is one step carried out while the dialog runs. They hold the dialog by
    // reference, which works because Run returns only once it has the dialog's result.
    const INT_PTR result = driver.Run(dialog, {[&] {
                                                   EXPECT_EQ(List(dialog)->count(), 0);
                                                   EXPECT_FALSE(qobject_cast<QCheckBox*>(Widget(dialog, Dlg::kApplyToFutureId))->isChecked());
                                               },
                                               [&] { DialogDriver::Click(dialog, IDOK); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_table.GetCount(), 0);
    EXPECT_FALSE(QFile::exists(DefaultFile())) << "OK without the future box writes no file";
}

TEST_F(CInstrumentTemplatesDialogTest, EditorsCommitOnOkAndDiscardOnEscape)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(3);
    const INT_PTR result = driver.Run(
        dialog, {[&] {
                     ClickCell(dialog, 1, Dlg::kColumnName);
                     // A failed ASSERT leaves this lambda only, not the test, so the checks after
                     // Run still execute. The streamed values show where the click went and which
                     // row was current.
                     ASSERT_EQ(dialog.GetOpenEditorId(), Dlg::kTextEditorId)
                         << CellPoint(dialog, 1, 0).x() << "," << CellPoint(dialog, 1, 0).y() << " list at "
                         << List(dialog)->viewport()->mapTo(dialog.HandleWidget(), QPoint(0, 0)).x() << " cur "
                         << dialog.GetList().GetCurSel();
                     EXPECT_TRUE(Visible(dialog, Dlg::kTextEditorId));
                     // Add and the list are blocked while a cell is edited, so the rows cannot
                     // change under the open editor. Ending the edit has to unblock them, which is
                     // checked after Escape.
                     EXPECT_FALSE(Widget(dialog, Dlg::kAddId)->isEnabled());
                     EXPECT_FALSE(List(dialog)->isEnabled());
                     // The name and abbreviation columns share this one line edit, so the pointer
                     // is fetched once and used for both. Its length limit is set anew for the
                     // column being opened.
                     auto* edit = qobject_cast<QLineEdit*>(Widget(dialog, Dlg::kTextEditorId));
                     EXPECT_EQ(edit->maxLength(), Dlg::kNameLimit);
                     edit->setText(QStringLiteral("Oboe"));
                     QTest::keyClick(edit, Qt::Key_Escape);
                     EXPECT_FALSE(dialog.IsEditing()) << "Escape discards";
                     EXPECT_EQ(EntryName(dialog.m_table, 1), "Piano");
                     EXPECT_TRUE(dialog.HandleWidget()->isVisible()) << "and keeps the dialog";
                     EXPECT_TRUE(Widget(dialog, Dlg::kAddId)->isEnabled());

                     ClickCell(dialog, 1, Dlg::kColumnAbbr);
                     ASSERT_EQ(dialog.GetEditColumn(), Dlg::kColumnAbbr);
                     EXPECT_EQ(edit->maxLength(), Dlg::kAbbreviationLimit);
                     edit->setText(QStringLiteral("Ob."));
                     DialogDriver::Click(dialog, IDOK);
                     EXPECT_FALSE(dialog.IsEditing()) << "OK commits and leaves the dialog open";
                     EXPECT_EQ(std::string(dialog.m_table.GetEntry(1).GetShortName()), "Ob.");

                     // Transposition items 0 and 48 are +24 and -24.
                     for (const auto& [item, semitones] : {std::pair{0, 24}, std::pair{48, -24}, std::pair{24, 0}}) {
                         // Item i stands for 24 - i semitones: item 48 gives 24 - 48 = -24, and
                         // item 24 gives 0. The last pass therefore puts row 2 back to no
                         // transposition.
                         ClickCell(dialog, 2, Dlg::kColumnTranspose);
                         ASSERT_EQ(dialog.GetOpenEditorId(), Dlg::kTransposeEditorId);
                         auto* combo = qobject_cast<QComboBox*>(Widget(dialog, Dlg::kTransposeEditorId));
                         EXPECT_EQ(combo->count(), 49);
                         combo->setCurrentIndex(item);
                         // A press elsewhere commits too.
                         ClickCell(dialog, 0, Dlg::kColumnTranspose);
                         EXPECT_EQ(dialog.m_table.GetEntry(2).transposition, semitones) << item;
                         // The press on row 0 has opened an editor there. Cancel ends that edit
                         // and not the dialog, so the next pass starts with no editor open;
                         // without an open edit it would close the dialog.
                         DialogDriver::Click(dialog, IDCANCEL);
                     }
                     ClickCell(dialog, 0, Dlg::kColumnInstrument);
                     ASSERT_EQ(dialog.GetOpenEditorId(), Dlg::kInstrumentEditorId);
                     // The chosen index is the program number that ends up in the entry. It waits
                     // in the combo box until something commits the edit.
                     qobject_cast<QComboBox*>(Widget(dialog, Dlg::kInstrumentEditorId))->setCurrentIndex(40);
                     // A resize of the dialog commits the open edit.
                     dialog.HandleWidget()->resize(dialog.HandleWidget()->size() + QSize(20, 10));
                     EXPECT_FALSE(dialog.IsEditing());
                     EXPECT_EQ(dialog.m_table.GetEntry(0).program, 40);
                     ClickCell(dialog, 0, Dlg::kColumnName);
                     // The editor is left open on purpose: the next step sends the first Escape to
                     // it, and the last one sends the second to the dialog.
                     ASSERT_TRUE(dialog.IsEditing());
                 },
                 [&] { QTest::keyClick(Widget(dialog, Dlg::kTextEditorId), Qt::Key_Escape); },
                 [&] {
                     EXPECT_FALSE(dialog.IsEditing());
                     QTest::keyClick(dialog.HandleWidget(), Qt::Key_Escape);
                 }});
    EXPECT_EQ(result, IDCANCEL) << "the second Escape closes the dialog";
}

TEST_F(CInstrumentTemplatesDialogTest, PercussionRowsEditTheirDrumOnly)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(3, true);
    // The first step ends with the drum editor still open, so two OK steps follow: one commits the
    // edit and the other closes the dialog.
    driver.Run(dialog, {[&] {
                            ClickCell(dialog, 2, Dlg::kColumnTranspose);
                            EXPECT_FALSE(dialog.IsEditing()) << "a drum has no transposition";
                            ClickCell(dialog, 2, Dlg::kColumnInstrument);
                            ASSERT_EQ(dialog.GetOpenEditorId(), Dlg::kDrumEditorId);
                            auto* drums = qobject_cast<QComboBox*>(Widget(dialog, Dlg::kDrumEditorId));
                            EXPECT_TRUE(drums->isVisible());
                            // Drum and instrument editors belong to the same column, and the
                            // percussion flag of the row decides which one opens.
                            EXPECT_FALSE(Visible(dialog, Dlg::kInstrumentEditorId));
                            EXPECT_EQ(drums->currentIndex(), 38);
                            EXPECT_EQ(drums->itemText(38), static_cast<QString>(GetMidiDrumName(38, kNameSetGeneralMidiDrums)));
                            DialogDriver::SaveScreenshot(dialog, "instrument-templates-editing.png");
                            drums->setCurrentIndex(42);
                        },
                        [&] { DialogDriver::Click(dialog, IDOK); },
                        [&] { DialogDriver::Click(dialog, IDOK); }});
    EXPECT_EQ(dialog.m_table.GetEntry(2).program, 42);
    // The flag must survive the edit, since it is what makes 42 a drum and not an instrument.
    EXPECT_TRUE(dialog.m_table.GetEntry(2).percussion);
}

TEST_F(CInstrumentTemplatesDialogTest, PercussionRowsAreRedWithoutTransposition)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(2, true);
    driver.Run(dialog, {[&] {
                            // One picture serves both rows. The item rectangles are in viewport
                            // coordinates, so they match its pixels directly as long as the device
                            // pixel ratio is 1.
                            const QImage image = List(dialog)->viewport()->grab().toImage();
                            const auto rowHasRed = [&](int row) {
                                const QRect rect = List(dialog)->visualItemRect(List(dialog)->item(row));
                                // QRect::bottom() and right() are the last pixels inside the
                                // rectangle, hence <=. A row with top 20 and height 20 is scanned
                                // from 20 to 39.
                                for (int y = rect.top(); y <= rect.bottom(); ++y)
                                    for (int x = rect.left(); x <= rect.right(); ++x) {
                                        const QColor pixel = image.pixelColor(x, y);
                                        // The margins let softened text edges count: 220, 60, 60
                                        // is red, while a light grey of 210, 210, 210 fails on
                                        // green and blue.
                                        if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                                            return true;
                                    }
                                return false;
                            };
                            EXPECT_TRUE(rowHasRed(1));
                            // The ordinary row is the counter-check. Without it, red painted in
                            // all rows would pass as well.
                            EXPECT_FALSE(rowHasRed(0));
                        },
                        [&] { DialogDriver::Click(dialog, IDCANCEL); }});
}

TEST_F(CInstrumentTemplatesDialogTest, AddStopsAtTheTablesCapacity)
{
    Dlg dialog;
    // One below the limit, so that a single Add fills the table exactly.
    dialog.m_table = MakeVoiceTable(kScoreVoiceTableCapacity - 1);
    driver.Run(dialog, {[&] {
                            ASSERT_TRUE(Widget(dialog, Dlg::kAddId)->isEnabled());
                            DialogDriver::Click(dialog, Dlg::kAddId);
                            EXPECT_EQ(dialog.m_table.GetCount(), kScoreVoiceTableCapacity);
                            ASSERT_EQ(dialog.GetEditColumn(), Dlg::kColumnName) << "the new row's name opens";
                            EXPECT_EQ(dialog.GetList().GetItemData(kScoreVoiceTableCapacity - 1), 0u) << "black";
                            qobject_cast<QLineEdit*>(Widget(dialog, Dlg::kTextEditorId))->setText(QStringLiteral("Viola"));
                            DialogDriver::Click(dialog, IDOK);
                            // Ending an edit normally enables Add again, as the Escape case shows.
                            // At capacity it has to stay disabled.
                            EXPECT_FALSE(Widget(dialog, Dlg::kAddId)->isEnabled()) << "also after the edit";
                            // The handler is called directly because a disabled button would not
                            // pass a click on. This checks the limit inside the handler itself.
                            dialog.OnAdd();
                            EXPECT_EQ(dialog.m_table.GetCount(), kScoreVoiceTableCapacity);
                        },
                        [&] { DialogDriver::Click(dialog, IDOK); }});
    const ScoreVoiceEntry& added = dialog.m_table.GetEntry(kScoreVoiceTableCapacity - 1);
    EXPECT_EQ(std::string(added.GetName()), "Viola");
    // The abbreviation was made from "Piano" when the row was added; renaming the row to "Viola"
    // does not derive a new one.
    EXPECT_EQ(std::string(added.GetShortName()), "Pia");
    EXPECT_EQ(added.colour, 0u);
}

TEST_F(CInstrumentTemplatesDialogTest, ASwatchTakesTheChosenColour)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(2);
    driver.Run(dialog, {[&] {
                            // Checking the hit test first separates a wrong point from a wrong
                            // colour if the double click below fails.
                            EXPECT_EQ(dialog.HitColorRow(CPoint(SwatchPoint(dialog, 1).x(), SwatchPoint(dialog, 1).y())), 1);
                            // The answer is set up before the double click, because the colour
                            // dialog has to be answered by the time the click returns.
                            DialogDriver::AcceptColour(QColor(0, 128, 255));
                            QTest::mouseDClick(dialog.HandleWidget(), Qt::LeftButton, {}, SwatchPoint(dialog, 1));
                            // Colours are kept as 0x00BBGGRR: blue 255 is FF, green 128 is 80 and
                            // red 0 is 00, which gives 0xFF8000.
                            EXPECT_EQ(dialog.GetList().GetItemData(1), 0xFF8000u);
                        },
                        [&] { DialogDriver::Click(dialog, IDOK); }});
    EXPECT_EQ(dialog.m_table.GetEntry(1).colour, 0xFF8000u);
    EXPECT_EQ(dialog.m_table.GetEntry(0).colour, 0u);
}

TEST_F(CInstrumentTemplatesDialogTest, DefaultFileIsMadeFromTheBuiltInsAndWrittenOnlyWhenAsked)
{
    Dlg dialog;
    dialog.m_table = MakeVoiceTable(1);
    driver.Run(dialog, {[&] {
                            DialogDriver::Click(dialog, Dlg::kDefaultId);
                            EXPECT_EQ(dialog.m_table.GetCount(), 69);
                            EXPECT_EQ(List(dialog)->count(), 69);
                            EXPECT_TRUE(QFile::exists(DefaultFile()));
                        },
                        [&] { DialogDriver::Click(dialog, IDCANCEL); }});
    // Default has just created the file. It is removed so that its presence below can only come
    // from OK with the future box ticked.
    QFile::remove(DefaultFile());

    Dlg second;
    second.m_table = MakeVoiceTable(2);
    driver.Run(second, {[&] {
                            auto* future = qobject_cast<QCheckBox*>(Widget(second, Dlg::kApplyToFutureId));
                            EXPECT_FALSE(future->isChecked());
                            // click() acts as a user's press does, whereas setChecked would not
                            // emit the clicked signal.
                            future->click();
                        },
                        [&] { DialogDriver::Click(second, IDOK); }});
    CScoreVoiceTable written = MakeVoiceTable(0);
    ASSERT_TRUE(written.LoadTemplates(CString(DefaultFile().toUtf8().constData())));
    // Two entries and not 69 show that the file holds the table of this dialog, not the built-in
    // one.
    EXPECT_EQ(written.GetCount(), 2);
}

} // namespace
} // namespace jx::test
