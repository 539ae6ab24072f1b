// The MIDI windows in the running program: a MIDI file opens as a piano
// roll over a controller lane that follow each other, the panes keep their
// ratio, the convert hint remembers its check box, the karaoke window sits
// across the top of the document area and opens from the View menu with its
// own menu bar, removing the only part closes the frame, the track dialog
// opens piano rolls, an event list follows the removal of its part, and the
// MIDI view chooser's lists and defaults.
#include "CCheckedMessageBox.h"
#include "CGrCtControllerCmb.h"
#include "CMainFrame.h"
#include "CMidi2ScoreDialog.h"
#include "CMidi.h"
#include "CMidiConsole.h"
#include "CMidiControllersView.h"
#include "CMidiEventList.h"
#include "CMidiFrame.h"
#include "CMidiKaraokeFrame.h"
#include "CMidiKaraokeView.h"
#include "CMidiNewView.h"
#include "CMidiPart.h"
#include "CMidiPianoRoll.h"
#include "CMidiTrack.h"
#include "CMidiTrackDialog.h"
#include "CStatusBarMac.h"
#include "CToolSearchWidget.h"
#include "Controls/JXQtMdiArea.h"
#include "DialogDriver.h"
#include "DocumentRequests.h"
#include "MenuDefinitions.h"
#include "MidiViewTemplates.h"
#include "Options/ProgramOptions.h"
#include "StartupEditingWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>

#include <algorithm>

#include <gtest/gtest.h>

#include <utility>

namespace jx::test {
namespace {

const CString kFramesSharedMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid";
const CString kFramesFormat0Midi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared-format0.mid";

class WindowMidiFramesTest : public StartupEditingWindowTest {
protected:
    void TearDown() override
    {
        if (CMidiConsole* console = CMidiConsole::Get()) {
            console->m_bNotifyDocumentOnClose = 0;
            console->Close();
        }
        for (CMelvane4Doc*& opened : opened)
            if (opened != nullptr) {
                opened->SetModifiedFlag(FALSE);
                opened->OnCloseDocument();
                opened = nullptr;
            }
        StartupSettleFor(50);
    }

    CMelvane4Doc* OpenMidi(const CString& path)
    {
        auto* document = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(path));
        if (document != nullptr)
            opened.push_back(document);
        StartupSettleFor(150);
        return document;
    }
    // The document's last opened view of the class.
    template <class View>
    static View* ViewOf(CDocument* document)
    {
        View* found = nullptr;
        for (POSITION position = document->GetFirstViewPosition(); position != nullptr;)
            if (auto* view = dynamic_cast<View*>(document->GetNextView(position)))
                found = view;
        return found;
    }
    // The document's piano roll (the last one opened).
    static CMidiPianoRoll* PianoRollOf(CDocument* document) { return ViewOf<CMidiPianoRoll>(document); }
    // The frame of the document's piano roll; null without one.
    static CMidiFrame* RollFrameOf(CDocument* document)
    {
        CMidiPianoRoll* roll = PianoRollOf(document);
        return roll != nullptr ? dynamic_cast<CMidiFrame*>(roll->GetParentFrame()) : nullptr;
    }
    static QImage Picture(CFrameWnd& frame) { return frame.HandleWidget()->grab().toImage(); }
    static void Save(CFrameWnd& frame, const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            frame.HandleWidget()->grab().save(folder + "/" + name, "PNG");
    }

    std::vector<CMelvane4Doc*> opened;
};

TEST_F(WindowMidiFramesTest, AMidiFileOpensAsAPianoRollOverAControllerLane)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    for (POSITION position = document->GetFirstViewPosition(); position != nullptr;)
        EXPECT_EQ(dynamic_cast<CMelvane4View*>(document->GetNextView(position)), nullptr) << "no empty score view";
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    frame->ActivateFrame(SW_SHOWNORMAL);
    frame->HandleWidget()->resize(900, 600);
    StartupSettleFor(150);
    CMidiSplitter& splitter = frame->GetSplitter();
    ASSERT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetPane(0, 0), roll);
    auto* lane = dynamic_cast<CMidiControllersView*>(splitter.GetPane(1, 0));
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->GetTrack(), roll->GetTrack()) << "both panes on one track";
    EXPECT_NE(roll->GetTrack(), nullptr);
    EXPECT_EQ(frame->GetOtherPane(roll), lane);
    EXPECT_EQ(frame->GetOtherPane(lane), roll);
    // The lane carries the horizontal bar for both panes.
    EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(roll->HandleWidget())->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOff);
    // The status bar runs below the panes.
    CStatusBarMac* bar = frame->GetExistingStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(bar->mapTo(frame->HandleWidget(), QPoint(0, 0)).y(),
              splitter.HandleWidget()->mapTo(frame->HandleWidget(), QPoint(0, splitter.HandleWidget()->height())).y());
    Save(*frame, "midi-frame-velocity-lane.png");

    lane->controllerCombo->SetCurSel(8);
    lane->OnControllerChanged();
    StartupSettleFor(50);
    EXPECT_EQ(lane->lane, 8);
    Save(*frame, "midi-frame-controller7-lane.png");
}

TEST_F(WindowMidiFramesTest, RemovingTheOnlyPartClosesTheSplitFrame)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiFrame* frame = RollFrameOf(document);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetSplitter().GetRowCount(), 2) << "both panes hear the removal";
    CMidi* midi = document->GetMidi();
    ASSERT_EQ(midi->GetPartCount(), 1);
    const QPointer<QWidget> window = frame->HandleWidget();
    document->SetModifiedFlag(FALSE);
    midi->RemovePart(midi->GetPart(0), true);
    // The close comes after the hint; nothing may paint the freed part first.
    frame->HandleWidget()->grab();
    EXPECT_TRUE(StartupSettleUntil([&] { return window.isNull(); }, 5000));
    // The frame was the document's only window: the document went with it.
    bool stillOpen = false;
    for (POSITION at = TestApp().GetFirstDocTemplatePosition(); at != nullptr;) {
        CDocTemplate* kind = TestApp().GetNextDocTemplate(at);
        for (POSITION doc = kind->GetFirstDocPosition(); doc != nullptr;)
            stillOpen = stillOpen || kind->GetNextDoc(doc) == document;
    }
    if (!stillOpen)
        opened.erase(std::find(opened.begin(), opened.end(), document));
}

TEST_F(WindowMidiFramesTest, TheFirstUpdateGivesThePianoRollSixtyPercent)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CMidiSplitter& splitter = frame->GetSplitter();
    CRect client;
    splitter.GetClientRect(&client);
    roll->OnInitialUpdate();
    EXPECT_NEAR(splitter.GetRowHeight(0), client.Height() * 6 / 10, 1);
}

TEST_F(WindowMidiFramesTest, ZoomLabelWidthScrollAndTrackRepeatInTheOtherPane)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiPianoRoll* roll = PianoRollOf(document);
    auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    auto* lane = dynamic_cast<CMidiControllersView*>(frame->GetOtherPane(roll));
    ASSERT_NE(lane, nullptr);
    frame->ActivateFrame(SW_SHOWNORMAL);
    frame->HandleWidget()->resize(700, 500);
    StartupSettleFor(100);

    roll->SetZoomX(0.5);
    EXPECT_DOUBLE_EQ(lane->zoomX, 0.5);
    lane->SetZoomX(2.0);
    EXPECT_DOUBLE_EQ(roll->zoomX, 2.0);
    lane->SetLeftWidth(80);
    EXPECT_EQ(roll->leftWidth, 80);
    roll->SetLeftWidth(120);
    EXPECT_EQ(lane->leftWidth, 120);
    lane->ScrollToX(SB_THUMBTRACK, 200);
    EXPECT_GT(lane->GetScrollPosition().x, 0);
    EXPECT_EQ(roll->GetScrollPosition().x, lane->GetScrollPosition().x);
    EXPECT_EQ(frame->syncGuard, 0);

    CMidi* midi = document->GetMidi();
    CMidiTrack* next = midi->GetNextTrack(roll->GetTrack());
    ASSERT_NE(next, nullptr);
    roll->SetTrack(next);
    EXPECT_EQ(lane->GetTrack(), next);
    roll->SetMode(0);
    EXPECT_EQ(lane->displayMode, 0);
    EXPECT_EQ(frame->syncGuard, 0);
}

TEST(MidiPaneRatio, ResizingKeepsTheRatioAndTheTopMinimum)
{
    struct Case {
        int h0, h1, inside;
        int top, bottom;
    };
    const Case cases[] = {
        {300, 200, 1000, 600, 400},   // enlarged: 3 : 2 kept
        {300, 200, 250, 150, 100},    // shrunk: 3 : 2 kept
        {300, 200, 30, 18, 12},       // still 3 : 2
        {900, 100, 50, 40, 10},       // the lower row keeps its minimum where both fit
        {300, 200, 15, 10, 5},        // below both minima: the top keeps its own
        {300, 0, 500, 300, 0},        // no lower row: nothing changes
    };
    for (const Case& c : cases) {
        const MidiPaneHeights heights = KeepMidiPaneRatio(c.h0, c.h1, 10, 10, c.inside);
        EXPECT_EQ(heights.top, c.top) << c.inside;
        EXPECT_EQ(heights.bottom, c.bottom) << c.inside;
    }
}

TEST_F(WindowMidiFramesTest, TheConvertHintStopsOnlyWhenItsBoxStaysTicked)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    for (const auto& [check, option] : {std::pair{1, 0}, std::pair{0, 1}}) {
        SetProgramOption(kOptionConvertMidiHint, 1);
        DialogDriver driver;
        driver.AnswerCheckedBox(IDOK, check);
        ASSERT_NE(OpenMidiView(document, midiViewOverview, nullptr, nullptr), nullptr);
        StartupSettleFor(50);
        ASSERT_EQ(driver.CheckedBoxes().size(), 1u);
        EXPECT_EQ(driver.CheckedBoxes().front(), "Convert MIDI data to a Melvane document.\nOr select EDIT > Convert MIDI to LNF");
        EXPECT_EQ(GetProgramOption(kOptionConvertMidiHint, -1), option) << check;
    }
    SetProgramOption(kOptionConvertMidiHint, 0);
}

TEST_F(WindowMidiFramesTest, TheKaraokeWindowTakesTheTopThirdOfTheDocumentArea)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    QMdiArea* area = Main()->GetMdiClient();
    ASSERT_NE(area, nullptr);
    // The main window sized so that its document area is 1200 x 901.
    Main()->showNormal();
    const QSize viewport = area->viewport()->size();
    Main()->resize(Main()->size() + QSize(1200, 901) - viewport);
    StartupSettleFor(100);
    const CRect inside = Main()->GetMdiClientRect();
    CFrameWnd* frame = GetMidiViewTemplate(midiViewKaraoke)->CreateNewFrame(document, nullptr);
    ASSERT_NE(dynamic_cast<CMidiKaraokeFrame*>(frame), nullptr);
    const QRect placed = frame->HandleWidget()->geometry();
    EXPECT_EQ(placed, QRect(0, 0, inside.Width(), inside.Height() / 3));
    if (inside.Width() == 1200 && inside.Height() == 901)
        EXPECT_EQ(placed.size(), QSize(1200, 300));
    frame->DestroyWindow();
    StartupSettleFor(50);
}

// Opening the karaoke window re-applies the stored arrangement to the other
// frames only; an explicit Tile still arranges every frame.
TEST_F(WindowMidiFramesTest, TheKaraokeWindowKeepsItsPlaceWhenTheAreaIsArranged)
{
    SetProgramOption(kOptionMdiTabbed, 0);
    SetProgramOption(kOptionMdiArrangement, 0);
    Main()->GetMdiClient()->setViewMode(QMdiArea::SubWindowView);
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiFrame* rollFrame = RollFrameOf(document);
    ASSERT_NE(rollFrame, nullptr);
    QMdiArea* area = Main()->GetMdiClient();
    const CRect inside = Main()->GetMdiClientRect();

    CView* karaoke = OpenMidiView(document, midiViewKaraoke, nullptr, nullptr);
    ASSERT_NE(karaoke, nullptr);
    StartupSettleFor(100);
    QWidget* karaokeWindow = karaoke->GetParentFrame()->HandleWidget();
    const QRect topThird(0, 0, inside.Width(), inside.Height() / 3);
    // The other frames stand side by side across the whole area.
    const auto othersSideBySide = [&] {
        QList<QMdiSubWindow*> others;
        for (QMdiSubWindow* window : area->subWindowList())
            if (window->isVisible() && window != karaokeWindow)
                others.append(window);
        const int width = area->width() / static_cast<int>(others.size());
        for (int k = 0; k < others.size(); ++k)
            if (others[k]->geometry() != QRect(k * width, 0, width, area->height()))
                return false;
        return others.contains(rollFrame->HandleWidget());
    };
    EXPECT_EQ(karaokeWindow->geometry(), topThird);
    EXPECT_TRUE(othersSideBySide());
    Save(*Main(), "karaoke-opened.png");

    // A further frame leaves the karaoke window where it is.
    CView* list = OpenMidiView(document, midiViewEventList, PianoRollOf(document)->GetPart(),
                               PianoRollOf(document)->GetTrack());
    ASSERT_NE(list, nullptr);
    StartupSettleFor(100);
    EXPECT_EQ(karaokeWindow->geometry(), topThird);
    EXPECT_TRUE(othersSideBySide());

    constexpr UINT kWindowTile = 57649;
    ASSERT_TRUE(Main()->OnMDIWindowCmd(kWindowTile));
    StartupSettleFor(50);
    EXPECT_NE(karaokeWindow->geometry(), topThird);
    Save(*Main(), "karaoke-tiled.png");
    list->GetParentFrame()->DestroyWindow();
    karaoke->GetParentFrame()->DestroyWindow();
    SetProgramOption(kOptionMdiArrangement, 0);
    StartupSettleFor(50);
}

// A MIDI frame names its track after the document's title, and keeps it
// when a second window of the document numbers the frames.
TEST_F(WindowMidiFramesTest, AFrameKeepsItsTrackInTheTitleWhenASecondWindowOpens)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(roll->GetTrack(), nullptr);
    const QString title = QString::fromUtf8(static_cast<const char*>(document->GetTitle()));
    const QString track = QString::fromUtf8(static_cast<const char*>(roll->GetTrack()->GetTitle(false)));
    QWidget* rollWindow = roll->GetParentFrame()->HandleWidget();
    EXPECT_EQ(rollWindow->windowTitle(), title + " : " + track);

    CView* list = OpenMidiView(document, midiViewEventList, roll->GetPart(), roll->GetTrack());
    ASSERT_NE(list, nullptr);
    StartupSettleFor(100);
    const QStringList titles = {rollWindow->windowTitle(), list->GetParentFrame()->HandleWidget()->windowTitle()};
    EXPECT_TRUE(titles.contains(title + ":1 : " + track)) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles.contains(title + ":2 : " + track)) << titles.join(" | ").toStdString();
    list->GetParentFrame()->DestroyWindow();
    StartupSettleFor(50);
}

TEST_F(WindowMidiFramesTest, ASecondDocumentsPianoRollTakesTheConsoleAlong)
{
    CMelvane4Doc* first = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(first, nullptr);
    first->OnToggleMidiConsole();
    StartupSettleFor(200);
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    ASSERT_EQ(CMidiConsole::Get()->GetMidi(), first->GetMidi());
    CMelvane4Doc* second = OpenMidi(kFramesFormat0Midi);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    CMidiPianoRoll* roll = PianoRollOf(second);
    ASSERT_NE(roll, nullptr);
    roll->GetParentFrame()->ActivateFrame();
    StartupSettleFor(200);
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    EXPECT_EQ(CMidiConsole::Get()->GetMidi(), second->GetMidi());
}

TEST_F(WindowMidiFramesTest, TheTrackDialogOpensAPianoRollOnItsTrack)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidi* midi = document->GetMidi();
    CMidiTrack* track = midi->GetNextTrack(midi->GetNextTrack(midi->GetFirstTrack()));
    ASSERT_NE(track, nullptr);
    CMidiTrackDialog::OpenMidiView(midi, CMidiTrackDialog::kPianoRollTemplate, track->GetPart(), track);
    StartupSettleFor(50);
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetTrack(), track);
    auto* frame = dynamic_cast<CMidiFrame*>(roll->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    auto* lane = dynamic_cast<CMidiControllersView*>(frame->GetOtherPane(roll));
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->GetTrack(), track);
}

// Karaoke opens from the View menu without the chooser, and the menu bar
// follows the active frame: the karaoke frame's own, then the piano roll's.
TEST_F(WindowMidiFramesTest, KaraokeOpensFromTheViewMenuAndBringsItsOwnMenuBar)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    CMainFrame& main = *Main();
    const auto showing = [&main](UINT bar) {
        return main.menuBar()->actions().value(0)->menu() == main.GetMenus(bar).value(0);
    };
    Main()->ActivateChildFrame(roll->GetParentFrame());
    StartupSettleFor(100);
    ASSERT_TRUE(showing(kMenuBarMidi)) << "the piano roll's frame is active";
    QAction* karaoke = nullptr;
    for (QAction* row : main.GetMenus(kMenuBarMidi).value(2)->actions())
        if (row->text() == "&Karaoke")
            karaoke = row;
    ASSERT_NE(karaoke, nullptr) << "the View menu offers karaoke";
    JXQtActionManager::Instance()->UpdateAllActions();
    ASSERT_TRUE(karaoke->isEnabled());
    karaoke->trigger();
    StartupSettleFor(150);
    CMidiKaraokeView* view = ViewOf<CMidiKaraokeView>(document);
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<CMidiKaraokeFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(view->GetLines().empty()) << "the shared file's lyrics make a line";
    EXPECT_TRUE(showing(kMenuBarKaraoke));
    // The karaoke window has no status bar: the piano roll's stays the one
    // in use, and the main window shows no second tool search of its own.
    EXPECT_FALSE(main.statusBar()->isVisible());
    EXPECT_EQ(main.GetToolSearch()->parentWidget(),
              static_cast<QWidget*>(roll->GetParentFrame()->GetExistingStatusBar()));
    Main()->ActivateChildFrame(roll->GetParentFrame());
    StartupSettleFor(100);
    EXPECT_TRUE(showing(kMenuBarMidi));
    Main()->ActivateChildFrame(frame);
    StartupSettleFor(100);
    EXPECT_TRUE(showing(kMenuBarKaraoke));
    Save(*frame, "karaoke-frame.png");
}

// Record only marks the piano roll as the document's record target; the
// program does not record, so the command stays disabled, checked while the
// view is the target, and the target goes with the view.
TEST_F(WindowMidiFramesTest, RecordMarksThePianoRollAsTargetUntilItCloses)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidiPianoRoll* roll = PianoRollOf(document);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(OpenMidiView(document, midiViewKaraoke, nullptr, nullptr), nullptr) << "keeps the document open";
    Main()->ActivateChildFrame(roll->GetParentFrame());
    roll->GetParentFrame()->SetActiveView(roll);
    StartupSettleFor(50);
    JXQtAction* record = JXQtActionManager::Instance()->FindAction(22442);
    ASSERT_NE(record, nullptr);
    const auto updated = [record] {
        JXQtActionManager::Instance()->UpdateAllActions();
        return std::pair(record->isEnabled(), record->isChecked());
    };
    EXPECT_EQ(updated(), std::pair(false, false));
    CView* other = ViewOf<CMidiKaraokeView>(document);
    document->SetRecordTarget(1, other);
    roll->OnRecord();
    EXPECT_EQ(document->GetRecordTarget(0), roll);
    EXPECT_EQ(document->GetRecordTarget(1), nullptr) << "the second slot is cleared";
    EXPECT_EQ(updated(), std::pair(false, true)) << "checked, never enabled";
    roll->OnRecord();
    EXPECT_EQ(document->GetRecordTarget(0), nullptr) << "Record again stops it being the target";
    EXPECT_EQ(updated(), std::pair(false, false));

    document->SetRecordTarget(1, roll);
    roll->OnRecord();
    EXPECT_EQ(document->GetRecordTarget(0), nullptr) << "a target in the second slot counts as well";
    roll->OnRecord();
    roll->GetParentFrame()->DestroyWindow();
    StartupSettleFor(50);
    EXPECT_EQ(document->GetRecordTarget(0), nullptr) << "the closed view is no target";
}

// A MIDI import's request makes the next overview convert its document
// once: its conversion dialog comes up (cancelled here) and the request is
// gone, so a second overview opens without it.
TEST_F(WindowMidiFramesTest, AnOverviewConvertsTheDocumentOnceWhenAskedTo)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    DialogDriver driver;
    int asked = 0;
    DialogDriver::WhenModal([&asked](QWidget*) {
        auto* dialog = dynamic_cast<CMidi2ScoreDialog*>(DialogDriver::ModalDialog());
        if (dialog == nullptr)
            return false;
        ++asked;
        DialogDriver::Click(*dialog, IDCANCEL);
        return true;
    });
    SetApplicationRequests(requestOverviewConverts);
    ASSERT_NE(OpenMidiView(document, midiViewOverview, nullptr, nullptr), nullptr);
    EXPECT_FALSE(HasApplicationRequest(requestOverviewConverts)) << "consumed on creation";
    StartupSettleUntil([&asked] { return asked > 0; }, 10000);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(OpenMidiView(document, midiViewOverview, nullptr, nullptr), nullptr);
    StartupSettleFor(100);
    EXPECT_EQ(asked, 1) << "the second overview converts nothing";
    EXPECT_EQ(DialogDriver::ModalDialog(), nullptr);
}

// The overview's status bar, with its texts and the tool search, runs along
// the bottom of its window and is the one in use while it is active.
TEST_F(WindowMidiFramesTest, TheOverviewShowsItsStatusBarBelowTheView)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CView* overview = OpenMidiView(document, midiViewOverview, nullptr, nullptr);
    ASSERT_NE(overview, nullptr);
    CFrameWnd* frame = overview->GetParentFrame();
    Main()->ActivateChildFrame(frame);
    StartupSettleFor(100);
    CStatusBarMac* bar = frame->GetExistingStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GE(bar->mapTo(frame->HandleWidget(), QPoint(0, 0)).y(),
              overview->HandleWidget()->mapTo(frame->HandleWidget(), QPoint(0, overview->HandleWidget()->height())).y());
    EXPECT_TRUE(Main()->GetToolSearch()->isVisible()) << "a tool search field in sight";
    Save(*frame, "midi-overview-status-bar.png");
}

// After an import the frame's convert hint comes first, as a real box, and
// the conversion's questions only once it is answered, never over it.
TEST_F(WindowMidiFramesTest, TheConversionAfterAnImportWaitsForTheConvertHint)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    SetProgramOption(kOptionConvertMidiHint, 1);
    DialogDriver driver;
    const CCheckedMessageBox::Answerer answerer = CCheckedMessageBox::SetAnswerer(nullptr);
    std::vector<std::string> order;
    const auto hintShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
            return window->isVisible() && dynamic_cast<CCheckedMessageBox*>(CWnd::FromHandle(window)) != nullptr;
        });
    };
    DialogDriver::WhenModal([&](QWidget*) {
        CDialog* dialog = DialogDriver::ModalDialog();
        if (auto* hint = dynamic_cast<CCheckedMessageBox*>(dialog)) {
            order.emplace_back("hint");
            DialogDriver::Click(*hint, IDOK);
        } else if (auto* convert = dynamic_cast<CMidi2ScoreDialog*>(dialog)) {
            order.emplace_back(hintShown() ? "conversion over the hint" : "conversion");
            DialogDriver::Click(*convert, IDCANCEL);
        }
        return order.size() >= 2;
    });
    SetApplicationRequests(requestOverviewConverts);
    ASSERT_NE(OpenMidiView(document, midiViewOverview, nullptr, nullptr), nullptr);
    StartupSettleUntil([&order] { return order.size() >= 2; }, 10000);
    StartupSettleFor(50);
    CCheckedMessageBox::SetAnswerer(answerer);
    EXPECT_EQ(order, (std::vector<std::string>{"hint", "conversion"}));
    EXPECT_EQ(DialogDriver::ModalDialog(), nullptr);
    SetProgramOption(kOptionConvertMidiHint, 0);
}

// The event list on a track of a part that goes moves to the nearest track
// of another part; once the model's only part goes, its frame closes.
TEST_F(WindowMidiFramesTest, AnEventListFollowsItsRemovedPartOrClosesWithTheLastOne)
{
    CMelvane4Doc* document = OpenMidi(kFramesSharedMidi);
    ASSERT_NE(document, nullptr);
    CMidi* midi = document->GetMidi();
    ASSERT_EQ(midi->GetPartCount(), 1);
    CMidiPart* first = midi->GetPart(0);
    CMidiPart* added = midi->InsertNewPart(1);
    ASSERT_NE(added, nullptr);
    auto* addedTrack = new CMidiTrack(900001, false);
    ASSERT_TRUE(added->AppendTrack(addedTrack));

    // The karaoke view shows every part and keeps the document open.
    ASSERT_NE(OpenMidiView(document, midiViewKaraoke, nullptr, nullptr), nullptr);
    auto* list = dynamic_cast<CMidiEventList*>(OpenMidiView(document, midiViewEventList, added, addedTrack));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetTrack(), addedTrack);
    QPointer<QWidget> frame = list->GetParentFrame()->HandleWidget();
    midi->RemovePart(added, true);
    StartupSettleFor(50);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(list->GetTrack(), first->GetTrack(first->GetTrackCount(false) - 1))
        << "the last part went: the previous part's last track";

    midi->RemovePart(first, true);
    StartupSettleUntil([&] { return frame.isNull(); }, 5000);
    EXPECT_TRUE(frame.isNull()) << "no track is left";
    EXPECT_EQ(ViewOf<CMidiEventList>(document), nullptr);
    EXPECT_EQ(PianoRollOf(document), nullptr) << "the piano roll's frame closed as well";
    CMidiKaraokeView* karaoke = ViewOf<CMidiKaraokeView>(document);
    ASSERT_NE(karaoke, nullptr);
    karaoke->OnUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(karaoke->GetLines().empty());
}

// The chooser on the shared file: one part whose first slot holds its
// leading track.
class MidiViewChooser : public WindowMidiFramesTest {
protected:
    void SetUp() override
    {
        WindowMidiFramesTest::SetUp();
        document = OpenMidi(kFramesSharedMidi);
        ASSERT_NE(document, nullptr);
        midi = document->GetMidi();
    }
    QListWidget* List(CMidiNewView& chooser)
    {
        return qobject_cast<QListWidget*>(chooser.GetDlgItem(CMidiNewView::kTrackListId)->HandleWidget());
    }
    CMelvane4Doc* document = nullptr;
    CMidi* midi = nullptr;
};

TEST_F(MidiViewChooser, KindsOfferTheirTracksAndResetToTheirDefault)
{
    CMidiTrack* leading = midi->GetFirstTrack();
    ASSERT_TRUE(leading->IsMaster());
    CMidiTrack* firstNotes = midi->GetNextTrack(leading);
    DialogDriver driver;
    CMidiNewView chooser(document, nullptr);
    driver.Run(chooser, {[&] {
                   EXPECT_EQ(chooser.kindCombo.GetCount(), 3) << "no karaoke view";
                   // Piano roll: the leading track is not offered.
                   EXPECT_EQ(chooser.selectedTrack, firstNotes);
                   EXPECT_EQ(List(chooser)->count(), midi->GetPart(0)->GetTrackCount(false) - 1);
                   List(chooser)->setCurrentRow(2);
                   // Event list: the leading track too, and its default again.
                   chooser.kindCombo.SetCurSel(1);
                   chooser.OnSelchangeType();
                   EXPECT_EQ(chooser.selectedTrack, leading);
                   EXPECT_EQ(List(chooser)->currentRow(), 0);
                   EXPECT_EQ(List(chooser)->count(), midi->GetPart(0)->GetTrackCount(false));
                   // Overview: a row per part, standing for its first track.
                   chooser.kindCombo.SetCurSel(2);
                   chooser.OnSelchangeType();
                   EXPECT_EQ(List(chooser)->count(), midi->GetPartCount());
                   EXPECT_EQ(chooser.selectedTrack, leading);
                   // No selection: OK takes row 0.
                   chooser.kindCombo.SetCurSel(0);
                   chooser.OnSelchangeType();
                   List(chooser)->setCurrentRow(-1);
                   DialogDriver::Click(chooser, IDOK);
               }});
    EXPECT_EQ(chooser.viewType, 0);
    EXPECT_EQ(chooser.selectedTrack, firstNotes);
}

TEST_F(MidiViewChooser, OverviewRowsStandForTheirPartsFirstTracks)
{
    CMidiPart* part = midi->InsertNewPart(midi->GetPartCount());
    ASSERT_NE(part->GetFirstTrack(), nullptr);
    DialogDriver driver;
    CMidiNewView chooser(document, nullptr);
    chooser.viewType = 2;
    driver.Run(chooser, {[&] {
                   EXPECT_EQ(List(chooser)->count(), 2);
                   List(chooser)->setCurrentRow(1);
                   DialogDriver::Click(chooser, IDOK);
               }});
    EXPECT_EQ(chooser.viewType, 2);
    EXPECT_EQ(chooser.selectedTrack, part->GetFirstTrack());
}

TEST_F(MidiViewChooser, OnlyLeadingTracksLeaveThePianoRollListEmpty)
{
    // A new MIDI document of its own, whose parts keep only the tracks
    // they were made with.
    CMelvane4Doc bare;
    ASSERT_TRUE(bare.NewMidiDocument());
    CMidiPart* first = bare.GetMidi()->GetPart(0);
    while (first->GetTrackCount(false) > 1)
        first->RemoveTrack(first->GetTrack(first->GetTrackCount(false) - 1), true);
    ASSERT_TRUE(first->GetFirstTrack()->IsMaster());
    bare.GetMidi()->InsertNewPart(1);
    DialogDriver driver;
    CMidiNewView chooser(&bare, nullptr);
    driver.Run(chooser, {[&] {
                   EXPECT_EQ(List(chooser)->count(), 0);
                   EXPECT_EQ(chooser.selectedTrack, nullptr);
                   // The event list offers the first part's leading track only.
                   chooser.kindCombo.SetCurSel(1);
                   chooser.OnSelchangeType();
                   EXPECT_EQ(List(chooser)->count(), 1);
                   DialogDriver::Click(chooser, IDCANCEL);
               }});
}

} // namespace
} // namespace jx::test
