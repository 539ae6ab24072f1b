/*
 * Runs the PDF to TIFF conversion through ConvertPaths, first with small shell scripts in place of
 * the converter program, then with the real converter and Ghostscript. The conversion call blocks
 * until it is finished, so each test writes its script and files and arms its dialog answers
 * before calling it. WhenShown and DialogDriver then press the buttons while the call runs.
 * Afterwards the outcome is read from the return value, the TIFF on disk, the recorded message
 * boxes and window names, and marker files that the scripts leave in the converter's folder.
 */
#include "CPDFtoTIFFDlg.h"
#include "CPdfToTiffFileExistDlg.h"
#include "DialogDriver.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"
#include "PdfConverterTestSupport.h"
#include "PdfToTiff.h"
#include "ReadOnlyFolder.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Failures of the scripted converters must give exactly this text. With the real converter it is
// only the beginning, because the PDF's path and the reason are in the same message.
const char kConversionFailed[] = "PDF to Tiff conversion failed.";
const QString kScorePdf = QStringLiteral(MELVANE_SOURCE_DIR "/Tests/ImageEditor/Pdf/score.PDF");
const QString kScorePostScript = QStringLiteral(MELVANE_SOURCE_DIR "/Tests/ImageEditor/Pdf/score.ps");

// A missing or unreadable file gives an empty array, the same as an empty file, so comparing with
// expected text fails the test without a separate check.
QByteArray ConvertTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this function: a file that cannot be opened marks the test as failed,
// but the caller goes on. The file is closed on return, so the bytes are on disk before a
// conversion starts.
void ConvertTestWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool ConvertPaths(const QString& pdf, const QString& tiff)
{
    return ConvertPdfToTiff(CString(pdf), CString(tiff));
}

// The dialog must hold a button box named "buttonBox" with an OK button, as both lookups are used
// without a check.
void PressOk(QDialog* dialog) { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }

// With MELVANE_SCREENSHOT_DIR set, the window is saved there under the name.
void SaveConvertScreenshot(QWidget* window, const char* name)
{
    // An unset variable reads as an empty string, so ordinary test runs write no picture.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
}

// Running and not yet a zombie.
bool ConverterChildAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The /proc entry disappears once the process has been reaped, so a file that does not open
    // means the process is gone.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the command name, which stands in parentheses and may itself hold
    // spaces or parentheses; hence the search from the end. In "123 (sleep) S 1" the last ')' is
    // at 10 and the state 'S' at 12, which is close + 2.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// Enter must never delete the user's own TIFF: keeping it is the default,
// and the choice that deletes names the file.
TEST(CPdfToTiffFileExistDlg, OpensWithTheExistingFileKeptAndNamesTheFileItWouldDelete)
{
    // Both passes check the same opening state, but only the second selects the deleting choice,
    // so the first shows what a bare OK gives.
    for (const bool convertAgain : {false, true}) {
        CPdfToTiffFileExistDlg dialog;
        dialog.path = "/scores/score.tif";
        // Runs as the first step while the dialog is open. A failed ASSERT in it ends only this
        // step; the OK step still follows and closes the dialog.
        const auto look = [&] {
            QWidget* form = dialog.HandleWidget();
            EXPECT_EQ(form->windowTitle(), "PDF to Tiff conversion");
            auto* convert = form->findChild<QRadioButton*>("radio1");
            auto* use = form->findChild<QRadioButton*>("radio2");
            ASSERT_NE(convert, nullptr);
            ASSERT_NE(use, nullptr);
            EXPECT_FALSE(convert->isChecked());
            EXPECT_TRUE(use->isChecked());
            EXPECT_EQ(convert->text(), "Delete \"score.tif\" and convert PDF again.");
            auto* path = form->findChild<QLineEdit*>("edit1");
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(path->text(), "/scores/score.tif");
            EXPECT_TRUE(path->isReadOnly());
            if (convertAgain)
                DialogDriver::Click(dialog, CPdfToTiffFileExistDlg::kDeleteId);
        };
        DialogDriver driver;
        EXPECT_EQ(driver.Run(dialog, {look, [&] { DialogDriver::Click(dialog, IDOK); }}), IDOK);
        EXPECT_EQ(dialog.choice,
                  convertAgain ? CPdfToTiffFileExistDlg::kDeleteAndConvert : CPdfToTiffFileExistDlg::kUseFile);
    }
}

TEST(CPDFtoTIFFDlg, NamesBothFilesWithoutBlocking)
{
    CPDFtoTIFFDlg dialog;
    ASSERT_TRUE(dialog.Create(CPDFtoTIFFDlg::kTemplateId, nullptr));
    dialog.pdfPath = "/scores/score.pdf";
    dialog.tiffPath = "/scores/score.tif";
    // The paths were set after the window was created, so they must be copied from the members
    // into the controls before the edit fields can show them.
    dialog.UpdateData(FALSE);
    dialog.ShowWindow(SW_SHOW);
    QWidget* form = dialog.HandleWidget();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QLineEdit*>("edit1")->text(), "/scores/score.pdf");
    EXPECT_EQ(form->findChild<QLineEdit*>("edit4")->text(), "/scores/score.tif");
    EXPECT_EQ(form->findChild<QLabel*>("static2")->text(), "Please wait...");
    dialog.DestroyWindow();
}

// Each test gets a new fixture, and with it an empty folder, its own converter folder and an empty
// window record. Nothing written by one test is seen by the next.
class ConvertPdfToTiffTest : public ::testing::Test {
protected:
    // Builds a name in the temporary folder without creating anything. The scripted tests pass PDF
    // names that do not exist, which works because the scripts never open their input.
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    FakeConverterFolder converter;
    ShownWindows shown;
    // Fails a message box that no test step answers instead of waiting.
    DialogDriver unexpectedBoxes;
};

// The converter writes "ran" into its folder when it is started.
constexpr char kRecordingConverter[] = "echo ran > ran\nprintf fresh > \"$6\"\n";

TEST_F(ConvertPdfToTiffTest, AnExistingTiffIsUsedKeptOrConvertedAgain)
{
    // One row per way of answering the prompt: what the call returns, what the TIFF then holds,
    // and whether the converter was started.
    struct Case {
        const char* name;
        const char* radio;  // null: Cancel; empty: OK as the prompt opened
        bool result;
        const char* tiff;
        bool ran;
    };
    const Case cases[] = {
        {"OK as opened", "", true, "old", false},
        {"use this file", "radio2", true, "old", false},
        {"cancel", nullptr, false, "old", false},
        {"convert again", "radio1", true, "fresh", true},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the script, the marker, the old TIFF and the window
        // record are all reset first. Otherwise a "ran" marker or a "fresh" TIFF from one case
        // could decide the result of another.
        converter.Write(kRecordingConverter);
        QFile::remove(converter.Path("ran"));
        ConvertTestWrite(Path("score.tif"), "old");
        shown.names.clear();
        WhenShown prompt("CPdfToTiffFileExistDlg", [&](QDialog* dialog) {
            // A null pointer and an empty string mean different things here: null presses Cancel,
            // while "" selects nothing and presses OK on the choice that was already set.
            if (c.radio == nullptr) {
                dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            if (*c.radio != '\0')
                dialog->findChild<QRadioButton*>(c.radio)->click();
            PressOk(dialog);
        });
        EXPECT_EQ(ConvertPaths(Path("score.pdf"), Path("score.tif")), c.result) << c.name;
        EXPECT_TRUE(prompt.Done()) << c.name;
        EXPECT_EQ(ConvertTestRead(Path("score.tif")), QByteArray(c.tiff)) << c.name;
        EXPECT_EQ(QFile::exists(converter.Path("ran")), c.ran) << c.name;
        // The information dialog belongs to a running conversion, so it must appear in just those
        // cases in which the converter ran.
        EXPECT_EQ(shown.names.contains("CPDFtoTIFFDlg"), c.ran) << c.name;
    }
}

TEST_F(ConvertPdfToTiffTest, AnExistingTiffThatCannotBeDeletedStopsWithTheReason)
{
    converter.Write(kRecordingConverter);
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    const QString tiff = Path("locked/score.tif");
    ConvertTestWrite(tiff, "old");
    // The old TIFF has to be written before the folder is locked. Deleting a file needs write
    // permission on its folder, so locking the folder is enough to make the deletion fail.
    ReadOnlyFolder lock(Path("locked"));
    // A user such as root is not held back by the permission bits. The deletion would then succeed
    // and there would be no failure to test.
    if (lock.Leaks())
        GTEST_SKIP() << "this user can write into a read-only folder";
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    WhenShown prompt("CPdfToTiffFileExistDlg", [](QDialog* dialog) {
        dialog->findChild<QRadioButton*>("radio1")->click();
        PressOk(dialog);
    });
    EXPECT_FALSE(ConvertPaths(Path("locked/score.pdf"), tiff));
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const QString message = QString::fromStdString(driver.MessageBoxes().front());
    EXPECT_TRUE(message.contains(tiff)) << message.toStdString();
    EXPECT_TRUE(message.contains("cannot be deleted: ")) << message.toStdString();
    // The old TIFF must survive with its content, and the converter must not have been started at
    // all once the deletion failed.
    EXPECT_EQ(ConvertTestRead(tiff), "old");
    EXPECT_FALSE(QFile::exists(converter.Path("ran")));
}

TEST_F(ConvertPdfToTiffTest, AStrayTemporaryFileIsNeitherReadNorDeleted)
{
    converter.Write(kRecordingConverter);
    // Only the neighbour with the "_temp" ending exists, not score.tif itself, so no prompt is
    // expected. The user's file must neither end up in the result nor be cleaned away with it.
    ConvertTestWrite(Path("score.tif_temp"), "the user's own");
    EXPECT_TRUE(ConvertPaths(Path("score.pdf"), Path("score.tif")));
    EXPECT_EQ(ConvertTestRead(Path("score.tif")), QByteArray("fresh"));
    EXPECT_EQ(ConvertTestRead(Path("score.tif_temp")), QByteArray("the user's own"));
}

TEST_F(ConvertPdfToTiffTest, AFailedConversionIsReportedAndLeavesNoTiff)
{
    struct Case {
        const char* name;
        const char* script;  // null: no converter
    };
    // The first two scripts write part of a TIFF before they end, one with a nonzero exit code and
    // one by sending itself a signal, so the conversion has something to remove. The third has no
    // program to start.
    const Case cases[] = {
        {"exit code 3", "echo 'Processing page 1 of 2...'\nprintf partial > \"$6\"\nexit 3\n"},
        {"crash", "printf partial > \"$6\"\nkill -SEGV $$\n"},
        {"missing converter", nullptr},
    };
    for (const Case& c : cases) {
        // Removes the script of the case before; without this, "missing converter" would still
        // find the crashing one.
        QFile::remove(converter.Path(kPdfConverterProgram));
        if (c.script != nullptr)
            converter.Write(c.script);
        DialogDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_FALSE(ConvertPaths(Path("score.pdf"), Path("score.tif"))) << c.name;
        EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{kConversionFailed}) << c.name;
        EXPECT_FALSE(QFile::exists(Path("score.tif"))) << c.name;
    }
}

TEST_F(ConvertPdfToTiffTest, CancelEndsTheConverterWithItsChildrenAndLeavesNoTiff)
{
    // The script starts a child that outlives the test's patience and records its process id. The
    // id goes into a temporary name that is then renamed, so once "sleeper" exists it holds the
    // complete number. The final wait keeps the script running until it is cancelled.
    converter.Write("sleep 30 &\necho $! > sleeper.tmp\nmv sleeper.tmp sleeper\n"
                    "echo 'Processing page 1 of 3...'\nprintf partial > \"$6\"\nwait\n");
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    const QString sleeper = converter.Path("sleeper");
    // The last argument holds Cancel back until the child's id and the partial TIFF are both on
    // disk. An earlier cancel could end the script before there was a child to kill or a file to
    // delete.
    WhenShown cancel(
        "CProgressDlg",
        [](QDialog* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); },
        [&] { return QFile::exists(sleeper) && QFile::exists(Path("score.tif")); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ConvertPaths(Path("score.pdf"), Path("score.tif")));
    // The limit of 20 seconds lies well under the child's 30, so a cancel that waited for the
    // child would exceed it.
    EXPECT_LT(clock.elapsed(), 20000) << "the sleeper was waited for";
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{kConversionFailed});
    EXPECT_FALSE(QFile::exists(Path("score.tif")));
    // trimmed() drops the newline from echo, and toLongLong() gives 0 for text that is no number,
    // which the assertion below catches before the id is used.
    const qint64 pid = ConvertTestRead(sleeper).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // The kill is sent before the converter is reaped; its child may take a
    // moment to go.
    QElapsedTimer gone;
    gone.start();
    // Polls every 10 ms for at most 2 seconds, with events still being processed, and so ends as
    // soon as the child is gone.
    while (ConverterChildAlive(pid) && gone.elapsed() < 2000)
        QTest::qWait(10);
    EXPECT_FALSE(ConverterChildAlive(pid)) << "the converter's child " << pid << " still runs";
}

// The information dialog, saved during a conversion by a slow fake
// converter, so that the paths shown are the user's kind of paths.
TEST_F(ConvertPdfToTiffTest, InformationDialogNamesBothFilesDuringTheConversion)
{
    // The script writes no TIFF and ends with exit code 0, which is enough for the call to return
    // true, so the invented home paths are never touched. The one-second sleep keeps the progress
    // dialog up long enough to be noticed.
    converter.Write("echo 'Processing page 1 of 2...'\nsleep 1\necho 'Processing page 2 of 2...'\n");
    QApplication::setStyle("Fusion");
    QString pdfShown, tiffShown;
    WhenShown information("CPDFtoTIFFDlg", [&](QDialog* dialog) {
        pdfShown = dialog->findChild<QLineEdit*>("edit1")->text();
        tiffShown = dialog->findChild<QLineEdit*>("edit4")->text();
        SaveConvertScreenshot(dialog, "pdf-to-tiff-conversion.png");
    }, [] {
        // Once the progress dialog runs: the conversion has begun.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == "CProgressDlg")
                return true;
        return false;
    });
    EXPECT_TRUE(ConvertPaths("/home/user/Scores/minuet.pdf", "/home/user/Scores/minuet.tif"));
    EXPECT_TRUE(information.Done());
    EXPECT_EQ(pdfShown, "/home/user/Scores/minuet.pdf");
    EXPECT_EQ(tiffShown, "/home/user/Scores/minuet.tif");
    // Index 0 means that the information dialog was shown before any other recorded window; a
    // missing name would give -1.
    EXPECT_EQ(shown.names.indexOf("CPDFtoTIFFDlg"), 0) << shown.names.join(' ').toStdString();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->objectName() == "CPDFtoTIFFDlg") << "closed at the end";
}

TEST_F(ConvertPdfToTiffTest, FileExistsPromptScreenshot)
{
    if (qEnvironmentVariable("MELVANE_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "MELVANE_SCREENSHOT_DIR is not set";
    QApplication::setStyle("Fusion");
    ConvertTestWrite(Path("minuet.tif"), "old");
    WhenShown prompt("CPdfToTiffFileExistDlg", [](QDialog* dialog) {
        SaveConvertScreenshot(dialog, "pdf-to-tiff-file-exists.png");
        // Choosing to keep the file lets the call succeed without a converter, which is why this
        // test writes no script.
        dialog->findChild<QRadioButton*>("radio2")->click();
        PressOk(dialog);
    });
    EXPECT_TRUE(ConvertPaths(Path("minuet.pdf"), Path("minuet.tif")));
}

// The real converter beside the test program, with Ghostscript.
class RealPdfConverterTest : public ::testing::Test {
protected:
    // Skipping in SetUp also keeps the test body from running, so the tests below can rely on both
    // programs being there.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("gs").isEmpty())
            GTEST_SKIP() << "Ghostscript (gs) is not installed";
        if (!QFileInfo(QCoreApplication::applicationDirPath() + "/" + kPdfConverterProgram).isExecutable())
            GTEST_SKIP() << "the converter is not beside the test program";
    }
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    QTemporaryDir folder;
};

TEST_F(RealPdfConverterTest, TwoPagePdfBecomesTwoGreyPackBitsPages)
{
    // The sample is copied first, so the output lands in the temporary folder and not in the
    // source tree. The copy keeps the upper-case extension, which the conversion must accept too.
    ASSERT_TRUE(QFile::copy(kScorePdf, Path("score.PDF")));
    ShownWindows shown;
    ASSERT_TRUE(ConvertPaths(Path("score.PDF"), Path("score.tif")));
    EXPECT_TRUE(shown.names.contains("CProgressDlg"));
    EXPECT_FALSE(QFile::exists(Path("score.tif_temp")));
    int compression = 0;
    // The list returned here is owned by the test and released by ImageListFree at the end; the
    // page pointers below point into it.
    ImageList* pages = ImageListReadFile(CString(Path("score.tif")), &compression);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(compression, kTiffPackBits);
    // Has to stop the test on a wrong count, since the loop fetches pages 0 and 1 without
    // checking.
    ASSERT_EQ(ImageListGetCount(pages), 2);
    for (int i = 0; i < 2; ++i) {
        const ImageBuffer* page = pages->GetAt(i);
        EXPECT_EQ(ImageTypeOf(page), kImageGrey) << i;
        EXPECT_EQ(ImageGetXDpi(page), 350) << i;
        EXPECT_EQ(ImageGetYDpi(page), 350) << i;
        // An A4 page at 350 dpi.
        EXPECT_NEAR(ImageGetWidth(page), 595 * 350 / 72, 2) << i;
        // The integer arithmetic gives 595 * 350 / 72 = 2892 columns and 842 * 350 / 72 = 4093
        // rows; the margin of 2 allows for different rounding.
        EXPECT_NEAR(ImageGetHeight(page), 842 * 350 / 72, 2) << i;
        // The staves are drawn: there is ink on white.
        int darkest = 255;
        // Both extremes start at the opposite end, so the first sample replaces them. Every third
        // pixel of every third row is sampled, one byte per pixel as in a grey page.
        int lightest = 0;
        for (int row = 0; row < ImageGetHeight(page); row += 3) {
            const BYTE* pixels = ImageGetRow(page, row);
            for (int x = 0; x < ImageGetWidth(page); x += 3) {
                darkest = std::min<int>(darkest, pixels[x]);
                lightest = std::max<int>(lightest, pixels[x]);
            }
        }
        EXPECT_LT(darkest, 64) << i;
        EXPECT_EQ(lightest, 255) << i;
    }
    ImageListFree(pages);
}

// A PDF cut short makes Ghostscript end with success, without a page or with
// as much of one as it could read; a PostScript program named .pdf would be
// run by it and must never reach it. The user reads why, with the file.
TEST_F(RealPdfConverterTest, DamagedOrFalsePdfFailsWithoutTiff)
{
    QFile source(kScorePdf);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // Both cuts keep the start of the real PDF, so they still look like PDF files and fail for
    // what is missing later. The third file is PostScript under a PDF name and fails for what it
    // is.
    ConvertTestWrite(Path("cut.pdf"), whole.left(600));
    ConvertTestWrite(Path("half.pdf"), whole.left(whole.size() / 2));
    ASSERT_TRUE(QFile::copy(kScorePostScript, Path("notes.pdf")));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"cut", "no page was written"}, {"half", "is damaged"}, {"notes", "is not a PDF file"}};
    for (const auto& c : cases) {
        const QString stem = Path(c.name);
        DialogDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_FALSE(ConvertPaths(stem + ".pdf", stem + ".tif")) << c.name;
        ASSERT_EQ(driver.MessageBoxes().size(), 1u) << c.name;
        const QString message = QString::fromStdString(driver.MessageBoxes().front());
        // Only the beginning is compared, because here the path and the reason are in the message
        // too, as the next two checks require.
        EXPECT_TRUE(message.startsWith(kConversionFailed)) << message.toStdString();
        EXPECT_TRUE(message.contains(stem + ".pdf")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.why)) << message.toStdString();
        EXPECT_FALSE(QFile::exists(stem + ".tif")) << c.name;
    }
}

} // namespace
} // namespace jx::test
