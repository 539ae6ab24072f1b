// View > Associate Image Files on a score in the running program: the
// dialog lists the score's pages with their images, and OK writes back the
// links it changed; Cancel changes nothing.
#include "CAssociateDlg.h"
#include "Tables/CPageImageList.h"
#include "Commands/JXQtAction.h"
#include "DialogDriver.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "StartupEditingWindow.h"
#include "TestTiffFiles.h"

#include <QListWidget>
#include <QTableWidget>

namespace jx::test {
namespace {

// Runs the association command on a score opened for editing, with a three-page image file beside
// it. The dialog's table is compared with the links held by the document's first part, so what is
// shown and what is stored are checked separately. The single test goes through three rounds on
// one document, and each later round starts from the links the one before it left.
constexpr int kAssociateCommand = 32814;

class WindowAssociateTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("associate.lnf"));
        // Placed in the folder of the opened score, which is why the document is opened first.
        image = QFileInfo(path).dir().filePath(QStringLiteral("score.tif"));
        // Three pages are one more than the test assigns, so the images do not run out.
        ASSERT_TRUE(WriteTestTiff(image, 3));
    }
    void TearDown() override { CloseEditedDocument(); }

    // Sends the command and hands the modal dialog to the step, which has to close it with OK or
    // Cancel so that the command can return.
    void RunAssociate(DialogDriver& driver, const std::function<void(CAssociateDlg&)>& step)
    {
        driver.RunCommand(
            [] {
                JXQtAction* action = JXQtActionManager::Instance()->FindAction(kAssociateCommand);
                ASSERT_NE(action, nullptr);
                action->Dispatch();
            },
            {[step] {
                auto* dialog = dynamic_cast<CAssociateDlg*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "the command opened no association dialog";
                step(*dialog);
            }});
    }
    // Reads one column from top to bottom. A cell without an item gives an empty text, so the
    // index in the result stays the row number.
    static std::vector<std::string> Column(CDialog& dialog, int column)
    {
        std::vector<std::string> texts;
        auto* table = dialog.HandleWidget()->findChild<QTableWidget*>(QStringLiteral("tableWidget1"));
        for (int row = 0; row < table->rowCount(); ++row)
            texts.push_back(table->item(row, column) != nullptr ? table->item(row, column)->text().toStdString()
                                                                : std::string());
        return texts;
    }
    // File name and 1-based page of each slot of the first part's images.
    std::vector<std::string> Links() const
    {
        // An empty slot is kept as "-", so positions still match the pages. Stored page numbers
        // count from 0: page 0 of score.tif becomes "score.tif:1".
        std::vector<std::string> links;
        const CPageImageList& images = document->GetScore()->GetPart(0)->PageImages();
        for (int slot = 0; slot < images.GetSize(); ++slot) {
            const CPageImage* page = images.GetAt(slot);
            links.push_back(page == nullptr ? std::string("-")
                                            : QFileInfo(QString::fromStdString(page->GetFileName())).fileName().toStdString()
                                                  + ":" + std::to_string(page->GetPage() + 1));
        }
        return links;
    }

    QString image;
};

TEST_F(WindowAssociateTest, OkWritesTheLinksDisassociateRemovesThemAndCancelKeepsThem)
{
    // With exactly one part, the first part's links are all the links of the score.
    ASSERT_EQ(document->GetScore()->GetPartCount(), 1u);
    const int pages = document->GetLayout()->GetPageCountOfPart(0);
    ASSERT_GE(pages, 2);
    ASSERT_TRUE(Links().empty());
    DialogDriver driver;
    // Prepared before the dialog opens, because the load button asks for a file while the step is
    // running.
    driver.AnswerFileDialog({image});
    RunAssociate(driver, [&](CAssociateDlg& dialog) {
        std::vector<std::string> rows;
        for (int page = 1; page <= pages; ++page)
            rows.push_back("page " + std::to_string(page));
        EXPECT_EQ(Column(dialog, 0), rows);
        DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
        DialogDriver::Click(dialog, CAssociateDlg::kAssociateId);
        // The second click assigns the next image page to the next row without a new selection, so
        // rows 0 and 1 get pages 1 and 2.
        DialogDriver::Click(dialog, CAssociateDlg::kAssociateId);
        EXPECT_EQ(Column(dialog, 1)[0], "score.tif, p. 1");
        EXPECT_EQ(Column(dialog, 1)[1], "score.tif, p. 2");
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(Links(), (std::vector<std::string>{"score.tif:1", "score.tif:2"}));
    EXPECT_TRUE(document->IsModified());
    // Cleared so that the flag checked after the cancelled round can only come from that round.
    document->SetModifiedFlag(FALSE);

    // Assignments cancelled leave the links as they were.
    driver.AnswerFileDialog({image});
    RunAssociate(driver, [&](CAssociateDlg& dialog) {
        EXPECT_EQ(Column(dialog, 1)[0], "score.tif, p. 1");
        DialogDriver::Click(dialog, CAssociateDlg::kLoadId);
        DialogDriver::Click(dialog, CAssociateDlg::kDisassociateId);
        DialogDriver::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Links(), (std::vector<std::string>{"score.tif:1", "score.tif:2"}));
    EXPECT_FALSE(document->IsModified());

    RunAssociate(driver, [&](CAssociateDlg& dialog) {
        // One click removes both links. Their two slots stay in the list as empty ones, so the
        // result is two dashes and not an empty list.
        DialogDriver::Click(dialog, CAssociateDlg::kDisassociateId);
        DialogDriver::Click(dialog, IDOK);
    });
    EXPECT_EQ(Links(), (std::vector<std::string>{"-", "-"})) << "no row without an image is written";
    EXPECT_TRUE(document->IsModified());
}

} // namespace
} // namespace jx::test
