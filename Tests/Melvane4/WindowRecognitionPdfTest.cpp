// Begin Recognition in the running program, when a PDF file's converted
// pages are to go to the image editor first: the TIFF file opens there and
// the dialog ends at once, freeing the rows it had and storing no option.
#include "CRecognitionDlg.h"
#include "DialogDriver.h"
#include "Document/CDocTemplate.h"
#include "Job/RecogItem.h"
#include "Options/ProgramOptions.h"
#include "PdfConverterTestSupport.h"
#include "StartupSession.h"
#include "TestTiffFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace jx::test {
namespace {

// Drives the recognition dialog with scripted answers and checks what remains once the converted
// pages of a PDF have gone to the image editor. The fixture remembers two program options and puts
// them back. The test prepares a fake converter and queues the dialog answers, because the clicks
// run inside the dialog's own loop; afterwards it looks at the result, the page list, the options
// and the open image documents.
class WindowRecognitionPdfTest : public StartupTest {
protected:
    void TearDown() override
    {
        // Restored here rather than at the end of the test, so a failed ASSERT cannot leave
        // changed options behind.
        SetProgramOption(CRecognitionDlg::kOptionAskPdfInEditor, m_ask);
        SetProgramOption(CRecognitionDlg::kOptionPedals, m_pedals);
    }

    int m_ask = GetProgramOption(CRecognitionDlg::kOptionAskPdfInEditor, 1);
    int m_pedals = GetProgramOption(CRecognitionDlg::kOptionPedals, 0);
};

TEST_F(WindowRecognitionPdfTest, PagesOpenedInTheImageEditorEndTheDialog)
{
    QTemporaryDir folder;
    const QString listed = folder.filePath(QStringLiteral("listed.tif"));
    const QString source = folder.filePath(QStringLiteral("pages.src"));
    const QString pdf = folder.filePath(QStringLiteral("book.pdf"));
    ASSERT_TRUE(WriteTestTiff(listed, 2));
    ASSERT_TRUE(WriteTestTiff(source, 2));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    FakeConverterFolder converter;
    // The script ignores the PDF and copies the two-page TIFF to its sixth argument, so a bare PDF
    // header is enough as input.
    converter.Write(QStringLiteral("cp '%1' \"$6\"\n").arg(source).toUtf8().constData());
    SetProgramOption(CRecognitionDlg::kOptionAskPdfInEditor, 1);
    SetProgramOption(CRecognitionDlg::kOptionPedals, 0);

    CRecogList pages;
    CRecognitionDlg dialog;
    dialog.m_pRecogList = &pages;
    DialogDriver driver;
    // Answers are queued in the order of the two Add Files clicks: first the TIFF, then the PDF.
    driver.AnswerFileDialog({listed});
    driver.AnswerFileDialog({pdf});
    driver.AnswerCheckedBox(IDYES, 0);
    const INT_PTR result = driver.Run(dialog, {[&] {
        // The TIFF gives the dialog a row to free, and the pedals click a changed setting that
        // must not be stored.
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
        QWidget* pedals = dialog.GetDlgItem(CRecognitionDlg::kPedalsId)->HandleWidget();
        QTest::mouseClick(pedals, Qt::LeftButton, {}, QPoint(5, pedals->height() / 2));
        DialogDriver::Click(dialog, CRecognitionDlg::kAddFilesId);
    }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_EQ(GetProgramOption(CRecognitionDlg::kOptionPedals, -1), 0) << "the options are not stored";
    EXPECT_EQ(GetProgramOption(CRecognitionDlg::kOptionAskPdfInEditor, -1), 1) << "the box was not ticked";

    CDocTemplate* images = TestApp().GetTemplateByMask(CMelvane4App::kMaskImage);
    ASSERT_NE(images, nullptr);
    CDocument* opened = nullptr;
    for (POSITION pos = images->GetFirstDocPosition(); pos != nullptr;)
        if (CDocument* document = images->GetNextDoc(pos);
            QString::fromUtf8(static_cast<const char*>(document->GetPathName())) == folder.filePath("book.tif"))
            opened = document;
    ASSERT_NE(opened, nullptr) << "the converted pages are open in the image editor";
    // Closed so that no later test finds it open.
    opened->OnCloseDocument();
    StartupSettleFor(50);
}

} // namespace
} // namespace jx::test
