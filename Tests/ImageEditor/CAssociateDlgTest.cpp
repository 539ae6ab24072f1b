/*
 * Drives the dialog that pairs score pages with pages of image files, through its widgets as a
 * user would, then checks both what the widgets show and what was written to m_links. A test fills
 * m_nParts, m_links and the options first and queues answers for file dialogs and message boxes on
 * the DialogDriver. Run then carries out the steps while the dialog is open, so the last step has
 * to click IDOK or IDCANCEL. The links are read after Run has returned. The fixture swaps its own
 * options in as the application's settings for the length of one test.
 */
#include "CAssociateDlg.h"
#include "DialogDriver.h"
#include "Options/IPropertiesOwner.h"
#include "PdfConverterTestSupport.h"
#include "TestTiffFiles.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// The load test compares this text as a whole, line break included, so a change of wording in the
// dialog has to be made here too.
const char kUnsupportedImage[] =
    "It appears you are trying to recognize an image in unsupported format.\nPlease convert the image to grayscale "
    "TIFF and try again.";

class CAssociateDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options are filled before the settings pointer is switched to them. The load test
        // counts on the preview being on without a click; the preview test turns it off itself.
        m_options.CreateMainSet(false);
        m_options.AddBool(CAssociateDlg::kOptionPreview, true, true);
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
    }
    // Runs before the members are destroyed, so the settings pointer does not outlive m_options.
    void TearDown() override { *GetSettingsApp() = m_pPrevious; }

    QString Path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

    // The widgets are found by object name, so renaming one in the dialog's layout makes findChild
    // return null here.
    static QTableWidget* Table(CDialog& dialog)
    {
        return dialog.HandleWidget()->findChild<QTableWidget*>(QStringLiteral("tableWidget1"));
    }
    static QListWidget* Pages(CDialog& dialog)
    {
        return dialog.HandleWidget()->findChild<QListWidget*>(QStringLiteral("listWidget1"));
    }
    static std::vector<std::string> Column(CDialog& dialog, int column)
    {
        // A cell without an item reads as an empty string, so a row without an image compares
        // equal to "" whether or not the dialog made an item for it.
        std::vector<std::string> texts;
        QTableWidget* table = Table(dialog);
        for (int row = 0; row < table->rowCount(); ++row)
            texts.push_back(table->item(row, column) != nullptr ? table->item(row, column)->text().toStdString()
                                                                : std::string());
        return texts;
    }
    static std::vector<std::string> PageTexts(CDialog& dialog)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < Pages(dialog)->count(); ++row)
            texts.push_back(Pages(dialog)->item(row)->text().toStdString());
        return texts;
    }
    static std::vector<int> SelectedRows(CDialog& dialog)
    {
        // selectedRows counts a row only if its every column is selected, so a single selected
        // cell would not show up here.
        std::vector<int> rows;
        for (const QModelIndex& index : Table(dialog)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }

    IPropertiesOwner m_options;
    IPropertiesOwner* m_pPrevious = nullptr;
    // The folder and the files written into it are deleted with the fixture.
    QTemporaryDir m_folder;
};

// Part and page are counted from 0 in the links and from 1 on screen: with two parts, link {1, 0}
// reads "part 2, page 1". With a single part the part is left out of the text.
TEST_F(CAssociateDlgTest, RowsNamePagesAndPartsWithTheirImages)
{
    struct Case {
        int parts;
        std::vector<std::pair<int, int>> pages;   // part, page
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {1, {{0, 0}, {0, 1}}, {"page 1", "page 2"}},
        {2, {{0, 0}, {0, 1}, {1, 0}}, {"part 1, page 1", "part 1, page 2", "part 2, page 1"}},
    };
    for (const Case& entry : cases) {
        CAssociateDlg dialog;
        dialog.m_nParts = entry.parts;
        for (const auto& [part, page] : entry.pages)
            dialog.m_links.AddLink(CString(), 0, 0, part, page);
        // The first page has the second page of a three-page file.
        tagImageLink* first = dialog.m_links.GetHead();
        first->strPath = "/scans/score.tif";
        // Unlike the score page, the image page is counted from 1, so 2 is shown as "p. 2".
        first->nImagePage = 2;
        first->nPageCount = 3;
        DialogDriver driver;
        driver.Run(dialog, {[&] {
                       EXPECT_EQ(Column(dialog, 0), entry.rows);
                       EXPECT_EQ(Column(dialog, 1).front(), "score.tif, p. 2");
                       // The last link still has the empty path it was added with, so its image
                       // cell stays blank.
                       EXPECT_EQ(Column(dialog, 1).back(), "");
                       EXPECT_EQ(SelectedRows(dialog), std::vector<int>{0});
                       DialogDriver::Click(dialog, IDCANCEL);
                   }});
    }
}

// Pages of loaded files, one item each; a file whose pages cannot be
// counted adds nothing and says so, as the recognition dialog does; a PDF
// file adds the pages of the TIFF file it is turned into.
TEST_F(CAssociateDlgTest, LoadListsThePagesOfEachFile)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 3));
    ASSERT_TRUE(WriteTestTiff(Path("single.tif"), 1));
    ASSERT_TRUE(WriteDamagedTiff(Path("damaged.tif")));
    // The name ends in .src to keep this ready-made result apart from the file the converter is to
    // write. The fake script copies it to its sixth argument.
    ASSERT_TRUE(WriteTestTiff(Path("converted.tif.src"), 2));
    FakeConverterFolder converter;
    converter.Write(QStringLiteral("cp '%1' \"$6\"\n").arg(Path("converted.tif.src")).toUtf8().constData());
    QFile pdf(Path("book.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // A bare signature is enough, since the fake converter never reads the PDF.
    pdf.write("%PDF-1.4\n");
    pdf.close();

    CAssociateDlg dialog;
    dialog.m_nParts = 1;
    dialog.m_links.AddLink(CString(), 0, 0, 0, 0);
    DialogDriver driver;
    // Each click on the load button uses up one of these answers, in order. The damaged file comes
    // first in the second answer, which proves that the files after it are still read.
    driver.AnswerFileDialog({Path("score.tif"), Path("single.tif")});
    driver.AnswerFileDialog({Path("damaged.tif"), Path("book.pdf")});
    driver.AnswerMessageBox(IDOK);
    driver.Run(dialog, {[&] {
                            DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
                            EXPECT_EQ(PageTexts(dialog), (std::vector<std::string>{"score.tif, p. 1", "score.tif, p. 2",
                                                                                 "score.tif, p. 3", "single.tif"}));
                            EXPECT_EQ(Pages(dialog)->currentRow(), 0) << "the first page added is selected";
                            EXPECT_TRUE(dialog.m_preview.IsBitmapValid()) << "and shown";
                            DialogDriver::SaveScreenshot(dialog, "associate-image-files.png");
                        },
                        [&] {
                            DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
                            // Four entries from the first load plus two converted pages make six;
                            // the damaged file adds none. The first new entry is therefore at
                            // index 4, which also becomes the current row.
                            EXPECT_EQ(PageTexts(dialog).size(), 6u);
                            EXPECT_EQ(PageTexts(dialog)[4], "book.tif, p. 1");
                            EXPECT_EQ(Pages(dialog)->currentRow(), 4);
                            DialogDriver::Click(dialog, IDOK);
                        }});
    // One box in the whole run: the damaged file causes it, and the PDF causes none.
    EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{kUnsupportedImage});
    EXPECT_EQ(driver.FileDialogs().front(), "Select one or more files to open");
}

// Associate gives the selected score page the selected image page, which
// leaves the list; on the last row no row is selected afterwards.
// Disassociate clears every row's image and marks the rows that had one.
TEST_F(CAssociateDlgTest, AssociateAndDisassociate)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 3));
    CAssociateDlg dialog;
    dialog.m_nParts = 1;
    dialog.m_links.AddLink(CString(), 0, 0, 0, 0);
    dialog.m_links.AddLink(CString(), 0, 0, 0, 1);
    DialogDriver driver;
    driver.AnswerFileDialog({Path("score.tif")});
    driver.Run(dialog, {[&] {
        DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
        // Row 1 is page 2 of the file. Taking a page from the middle shows that the link gets the
        // page's own number and that the entries behind it move up.
        Pages(dialog)->setCurrentRow(1);
        DialogDriver::Click(dialog, CAssociateDlg::kAssociateId);
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"score.tif, p. 2", ""}));
        EXPECT_EQ(SelectedRows(dialog), std::vector<int>{1}) << "the next row is up";
        EXPECT_EQ(PageTexts(dialog), (std::vector<std::string>{"score.tif, p. 1", "score.tif, p. 3"}));
        EXPECT_EQ(Pages(dialog)->currentRow(), 1) << "the next page moved up into the place";
        DialogDriver::Click(dialog, CAssociateDlg::kAssociateId);
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"score.tif, p. 2", "score.tif, p. 3"}));
        EXPECT_TRUE(SelectedRows(dialog).empty()) << "past the last row nothing is selected";
        EXPECT_EQ(PageTexts(dialog), std::vector<std::string>{"score.tif, p. 1"});
        // With no row selected the click has to leave the list alone, or the page would be lost
        // without being given to a row.
        DialogDriver::Click(dialog, CAssociateDlg::kAssociateId);
        EXPECT_EQ(PageTexts(dialog).size(), 1u) << "no row to give it to";
        DialogDriver::Click(dialog, IDOK);
    }});
    POSITION pos = dialog.m_links.GetHeadPosition();
    const tagImageLink* first = dialog.m_links.GetNext(pos);
    const tagImageLink* second = dialog.m_links.GetNext(pos);
    // The link holds the full path, although the table shows only the file name.
    EXPECT_EQ(std::string(first->strPath), Path("score.tif").toStdString());
    EXPECT_EQ(first->nImagePage, 2);
    EXPECT_EQ(first->nPageCount, 3);
    EXPECT_EQ(second->nImagePage, 3);

    // A second dialog starts with an image on its first row and none on its second, to tell the
    // two outcomes of a removal apart.
    CAssociateDlg again;
    again.m_nParts = 1;
    again.m_links.AddLink(CString(Path("score.tif").toUtf8().constData()), 2, 3, 0, 0);
    again.m_links.AddLink(CString(), 0, 0, 0, 1);
    driver.Run(again, {[&] {
                   DialogDriver::Click(again, CAssociateDlg::kDisassociateId);
                   EXPECT_EQ(Column(again, 1), (std::vector<std::string>{"", ""}));
                   DialogDriver::Click(again, IDOK);
               }});
    pos = again.m_links.GetHeadPosition();
    first = again.m_links.GetNext(pos);
    second = again.m_links.GetNext(pos);
    // An empty path with a page count above 0 means that the image was taken away; an empty path
    // with a count of 0 means that there was none. Whoever reads the links needs the count to tell
    // these apart.
    EXPECT_TRUE(first->strPath.IsEmpty());
    EXPECT_EQ(first->nImagePage, 0);
    EXPECT_GT(first->nPageCount, 0) << "written back, as a removal";
    EXPECT_EQ(second->nPageCount, 0) << "had no image: not written";
}

TEST_F(CAssociateDlgTest, PreviewBoxFollowsAndStoresItsOption)
{
    ASSERT_TRUE(WriteTestTiff(Path("score.tif"), 1));
    // Switched off before the dialog is made, so that the box opens without its tick.
    m_options.SetBool(CAssociateDlg::kOptionPreview, false);
    CAssociateDlg dialog;
    dialog.m_links.AddLink(CString(), 0, 0, 0, 0);
    DialogDriver driver;
    driver.AnswerFileDialog({Path("score.tif")});
    driver.Run(dialog, {[&] {
        auto* preview = dialog.HandleWidget()->findChild<QCheckBox*>(QStringLiteral("checkBox1"));
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isChecked());
        DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
        EXPECT_FALSE(dialog.m_preview.IsBitmapValid());
        // The click goes near the left edge at mid-height, where the tick box is drawn. A check
        // box reacts only on its box and label, so the centre of a wide widget could miss.
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(5, preview->height() / 2));
        // The page was already selected when the box was ticked, so ticking has to build the
        // preview without a new selection.
        EXPECT_TRUE(dialog.m_preview.IsBitmapValid());
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_TRUE(m_options.GetBool(CAssociateDlg::kOptionPreview));
}

} // namespace
} // namespace jx::test
