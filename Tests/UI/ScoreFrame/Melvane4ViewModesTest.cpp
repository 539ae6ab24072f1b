// The score view's page arrangements, the voice colour menu, and the start
// and minute timers: the question about a recovered file, the Save As that
// follows a recognition, the autosave minutes.
#include "CMenu.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "MenuTables.h"
#include "CStatusBarMac.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CScore.h"

#include "CScoreRuler.h"
#include "CSummaryAfterRecogDlg.h"
#include "CVarorIvezuDlg.h"
#include "DialogDriver.h"
#include "Options/ProgramOptions.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QImage>
#include <QTimer>

namespace jx::test {
namespace {

// QStringLiteral takes only a literal, so MELVANE_SOURCE_DIR must expand to a quoted string that
// the compiler joins with the rest of the path.
const QString kModesTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// Records what an update handler sets on a command. state stays at -1 until SetCheck or SetRadio
// is called, so a test can tell "switched off" (0) from "never touched". enabled starts true, so a
// handler that doesn't call Enable leaves the command enabled.
class ModesCmdUI : public CCmdUI {
public:
    explicit ModesCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { state = nCheck; }
    void SetRadio(BOOL bOn) override { state = bOn ? 1 : 0; }
    bool enabled = true;
    int state = -1;
};

// Answers each file dialog with an empty list, which is a cancel, and counts the Save dialogs
// among them. The tests can therefore check that Save As was asked for without a file being
// written by it.
class Melvane4ViewModesTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        ScoreFrameTest::SetUp();
        JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString&) {
            if (request.kind == JXQtFileDialog::Kind::Save)
                ++saveAsAsked;
            return QStringList();
        });
    }
    void TearDown() override
    {
        // The roads are static and outlive a test. The recovery test puts in a lambda that refers
        // to one of its local variables, so they are emptied here before a later document could
        // call it.
        CMelvane4Doc::SetNewDocumentRoads({});
        ScoreFrameTest::TearDown();
    }
    int saveAsAsked = 0;
};

// The size of the whole page arrangement.
CSize ArrangementExtent(CMelvane4View* view)
{
    // The extents are those of the pane's draw context at this moment, so a caller that compares
    // two arrangements must read the first one before it switches the mode.
    const CScoreDrawContext& dc = view->GetContext()->GetDrawContext();
    return CSize(dc.extentWidth, dc.extentHeight);
}

TEST_F(Melvane4ViewModesTest, ViewModesArrangeThePagesAndLongViewDropsThePageBreaks)
{
    CMelvane4Doc* document = OpenDocument(kModesTestSample);
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = ScorePane(FrameOf(document));
    const int pages = document->GetLayout()->GetPageCount();
    // With a single page, stacked and side by side would measure the same and the comparisons
    // below would show nothing.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(document->GetScore()->GetViewMode(), 0) << "the program's default view mode";
    const CSize sideBySide = ArrangementExtent(view);

    view->OnViewMode(905);   // Vertical
    EXPECT_EQ(document->GetScore()->GetViewMode(), 1);
    const CSize stacked = ArrangementExtent(view);
    EXPECT_GT(stacked.cy, sideBySide.cy);
    EXPECT_LT(stacked.cx, sideBySide.cx);

    view->OnViewMode(902);   // Long View
    EXPECT_EQ(document->GetScore()->GetViewMode(), CScore::kLongViewMode);
    EXPECT_LT(document->GetLayout()->GetPageCount(), pages) << "no page breaks";
    // Each of the four ids gets a fresh recorder, so a 0 here means the handler really cleared the
    // mark; an id it ignored would still read -1 and fail.
    for (const UINT id : {902u, 903u, 904u, 905u}) {
        ModesCmdUI ui(id);
        view->OnUpdateViewMode(&ui);
        EXPECT_EQ(ui.state, id == 902 ? 1 : 0) << id;
    }

    view->OnViewMode(904);   // Horizontal
    // Long View laid the score out again with fewer pages, so going back must bring the page
    // breaks back as well as the arrangement. The extents are compared with those of the default
    // mode taken at the start.
    EXPECT_EQ(document->GetLayout()->GetPageCount(), pages);
    EXPECT_EQ(ArrangementExtent(view).cx, sideBySide.cx);
    EXPECT_EQ(ArrangementExtent(view).cy, sideBySide.cy);
}

// The share of a pane's drawing area that is paper (white).
double PaperShare(CMelvane4View* view)
{
    // A scroll area paints its contents on its viewport, so that is the widget to grab when the
    // pane is one; otherwise the pane's widget is grabbed itself.
    QWidget* paint = view->HandleWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(paint))
        paint = area->viewport();
    const QImage image = paint->grab().toImage();
    int white = 0;
    // Starts beyond the ruler band on both axes, so that the rulers don't count as paper or as its
    // lack, and looks at every fourth pixel each way.
    for (int y = CScoreRuler::kBand; y < image.height(); y += 4)
        for (int x = CScoreRuler::kBand; x < image.width(); x += 4)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    // One sample stands for a block of 4 x 4 pixels: a drawing area of 400 x 200 beyond the rulers
    // gives 100 * 50 = 5000 samples, and 1500 white ones make a share of 0.3. When no whole block
    // fits, the share is 0.0, which fails the callers' lower limits instead of dividing by zero.
    const int samples = ((image.height() - CScoreRuler::kBand) / 4) * ((image.width() - CScoreRuler::kBand) / 4);
    return samples > 0 ? static_cast<double>(white) / samples : 0.0;
}

TEST_F(Melvane4ViewModesTest, SideBySidePanesBothShowThePages)
{
    CMelvane4Doc* document = OpenDocument(kModesTestSample);
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    // Both panes have to be in view before the split sets them side by side. Settle then lets the
    // new sizes and paints take effect, since the widths and pixels are read below.
    frame->OnViewBoth();
    frame->OnSplitVertical();
    Settle();
    auto* left = dynamic_cast<CMelvane4View*>(frame->GetSplitter().GetPane(0, 0));
    auto* right = dynamic_cast<CMelvane4View*>(frame->GetSplitter().GetPane(0, 1));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left->GetPaneNumber(), 0) << "the score pane on the left";
    EXPECT_EQ(right->GetPaneNumber(), 0) << "the image pane on the right";
    // A collapsed pane would make the share of paper below meaningless, so its width is checked
    // first.
    ASSERT_GT(right->HandleWidget()->width(), 100);
    EXPECT_GT(PaperShare(left), 0.3);
    EXPECT_GT(PaperShare(right), 0.3) << "the pages are drawn in the right pane too";
    SaveScreenshot(frame, "split-vertical-minuet.png");
}

TEST_F(Melvane4ViewModesTest, VoiceColorMenuShowsTheVoiceColoursAndSetsItsMode)
{
    CMelvane4View* view = ScorePane(FrameOf(NewDocument()));
    ASSERT_NE(view, nullptr);
    // One colour option for each of the four voices, all starting at 0. Only the second, 1555,
    // gets a colour: in a COLORREF red is the low byte, so 0x0000CC must come out as QColor(0xCC,
    // 0, 0) on the second menu item.
    for (UINT id = 1554; id <= 1557; ++id)
        options.AddDWord(id, false, 0);
    options.SetPrefDWord(1555, 0x0000CC);   // red as COLORREF 0x00BBGGRR
    MenuTable tables;
    MenuDescription voices;
    voices.kind = MenuDescription::kSubMenu;
    // Five items against four voice colours: the last one, 64758, has no option behind it and must
    // therefore show no icon.
    for (UINT id = 64754; id <= 64758; ++id) {
        MenuDescription item;
        item.text = CString("Voice");
        item.value = id;
        voices.children.push_back(item);
    }
    tables[CMelvane4View::kVoiceColorMenu] = voices;
    // The view is given the address of a local table, so the pointer has to be set back to null
    // before this test returns.
    SetMenuTables(&tables);
    // Gives the place of the button without a toolbar. The menu is expected at the rectangle's
    // left and bottom, which is (100, 120).
    CMelvane4View::SetVoiceButtonRectSource([] { return CRect(100, 100, 140, 120); });

    ModesCmdUI ui(32839);
    options.SetDWord(160, 0x10);
    view->OnUpdateVoiceColorMenu(&ui);
    EXPECT_FALSE(ui.enabled) << "black voices";
    options.SetDWord(160, 0x11);
    // Clears the 0x400 bit of the mode word, so that the check mark is known to be off before the
    // command and its setting can be seen afterwards.
    CPaletteManager::Instance().SetModeFlags(0x400, 0);
    view->OnUpdateVoiceColorMenu(&ui);
    EXPECT_TRUE(ui.enabled) << "colour by voice";
    EXPECT_EQ(ui.state, 0);

    view->OnVoiceColorMenu();
    EXPECT_NE(CPaletteManager::Instance().GetMode() & 0x400, 0u);
    view->OnUpdateVoiceColorMenu(&ui);
    EXPECT_EQ(ui.state, 1);
    QMenu* menu = view->GetVoiceColorMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible()) << "open without waiting for a choice";
    EXPECT_EQ(menu->pos(), QPoint(100, 120)) << "below the Voice Color button";
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    // Pixel (8, 8) lies in the middle of the 16 x 16 icon, away from any border drawn round the
    // colour.
    EXPECT_EQ(items[1]->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0xCC, 0, 0));
    EXPECT_TRUE(items[4]->icon().isNull()) << "only the four voices have colours";
    menu->close();
    Settle();
    // A deferred delete is not carried out by every round of event handling, so it is delivered
    // explicitly here. Only after that can the view's pointer to the menu be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->GetVoiceColorMenu(), nullptr) << "the closed menu is gone";

    SetMenuTables(nullptr);
    CMelvane4View::SetVoiceButtonRectSource(nullptr);
    view->OnVoiceColorMenu();
    EXPECT_EQ(view->GetVoiceColorMenu(), nullptr) << "no menu without its table";
}

TEST_F(Melvane4ViewModesTest, ARecoveredDocumentAsksToBeSavedOnceItIsShown)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    CMelvane4View* score = ScorePane(frame);
    CMelvane4View* image = score->GetOtherPane();
    int nextOffered = 0;
    CMelvane4Doc::NewDocumentRoads roads;
    // Counts the offers instead of opening another recovery file. The lambda holds a reference to
    // the local counter, which is why TearDown empties the roads.
    roads.nextRecoveryStep = [&nextOffered] { ++nextOffered; };
    CMelvane4Doc::SetNewDocumentRoads(roads);
    // Both flags are set on purpose: the recovery question has to win, and the end of the test
    // checks that the recognition summary stayed away.
    document->SetFromRecovery(true);
    document->SetRecognized(true);

    image->OnTimer(CMelvane4View::kStartTimer);
    EXPECT_TRUE(ScoreFrameBoxes::Texts().empty()) << "the image pane only stops waiting";
    // The answer must be in place before the timer call, because the box is shown and answered
    // inside it. Save As has also been asked by the time the call returns, unlike after a
    // recognition, where it is posted.
    ScoreFrameBoxes::Answer() = IDYES;
    score->OnTimer(CMelvane4View::kStartTimer);
    ASSERT_EQ(ScoreFrameBoxes::Texts().size(), 1u);
    EXPECT_NE(ScoreFrameBoxes::Texts()[0].find("This is a retrieved file."), std::string::npos);
    EXPECT_EQ(saveAsAsked, 1) << "Yes runs Save As";
    EXPECT_EQ(nextOffered, 1) << "then the next recovery file is offered";
    // The flag goes even though the fixture cancelled the Save As, so the question is not repeated
    // for this document.
    EXPECT_FALSE(document->IsFromRecovery());
    Settle();
    EXPECT_EQ(saveAsAsked, 1) << "a recovered document shows no recognition summary";
    EXPECT_FALSE(document->IsSummaryShown());
}

TEST_F(Melvane4ViewModesTest, ARecognizedDocumentOffersSaveAsOnceAndTheMinuteTimerCounts)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CMelvane4View* score = ScorePane(FrameOf(document));
    document->SetRecognized(true);
    // The first counter is the one the report shows as its number of systems; 12 is checked again
    // through the dialog's own field.
    document->GetRecognitionSummary().counters[0] = 12;
    ScoreFrameBoxes::Answer() = IDNO;
    // The System Report comes first, with the counts; it opens the score.
    // Unify Signatures follows the report unless switched off (530): its
    // dialog is cancelled here, which keeps the option as it was.
    const int unifyOption = GetProgramOption(530, 1);
    int reports = 0, systems = 0, unifies = 0;
    // The dialogs run modally, so OnTimer does not return until the report is closed. This timer
    // keeps firing in the dialog's event loop and closes whichever of the two dialogs is open. It
    // is declared after the counters it changes, so it is destroyed before them.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* report = dynamic_cast<CSummaryAfterRecogDlg*>(DialogDriver::ModalDialog())) {
            ++reports;
            systems = report->m_nSystems;
            report->EndDialog(IDOK);
        } else if (auto* unify = dynamic_cast<CVarorIvezuDlg*>(DialogDriver::ModalDialog())) {
            ++unifies;
            unify->EndDialog(IDCANCEL);
        }
    });
    answer.start(10);
    score->OnTimer(CMelvane4View::kStartTimer);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(systems, 12);
    EXPECT_TRUE(document->IsSummaryShown());
    EXPECT_EQ(saveAsAsked, 0) << "posted to run after the timer";
    Settle();
    EXPECT_EQ(saveAsAsked, 1);
    EXPECT_EQ(unifies, unifyOption != 0 ? 1 : 0) << "Unify Signatures follows the report";
    SetProgramOption(530, unifyOption);
    // A second request is refused as a whole: neither the report nor the Save As comes again.
    score->ShowRecognitionSummary();
    Settle();
    EXPECT_EQ(saveAsAsked, 1) << "once per document";
    EXPECT_EQ(reports, 1);

    CMelvane4Doc* plain = NewDocument();
    ScorePane(FrameOf(plain))->OnTimer(CMelvane4View::kStartTimer);
    Settle();
    EXPECT_EQ(saveAsAsked, 1) << "a document not made by recognition";

    // Every five minutes of the view's timer the document writes its copy;
    // the other pane ticks too, and its minutes are the same minutes.
    const QString copy = QString::fromUtf8(
        static_cast<const char*>(CAutosave::GetAutosaveFolder() + document->GetAutosave().GetFileName()));
    CMelvane4View* other = score->GetOtherPane();
    ASSERT_NE(other, score);
    // Four ticks from each pane make eight calls but only four minutes. If the panes' ticks were
    // added up, the copy would already exist after the third round; it may appear only with the
    // fifth tick of the score pane.
    for (int minute = 0; minute < 4; ++minute) {
        score->OnTimer(CMelvane4View::kMinuteTimer);
        other->OnTimer(CMelvane4View::kMinuteTimer);
    }
    EXPECT_FALSE(QFile::exists(copy));
    score->OnTimer(CMelvane4View::kMinuteTimer);
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(Melvane4ViewModesTest, LastUsedSymbolsSwitchExplainsItselfUntilToldNotTo)
{
    CMelvane4View* view = ScorePane(FrameOf(NewDocument()));
    ASSERT_NE(view, nullptr);
    // Added to the set made last; the view finds them in either set.
    options.AddBool(8347, false, true);
    options.AddBool(8348, false, true);
    // The answer for the box's check box, set before the command because the box is answered while
    // the command runs. The ticked box turns off 8348, the option that lets the explanation
    // appear.
    checkedTick = 1;
    view->OnShowLastUsedSymbols();
    EXPECT_EQ(checkedBoxes, std::vector<std::string>{"Show Last Used Symbols"});
    EXPECT_FALSE(options.GetPrefBool(8347)) << "cycling stops";
    EXPECT_FALSE(options.GetPrefBool(8348)) << "the ticked box ends the explanation";
    ModesCmdUI ui(64703);
    view->OnUpdateShowLastUsedSymbols(&ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.state, 0);
    // The second call switches 8347 back on. The list of boxes stays at one entry because 8348 is
    // now off.
    view->OnShowLastUsedSymbols();
    EXPECT_EQ(checkedBoxes.size(), 1u);
    EXPECT_TRUE(options.GetPrefBool(8347));
}

TEST_F(Melvane4ViewModesTest, TheStatusBarRunsAlongTheBottomBelowThePanes)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    CMelvane4View* view = ScorePane(frame);
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QWidget* splitter = frame->GetSplitter().HandleWidget();
    EXPECT_EQ(bar->parentWidget(), splitter->parentWidget()) << "inside the frame's window";
    EXPECT_EQ(bar->height(), CEMFFrame::kStatusBarHeight);
    EXPECT_GE(bar->y(), splitter->geometry().bottom()) << "below the panes";
    // QRect::bottom() is the last row inside the rectangle, so a bar flush with the edge of a
    // parent 600 pixels high ends at row 599.
    EXPECT_EQ(bar->geometry().bottom(), bar->parentWidget()->height() - 1) << "along the bottom edge";
}

} // namespace
} // namespace jx::test
