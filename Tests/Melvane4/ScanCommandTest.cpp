// File > Scan in the running program over SANE's test backend: the Scan
// dialog, its boxes answered by the tests' hooks, the choice after the
// scan, and the saving of scanned pages.
#include "CImageDoc.h"
#include "CMelvane4Doc.h"
#include "CImageView.h"
#include "CPostScanDlg.h"
#include "CRecognitionDlg.h"
#include "CScanDlg.h"
#include "CScannerDeviceManager.h"
#include "CScannerDeviceManagerPimplSane.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFileDialog.h"
#include "DialogDriver.h"
#include "DibOperations.h"
#include "FileSizeLimit.h"
#include "GDI/ImageBuffer.h"
#include "Options/ProgramOptions.h"
#include "RecognizeAnswerer.h"
#include "Scanning/SaneTestBackend.h"
#include "Scanning/ScanNextPageAnswerer.h"
#include "Skeleton/CScore.h"
#include "StartupSession.h"
#include "Threads/CMacProgressThread.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <cstring>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Drives the scan command end to end inside the test process. Triggering the action runs modal
// dialogs in nested event loops, so the clicks come from a ScanScript whose timer keeps firing
// inside those loops, while hooks answer the message boxes and file dialogs. The fixture sets
// known options and a stored device before each test and restarts the scanner layer under plain
// settings after it. Options, the file dialog answerer and the pending recognition path outlive a
// single test, so a test that installs an answerer puts the previous one back.
constexpr int kScanAcquire = 32867;

// Runs each action once, in order, as soon as its condition holds; every
// action is posted, so no condition is tested inside another's modal run.
class ScanScript {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;
    explicit ScanScript(std::vector<std::pair<Condition, Action>> stages) : m_stages(std::move(stages))
    {
        // The index moves on before the action is posted, so a tick that arrives while that action
        // runs a modal loop tests the following stage and cannot start the same one twice. A tick
        // starts at most one stage, and once m_next reaches the end of the list the ticks do
        // nothing.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_next < m_stages.size() && m_stages[m_next].first()) {
                Action action = m_stages[m_next++].second;
                // The timer is the context object of the posted call, so a script destroyed before
                // the call is delivered takes the call with it.
                QTimer::singleShot(0, &m_timer, action);
            }
        });
        m_timer.start(10);
    }
    // Counts the stages whose action has been posted, not those that have finished. The tests read
    // it after the command has returned, where a smaller number than expected tells at which stage
    // the dialogs stopped matching the script.
    std::size_t Done() const { return m_next; }

private:
    std::vector<std::pair<Condition, Action>> m_stages;
    std::size_t m_next = 0;
    // Declared last and therefore destroyed first, which ends the connection while the stages and
    // the index it uses still exist.
    QTimer m_timer;
};

// Null when no dialog is modal and also when the current modal dialog is of another type, such as
// the post-scan choice. The stage conditions lean on this and test it before they touch a control.
CScanDlg* RunningScanDlg() { return dynamic_cast<CScanDlg*>(DialogDriver::ModalDialog()); }

// Gives the first open document of the image template, or null when there is none. A test that
// takes the result for its own scan needs the list to be empty beforehand, which is why TearDown
// closes the document it finds here.
CImageDoc* ScanImageDocument()
{
    CDocTemplate* images = TestApp().GetTemplateByMask(CMelvane4App::kMaskImage);
    POSITION pos = images->GetFirstDocPosition();
    return pos != nullptr ? dynamic_cast<CImageDoc*>(images->GetNextDoc(pos)) : nullptr;
}

class ScanCommandTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The progress flag is a global of the program, so its old value is kept here and put back
        // in TearDown.
        m_inline = g_bProgressInline;
        g_bProgressInline = true;
        CScannerDeviceManager::StoreSelectedDevice({"test:0", "Noname frontend-tester", "virtual device"});
        SetProgramOption(CScanDlg::kOptionFlags, 0x196);
        // The first test reads 150 and -25 back after its run to show that Finish stored the
        // values the dialog was opened with.
        SetProgramOption(CScanDlg::kOptionResolution, 150);
        SetProgramOption(CScanDlg::kOptionBrightness, -25);
        SetProgramOption(CScanDlg::kOptionDepth, 8);
        SetProgramOption(215, 0);
    }
    void TearDown() override
    {
        // The next test finds SANE under the plain settings.
        StartSane();
        g_bProgressInline = m_inline;
        if (CImageDoc* document = ScanImageDocument())
            document->OnCloseDocument();
    }
    // SANE again under test.conf with these lines.
    static void StartSane(const std::string& settings = "")
    {
        // The settings object is made before the restart, so the new device layer starts under the
        // given lines.
        const SaneTestBackend backend(settings);
        CScannerDeviceManager::Instance().Restart([] { return std::make_unique<CScannerDeviceManagerPimplSane>(); });
    }

    bool m_inline = false;
};

TEST_F(ScanCommandTest, NextPageThenFinishOpensTwoOneBitPagesInTheImageEditor)
{
    StartSane("test-picture \"Grid\"");
    // One prescan, asked for: Next Page then only brings the buttons back.
    SetProgramOption(CScanDlg::kOptionFlags, 0x196 & ~CScanDlg::kFlagAutoPreview);
    // The two answers are used in turn: Next Page after the first scan returns to the Scan dialog,
    // and Finish after the second ends it. Two scans must therefore give two pages.
    ScanNextPageAnswerer boxes({"Next Page", "Finish"});
    std::vector<BYTE> preview;
    bool postScanShown = false;
    // An enabled scan button is the sign that the dialog can take a click. The null test comes
    // first because the condition is also polled while no Scan dialog is running.
    const auto ready = [] {
        return RunningScanDlg() != nullptr
               && RunningScanDlg()->GetDlgItem(CScanDlg::kFinalScanId)->HandleWidget()->isEnabled();
    };
    ScanScript script({
        {ready,
         [&] {
             DialogDriver::Click(*RunningScanDlg(), CScanDlg::kPreviewId);
             ASSERT_TRUE(RunningScanDlg()->HasPreview());
             // The test picture, reduced: the grid's black and white squares.
             preview = RunningScanDlg()->GetPreviewWnd().GetPreviewPixels();
             DialogDriver::Click(*RunningScanDlg(), CScanDlg::kFinalScanId);
         }},
        {[&] { return boxes.Shown() == 1 && ready(); },
         [] { DialogDriver::Click(*RunningScanDlg(), CScanDlg::kFinalScanId); }},
        {[] { return dynamic_cast<CPostScanDlg*>(DialogDriver::ModalDialog()) != nullptr; },
         [&] {
             CDialog* choice = DialogDriver::ModalDialog();
             postScanShown = true;
             EXPECT_TRUE(choice->HandleWidget()->windowFlags().testFlag(Qt::FramelessWindowHint));
             DialogDriver::SaveScreenshot(*choice, "post-scan-choice.png");
             DialogDriver::Click(*choice, CPostScanDlg::kOpenId);
         }},
    });
    // Returns only when the dialogs have closed, so the counts below can be checked at once
    // without waiting.
    JXQtActionManager::Instance()->FindAction(kScanAcquire)->trigger();
    EXPECT_EQ(script.Done(), 3u);
    EXPECT_TRUE(postScanShown);
    EXPECT_EQ(boxes.Shown(), 2);
    // This has to stop the test on an empty preview, since the minimum and maximum below
    // dereference an iterator into it. The two limits together rule out a uniform picture: a flat
    // grey of 128 would fail both.
    ASSERT_FALSE(preview.empty());
    EXPECT_LT(*std::min_element(preview.begin(), preview.end()), 64);
    EXPECT_GT(*std::max_element(preview.begin(), preview.end()), 192);

    CImageDoc* document = ScanImageDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetPageCount(), 2);
    for (int index = 0; index < 2; ++index) {
        const ImageBuffer* page = document->GetPage(index);
        EXPECT_EQ(ImageGetBitCount(page), 1);
        // The header stores pixels per metre and one inch is 0.0254 m, so 150 dpi is about 5905.5
        // pixels per metre. The tolerance of half a dpi absorbs the rounding to a whole number.
        EXPECT_NEAR(ExactPixelsPerMetre(ImageGetInfo(page)->biYPelsPerMeter) * 0.0254, 150.0, 0.5);
    }
    POSITION pos = document->GetFirstViewPosition();
    CView* view = pos != nullptr ? document->GetNextView(pos) : nullptr;
    EXPECT_NE(dynamic_cast<CImageFrame*>(view != nullptr ? view->GetParentFrame() : nullptr), nullptr);
    // Finish kept the options of the run.
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionResolution, 0), 150);
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionBrightness, 0), -25);
    // The automatic resolution flag is expected to be off as well, although the test itself
    // cleared only the automatic preview.
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionFlags, 0),
              0x196 & ~(CScanDlg::kFlagAutoPreview | CScanDlg::kFlagAutoResolution));
}

TEST_F(ScanCommandTest, CancelEndsWithoutPagesAndLeavesTheOptions)
{
    StartSane();
    SetProgramOption(CScanDlg::kOptionFlags, 0x196 | CScanDlg::kFlagInvert);
    CScanDlg dialog;
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {
        [&] {
            // Nothing is clicked to get this preview: the automatic prescan stays on in the flags
            // set above, and the wait gives it up to ten seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.HasPreview(); }, 10000));
            // The click changes the invert box in the dialog only. Had Cancel stored the dialog's
            // state, the flag set before the run would be missing from the option checked below.
            DialogDriver::Click(dialog, CScanDlg::kInvertId);
            DialogDriver::Click(dialog, IDCANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dialog.GetPages().empty());
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionFlags, 0), 0x196 | CScanDlg::kFlagInvert);
}

TEST_F(ScanCommandTest, ADeviceThatFailsEveryReadIsNotReadyAndCancelClosesTheDialog)
{
    // A bed of 2 cm: the whole frame fits the backend's pipe, so its reader
    // has ended when the failed read ends the transfer (a reader cancelled
    // while running can leave a C library lock held).
    StartSane("read-status-code \"SANE_STATUS_IO_ERROR\"\ngeometry_max 20.0");
    // Without the automatic prescan the first read is the one started by the script's click, so
    // the single expected message belongs to that click.
    SetProgramOption(CScanDlg::kOptionFlags, 0x196 & ~CScanDlg::kFlagAutoPreview);
    DialogDriver driver;
    // The answer has to be in place before the command runs, because the message box opens inside
    // the trigger call.
    driver.AnswerMessageBox(IDCANCEL);
    bool closed = false;
    ScanScript script({
        {[] { return RunningScanDlg() != nullptr && RunningScanDlg()->GetDlgItem(CScanDlg::kFinalScanId)
                                                         ->HandleWidget()->isEnabled(); },
         [] { DialogDriver::Click(*RunningScanDlg(), CScanDlg::kFinalScanId); }},
    });
    JXQtActionManager::Instance()->FindAction(kScanAcquire)->trigger();
    closed = RunningScanDlg() == nullptr;
    EXPECT_TRUE(closed);
    EXPECT_EQ(script.Done(), 1u);
    EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Scanner not ready."}));
    EXPECT_EQ(ScanImageDocument(), nullptr);
    // An empty path shows that the failed scan left nothing waiting for recognition.
    EXPECT_TRUE(PendingRecognitionImagePath().IsEmpty());
}

// Colour pages the test draws: a black bar on white.
std::vector<CImage> ScanColourPages(int count)
{
    // ImageCreate takes the height before the width, so a page is 80 pixels wide and 60 high. At
    // three bytes a pixel the bar starts at byte 90 and is 120 bytes long, which covers columns 30
    // to 69 in rows 20 to 29.
    std::vector<CImage> pages;
    for (int index = 0; index < count; ++index) {
        ImageBuffer* page = ImageAlloc();
        ImageCreate(page, 60, 80, kImageColour);
        std::memset(ImageGetBits(page), 255, static_cast<std::size_t>(ImageGetStride(page)) * 60);
        for (int y = 20; y < 30; ++y)
            std::memset(ImageGetRow(page, y) + 3 * 30, 0, 3 * 40);
        ImageSetXDpi(page, 200);
        ImageSetYDpi(page, 200);
        pages.emplace_back(page);
    }
    return pages;
}

TEST_F(ScanCommandTest, SavedPagesAreOneBitWhateverTheFilterAndOtherTiffNamesSurvive)
{
    const QString folder = SandboxFolder() + QStringLiteral("/scan.saves");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // This name differs from the chosen "scan.tiff" by one letter, so a save that shortened the
    // ending to ".tif" would overwrite it.
    const QString other = folder + QStringLiteral("/scan.tif");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own file");
    file.close();

    // The driver answers the boxes; the file dialog, with its filter, is
    // answered here.
    DialogDriver driver;
    struct Answer {
        QString chosen;
        unsigned filter;
    };
    std::deque<Answer> answers;
    const auto previous = JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString& filter) {
        // Each file dialog uses up one queued answer, and front() on an empty queue is undefined,
        // so an answer must be pushed before every save that opens the dialog.
        const Answer answer = answers.front();
        answers.pop_front();
        filter = JXQtFileDialog::BuildFilter(answer.filter);
        return QStringList{answer.chosen};
    });
    for (const unsigned filter : {unsigned{JXQtFileDialog::kTiffUncompressed}, unsigned{JXQtFileDialog::kTiffG4}}) {
        const QString target = folder + QStringLiteral("/scan.tiff");
        // Removes the result of the previous round, so that the checks below read a file written
        // with the current filter.
        QFile::remove(target);
        answers.push_back({target, filter});
        std::vector<CImage> pages = ScanColourPages(2);
        EXPECT_TRUE(TestApp().SaveScannedPages(pages, false));
        const QImage saved(target);
        EXPECT_EQ(saved.depth(), 1) << filter;
        EXPECT_EQ(saved.size(), QSize(80, 60));
        // Column 50 of row 25 lies inside the black bar and column 10 of row 5 on the white
        // ground, so the pair would catch an inverted or transposed page.
        EXPECT_LT(qGray(saved.pixel(50, 25)), 128);
        EXPECT_GT(qGray(saved.pixel(10, 5)), 128);
        EXPECT_EQ(PendingRecognitionImagePath(), CString(target));
    }
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own file");
    kept.close();

    // Another ending becomes ".tif", cut in the file's own name only; an
    // unconfirmed file of that name is replaced only when the user agrees.
    driver.AnswerMessageBox(IDNO);
    answers.push_back({folder + QStringLiteral("/scan.png"), JXQtFileDialog::kTiffG4});
    std::vector<CImage> pages = ScanColourPages(1);
    EXPECT_FALSE(TestApp().SaveScannedPages(pages, false));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].find("already exists"), std::string::npos);
    // The 19 bytes are the length of the text written at the start, so the refused save left the
    // file at its old size.
    EXPECT_EQ(QFileInfo(other).size(), 19);
    const QString dotted = folder + QStringLiteral("/sub.dir");
    QDir().mkpath(dotted);
    // The dot in the folder name is the trap: cutting at the last dot of the whole path would give
    // "sub.tif" instead of "sub.dir/scan.tif". The same pages are used again, so the refused save
    // must have left them intact.
    answers.push_back({dotted + QStringLiteral("/scan"), JXQtFileDialog::kTiffG4});
    EXPECT_TRUE(TestApp().SaveScannedPages(pages, false));
    EXPECT_EQ(QImage(dotted + QStringLiteral("/scan.tif")).depth(), 1);
    EXPECT_EQ(TestApp().GetString(268), CString(dotted));
    JXQtFileDialog::SetAnswerer(previous);
    PendingRecognitionImagePath().Empty();
}

TEST_F(ScanCommandTest, ASaveThatFailsHalfwayLeavesTheChosenFileAsItWas)
{
    const QString folder = SandboxFolder() + QStringLiteral("/scan.halfway");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/scan.tif");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own file");
    file.close();
    DialogDriver driver;
    // Answers the failure message. No question about replacing the file is expected, because the
    // chosen name already ends in ".tif" and is used unchanged, unlike "scan.png" in the test
    // above.
    driver.AnswerMessageBox(IDOK);
    const auto previous = JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString& filter) {
        // Uncompressed keeps the sizes predictable: 80 one-bit pixels take 10 bytes a row, so a
        // page has 600 bytes of pixels. One page stays under the limit of 1000 and two, at 1200,
        // exceed it.
        filter = JXQtFileDialog::BuildFilter(JXQtFileDialog::kTiffUncompressed);
        return QStringList{target};
    });
    std::vector<CImage> pages = ScanColourPages(2);

    // A file-size limit that the first page fits under and the second does
    // not makes the write fail halfway.
    bool saved = true;
    {
        // The inner block ends the limit right after the save, before the checks below work with
        // files again.
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.IsSet());
        saved = TestApp().SaveScannedPages(pages, false);
    }
    JXQtFileDialog::SetAnswerer(previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(driver.MessageBoxes(),
              std::vector<std::string>{"The scanned pages could not be saved as " + target.toStdString() + "."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's own file");
    // The folder listing would show a partly written file left beside the target under another
    // name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"scan.tif"}) << "no temporary file left";
    EXPECT_TRUE(PendingRecognitionImagePath().IsEmpty());
}


// A printed page through the whole road: scanned, saved, recognized into a
// new score. SANE's file-reading backend plays the scanner: it hands out
// the picture in /tmp/input.ppm (a fixed name in the backend), here a page
// of the development set at 300 dpi.
TEST_F(ScanCommandTest, AScannedPageSavedForRecognitionBecomesANewScore)
{
    const QString picture = QStringLiteral("/tmp/input.ppm");
    if (QFileInfo::exists(picture))
        GTEST_SKIP() << "/tmp/input.ppm is someone else's file; the scanner backend reads only that name";
    QImage page(QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset/s00002-verovio-gootville-p1-300-bw.tif"));
    ASSERT_FALSE(page.isNull()) << "the development page and Qt's TIFF reader";
    // The format is named because QImage would otherwise choose it from the ".ppm" ending.
    ASSERT_TRUE(page.convertToFormat(QImage::Format_Grayscale8).save(picture, "PGM"));
    // Deletes the picture on every way out of the test, a failed assertion included. A leftover
    // file would make the next run skip at the check above.
    struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{picture};

    // SANE loads the backends listed in dll.conf, so truncating it to one line leaves the file
    // reader as the only one. The file must be closed before the restart below reads it.
    QFile backends(qEnvironmentVariable("SANE_CONFIG_DIR") + QStringLiteral("/dll.conf"));
    ASSERT_TRUE(backends.open(QIODevice::WriteOnly | QIODevice::Truncate));
    backends.write("pnm\n");
    backends.close();
    CScannerDeviceManager::Instance().Restart([] { return std::make_unique<CScannerDeviceManagerPimplSane>(); });
    CScannerDeviceManager::StoreSelectedDevice({"pnm:0", "Noname", "PNM file reader"});
    // With all flags off the script needs no page prompt answered: the post-scan choice follows a
    // single scan.
    SetProgramOption(CScanDlg::kOptionFlags, 0);
    SetProgramOption(CScanDlg::kOptionResolution, 300);
    SetProgramOption(8249, 1);   // the System Report after recognition
    SetProgramOption(530, 0);    // no unifying afterwards
    SetProgramOption(8250, 0);   // no Save As before recognition
    const QString folder = SandboxFolder() + QStringLiteral("/scan.recognized");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    TestApp().SetString(266, CString(folder + QStringLiteral("/")));
    const auto previous = JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString& filter) {
        filter = JXQtFileDialog::BuildFilter(JXQtFileDialog::kTiffG4);
        return QStringList{folder + QStringLiteral("/scanned.tif")};
    });

    // Other scores may already be open, so the existing documents are noted here and the new score
    // is found later as the one not in this list.
    std::vector<CDocument*> before;
    CDocTemplate* scores = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
        before.push_back(scores->GetNextDoc(pos));
    RecognizeAnswerer recognition;
    ScanScript script({
        {[] { return RunningScanDlg() != nullptr
                     && RunningScanDlg()->GetDlgItem(CScanDlg::kFinalScanId)->HandleWidget()->isEnabled(); },
         [] { DialogDriver::Click(*RunningScanDlg(), CScanDlg::kFinalScanId); }},
        {[] { return dynamic_cast<CPostScanDlg*>(DialogDriver::ModalDialog()) != nullptr; },
         [] { DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK); }},
    });
    JXQtActionManager::Instance()->FindAction(kScanAcquire)->trigger();
    EXPECT_EQ(script.Done(), 2u);
    // Recognition goes on after the trigger call has returned, so the test runs the event loop
    // until the report appears, for at most a minute. The wait depends on option 8249 set above,
    // which turns that report on.
    StartupSettleUntil([&recognition] { return recognition.Reports() == 1; }, 60000);
    JXQtFileDialog::SetAnswerer(previous);

    EXPECT_EQ(recognition.Begins(), 1);
    EXPECT_EQ(QImage(folder + QStringLiteral("/scanned.tif")).depth(), 1) << "the scan was saved";
    CMelvane4Doc* score = nullptr;
    for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
        if (CDocument* document = scores->GetNextDoc(pos); std::find(before.begin(), before.end(), document) == before.end())
            score = dynamic_cast<CMelvane4Doc*>(document);
    ASSERT_NE(score, nullptr) << "recognition made a new score";
    EXPECT_TRUE(score->IsRecognized());
    EXPECT_GT(recognition.Systems(), 0);
    ASSERT_NE(score->GetScore(), nullptr);
    EXPECT_GE(score->GetScore()->GetPartCount(), 1u);
    score->OnCloseDocument();
    PendingRecognitionImagePath().Empty();
}

} // namespace
} // namespace jx::test
