// The Begin Recognition dialog run on its own: rows of the files added,
// moved, removed, grouped and saved, the options it loads and stores, and
// the list it hands its caller.
#include "CRecognitionDlg.h"

#include "CGear.h"
#include "Controls/ControlStyles.h"
#include "DialogDriver.h"
#include "Job/RecogItem.h"
#include "Options/IPropertiesOwner.h"
#include "PdfConverterTestSupport.h"
#include "ReadOnlyFolder.h"
#include "TestTiffFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Compared whole with the text of the message box, line break included, so a change of wording in
// the dialog has to be made here too.
const char kUnsupportedImage[] =
    "It appears you are trying to recognize an image in unsupported format.\nPlease convert the image to grayscale "
    "TIFF and try again.";

// GoogleTest builds a new fixture for each test, so each one starts with its own options and its
// own empty folder. The dialog reaches the options through the settings pointer that SetUp
// redirects, so no test touches the settings that were in place before.
class RecognitionDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_options.CreateMainSet(false);
        // The tests count on these starting values: text on lets the suppress fingerings box be
        // enabled, voices 1 has to show up as index 1, and fretboard 0 keeps the fretboard choice
        // disabled.
        m_options.AddInt(CRecognitionDlg::kOptionFretboard, false, 0);
        m_options.AddInt(CRecognitionDlg::kOptionVoices, false, 1);
        m_options.AddBool(CRecognitionDlg::kOptionText, false, true);
        m_options.AddBool(CRecognitionDlg::kOptionSuppressFingerings, false, false);
        m_options.AddBool(CRecognitionDlg::kOptionTuplets, false, true);
        m_options.AddBool(CRecognitionDlg::kOptionTriplets, false, true);
        m_options.AddBool(CRecognitionDlg::kOptionPercussion, false, false);
        m_options.AddBool(CRecognitionDlg::kOptionPedals, false, false);
        m_options.AddBool(CRecognitionDlg::kOptionHymnalFonts, false, false);
        m_options.AddBool(CRecognitionDlg::kOptionBowings, false, false);
        m_options.AddInt(CRecognitionDlg::kOptionLinking, false, 0);
        m_options.AddBool(CRecognitionDlg::kOptionOssias, false, false);
        m_options.AddBool(CRecognitionDlg::kOptionOpenPdfInEditor, true, false);
        // Off by default, so that a test which wants the question about converted pages has to
        // switch it on before its dialog runs.
        m_options.AddBool(CRecognitionDlg::kOptionAskPdfInEditor, true, false);
        // Differs from the test folder on purpose: after files are added the option must hold the
        // folder they came from, which shows only if it held something else before.
        m_options.AddString(CRecognitionDlg::kOptionImageFolder, true, CString("/nowhere"), false);
        // The settings pointer outlives the fixture, so its old value is kept and put back by
        // TearDown.
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
        // The pending path is shared by the whole process. One left over from elsewhere would list
        // its pages in the next dialog before the test adds anything.
        PendingRecognitionImagePath().Empty();
    }
    // Runs also after a failed ASSERT and before the members are destroyed, so the settings
    // pointer is not left aimed at a dead m_options.
    void TearDown() override { *GetSettingsApp() = m_pPrevious; }

    QString Path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

    // Finds the list by its object name, which therefore has to stay the same in the dialog. The
    // tests call this and the helpers built on it only from steps that run while the dialog is up.
    static QListWidget* List(CDialog& dialog)
    {
        return dialog.HandleWidget()->findChild<QListWidget*>(QStringLiteral("listWidget"));
    }
    static std::vector<std::string> Rows(CDialog& dialog)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < List(dialog)->count(); ++row)
            rows.push_back(List(dialog)->item(row)->text().toStdString());
        return rows;
    }
    // Scans from the top, so the result is in ascending order whatever order the rows were
    // selected in, and can be compared with a plain list of numbers.
    static std::vector<int> Selected(CDialog& dialog)
    {
        std::vector<int> rows;
        for (int row = 0; row < List(dialog)->count(); ++row)
            if (List(dialog)->item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }
    // Replaces the selection instead of adding to it. Rows count from 0 and must exist, because
    // QListWidget::item returns null outside its range. The rows are selected one by one, so the
    // dialog may see the states in between.
    static void Select(CDialog& dialog, std::initializer_list<int> rows)
    {
        List(dialog)->clearSelection();
        for (int row : rows)
            List(dialog)->item(row)->setSelected(true);
    }
    // A control that does not exist counts as disabled too, so a false result alone does not prove
    // that the control is there.
    static bool Enabled(CDialog& dialog, int id)
    {
        CWnd* control = dialog.GetDlgItem(id);
        return control != nullptr && control->HandleWidget()->isEnabled();
    }
    // Check boxes take the click on their box.
    static void ClickBox(CDialog& dialog, int id)
    {
        QWidget* box = dialog.GetDlgItem(id)->HandleWidget();
        // Without a point the click would go to the middle of the widget. On a check box stretched
        // wider than its text that spot can lie outside the part that reacts, so the click goes 5
        // pixels from the left edge at half height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    // Everything but the unchecked state counts, so a box in the third, undetermined state is
    // reported as checked.
    static bool Checked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) != BST_UNCHECKED; }
    template <class Widget>
    static Widget* Child(CDialog& dialog, const char* name)
    {
        // Both the class and the object name must match; a widget of that name but of another
        // class gives null.
        return dialog.HandleWidget()->findChild<Widget*>(QLatin1String(name));
    }
    // Save As answered with the file and the filter the dialog preselects.
    static void SaveAs(CDialog& dialog, const QString& file)
    {
        // Stands in for the file dialog during one click. Handing back the preselected filter
        // leaves the file type to the dialog under test, and the file is captured by value so that
        // the answerer does not depend on the caller's string.
        auto previous = JXQtFileDialog::SetAnswerer([file](const JXQtFileDialog::Request& request, QString& chosen) {
            chosen = request.selectedFilter;
            return QStringList{file};
        });
        DialogDriver::Click(dialog, CRecognitionDlg::kSaveAsId);
        // The earlier answerer goes back in place, so this answer serves one Save As and does not
        // reach file dialogs opened later in the same test.
        JXQtFileDialog::SetAnswerer(previous);
    }
    // Files in the test folder that nobody made on purpose.
    std::vector<std::string> StrayFiles() const
    {
        // Looks at the top level of the folder only, and QDir::Files without QDir::Hidden leaves
        // out hidden files. A name ending in .tiff counts as stray, and so would the pages.src of
        // the PDF test, which does not call this.
        std::vector<std::string> stray;
        for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
            if (!name.endsWith(QLatin1String(".tif")) && !name.endsWith(QLatin1String(".pdf")))
                stray.push_back(name.toStdString());
        return stray;
    }

    IPropertiesOwner m_options;
    IPropertiesOwner* m_pPrevious = nullptr;
    // QTemporaryDir deletes the folder with its contents when the fixture goes, so the tests need
    // not remove their files.
    QTemporaryDir m_folder;
};

// One row per page, the suffix only on files of several pages, sorted by
// row text whatever the order they came in; a file that cannot be read adds
// nothing and says so.
TEST_F(RecognitionDlgTest, AddedFilesGiveOneSortedRowPerPage)
{
    ASSERT_TRUE(WriteTestTiff(Path("c.tif"), 3));
    ASSERT_TRUE(WriteTestTiff(Path("a.tif"), 1));
    ASSERT_TRUE(WriteTestTiff(Path("b.tif"), 2));
    ASSERT_TRUE(WriteDamagedTiff(Path("damaged.tif")));
    CRecognitionDlg dialog;
    DialogDriver driver;
    // The damaged file comes second, so the rows of a.tif and b.tif also prove that adding goes on
    // after a file that fails. The good files give 3 + 1 + 2 = 6 rows.
    driver.AnswerFileDialog({Path("c.tif"), Path("damaged.tif"), Path("a.tif"), Path("b.tif")});
    driver.AnswerMessageBox(IDOK);
    // The step runs while the dialog is open, and its last click closes the dialog, which gives
    // Run the result checked below.
    const INT_PTR result = driver.Run(dialog, {[&] {
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "nothing to recognize yet";
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kSaveAsId));
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        // The text is compared exactly, including the three blanks before the page digit.
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"a.tif", "b.tif p   1", "b.tif p   2", "c.tif p   1",
                                                          "c.tif p   2", "c.tif p   3"}));
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_TRUE(Enabled(dialog, CRecognitionDlg::kSaveAsId));
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    EXPECT_EQ(result, IDCANCEL);
    // Comparing the whole list also proves that one box came up and no more: the three readable
    // files raised none.
    EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{kUnsupportedImage});
    EXPECT_EQ(driver.FileDialogs(), std::vector<std::string>{"Select one or more files to open"});
    EXPECT_EQ(std::string(m_options.GetString(CRecognitionDlg::kOptionImageFolder)), m_folder.path().toStdString());
}

// A PDF file is turned into the TIFF file of its name beside it, whose
// pages are listed. The first time the program asks whether the pages
// should go to the image editor first; "No" with the box ticked stops the
// question and reminds the user where to find the editor.
TEST_F(RecognitionDlgTest, APdfFileListsTheTiffFileItIsTurnedInto)
{
    ASSERT_TRUE(WriteTestTiff(Path("pages.src"), 2));
    FakeConverterFolder converter;
    // Qt fills %1 with the path of the prepared TIFF file, while $6 is left for the shell. The
    // fake converter thus copies the two prepared pages to the path it gets as its sixth argument,
    // and these become the two rows.
    converter.Write(QStringLiteral("cp '%1' \"$6\"\n").arg(Path("pages.src")).toUtf8().constData());
    QFile pdf(Path("book.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // One header line is enough, because the script takes its pages from pages.src and does not
    // read this file.
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // Overrides the value from SetUp and has to come before the dialog runs, or the question would
    // not be asked.
    m_options.SetBool(CRecognitionDlg::kOptionAskPdfInEditor, true);

    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("book.pdf")});
    // Answers No with the box ticked. The question with the check box and the plain reminder are
    // answered and recorded separately, so each needs its own answer.
    driver.AnswerCheckedBox(IDNO, 1);
    driver.AnswerMessageBox(IDOK);
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"book.tif p   1", "book.tif p   2"}));
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    EXPECT_TRUE(QFile::exists(Path("book.tif")));
    EXPECT_EQ(driver.CheckedBoxes(), std::vector<std::string>{"Do you want to open all converted pages in Melvane's "
                                                              "Image Editor before recognizing them?"});
    // An ASSERT, because front() on an empty vector is undefined and the test must stop before it.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(driver.MessageBoxes().front().starts_with("REMINDER:"));
    // The ticked box switches the question off for later, while the No leaves opening in the
    // editor off.
    EXPECT_FALSE(m_options.GetBool(CRecognitionDlg::kOptionAskPdfInEditor));
    EXPECT_FALSE(m_options.GetBool(CRecognitionDlg::kOptionOpenPdfInEditor));
}

// The rows of one file hand the caller a header named after the file, page
// 0, then the pages in the order the rows were moved into.
TEST_F(RecognitionDlgTest, BeginRecognitionHandsAHeaderThenThePagesInRowOrder)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 3));
    // No file dialog is answered in this test: the rows come from this path alone, so it must be
    // set before the dialog runs.
    PendingRecognitionImagePath() = CString(Path("score.tif").toUtf8().constData());
    // Declared before the dialog so that it is destroyed after it, since the dialog keeps a plain
    // pointer to this list.
    CRecogList pages;
    CRecognitionDlg dialog;
    dialog.m_pRecogList = &pages;
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
        EXPECT_EQ(Rows(dialog).size(), 3u) << "the pending image is listed";
        // Row 2 is page 3. Moving it up once turns the pages 1, 2, 3 into 1, 3, 2, the order
        // expected at the end.
        Select(dialog, {2});
        DialogDriver::Click(dialog, CRecognitionDlg::kMoveUpId);
        DialogDriver::Click(dialog, IDOK);
    }});
    // Cleared ahead of the ASSERTs, since one that fails leaves the test at once.
    PendingRecognitionImagePath().Empty();
    ASSERT_EQ(result, IDOK);
    // One header and three pages.
    ASSERT_EQ(pages.GetCount(), 4);
    POSITION pos = pages.GetHeadPosition();
    // GetNext returns the entry at pos and moves pos on, so the loop further down starts at the
    // first page and ends when pos becomes null.
    const auto* header = static_cast<CRecogItem*>(pages.CPtrList::GetNext(pos));
    // The header has the bare name without folder and extension, while the pages carry the full
    // path of their file.
    EXPECT_EQ(header->m_strFileName, CString("score"));
    EXPECT_EQ(header->m_nPage, 0);
    // The sub-list tells the two kinds of entry apart: a header has one, here empty, and a page
    // has null.
    ASSERT_NE(header->m_pSubList, nullptr);
    EXPECT_EQ(header->m_pSubList->GetCount(), 0);
    std::vector<int> order;
    while (pos != nullptr) {
        const auto* item = static_cast<CRecogItem*>(pages.CPtrList::GetNext(pos));
        EXPECT_EQ(std::string(item->m_strFileName), Path("score.tif").toStdString());
        EXPECT_EQ(item->m_pSubList, nullptr);
        order.push_back(item->m_nPage);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST_F(RecognitionDlgTest, MoveUpAndDownSwapRowsAndKeepThemSelected)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 5));
    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("score.tif")});
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        Select(dialog, {0});
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kMoveUpId));
        // Called directly, because the button is disabled and a click would not reach the handler.
        // The handler itself has to leave the top row alone.
        dialog.OnMoveUp();
        EXPECT_EQ(Rows(dialog).front(), "score.tif p   1") << "row 0 stays";
        EXPECT_EQ(Selected(dialog), std::vector<int>{0});

        Select(dialog, {2, 3});
        EXPECT_TRUE(Enabled(dialog, CRecognitionDlg::kMoveUpId));
        // The rows with pages 3 and 4 move as a block: page 2, which stood above them, ends up
        // below them, and the selection goes from rows 2 and 3 to rows 1 and 2.
        DialogDriver::Click(dialog, CRecognitionDlg::kMoveUpId);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"score.tif p   1", "score.tif p   3", "score.tif p   4",
                                                          "score.tif p   2", "score.tif p   5"}));
        EXPECT_EQ(Selected(dialog), (std::vector<int>{1, 2}));

        DialogDriver::Click(dialog, CRecognitionDlg::kMoveDownId);
        // The first click brings back 1, 2, 3, 4, 5. The second lifts page 5 over the block and
        // gives 1, 2, 5, 3, 4. The block now ends at the last row, so Move Down has to be
        // disabled.
        DialogDriver::Click(dialog, CRecognitionDlg::kMoveDownId);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"score.tif p   1", "score.tif p   2", "score.tif p   5",
                                                          "score.tif p   3", "score.tif p   4"}));
        EXPECT_EQ(Selected(dialog), (std::vector<int>{3, 4}));
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kMoveDownId));

        // The preview shows the one selected page once its tab is current.
        Select(dialog, {0});
        Child<QTabWidget>(dialog, "tabWidget")->setCurrentIndex(CRecognitionDlg::kPreviewTab);
        EXPECT_TRUE(dialog.m_preview.IsBitmapValid());
        // Test files have a first page 110 wide and a second page 120 wide, so the width shows
        // that it is page 1 that was loaded.
        EXPECT_EQ(dialog.m_preview.GetImageSize().cx, 110);
        // With two rows selected there is no single page to show, so the picture must go away
        // instead of staying on the last one.
        Select(dialog, {0, 1});
        EXPECT_FALSE(dialog.m_preview.IsBitmapValid());
        DialogDriver::Click(dialog, IDCANCEL);
    }});
}

TEST_F(RecognitionDlgTest, RemovingRowsSelectsTheNextAndAnEmptyListDisablesTheButtons)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 3));
    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("score.tif")});
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        // The last row is removed, so no row follows it and the selection has to fall back from
        // row 2 to row 1.
        Select(dialog, {2});
        DialogDriver::Click(dialog, CRecognitionDlg::kRemoveFilesId);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"score.tif p   1", "score.tif p   2"}));
        EXPECT_EQ(Selected(dialog), std::vector<int>{1}) << "the new last row";
        Select(dialog, {0, 1});
        DialogDriver::Click(dialog, CRecognitionDlg::kRemoveFilesId);
        EXPECT_TRUE(Rows(dialog).empty());
        EXPECT_TRUE(Selected(dialog).empty());
        // With no rows left there is nothing to remove, move, save or recognize, so these five
        // must all be disabled.
        for (int id : {CRecognitionDlg::kRemoveFilesId, CRecognitionDlg::kMoveUpId, CRecognitionDlg::kMoveDownId,
                       CRecognitionDlg::kSaveAsId, IDOK})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        DialogDriver::Click(dialog, IDCANCEL);
    }});
}

// Grouping names the part after the first row, up to its last "."; a list
// of groups and pages cannot be recognized, a list of groups hands each
// group followed by its pages.
TEST_F(RecognitionDlgTest, GroupsOfPagesBecomeScoreParts)
{
    ASSERT_TRUE(WriteTestTiff(Path("Score.page1.tif"), 1));
    ASSERT_TRUE(WriteTestTiff(Path("Score.page2.tif"), 1));
    ASSERT_TRUE(WriteTestTiff(Path("Violin.tif"), 2));
    CRecogList pages;
    CRecognitionDlg dialog;
    dialog.m_pRecogList = &pages;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("Score.page1.tif"), Path("Score.page2.tif"), Path("Violin.tif")});
    // Groups the given rows and returns the name the dialog proposed, read before any other is
    // typed in. A null name accepts the proposal as it is.
    const auto group = [&](std::initializer_list<int> rows, const char* name) {
        Select(dialog, rows);
        CString proposed;
        // Has to exist before the grouping starts, because OnGroupToScorePart returns only after
        // the name dialog has been answered, as the check of Done right after it shows.
        WhenShown answer("CPartNameDlg", [&](QDialog* names) {
            proposed = names->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text().toUtf8().constData();
            if (name != nullptr)
                names->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QLatin1String(name));
            names->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // Called directly, since the button for it is not visible in this dialog.
        dialog.OnGroupToScorePart();
        EXPECT_TRUE(answer.Done());
        return proposed;
    };
    const INT_PTR result = driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        EXPECT_FALSE(Child<QPushButton>(dialog, "groupToScorePartButton")->isVisible());
        // Only the part after the last point goes: "Score.page1.tif" gives "Score.page1", with the
        // earlier point kept. The two rows become one in the place of the first, so the Violin
        // pages move from rows 2 and 3 to rows 1 and 2.
        EXPECT_EQ(group({0, 1}, nullptr), CString("Score.page1"));
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"PART: Score.page1", "Violin.tif p   1",
                                                          "Violin.tif p   2"}));
        EXPECT_EQ(Selected(dialog), std::vector<int>{0});
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "groups and pages together";
        // OK is disabled, so the handler is called directly. It must refuse by itself: the dialog
        // stays open and the caller's list stays empty.
        dialog.OnOK();
        EXPECT_TRUE(dialog.HandleWidget()->isVisible());
        EXPECT_EQ(pages.GetCount(), 0);
        // The row reads "Violin.tif p   1", and cutting it at its last point drops the page suffix
        // together with the extension.
        EXPECT_EQ(group({1, 2}, "Violin"), CString("Violin"));
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"PART: Score.page1", "PART: Violin"}));
        EXPECT_TRUE(Enabled(dialog, IDOK));
        DialogDriver::SaveScreenshot(dialog, "begin-recognition-grouped.png");
        DialogDriver::Click(dialog, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    std::vector<std::pair<std::string, int>> handed;
    for (POSITION pos = pages.GetHeadPosition(); pos != nullptr;) {
        const auto* item = static_cast<CRecogItem*>(pages.CPtrList::GetNext(pos));
        // Takes the folder off the page entries, so that the expected names do not depend on the
        // temporary path. The part names contain no slash and come through unchanged.
        handed.emplace_back(QFileInfo(QString(item->m_strFileName)).fileName().toStdString(), item->m_nPage);
        if (item->m_pSubList != nullptr)
            EXPECT_EQ(item->m_pSubList->GetCount(), 0) << "its pages belong to the caller's list alone";
    }
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, int>>{{"Score.page1", 0},
                                                                 {"Score.page1.tif", 1},
                                                                 {"Score.page2.tif", 1},
                                                                 {"Violin", 0},
                                                                 {"Violin.tif", 1},
                                                                 {"Violin.tif", 2}}));
}

// The options are loaded into the controls and stored on both ways out;
// the fretboard choice is offered only with option 513 at 1 or above.
TEST_F(RecognitionDlgTest, OptionsAreLoadedAndStoredOnCancel)
{
    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
        EXPECT_EQ(Child<QTabWidget>(dialog, "tabWidget")->currentIndex(), CRecognitionDlg::kOptionsTab);
        EXPECT_TRUE(Checked(dialog, CRecognitionDlg::kTextId));
        EXPECT_TRUE(Enabled(dialog, CRecognitionDlg::kSuppressFingeringsId));
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kPercussionId));
        for (int id : {CRecognitionDlg::kLyricsId, CRecognitionDlg::kSuppressLyricsId,
                       CRecognitionDlg::kSuppressChordsId, CRecognitionDlg::kNonstandardId,
                       CRecognitionDlg::kDictionaryId})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_EQ(Child<QComboBox>(dialog, "dictionaryComboBox")->currentText(), QStringLiteral("No Dictionary"));
        EXPECT_EQ(Child<QComboBox>(dialog, "voicesComboBox")->currentIndex(), 1);
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kFretboardId));
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kFretboardLabelId));
        EXPECT_FALSE(Child<QComboBox>(dialog, "ocrComboBox")->isVisible());
        const QFont lyrics = Child<QCheckBox>(dialog, "lyricsCheckBox")->font();
        const QFont text = Child<QCheckBox>(dialog, "textCheckBox")->font();
        EXPECT_LT(lyrics.pointSizeF(), text.pointSizeF());

        // Text starts ticked, so this click clears it, and suppress fingerings, which depends on
        // it, must be disabled at once.
        ClickBox(dialog, CRecognitionDlg::kTextId);
        EXPECT_FALSE(Enabled(dialog, CRecognitionDlg::kSuppressFingeringsId));
        ClickBox(dialog, CRecognitionDlg::kPedalsId);
        Child<QComboBox>(dialog, "voicesComboBox")->setCurrentIndex(3);
        Child<QComboBox>(dialog, "linkingComboBox")->setCurrentIndex(1);
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    // The dialog was cancelled, yet the changes must be stored. Tuplets was not touched and has to
    // keep its starting value.
    EXPECT_FALSE(m_options.GetBool(CRecognitionDlg::kOptionText));
    EXPECT_TRUE(m_options.GetBool(CRecognitionDlg::kOptionPedals));
    EXPECT_TRUE(m_options.GetBool(CRecognitionDlg::kOptionTuplets));
    EXPECT_EQ(m_options.GetInt(CRecognitionDlg::kOptionVoices), 3);
    EXPECT_EQ(m_options.GetInt(CRecognitionDlg::kOptionLinking), 1);
    EXPECT_EQ(m_options.GetInt(CRecognitionDlg::kOptionFretboard), 0) << "not offered, not changed";

    // Any value from 1 up makes the fretboard choice available, so the second dialog can show and
    // change what the first had to leave alone.
    m_options.SetInt(CRecognitionDlg::kOptionFretboard, 6);
    CRecognitionDlg again;
    driver.Run(again, {[&] {
        auto* strings = Child<QComboBox>(again, "fretboardComboBox");
        EXPECT_TRUE(strings->isEnabled());
        EXPECT_EQ(strings->currentText(), QStringLiteral("6"));
        // The index is what gets stored: choosing entry 4 must leave 4 in the option.
        strings->setCurrentIndex(4);
        DialogDriver::Click(again, IDCANCEL);
    }});
    EXPECT_EQ(m_options.GetInt(CRecognitionDlg::kOptionFretboard), 4);
}

// Save As writes every listed page, in row order, into one file beside the
// chosen one and then lists that file: also onto a file that is itself
// listed. A failure says why and keeps the list and the files as they were.
TEST_F(RecognitionDlgTest, SaveAsWritesTheListedPagesIntoOneFileAndListsIt)
{
    ASSERT_TRUE(WriteTestTiff(Path("a.tif"), 2));
    ASSERT_TRUE(WriteTestTiff(Path("b.tif"), 1));
    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("a.tif"), Path("b.tif")});
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        // Row 2 is the page of b.tif. Moved up once, it stands between the two pages of a.tif, so
        // the saved file has to show that row order was followed.
        Select(dialog, {2});
        DialogDriver::Click(dialog, CRecognitionDlg::kMoveUpId);
        // The name ends in .tiff but the result is a.tif, the very file two of the rows are read
        // from. Its old pages must still reach the new file although it is being replaced.
        SaveAs(dialog, Path("a.tiff"));
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"a.tif p   1", "a.tif p   2", "a.tif p   3"}));
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    EXPECT_TRUE(driver.MessageBoxes().empty());
    // An a.tiff would be reported here, as would a visible work file with another ending left
    // beside the result.
    EXPECT_TRUE(StrayFiles().empty());
    std::vector<int> widths;
    for (int page = 1; page <= 3; ++page) {
        CGear gear;
        ASSERT_EQ(gear.LoadPage(Path("a.tif").toUtf8().constData(), page), kGearOk);
        // The width tells which page this is: first pages are 110 wide and the second page of
        // a.tif is 120.
        widths.push_back(gear.GetImageSize().cx);
    }
    EXPECT_EQ(widths, (std::vector<int>{110, 110, 120})) << "a's first page, b's page, a's second page";

    // Only a point of the file's own name starts an extension.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("take.2")));
    CRecognitionDlg again;
    driver.AnswerFileDialog({Path("b.tif")});
    driver.Run(again, {[&] {
        DialogDriver::Click(again, CRecognitionDlg::kAddFilesId);
        // The only point is in the folder's name. Cutting the whole path at its last point would
        // give take.tif, whereas the file has to be take.2/score.tif.
        SaveAs(again, Path("take.2/score"));
        EXPECT_EQ(Rows(again), std::vector<std::string>{"score.tif"});
        DialogDriver::Click(again, IDCANCEL);
    }});
    EXPECT_TRUE(QFile::exists(Path("take.2/score.tif")));
    // The driver served both dialogs, so this covers the two runs together.
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(RecognitionDlgTest, SaveAsThatFailsKeepsTheListAndTheFiles)
{
    ASSERT_TRUE(WriteTestTiff(Path("a.tif"), 2));
    ASSERT_TRUE(WriteTestTiff(Path("b.tif"), 1));
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("locked")));
    // The same rows are expected after each of the two failures, so neither may change the list.
    const std::vector<std::string> rows{"a.tif p   1", "a.tif p   2", "b.tif"};
    CRecognitionDlg dialog;
    DialogDriver driver;
    driver.AnswerFileDialog({Path("a.tif"), Path("b.tif")});
    // Kept outside the step because the expected messages and the skip at the end depend on it.
    bool locked = false;
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        {
            ReadOnlyFolder folder(Path("locked"));
            // Some users can write into a read-only folder all the same. For them this part is
            // left out, and no answer is queued for a message box that would not come up.
            locked = !folder.Leaks();
            if (locked) {
                driver.AnswerMessageBox(IDOK);
                SaveAs(dialog, Path("locked/out.tif"));
                EXPECT_EQ(Rows(dialog), rows);
            }
        }
        // A listed file gone before its page is written: nothing is saved.
        ASSERT_TRUE(QFile::remove(Path("b.tif")));
        driver.AnswerMessageBox(IDOK);
        // b.tif is the last row, so the two pages of a.tif come before the one that fails. A file
        // holding just those two must not be left as out.tif.
        SaveAs(dialog, Path("out.tif"));
        EXPECT_EQ(Rows(dialog), rows);
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    std::vector<std::string> expected;
    // The messages are compared in the order they appeared, so the one for the read-only folder
    // goes first, and only if that part ran.
    if (locked)
        expected.push_back("The file \"" + Path("locked/out.tif").toStdString() + "\" cannot be saved: Access denied.");
    expected.push_back("The file \"" + Path("out.tif").toStdString() + "\" cannot be saved: page 1 of \""
                       + Path("b.tif").toStdString() + "\" cannot be read.");
    EXPECT_EQ(driver.MessageBoxes(), expected);
    EXPECT_FALSE(QFile::exists(Path("out.tif")));
    EXPECT_TRUE(StrayFiles().empty());
    // StrayFiles does not look into subfolders, so this one needs its own check that the failed
    // save left nothing in it.
    EXPECT_TRUE(QDir(Path("locked")).isEmpty());
    // Comes last so that the checks of the missing file run for every user. The test is then
    // reported as skipped, not as passed in full.
    if (!locked)
        GTEST_SKIP() << "the folder cannot be made read-only for this user";
}

} // namespace
} // namespace jx::test
