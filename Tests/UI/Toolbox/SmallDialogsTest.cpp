// The small general dialogs: the colour chooser's initial colour, the
// manual download that has no form, and the question about a score's
// missing page images with what each answer does.
#include "CDownloadManualDlg.h"
#include "CImageAssociateNotFoundDlg.h"
#include "CJXColorDlg.h"

#include "DialogDriver.h"
#include "GDI/ImageBuffer.h"
#include "GDI/TiffImageSave.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace jx::test {
namespace {

TEST(SmallDialogs, TheColourChooserKeepsOnlyTheColourOfItsInitialValue)
{
    // The top byte FF is dropped and the other three are kept: 0xFF10A0C0 becomes 0x0010A0C0.
    CJXColorDlg dialog(0xFF10A0C0);
    EXPECT_EQ(dialog.GetColor(), 0x0010A0C0u) << "opaque, not transparent";
}

TEST(SmallDialogs, TheManualDownloadSaysItIsNotImplementedAndCancels)
{
    QString said;
    // The timer is set before DoModal because that call blocks. It fires inside the message box's
    // own event loop, reads the text and closes the box, which lets DoModal return. If no message
    // box is active by then, the text stays empty and the last check fails.
    QTimer::singleShot(0, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->close();
        }
    });
    CDownloadManualDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(said, "Not implemented yet. ");
}

const QString kPromptSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// Prepares a saved score whose first page image is a TIFF file in a temporary home folder. Each
// test then moves, renames or removes that file before opening the score, so that the question
// about missing images is asked.
class ImageAssociatePromptTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        ScoreFrameTest::SetUp();
        // The setter hands back the prompt that was in place, and TearDown gives it back.
        previousPrompt = CMelvane4Doc::SetMissingImagesPrompt(&RunImageAssociateNotFound);
        progressInline = g_bProgressInline;
        g_bProgressInline = true;
        // The search walks the whole home folder: a small one of the test's
        // own, not the user's.
        previousHome = qgetenv("HOME");
        ASSERT_TRUE(home.isValid());
        // HOME has to change before QDir::homePath() is asked below, or the scores folder would be
        // made in the user's real home.
        qputenv("HOME", home.path().toUtf8());
        folder = QDir::homePath() + QStringLiteral("/prompt-scores");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        image = folder + QStringLiteral("/scanned-page.tif");
        score = folder + QStringLiteral("/with-image.lnf");
        // A score whose first page comes from a TIFF page, which is then
        // renamed away.
        ImageBuffer* page = ImageNew(40, 64);
        ASSERT_NE(page, nullptr);
        // Clears all 40 rows. The stride is the distance from row to row, so any padding is
        // covered as well.
        std::memset(ImageGetBits(page), 0, static_cast<std::size_t>(ImageGetStride(page)) * 40);
        ASSERT_EQ(ImageSave(image.toUtf8().constData(), page, 40), 0);
        ImageFree(page);
        CMelvane4Doc writer;
        ASSERT_TRUE(writer.OnOpenDocument(kPromptSample.toUtf8().constData()));
        // Links the part's first page to the TIFF by its path. The saved score therefore misses
        // its image as soon as the file leaves that path.
        ASSERT_TRUE(writer.GetScore()->GetPart(0)->PageImages().Set(0, image.toStdString(), 0, CString(), CString()));
        ASSERT_TRUE(writer.SaveAsType(score.toUtf8().constData(), CMelvane4Doc::saveLnf, false));
    }
    void TearDown() override
    {
        g_bProgressInline = progressInline;
        CMelvane4Doc::SetMissingImagesPrompt(std::move(previousPrompt));
        // The base class is torn down before the folder is deleted from under the documents it
        // opened.
        ScoreFrameTest::TearDown();
        QDir(folder).removeRecursively();
        qputenv("HOME", previousHome);
    }

    // Opens the score as the user would, answering the question with the
    // radio button's name ("" keeps the form's choice).
    CMelvane4Doc* OpenAnswering(DialogDriver& driver, const char* radio, const char* screenshot = nullptr)
    {
        CMelvane4Doc* opened = nullptr;
        // Opening the score doesn't return until the question is answered, so the answer is given
        // by the second callback while the first is still running.
        driver.RunCommand([&] { opened = OpenDocument(score); },
                          {[radio, screenshot] {
                              auto* dialog = dynamic_cast<CImageAssociateNotFoundDlg*>(DialogDriver::ModalDialog());
                              // A failed ASSERT leaves only this callback, not the test, so the
                              // callers check the returned document themselves.
                              ASSERT_NE(dialog, nullptr) << "the question about the images was not asked";
                              if (screenshot != nullptr)
                                  DialogDriver::SaveScreenshot(*dialog, screenshot);
                              if (*radio != '\0') {
                                  auto* button = dialog->m_pWindowWidget->findChild<QRadioButton*>(radio);
                                  ASSERT_NE(button, nullptr) << radio;
                                  QTest::mouseClick(button, Qt::LeftButton);
                              }
                              // OK is clicked in either case; with an empty name it confirms the
                              // choice the form came up with.
                              DialogDriver::Click(*dialog, IDOK);
                          }});
        return opened;
    }

    CMelvane4Doc::MissingImagesPrompt previousPrompt;
    QTemporaryDir home;
    QByteArray previousHome;
    bool progressInline = false;
    QString folder, image, score;
};

TEST_F(ImageAssociatePromptTest, IgnoringOpensJustTheScore)
{
    // The new name differs from the one stored in the score, and the default answer doesn't look
    // for it.
    ASSERT_TRUE(QFile::rename(image, folder + QStringLiteral("/renamed.bin")));
    DialogDriver driver;
    CMelvane4Doc* opened = OpenAnswering(driver, "", "associated-image-prompt.png");
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->HasMissingPageImages());
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(ImageAssociatePromptTest, SearchingFindsTheImageInTheHomeFolderOrSaysItFailed)
{
    // The file keeps its name but lies one folder deeper, so the search has to go down into
    // subfolders to find it.
    QDir().mkpath(folder + QStringLiteral("/moved"));
    ASSERT_TRUE(QFile::rename(image, folder + QStringLiteral("/moved/scanned-page.tif")));
    {
        DialogDriver driver;
        CMelvane4Doc* opened = OpenAnswering(driver, "radioButtonSearch");
        ASSERT_NE(opened, nullptr);
        EXPECT_FALSE(opened->HasMissingPageImages()) << "found under the home folder";
        EXPECT_TRUE(driver.MessageBoxes().empty());
        // The first document is closed and its events are worked off, so that the second round
        // opens the score afresh.
        opened->OnCloseDocument();
        Settle();
    }
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/moved/scanned-page.tif")));
    DialogDriver driver;
    // The answer is set up before opening, since the failure box appears while the command is
    // still running.
    driver.AnswerMessageBox(IDOK);
    CMelvane4Doc* opened = OpenAnswering(driver, "radioButtonSearch");
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->HasMissingPageImages());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    // rfind from position 0 can match only at the very start, so this tests that the message
    // begins with that line.
    EXPECT_EQ(driver.MessageBoxes()[0].rfind("Searching failed.\n", 0), 0u) << driver.MessageBoxes()[0];
}

} // namespace
} // namespace jx::test
