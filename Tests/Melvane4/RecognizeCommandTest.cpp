// File > Recognize in the running program: three pages of the development
// set, in one TIFF file under a folder path of 300 characters, recognized
// once for the suite into a new score document; the System Report, the
// document's name, and the Scan View Window beside the recognized score.
#include "CEMFSplitter.h"
#include "CGear.h"
#include "CImageDoc.h"
#include "CImageView.h"
#include "CMelvane4Doc.h"
#include "CRecognitionDlg.h"
#include "CSummaryAfterRecogDlg.h"
#include "CZoomWnd.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "DialogDriver.h"
#include "DocumentRecognition.h"
#include "DocumentRequests.h"
#include "RecognizeAnswerer.h"
#include "GDI/ImageBuffer.h"
#include "GDI/TiffImageSave.h"
#include "Job/RecogItem.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "StartupSession.h"
#include "Threads/CMacProgressThread.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>

#include <cstring>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

constexpr int kRecognizeCommand = 32863;
// This option and the next two are set as numbers through SetProgramOption; kRecognizeScoreFolder
// holds text and goes through SetString.
constexpr UINT kRecognizeShowSummary = 8249;
constexpr UINT kRecognizeUnify = 530;
constexpr UINT kRecognizeSaveAs = 8250;
constexpr UINT kRecognizeScoreFolder = 266;

// Called before and after a command, so that the document it added can be told from those already
// open. GetNextDoc also advances pos, which ends the loop when it becomes null.
std::vector<CDocument*> RecognizeScoreDocuments()
{
    std::vector<CDocument*> documents;
    CDocTemplate* score = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    POSITION pos = score->GetFirstDocPosition();
    while (pos != nullptr)
        documents.push_back(score->GetNextDoc(pos));
    return documents;
}

// One recognition serves the whole suite, so its results live in statics and the tests share one
// document, one view and one Scan View Window. A test that changes the split, the options or the
// open documents has to put them back, because others assert the starting state.
class RecognizeCommandTest : public StartupTest {
protected:
    // Any early return leaves s_document null, which the tests that need the recognized score
    // catch with their own assertions. The answers are copied to statics at the end because the
    // answerer lives only as long as this method.
    static void SetUpTestSuite()
    {
        StartupTest::SetUpTestSuite();
        if (!startedOk)
            return;
        // The earlier value is kept so that TearDownTestSuite can put it back.
        s_inline = g_bProgressInline;
        g_bProgressInline = true;
        SetProgramOption(kRecognizeShowSummary, 1);
        SetProgramOption(kRecognizeUnify, 0);
        SetProgramOption(kRecognizeSaveAs, 0);
        s_scoreFolder = SandboxFolder() + QStringLiteral("/recognized");
        QDir().mkpath(s_scoreFolder);
        TestApp().SetString(kRecognizeScoreFolder, CString(s_scoreFolder + QStringLiteral("/")));

        // The three pages of one piece, in one file under a long path.
        QString folder = SandboxFolder() + QStringLiteral("/pages");
        // Each turn adds 26 characters, so the folder ends up between 300 and 325 characters long,
        // whatever the length of the sandbox path.
        while (folder.size() < 300)
            folder += QStringLiteral("/a-folder-with-a-long-name");
        QDir().mkpath(folder);
        s_tiff = folder + QStringLiteral("/gootville.tif");
        // A file left by an earlier run must go first, or its pages could mix with the three
        // written here.
        QFile::remove(s_tiff);
        for (int page = 1; page <= 3; ++page) {
            CGear gear;
            const QString source = QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset/s00002-verovio-gootville-p%1-300-bw.tif").arg(page);
            // The page is appended only if it loaded. The last argument is 0 for page 1 and 1 for
            // pages 2 and 3, which add to the file page 1 began.
            if (gear.LoadPage(source.toUtf8().constData(), 1) != kGearOk
                || gear.AppendToTiff(s_tiff.toUtf8().constData(), 0x40028, page > 1 ? 1 : 0) != kGearOk)
                return;
        }

        // Has to be taken before the command is triggered; afterwards the new document could not
        // be told from the old ones.
        const std::vector<CDocument*> before = RecognizeScoreDocuments();
        PendingRecognitionImagePath() = CString(s_tiff);
        // Must exist before the trigger: a modal dialog holds up the command, and only this
        // object's 10 ms timer, running in the event loop, presses its button.
        RecognizeAnswerer answerer;
        JXQtActionManager::Instance()->FindAction(kRecognizeCommand)->trigger();
        StartupSettleUntil([&answerer] { return answerer.Reports() == 1; }, 60000);
        // The report is counted when it is first seen, while its OK click is still queued. This
        // pause lets the click arrive and the command finish before the results are read.
        StartupSettleFor(200);
        s_begins = answerer.Begins();
        s_reports = answerer.Reports();
        s_reportedSystems = answerer.Systems();
        for (CDocument* document : RecognizeScoreDocuments())
            if (std::find(before.begin(), before.end(), document) == before.end())
                s_document = dynamic_cast<CMelvane4Doc*>(document);
    }
    static void TearDownTestSuite()
    {
        // The document is null when setup stopped early. After closing, the pointer is cleared
        // because the document may no longer be used.
        if (s_document != nullptr)
            s_document->OnCloseDocument();
        s_document = nullptr;
        g_bProgressInline = s_inline;
        PendingRecognitionImagePath().Empty();
    }

    static CZoomWnd* Window() { return Main()->GetScanWindow(); }
    static CMelvane4View* ScorePane() { return s_document != nullptr ? StartupScorePane(s_document) : nullptr; }

    // Moves the mouse over the score pane until the window follows a page
    // image (want true) or none; false when no such point was found.
    static bool MoveUntil(CMelvane4View& view, bool overImage, CPoint* found = nullptr, CPoint from = CPoint(40, 40))
    {
        // Tries points in rows, 24 pixels apart across and 12 down: from (40, 40) come (64, 40),
        // (88, 40) and so on, then (40, 52). Every row starts again at from.x, so nothing to the
        // left of it is tried. The view is left at the last point tried, which callers rely on
        // when they grab the window next.
        const QWidget* widget = view.HandleWidget();
        for (int y = from.y; y < widget->height(); y += 12)
            for (int x = from.x; x < widget->width(); x += 24) {
                view.OnMouseMove(0, CPoint(x, y));
                // A negative index means that the view follows no page image at this point.
                if ((view.GetScanImageIndex() >= 0) == overImage) {
                    if (found != nullptr)
                        *found = CPoint(x, y);
                    return true;
                }
            }
        return false;
    }

    static inline bool s_inline = false;
    static inline QString s_scoreFolder;
    static inline QString s_tiff;
    static inline CMelvane4Doc* s_document = nullptr;
    static inline int s_begins = 0;
    static inline int s_reports = 0;
    // Stays -1 until a report has been seen, so that a missing report cannot pass for one with
    // zero systems.
    static inline int s_reportedSystems = -1;
};

TEST_F(RecognizeCommandTest, ThePagesBecomeANewScoreNamedByTheDialogInTheLastScoreFolder)
{
    ASSERT_NE(s_document, nullptr);
    EXPECT_EQ(s_begins, 1);
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(s_document->GetPathName())),
              s_scoreFolder + QStringLiteral("/gootville.lnf"));
    EXPECT_TRUE(s_document->IsRecognized());
    // The request bits must be clear once the command is done, or a request would still be
    // pending.
    EXPECT_EQ(TestApp().m_dwFlags & kRecognitionRequests, 0u);
    CScore* score = s_document->GetScore();
    ASSERT_NE(score, nullptr);
    // Checked before GetPart(0), which needs at least one part.
    ASSERT_GE(score->GetPartCount(), 1u);
    // The three pages are the part's page images, under their whole path.
    const CPageImageList& images = score->GetPart(0)->PageImages();
    ASSERT_EQ(images.GetSize(), 3);
    for (int slot = 0; slot < 3; ++slot) {
        std::string file;
        int page = -1;
        ASSERT_TRUE(images.GetInfo(slot, file, page));
        EXPECT_EQ(QString::fromStdString(file), s_tiff);
        // The stored page numbers count from 0, so slot 0 holds page 0, whereas LoadPage and
        // CRecogItem are given pages counted from 1.
        EXPECT_EQ(page, slot);
    }
    EXPECT_TRUE(images.AllFound());
}

TEST_F(RecognizeCommandTest, TheSystemReportShowsTheCountsOnceAndNeverAgain)
{
    ASSERT_NE(s_document, nullptr);
    EXPECT_EQ(s_reports, 1);
    EXPECT_EQ(s_reportedSystems, s_document->GetRecognitionSummary().counters[0]);
    EXPECT_GT(s_reportedSystems, 0);
    EXPECT_EQ(s_document->GetRecognitionSummary().counters[1], 3) << "pages";
    EXPECT_TRUE(s_document->IsSummaryShown());
    // A fresh answerer counts from zero, so a report appearing now would show as 1. The 100 ms
    // wait gives its 10 ms timer several chances to see one.
    RecognizeAnswerer answerer;
    ScorePane()->ShowRecognitionSummary();
    StartupSettleFor(100);
    EXPECT_EQ(answerer.Reports(), 0);
}

TEST_F(RecognizeCommandTest, TheScanViewWindowFollowsThePagesAndTheSplitComesBackOnClose)
{
    CMelvane4View* view = ScorePane();
    ASSERT_NE(view, nullptr);
    CEMFSplitter* splitter = view->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    // The later checks compare with this state: opening the window leaves the score pane alone,
    // and closing it must bring both panes back.
    ASSERT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleBoth);
    CZoomWnd* window = Window();
    ASSERT_NE(window, nullptr);

    JXQtActionManager::Instance()->FindAction(CZoomWnd::kCmdShow)->trigger();
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleScoreOnly);

    // Over a page image the window holds the page of the long path.
    CPoint overImage;
    ASSERT_TRUE(MoveUntil(*view, true, &overImage));
    // Grabbing paints the widget at once, and the page is looked for only after that painting. The
    // grabs below serve the same purpose.
    window->HandleWidget()->grab();
    ASSERT_NE(window->GetImage(), nullptr);
    EXPECT_EQ(QString::fromStdString(window->GetFileName()), s_tiff);
    const int loads = window->GetLoadCount();
    window->HandleWidget()->grab();
    EXPECT_EQ(window->GetLoadCount(), loads) << "the same page is not read again";
    // Conditional because the page images may cover every point tried, leaving no bare spot to
    // move to.
    if (MoveUntil(*view, false)) {
        EXPECT_EQ(window->GetImage(), nullptr) << "no page under the mouse";
        view->OnMouseMove(0, overImage);
        window->HandleWidget()->grab();
        EXPECT_NE(window->GetImage(), nullptr);
        // Leaving the page dropped its image, so coming back reads it once more: one load above
        // the count taken earlier.
        EXPECT_EQ(window->GetLoadCount(), loads + 1);
    }

    // The score beside its page, photographed as the user sees it.
    const QString shots = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QMdiSubWindow* sub = nullptr;
        // The view sits somewhere inside its MDI child, so the right subwindow is the one whose
        // widget is an ancestor of the view's.
        for (QMdiSubWindow* candidate : Main()->GetMdiArea()->subWindowList())
            if (candidate->widget() != nullptr && candidate->widget()->isAncestorOf(view->HandleWidget()))
                sub = candidate;
        if (sub != nullptr)
            sub->showMaximized();
        StartupSettleFor(300);
        // Inside the first system, about the middle of the page.
        MoveUntil(*view, true, nullptr, CPoint(view->HandleWidget()->width() / 2, 130));
        window->HandleWidget()->grab();
        QImage picture = Main()->grab().toImage();
        QPainter painter(&picture);
        // The floating window sits at the right, over the grey beside the page.
        const QPixmap floating = window->HandleWidget()->grab();
        // Keeps a margin of 24 pixels on the right: for a picture 1600 wide and a window 400 wide,
        // the left edge is at 1176.
        const QRect placed(picture.width() - floating.width() - 24, 200, floating.width(), floating.height());
        // The window manager's title bar, which an off-screen grab lacks.
        const QRect title(placed.left(), placed.top() - 22, placed.width(), 22);
        painter.fillRect(title, QColor(0xE0, 0xE0, 0xE0));
        painter.setPen(Qt::black);
        painter.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         window->HandleWidget()->windowTitle());
        painter.drawPixmap(placed.topLeft(), floating);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, hence the -1 on the right and bottom.
        painter.drawRect(placed.united(title).adjusted(0, 0, -1, -1));
        // Painting has to end before the image it draws on is saved.
        painter.end();
        picture.save(shots + QStringLiteral("/scan-view-window.png"), "PNG");
        if (sub != nullptr)
            sub->showNormal();
        StartupSettleFor(100);
    }

    // Its close button goes through the view's toggle: the split is back.
    window->OnClose();
    StartupSettleUntil([window] { return !window->IsWindowVisible(); }, 5000);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleBoth);
}

TEST_F(RecognizeCommandTest, LongViewOpensTheWindowShiftShowsTheScoreAndTheLastScoreHidesIt)
{
    CMelvane4View* view = ScorePane();
    ASSERT_NE(view, nullptr);
    CZoomWnd* window = Window();
    CEMFSplitter* splitter = view->GetSplitter();
    ASSERT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleBoth);
    view->OnViewMode(902);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(view->IsAutoScanWindow());
    EXPECT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleScoreOnly);

    // While the temporary nudge lasts the window is in score mode; EndTemporaryNudge has to follow
    // to bring back image mode.
    view->StartTemporaryNudge();
    EXPECT_EQ(window->GetModeBits(), CZoomWnd::kScoreMode);
    MoveUntil(*view, true);
    window->HandleWidget()->grab();
    view->EndTemporaryNudge();
    EXPECT_EQ(window->GetModeBits(), CZoomWnd::kImageMode);

    view->OnViewMode(904);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(view->IsAutoScanWindow());
    EXPECT_EQ(splitter->GetVisiblePanes(), CEMFSplitter::visibleBoth);

    // What the main window does when the last score document closes.
    JXQtActionManager::Instance()->FindAction(CZoomWnd::kCmdShow)->trigger();
    ASSERT_TRUE(window->IsWindowVisible());
    // Setting a hook returns the one it replaces, so an empty hook is put in just to get hold of
    // the real one. It is called directly, since the suite's document must stay open, and then put
    // back.
    CMelvane4Doc::LastScoreClosedHook hook = CMelvane4Doc::SetLastScoreClosedHook({});
    ASSERT_TRUE(hook);
    hook();
    CMelvane4Doc::SetLastScoreClosedHook(hook);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->GetImage(), nullptr);
    splitter->CenterSplitter();
}

TEST_F(RecognizeCommandTest, RecognizeInTheImageEditorRecognizesItsFileAndClosesIt)
{
    ASSERT_FALSE(s_tiff.isEmpty());
    // Documents take paths of the usual length only.
    const QString copy = SandboxFolder() + QStringLiteral("/editor/gootville.tif");
    QDir().mkpath(QFileInfo(copy).path());
    // QFile::copy does not overwrite, so a copy left by an earlier run would make it fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(s_tiff, copy));
    auto* images = dynamic_cast<CImageDoc*>(TestApp().OpenDocumentFile(CString(copy)));
    ASSERT_NE(images, nullptr);
    StartupSettleFor(100);
    ASSERT_NE(dynamic_cast<CImageView*>(TestApp().GetActiveView()), nullptr);
    const std::vector<CDocument*> before = RecognizeScoreDocuments();
    // With the summary off, Begin Recognition is the only dialog to answer. The option is turned
    // on again straight after the command, for the other tests.
    SetProgramOption(kRecognizeShowSummary, 0);
    RecognizeAnswerer answerer;
    JXQtActionManager::Instance()->FindAction(kRecognizeCommand)->trigger();
    StartupSettleFor(100);
    SetProgramOption(kRecognizeShowSummary, 1);
    EXPECT_EQ(answerer.Begins(), 1) << "the image document's file listed";
    const std::vector<CDocument*> after = RecognizeScoreDocuments();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(TestApp().CountDocuments(CMelvane4App::kMaskImage), 0) << "the image document closed";
    // The template lists the newest document last, so this closes the score just made and leaves
    // the suite's own open.
    after.back()->OnCloseDocument();
}

TEST_F(RecognizeCommandTest, PreparingLoadsThePagesAndOnlyPagesOf200To1200DpiSetTheLargestSize)
{
    // Five pages: three of 2 x 3 inches at 300 dpi, one of 6 x 8 inches at
    // 150 dpi, one of 4 x 5 inches at 200 dpi (the lowest that counts); a
    // name item before them.
    const QString path = SandboxFolder() + QStringLiteral("/prepare/pages.tif");
    QDir().mkpath(QFileInfo(path).path());
    std::vector<ImageBuffer*> pages;
    for (int k = 0; k < 5; ++k) {
        // Pages 1, 2 and 4 are 600 x 900 pixels at 300 dpi, page 3 is 900 x 1200 at 150, and page
        // 5 is 800 x 1000 at 200. Dividing pixels by dpi gives the sizes in inches named above.
        const int dpi = k == 2 ? 150 : k == 4 ? 200 : 300;
        const int width = dpi == 150 ? 900 : dpi == 200 ? 800 : 600;
        const int height = dpi == 150 ? 1200 : dpi == 200 ? 1000 : 900;
        // ImageNew takes the height before the width.
        ImageBuffer* page = ImageNew(height, width);
        // Clears whole rows by their stride, padding included. The cast comes before the
        // multiplication so that the product is formed in size_t.
        std::memset(ImageGetBits(page), 0, static_cast<std::size_t>(ImageGetStride(page)) * height);
        ImageSetXDpi(page, dpi);
        ImageSetYDpi(page, dpi);
        pages.push_back(page);
    }
    ASSERT_EQ(ImageArraySave(path.toUtf8().constData(), pages.data(), 5, kTiffGroup4), 0);
    for (ImageBuffer* page : pages)
        ImageFree(page);
    CRecogList list;
    list.AddTail(new CRecogItem("prepared", 0, new CRecogList));
    for (int page = 1; page <= 5; ++page)
        list.AddTail(new CRecogItem(CString(path), page));
    // The name item counts too: one name and five pages make six, the smallest list prepared
    // behind progress.
    ASSERT_TRUE(PreparesBehindProgress(static_cast<int>(list.GetCount())));
    CMacProgressThread runner([&list](CProgressInterface* progress) {
        return PrepareRecognitionList(*s_document, list, progress);
    }, 1);
    ASSERT_NE(s_document, nullptr);
    EXPECT_EQ(runner.Execute(), 1);
    // The largest size comes from page 5: 800 / 200 = 4 and 1000 / 200 = 5. Had the 150 dpi page
    // counted, it would be 6 by 8.
    EXPECT_DOUBLE_EQ(list.m_dMaxWidth, 4.0);
    EXPECT_DOUBLE_EQ(list.m_dMaxHeight, 5.0);
    POSITION pos = list.GetHeadPosition();
    EXPECT_FALSE(static_cast<CRecogItem*>(list.CPtrList::GetNext(pos))->HoldsPage()) << "the name item";
    while (pos != nullptr) {
        const auto* item = static_cast<CRecogItem*>(list.CPtrList::GetNext(pos));
        // Holds for the 150 dpi page as well: it is left out of the largest size only, not out of
        // the list.
        EXPECT_TRUE(item->HoldsPage());
        EXPECT_EQ(item->m_loaded.GetImage(), nullptr) << "the page is the recognition thread's to decode";
        EXPECT_EQ(item->m_grey.GetImage(), nullptr);
    }
}

TEST(RecognitionListTest, SmallListsArePreparedWithoutAProgressDialog)
{
    // The name item and four pages; the name item and five pages.
    EXPECT_FALSE(PreparesBehindProgress(5));
    EXPECT_TRUE(PreparesBehindProgress(6));
}

TEST(RecognitionListTest, TheScoreNameNamesAFileInTheFolderNeverAnotherFolder)
{
    // Slashes, backslashes and tabs in the name become underscores, and so do its leading dots,
    // while later dots stay: "../../etc/x" gives "___.._etc_x". A folder without a closing slash
    // gets one.
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/scores/", "Minuet", "/scores/Minuet.lnf"},
        {"/scores", "Minuet", "/scores/Minuet.lnf"},
        {"/scores/", "../../etc/x", "/scores/___.._etc_x.lnf"},
        {"/scores/", "a/b\\c\td", "/scores/a_b_c_d.lnf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecognizedScorePath(CString(c.folder), CString(c.name)), CString(c.path)) << c.name;
}

} // namespace
} // namespace jx::test
