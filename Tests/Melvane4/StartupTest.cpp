// The program started in this process with the sample score on its command
// line: the main window shows the score with staves and notes inked, files
// handed over before the main window existed open afterwards in order, and
// the one open path handles open documents, trigger files and drops.
#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CAboutDlg.h"
#include "CWndTimer.h"
#include "DialogDriver.h"
#include "DocumentRequests.h"
#include "Items/CChunkBox.h"
#include "CEMFFrame.h"
#include "CMainFrame.h"
#include "CNativeSoundsDeviceList.h"
#include "CVstDevice.h"
#include "CMeasureStrip.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Document/CDocTemplate.h"
#include "Items/CVerticalEventChunk.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtMdiArea.h"
#include "CMenu.h"
#include "MenuDefinitions.h"
#include "Playback/CMidiPlayback.h"
#include <QMenuBar>
#include "Melvane4TestApp.h"
#include "MenuRowWalk.h"
#include "CScoreContext.h"
#include "ScoreImageInfoCommand.h"
#include "Skeleton/CPart.h"
#include "ScanDialogCloser.h"
#include "StartupSession.h"
#include <QLabel>

#include <QAbstractScrollArea>
#include <QColor>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Exercises the running program through its application object, main window, views and menus, and
// checks what they show and store. The tests share one process, so documents, options, toolbox
// mode and box texts left by one can reach the next, and several tests put back or clear what they
// changed. Work that finishes in the event loop is waited for with the settle helpers before its
// result is checked. Order matters near the end: one test closes every document, the main window
// menus are walked after it, and the image information test opens the sample again if it has gone.
TEST_F(StartupTest, CommandLineFileOpensFirstThenTheFilesThatCameBeforeTheWindowInOrder)
{
    EXPECT_TRUE(atStart.pendingEmpty);
    // Comparing the whole list, not just its members, also catches a wrong order, a missing file
    // or one opened twice.
    const std::vector<QString> expected = {SampleScorePath(), early[0], early[1]};
    EXPECT_EQ(atStart.opens, expected);
    EXPECT_EQ(atStart.scoreDocuments, 3);
    EXPECT_EQ(TestApp().m_pMainWnd, AfxGetMainWnd());
    EXPECT_EQ(atStart.toolboxMode, CMainFrame::modeScore) << "a score view is active";
    EXPECT_EQ(atStart.activeViewKind, CMelvane4App::kMaskScore);
    // Application, main window, document and view commands are all there.
    for (int id : {57601, 64309, 57602, 57603, 32808})
        EXPECT_NE(JXQtActionManager::Instance()->FindAction(id), nullptr) << id;
}

TEST_F(StartupTest, TheMainWindowShowsTheScoreWithStavesAndNotesInked)
{
    // OpenDocument looks for a document that is already open under this path and does not open
    // one: the drop test expects null from it for a file that still waits to be opened.
    CDocument* document = OpenDocument(SampleScorePath());
    ASSERT_NE(document, nullptr);
    CMelvane4View* score = StartupScorePane(document);
    ASSERT_NE(score, nullptr);
    // Only this document's frame, filling the area, with the page in view.
    for (const QString& other : early)
        if (CDocument* extra = OpenDocument(other))
            extra->OnCloseDocument();
    auto* frame = dynamic_cast<CEMFFrame*>(score->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    // Big enough for the whole first page at the view's zoom.
    Main()->showNormal();
    Main()->resize(920, 1500);
    Main()->ActivateChildFrame(frame);
    frame->ActivateFrame(SW_SHOWMAXIMIZED);
    // A scroll area paints its content on its viewport, so both the event filter and the
    // coordinate mapping below have to use that inner widget.
    QWidget* paint = score->HandleWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(paint))
        paint = area->viewport();
    // The counter is installed before the update is requested, so the paint that follows cannot be
    // missed. It is taken off again while it still exists.
    StartupPaintCounter counter;
    paint->installEventFilter(&counter);
    paint->update();
    EXPECT_TRUE(StartupSettleUntil([&counter] { return counter.paints > 0; })) << "the score view painted";
    paint->removeEventFilter(&counter);
    // The first paint need not be the last one after the resize and the maximising, so the window
    // gets time to come to rest before it is grabbed.
    StartupSettleFor(1500);

    const QImage image = Main()->grab().toImage();
    // Saving the picture is optional: with the variable unset or empty nothing is written.
    const QString out = qEnvironmentVariable("MELVANE_SCREENSHOT_OUT");
    if (!out.isEmpty())
        image.save(out, "PNG");

    CScoreDrawContext& dc = score->GetContext()->GetDrawContext();
    CScoreLayout& layout = *static_cast<CMelvane4Doc*>(document)->GetLayout();
    ASSERT_GT(layout.GetPageCount(), 0);
    // Read only after the window has settled, because a resize can change the scroll position and
    // each mapped point depends on it.
    const CPoint scroll = score->GetScrollPosition();
    // Device point of the view to a point of the main window's grab.
    const auto toImage = [&](int x, int y) {
        // Layout positions know neither the ruler band nor the scrolling, so the band is added and
        // the scroll offset taken away before mapping to the main window. With a scroll of 100,
        // device y 300 lands 200 below the band.
        return paint->mapTo(Main(), QPoint(x + CScoreRuler::kBand - scroll.x, y + CScoreRuler::kBand - scroll.y));
    };
    const CScorePage& page = *layout.GetPage(0);
    const int pageX = dc.PageOriginDevice(0).x;
    int lines = 0, notes = 0;
    // Staff lines are checked on all lines of the page, note boxes only on the first.
    bool firstLine = true;
    for (const auto& line : page.GetLines()) {
        for (const auto& strip : line->GetStrips()) {
            // StepToY answers for the staff selected last, so the selection has to come before any
            // step is converted.
            dc.SelectStaff(strip.get());
            // Zoom is a percentage: a strip starting at 400 with zoom 50 begins 200 pixels into
            // the page. The two pixels taken off at both ends keep the edges of the strip out of
            // the count.
            const int left = pageX + static_cast<int>(strip->GetLeft() * dc.zoom / 100) + 2;
            const int right = pageX + static_cast<int>(strip->GetRight() * dc.zoom / 100) - 2;
            std::vector<int> staffYs;
            // Neighbouring staff lines are two steps apart, counted down from the top one: a top
            // step of 10 gives 10, 8, 6, 4 and 2.
            for (int s = 0; s < 5; ++s) {
                const int y = dc.StepToY(0x80000 | (strip->GetTopStep() - 2 * s));
                staffYs.push_back(toImage(0, y).y());
                int inked = 0;
                for (int x = left; x <= right; ++x) {
                    const QPoint p = toImage(x, y);
                    // A column counts once if the line is inked on the computed row or one pixel
                    // above or below it, which allows for rounding.
                    inked += StartupInked(image, p) || StartupInked(image, p + QPoint(0, 1)) ||
                                     StartupInked(image, p - QPoint(0, 1))
                                 ? 1
                                 : 0;
                }
                // More than nine tenths of the columns must be inked. For 200 columns the right
                // side is 1800, so 181 inked columns pass and 180 fail. Multiplying both sides
                // avoids an integer division.
                EXPECT_GT(inked * 10, (right - left + 1) * 9) << "staff line at " << y;
                ++lines;
            }
            if (!firstLine)
                continue;
            // Boxes count from where the staff lines start, which the header
            // (brace, clef) may leave before the strip.
            const int top = staffYs.front();
            const int bottom = staffYs.back();
            // Tells whether 40 columns in a row have ink within one pixel of the top staff line.
            // Shorter marks, such as part of a clef or brace crossing that height, do not pass for
            // the line's start.
            const auto lineRunsFrom = [&](int x) {
                for (int k = 0; k < 40; ++k)
                    if (!StartupInked(image, QPoint(x + k, top)) && !StartupInked(image, QPoint(x + k, top + 1)) &&
                        !StartupInked(image, QPoint(x + k, top - 1)))
                        return false;
                return true;
            };
            // The search runs from the view's left edge to the right. If no such run is found it
            // stops at the strip's right end, and the note boxes are then measured from there and
            // should fail.
            int lineStart = toImage(0, 0).x();
            const int stripRight = toImage(right, 0).x();
            while (lineStart < stripRight && !lineRunsFrom(lineStart))
                ++lineStart;
            for (int index : strip->GetBoxes()) {
                const CChunkBox& box = strip->GetBoxPool().GetAt(index);
                // Boxes of other owners, or without an owner, are left out, so they do not add to
                // the note count.
                if (dynamic_cast<const CVerticalEventChunk*>(box.GetOwner()) == nullptr)
                    continue;
                // Box positions are relative to the found line start and scaled by the zoom: a
                // left of 50 at zoom 200 lies 100 pixels after it.
                const int x0 = lineStart + static_cast<int>(box.left * dc.zoom / 100);
                const int x1 = lineStart + static_cast<int>(box.right * dc.zoom / 100);
                bool inked = false;
                // The search reaches 20 pixels beyond the staff on both sides, so notes on ledger
                // lines close to it are found too.
                for (int y = top - 20; y <= bottom + 20 && !inked; ++y) {
                    // Rows within one pixel of a staff line are skipped, or the line itself would
                    // pass as note ink. With lines at 100 and 110, rows 102 to 108 are searched
                    // between them.
                    bool onLine = false;
                    for (int lineY : staffYs)
                        onLine = onLine || std::abs(lineY - y) <= 1;
                    for (int x = x0; x <= x1 && !onLine && !inked; ++x)
                        inked = StartupInked(image, QPoint(x, y));
                }
                EXPECT_TRUE(inked) << "note box at " << x0;
                ++notes;
            }
        }
        firstLine = false;
    }
    // The counter goes up once per staff line, so ten stands for two staves of five lines.
    EXPECT_GE(lines, 10) << "the staves of the first page";
    EXPECT_GE(notes, 8) << "the notes of the first line";

    // The title stands above the first staff even while the next page is
    // in view too: ink between the page's top and four staff spaces above
    // the first staff line, where no stem reaches.
    const CMeasureStrip& firstStrip = *page.GetLines().front()->GetStrips().front();
    // The loop above left the last strip of the page selected, so the first one must be selected
    // again before its steps are converted.
    dc.SelectStaff(&firstStrip);
    const int firstLineY = dc.StepToY(0x80000 | firstStrip.GetTopStep());
    // Device y grows downwards, so the lower line minus the upper one gives a positive distance.
    // With lines at 200 and 210 the space is 10, and the title search below ends at row 159.
    const int space = dc.StepToY(0x80000 | (firstStrip.GetTopStep() - 2)) - firstLineY;
    ASSERT_GT(layout.GetPageCount(), 1) << "the next page is placed too";
    int titleInk = 0;
    for (int y = dc.PageOriginDevice(0).y + 1; y < firstLineY - 4 * space; ++y)
        for (int x = pageX + 1; x < pageX + static_cast<int>(page.m_nWidth * dc.zoom / 100) - 1; ++x)
            titleInk += StartupInked(image, toImage(x, y)) ? 1 : 0;
    EXPECT_GT(titleInk, 100) << "the title of the first page";
}

TEST_F(StartupTest, AnOpenDocumentIsActivatedOrReloadedWhenChanged)
{
    CDocument* sample = OpenDocument(SampleScorePath());
    ASSERT_NE(sample, nullptr);
    const QString other = StartupCopyOfSample(QStringLiteral("other.lnf"));
    CDocument* second = TestApp().OpenDocumentFile(CString(other));
    ASSERT_NE(second, nullptr);
    StartupSettleFor(100);

    // Null does not mean a failure to read here: the file is open and unchanged, so the program
    // says so and brings its frame to the front instead of returning the document.
    EXPECT_EQ(TestApp().OpenDocumentFile(CString(SampleScorePath())), nullptr);
    ASSERT_EQ(Melvane4Boxes::Texts().size(), 1u);
    EXPECT_EQ(Melvane4Boxes::Texts()[0], "Document " + SampleScorePath().toStdString() + " is already open.");
    StartupSettleFor(100);
    EXPECT_EQ(Main()->GetActiveFrame()->GetActiveDocument(), sample) << "activated";

    second->SetModifiedFlag(TRUE);
    // The earlier text is cleared so that the size check below counts only the reload question.
    // The answer has to be set before the call that asks.
    Melvane4Boxes::Texts().clear();
    Melvane4Boxes::Answer() = IDNO;
    EXPECT_EQ(TestApp().OpenDocumentFile(CString(other)), nullptr);
    ASSERT_EQ(Melvane4Boxes::Texts().size(), 1u);
    EXPECT_EQ(Melvane4Boxes::Texts()[0],
              "Document " + other.toStdString() + " has been modified since last saving.\nReload ?");
    // The same pointer shows that the changed document itself survived and was not replaced by a
    // fresh one.
    EXPECT_EQ(OpenDocument(other), second) << "kept on No";

    Melvane4Boxes::Answer() = IDYES;
    // Counted while the changed document is still open: closing one and opening one leaves the
    // number the same, while a forgotten close would raise it by one.
    const int before = TestApp().CountDocuments(CMelvane4App::kMaskScore);
    // The old document is closed during this call, so from here on only the returned pointer is
    // used, not the earlier one.
    CDocument* reloaded = TestApp().OpenDocumentFile(CString(other));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(reloaded->IsModified());
    EXPECT_EQ(TestApp().CountDocuments(CMelvane4App::kMaskScore), before) << "the changed one was closed";
    reloaded->OnCloseDocument();
}

TEST_F(StartupTest, TriggerFilesRunTheirCommandAndOpenNothing)
{
    const int before = TestApp().CountDocuments(CMelvane4App::kMaskScore);
    // Both triggers lead to modal dialogs, so the closer must exist before the first command and
    // live until both dialogs have been seen.
    ScanDialogCloser closer;
    // One name has a folder and the other has none, as only the last part of the path decides
    // whether it is a trigger. The folder does not have to exist.
    for (const char* name : {"/any/folder/.startrecognition", ".startscanning"}) {
        EXPECT_EQ(TestApp().OpenDocumentFile(name), nullptr) << name;
        StartupSettleFor(50);
        EXPECT_EQ(TestApp().CountDocuments(CMelvane4App::kMaskScore), before) << name;
    }
    // Scanning ran the Scan dialog, recognition the Begin Recognition
    // dialog, whose cancel made no document and left no request behind.
    EXPECT_TRUE(StartupSettleUntil([&closer] { return closer.ScanDialogs() == 1; }, 10000));
    EXPECT_TRUE(StartupSettleUntil([&closer] { return closer.RecognitionDialogs() == 1; }, 10000));
    EXPECT_EQ(TestApp().CountDocuments(CMelvane4App::kMaskScore), before);
    EXPECT_EQ(TestApp().m_dwFlags & kRecognitionRequests, 0u);
    // No box names a trigger file: none was tried as a score. (The Scan
    // dialog may still say the scanner is not ready when no source was
    // chosen before, as in a run of this test alone.)
    for (const std::string& text : Melvane4Boxes::Texts())
        EXPECT_EQ(text.find(".start"), std::string::npos) << "a trigger was tried as a file: " << text;
    // Cleared so that the last check cannot be met by a box the scanning left behind.
    Melvane4Boxes::Texts().clear();
    // A name that merely ends so goes the normal way and fails as a file.
    EXPECT_EQ(TestApp().OpenDocumentFile("/no/such/score.startrecognition"), nullptr);
    EXPECT_FALSE(Melvane4Boxes::Texts().empty());
}

TEST_F(StartupTest, DropsOfCopiedFilesOpenInOrderAndMovesAreRefused)
{
    struct Case {
        Qt::DropAction action;
        bool urls;
        bool accepted;
    };
    // Of the four combinations only a copy that carries file addresses is accepted. A move, a link
    // and a copy without addresses are all refused.
    for (const Case& c : {Case{Qt::CopyAction, true, true}, Case{Qt::MoveAction, true, false},
                          Case{Qt::LinkAction, true, false}, Case{Qt::CopyAction, false, false}})
        EXPECT_EQ(MainFrameAcceptsDrop(c.action, c.urls), c.accepted) << c.action << " " << c.urls;

    const QString first = StartupCopyOfSample(QStringLiteral("dropped-1.lnf"));
    const QString second = StartupCopyOfSample(QStringLiteral("dropped-2.lnf"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QDragEnterEvent moveEnter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Main(), &moveEnter);
    EXPECT_FALSE(moveEnter.isAccepted()) << "a move drag is refused at drag enter";
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    const auto enterWithCopy = [&] {
        QDragEnterEvent copyEnter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Main(), &copyEnter);
        EXPECT_TRUE(copyEnter.isAccepted());
    };
    enterWithCopy();
    // Whether this event was accepted is not checked. The number of opened paths at the end shows
    // that it had no effect.
    QDropEvent move(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Main(), &move);
    // The move drop ended the first drag, so a second entry is needed before the copy drop can
    // reach the window.
    enterWithCopy();
    QDropEvent copy(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Main(), &copy);
    EXPECT_TRUE(copy.isAccepted());
    EXPECT_EQ(OpenDocument(first), nullptr) << "opens from the event loop, after the drop";
    // Taken before the event loop runs, while the dropped files still wait. With 5 paths opened so
    // far, the two new ones stand at indexes 5 and 6.
    const size_t before = StartupOpenPaths().size();
    StartupSettleUntil([&] { return StartupOpenPaths().size() >= before + 2; }, 3000);
    const std::vector<QString> paths = StartupOpenPaths();
    ASSERT_EQ(paths.size(), before + 2) << "the move drop opened nothing";
    EXPECT_EQ(paths[before], first);
    EXPECT_EQ(paths[before + 1], second);
    for (const QString& path : {first, second})
        OpenDocument(path)->OnCloseDocument();
}

// Changing the editor kind, with the flag on or off, must not take the toolbox out of print
// preview. The forced call through the application does.
TEST_F(StartupTest, PrintPreviewKeepsItsModeWhenAScoreViewBecomesActive)
{
    CMainFrame& main = *Main();
    main.SetToolboxMode(CMainFrame::modePrintPreview, true);
    main.SetEditorKind(CMainFrame::kindScore, false);
    EXPECT_EQ(main.GetToolboxMode(), CMainFrame::modePrintPreview);
    main.SetEditorKind(CMainFrame::kindScore, true);
    EXPECT_EQ(main.GetToolboxMode(), CMainFrame::modePrintPreview);
    TestApp().SetToolboxMode(CMainFrame::modeScore, true);
    EXPECT_EQ(main.GetToolboxMode(), CMainFrame::modeScore) << "forced";

    struct Case {
        int kind;
        bool flag;
        int mode;
    };
    // The flag turns the score kind's mode into the split one. A kind that is not known, such as
    // 7, falls back to the score mode.
    for (const Case& c : {Case{CMainFrame::kindScore, true, CMainFrame::modeScoreSplit},
                          Case{CMainFrame::kindMidi, false, CMainFrame::modeMidi},
                          Case{CMainFrame::kindImage, false, CMainFrame::modeImage},
                          Case{CMainFrame::kindScore, false, CMainFrame::modeScore}, Case{7, false, CMainFrame::modeScore}}) {
        TestApp().ActivateDocumentUI(c.kind, c.flag);
        EXPECT_EQ(main.GetToolboxMode(), c.mode) << "kind " << c.kind;
    }
    // Even a forced call is ignored for 9, so the score mode set by the last case above remains.
    main.SetToolboxMode(9, true);
    EXPECT_EQ(main.GetToolboxMode(), CMainFrame::modeScore) << "modes outside 0 to 5 are not stored";
}

TEST_F(StartupTest, AScoreViewsPrintPreviewSwitchesTheToolboxPagesThroughTheApplication)
{
    CDocument* document = OpenDocument(SampleScorePath());
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = StartupScorePane(document);
    ASSERT_NE(view, nullptr);
    // The view asks for the mode through the application, and the main window is where it can be
    // read back. Going back to the main view is needed to leave the preview mode again.
    view->OnFilePrintPreview();
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modePrintPreview);
    view->OnReturnToMainView();
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeScore);
}

TEST_F(StartupTest, TheMainWindowRestoresItsSavedGeometry)
{
    CMainFrame& main = *Main();
    main.showNormal();
    // The window is made normal first, so the saved state describes a window that is not maximised
    // and has exactly this rectangle.
    main.setGeometry(40, 50, 700, 480);
    const QByteArray saved = main.saveGeometry();
    TestApp().SetBinary(CMainFrame::kOptionGeometry, std::vector<BYTE>(saved.begin(), saved.end()));
    // Maximising in between makes sure that the rectangle found afterwards comes from the stored
    // option and not from a window that never changed.
    main.showMaximized();
    main.ShowMainWindow();
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(main.geometry(), QRect(40, 50, 700, 480));

    // Three bytes are too short for a geometry saved by Qt, so restoring fails. The window is
    // normal at this point, so being maximised afterwards can only come from the fallback.
    TestApp().SetBinary(CMainFrame::kOptionGeometry, {1, 2, 3});
    main.ShowMainWindow();
    EXPECT_TRUE(main.isMaximized()) << "what cannot be restored opens maximised";
}

TEST_F(StartupTest, TheThousandthStartCongratulatesAndItAndAFirstStartShowTheAboutBox)
{
    // Kept so that the real launch count can be written back after the loop has overwritten it.
    const int launches = TestApp().GetInt(CMelvane4App::kOptionLaunchCount);
    // The counts become 999, 1000, 1001, 2000 and 1. Only 1000 and 2000 congratulate; 1 shows just
    // the about box; 999 and 1001 show nothing.
    for (int previous : {998, 999, 1000, 1999, 0}) {
        TestApp().SetInt(CMelvane4App::kOptionLaunchCount, previous);
        const bool shown = (previous + 1) % 1000 == 0;
        DialogDriver driver;
        // The answer is prepared before the launch is counted, because the box is modal and would
        // otherwise hold up the call.
        if (shown)
            driver.AnswerMessageBox(IDOK);
        std::vector<DialogDriver::Step> steps;
        // The start-up box closes itself on its timer.
        if (shown || previous == 0)
            steps.push_back([] {
                auto* about = dynamic_cast<CAboutDlg*>(DialogDriver::ModalDialog());
                ASSERT_NE(about, nullptr);
                EXPECT_TRUE(about->m_bStartupMode);
                // Firing the timer by hand closes the box at once, without waiting for its real
                // interval.
                about->m_pTimers->at(CAboutDlg::kStartupTimer)->Fire();
            });
        driver.RunCommand([] { TestApp().CountLaunch(); }, std::move(steps));
        EXPECT_EQ(TestApp().GetInt(CMelvane4App::kOptionLaunchCount), previous + 1);
        ASSERT_EQ(driver.MessageBoxes().size(), shown ? 1u : 0u) << previous;
        if (shown)
            EXPECT_EQ(driver.MessageBoxes()[0], std::to_string(previous + 1) + "!\nCongratulations!");
    }
    TestApp().SetInt(CMelvane4App::kOptionLaunchCount, launches);
}

// Answers the boxes the program shows itself, one after the other, with the
// given buttons, and keeps their texts.
class StartupBoxAnswerer {
public:
    // A timer looks for an active message box every 20 milliseconds. It keeps running in the box's
    // own event loop, so the answerer can be created first and the blocking call made after it on
    // the same thread.
    explicit StartupBoxAnswerer(std::vector<QMessageBox::StandardButton> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Once the answers are used up, further boxes are neither recorded nor closed and stay
            // open.
            if (box == nullptr || m_answers.empty())
                return;
            texts.push_back(box->text().toStdString());
            QAbstractButton* button = box->button(m_answers.front());
            // The answer is used up before the click, so whatever the click sets going finds the
            // next answer in front. It is also used up when the box has no such button.
            m_answers.erase(m_answers.begin());
            if (button != nullptr)
                button->click();
        });
        m_poll.start(20);
    }
    // In the order the boxes were answered. Several tests compare its size to prove that no
    // further box was answered.
    std::vector<std::string> texts;

private:
    std::vector<QMessageBox::StandardButton> m_answers;
    // Declared last and therefore destroyed first, so no timeout can reach the answers or texts
    // after they are gone.
    QTimer m_poll;
};

TEST_F(StartupTest, TheFactoryResetRequestIsWrittenOnlyWhenConfirmed)
{
    // Starts from a known 0, so a value left in the profile cannot stand in for the result.
    TestApp().WriteProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0);
    {
        // The block ends this answerer before the next one starts. Two of them polling together
        // would compete for the same box.
        StartupBoxAnswerer answerer({QMessageBox::Cancel});
        TestApp().OnResetToFactory();
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_EQ(answerer.texts[0],
                  "This will reset all your preferences to default settings.\n\nAre you sure you want to proceed?");
    }
    EXPECT_EQ(TestApp().GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0), 0);
    {
        // The first OK confirms the question, the second closes the notice about restarting.
        StartupBoxAnswerer answerer({QMessageBox::Ok, QMessageBox::Ok});
        TestApp().OnResetToFactory();
        ASSERT_EQ(answerer.texts.size(), 2u);
        EXPECT_EQ(answerer.texts[1], "You must restart the application for the changes to take effect.");
    }
    EXPECT_EQ(TestApp().GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0), 1);
    // The request is taken back, so it does not stay in the profile after the test.
    TestApp().WriteProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0);
}

TEST_F(StartupTest, WorkerThreadsAskOnTheUserInterfaceThread)
{
    StartupBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::No});
    // Atomic because the worker writes them while this thread reads the flag in its waiting loop.
    std::atomic<int> answers[2] = {0, 0};
    std::atomic<bool> asking = true;
    // The worker is held in each call until its box is answered, so the second question comes only
    // after the first.
    std::thread worker([&] {
        answers[0] = TestApp().WorkerMessageBox("First?", "Worker", MB_YESNO);
        answers[1] = TestApp().WorkerMessageBox("Second?", "Worker", MB_YESNO);
        asking = false;
    });
    // This thread must keep handling events, since the boxes are shown and answered here. Joining
    // straight away would leave both threads waiting for each other.
    StartupSettleUntil([&] { return !asking; }, 20000);
    worker.join();
    EXPECT_EQ(answers[0], IDYES);
    EXPECT_EQ(answers[1], IDNO);
    EXPECT_EQ(answerer.texts, (std::vector<std::string>{"First?", "Second?"}));
}

TEST_F(StartupTest, MenuBarFollowsTheActiveFrameAndIsBuiltOncePerId)
{
    CMainFrame& main = *Main();
    const QList<CMenu*> score = main.GetMenus(kMenuBarScore);
    // The lists hold pointers, so being equal means the same menu objects came back and were not
    // built again.
    EXPECT_EQ(main.GetMenus(kMenuBarScore), score) << "cached";
    ASSERT_EQ(main.menuBar()->actions().size(), score.size());
    EXPECT_EQ(main.menuBar()->actions()[0]->menu(), score[0]) << "a score frame is active";
    // An id without menus leaves the bar empty. The score bar is loaded again afterwards, because
    // the next test expects to find it.
    main.LoadMenuBar(4242);
    EXPECT_TRUE(main.menuBar()->actions().isEmpty());
    main.LoadMenuBar(kMenuBarScore);
}

// Rows whose command nobody registers yet show their text disabled; the list
// beside the tests names them, so a row that newly waits fails here, and one
// that got its command must come off the list.
TEST_F(StartupTest, ScoreFrameMenusListTheirUnbuiltRowsAndGreyRowsWithoutHandler)
{
    CMainFrame& main = *Main();
    const QList<CMenu*> score = main.GetMenus(kMenuBarScore);
    ASSERT_EQ(main.menuBar()->actions().value(0)->menu(), score.value(0)) << "a score frame is active";
    const MenuRowWalk walk = WalkMenuBar(kMenuBarScore, score);
    // An empty text means that the expected rows and the rows found agree in both directions.
    EXPECT_EQ(NotImplementedDifference(ExpectedNotImplementedRows(kMenuBarScore), walk.notImplemented), "");
    // The message after the check is only evaluated when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(walk.enabledWithoutHandler.empty()) << walk.enabledWithoutHandler.front();
    JXQtAction* save = JXQtActionManager::Instance()->FindAction(57603);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled()) << "a command with a handler stays enabled";
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

TEST_F(StartupTest, TabbedViewFollowsItsOptionAtTheNextUpdate)
{
    JXQtAction* tabbed = JXQtActionManager::Instance()->FindAction(64309);
    ASSERT_NE(tabbed, nullptr);
    // The command toggles, so the first round turns tabs on and the second turns them off. This
    // expects the option to be off at the start and leaves it off.
    for (bool expected : {true, false}) {
        tabbed->trigger();
        // Triggering changes the option; the document area and the check mark are compared only
        // after this update has run.
        JXQtActionManager::Instance()->UpdateAllActions();
        EXPECT_EQ(TestApp().GetBool(kOptionMdiTabbed) != FALSE, expected);
        EXPECT_EQ(MdiIsTabbed(Main()->GetMdiArea()), expected);
        EXPECT_EQ(tabbed->isChecked(), expected);
    }
}

// The driver's notifications go to a hidden child of the main window;
// MIDI Panic is offered and stops playback.
TEST_F(StartupTest, ThePlaybackWindowIsAHiddenChildOfTheMainWindowAndMidiPanicStops)
{
    // A child search from the main window by object name also proves that the playback window sits
    // below it.
    auto* playback = Main()->findChild<QWidget*>(QStringLiteral("MidiPlaybackWnd"));
    ASSERT_NE(playback, nullptr);
    EXPECT_FALSE(playback->isVisible());
    EXPECT_EQ(CWnd::FromHandle(playback), CMidiPlayback::Find());
    JXQtAction* panic = JXQtActionManager::Instance()->FindAction(22444);
    ASSERT_NE(panic, nullptr);
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(panic->isEnabled());
    panic->trigger();
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
}

// A plug-in device that only counts its closing and opening.
class CountingVstDevice : public CVstDevice {
public:
    // Counts the call and reports success, as the counter is at least 1 after the increment.
    bool Open() override { return ++opened > 0; }
    bool Close() override { return ++closed > 0; }
    int opened = 0;
    int closed = 0;
};

// The VST editor command follows the device of slot 4; after the setup
// dialog the device is closed and opened again with playback stopped.
TEST_F(StartupTest, TheVstEditorCommandNeedsTheDeviceAndReloadingReopensIt)
{
    JXQtAction* editor = JXQtActionManager::Instance()->FindAction(32809);
    ASSERT_NE(editor, nullptr);
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_FALSE(editor->isEnabled()) << "no plug-in device is open";
    auto owned = std::make_unique<CountingVstDevice>();
    // The list takes over the device, so a plain pointer is kept for reading the counters. It is
    // valid only until the slot is emptied at the end.
    CountingVstDevice* device = owned.get();
    ASSERT_TRUE(GetNativeSoundsDevices().Put(CNativeSoundsDeviceList::kVstSlot, std::move(owned)));
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(editor->isEnabled());
    editor->trigger();
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_FALSE(editor->isChecked()) << "the off-screen platform shows no plug-in editor";
    Main()->ReloadVstPlugins();
    // The counters run from the device's creation, so exactly one close and one open also means
    // that placing it in the slot and triggering the editor did neither.
    EXPECT_EQ(device->closed, 1);
    EXPECT_EQ(device->opened, 1);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
    // Empties the slot, so later tests again find no plug-in device.
    GetNativeSoundsDevices().Remove(CNativeSoundsDeviceList::kVstSlot);
}

// Near the end of the suite: it closes every document.
TEST_F(StartupTest, ClosingTheLastFrameBringsBackTheStateWithoutDocuments)
{
    // Sets a mode that differs from the expected end state, so reaching modeNone shows that
    // closing the last frame really changed it.
    Main()->SetToolboxMode(CMainFrame::modeMidi, true);
    TestApp().CloseAllDocuments(FALSE);
    // The frames go as the event loop would delete them.
    StartupSettleUntil(
        [] {
            // Deferred deletions are not carried out by ordinary event processing at this level,
            // so they are sent explicitly on each pass. Otherwise the closed frames could stay
            // alive until the wait runs out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return Main()->GetToolboxMode() == CMainFrame::modeNone;
        },
        3000);
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeNone);
    const QList<CMenu*> main = Main()->GetMenus(kMenuBarMain);
    ASSERT_EQ(Main()->menuBar()->actions().size(), main.size());
    EXPECT_EQ(Main()->menuBar()->actions()[0]->menu(), main[0]);
    EXPECT_EQ(TestApp().ActiveViewKind(0x3F), 0u);
}

// Last in the suite: no document is open.
TEST_F(StartupTest, MainWindowMenusListTheirUnbuiltRowsAndGreyRowsWithoutHandler)
{
    const QList<CMenu*> main = Main()->GetMenus(kMenuBarMain);
    // Comparing the first menu makes sure that the bar without documents is the one showing before
    // its rows are walked.
    ASSERT_EQ(Main()->menuBar()->actions().value(0)->menu(), main.value(0));
    const MenuRowWalk walk = WalkMenuBar(kMenuBarMain, main);
    EXPECT_EQ(NotImplementedDifference(ExpectedNotImplementedRows(kMenuBarMain), walk.notImplemented), "");
    EXPECT_TRUE(walk.enabledWithoutHandler.empty()) << walk.enabledWithoutHandler.front();
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

TEST_F(StartupTest, ImageInformationShowsThePageImageOfTheCurrentScorePage)
{
    CDocument* document = OpenDocument(SampleScorePath());
    // An earlier test may have closed the sample, so it is opened again when it is not there. This
    // also lets the test run after any other.
    if (document == nullptr)
        document = TestApp().OpenDocumentFile(CString(SampleScorePath()));
    ASSERT_NE(document, nullptr);
    POSITION pos = document->GetFirstViewPosition();
    CMelvane4View* view = nullptr;
    // Takes the first view of the right type. GetNextView moves the position on and sets it to
    // null after the last view, which ends the loop.
    while (pos != nullptr && view == nullptr)
        view = dynamic_cast<CMelvane4View*>(document->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetPart(), nullptr);
    EXPECT_FALSE(context->HasPageImage()) << "the sample links no page images";
    // Without a page image the command reports false and shows no dialog, so nothing has to close
    // one here.
    EXPECT_FALSE(ShowScoreImageInfo(*view));

    const QString image = QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset/s00000-verovio-leipzig-p1-300-bw.tif");
    CPageImageList& images = context->GetPart()->PageImages();
    // Links the first slot to the first page of the image file. Both numbers count from 0, while
    // the dialog's page label counts from 1 and shows this page as 1.
    ASSERT_TRUE(images.Set(0, image.toStdString(), 0, CString(""), document->GetPathName()));
    ASSERT_TRUE(context->HasPageImage());

    // The dialog is modal: its labels are read and it is closed from the loop.
    QString title, width, page;
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Other modal windows are left alone, so the labels are looked up only in the dialog that
        // has them.
        if (modal == nullptr || modal->objectName() != QLatin1String("CImageInfoDlg"))
            return;
        title = modal->findChild<QLabel*>(QStringLiteral("labelTitle"))->text();
        page = modal->findChild<QLabel*>(QStringLiteral("labelPage"))->text();
        width = modal->findChild<QLabel*>(QStringLiteral("labelWidth"))->text();
        // The texts are copied before this, because the labels may go away together with the
        // dialog.
        static_cast<QDialog*>(modal)->accept();
        closed = true;
    });
    poll.start(20);
    // Ends the wait if the poll never recognises the dialog: after ten seconds the active one is
    // rejected. The closed flag then stays false and the test fails instead of hanging.
    QTimer::singleShot(10000, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(ShowScoreImageInfo(*view));
    EXPECT_TRUE(closed);
    EXPECT_EQ(title, QStringLiteral("s00000-verovio-leipzig-p1-300-bw"));
    EXPECT_EQ(page, QStringLiteral("1"));
    EXPECT_FALSE(width.isEmpty());
    // Removes the link again, so the document is back to having no page images.
    images.Clear();
}

} // namespace
} // namespace jx::test
