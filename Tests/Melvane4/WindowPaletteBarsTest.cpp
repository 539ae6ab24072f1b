// The palette bars in the running program's main window: a tool chosen by
// its button and placed with a click, the recent-tools bar with its stored
// list, the beam button's pop-up and the custom tools' dialogs. The file's
// name keeps it after the start-up suite.
#include "CEMFFrame.h"
#include "CJXToolBtn.h"
#include "CMeasureStrip.h"
#include "CMelvane4Doc.h"
#include "CPalCustomRestDlg.h"
#include "CPalCustomTimeSignatureDlg.h"
#include "CPaletteBar.h"
#include "CPaletteManager.h"
#include "CPaletteSelectorDlg.h"
#include "CPaletteWindows.h"
#include "CPageLine.h"
#include "CScorePage.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtSpinBox.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "JXQtToolBtnMenu.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "StartupEditingWindow.h"
#include "Themes/KaraokeColorOptions.h"
#include "WinApi/WinApiCursors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

namespace jx::test {
namespace {

// Used in two ways: whole as the step word for StepToY and HitBox, and with its low sixteen bits,
// 0x8002, as the pitch that Quarters looks for.
constexpr std::int32_t kPaletteSecondLine = 0x88002;   // G4 under a treble clef
// Option 8347: the recent-tools bar follows the tools chosen.
constexpr UINT kPaletteRecentFollows = 8347;
// Option 8348: the bar's toggle explains itself first.
constexpr UINT kPaletteRecentHint = 8348;

// Fixture with a score open and the palette's bars at hand. Its helpers choose tools through their
// actions, read the buttons of a bar and turn places in the score into points to click.
class WindowPaletteBarsTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("palette.lnf"));
        // Without an open score there is nothing to test; windows stays null, and TearDown does
        // not use it.
        if (HasFatalFailure())
            return;
        windows = dynamic_cast<CPaletteWindows*>(CPaletteManager::Instance().GetPaletteWindows());
        ASSERT_NE(windows, nullptr) << "the main window built its bars";
    }
    void TearDown() override
    {
        // The palette manager outlives a test, so a dialog shown with its tool would still be open
        // in the next one. Index 0 to 2 are the three custom dialogs.
        for (int index = 0; index < 3; ++index)
            if (CDialog* dialog = CPaletteManager::Instance().GetCustomDialog(index))
                dialog->ShowWindow(SW_HIDE);
        // A bar's button opened the symbol selection dialog.
        if (CPaletteSelectorDlg* selector = Main()->GetPaletteSelector())
            selector->ShowWindow(SW_HIDE);
        // The recent-tools test locks the bar and may fail before it unlocks it again.
        SetProgramOption(kPaletteRecentFollows, 1);
        CloseEditedDocument();
    }

    // Chooses a tool as a menu, a key or a button does: through its action.
    static void Choose(int command)
    {
        // Triggering toggles: a tool that is already chosen is un-chosen by a second call, which
        // the dialog test makes use of.
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
        StartupSettleFor(30);
    }
    // Null past the last button and for an entry that is no button, such as the spacer; the loops
    // over a bar end on that null.
    CJXToolBtn* Button(int bar, int index) const { return GetToolButton(windows->GetBar(bar), index); }
    // Commands of the recent-tools bar from left to right. Counting starts behind the spacer and
    // the toggle, since the spacer's null at index 0 would end the loop before its first round.
    std::vector<int> RecentBar() const
    {
        std::vector<int> commands;
        for (int index = CPaletteWindows::kRecentFirstTool; CJXToolBtn* button = Button(2, index); ++index)
            commands.push_back(button->GetCommand());
        return commands;
    }
    static std::vector<BYTE> DefaultRecentTools()
    {
        // A separate owner, so the registered default can be read without touching the running
        // program's settings.
        IPropertiesOwner defaults;
        defaults.CreateMainSet(false);
        RegisterRecentToolsOption(defaults);
        return defaults.GetBinary(kOptionRecentTools);
    }
    // The first strip of the page's first line. An insertion lays the line out again, so a strip
    // fetched earlier must not be used after one; tests call this anew.
    CMeasureStrip* UpperStrip()
    {
        context->ResyncIfStale();
        return context->GetPage()->GetLines().front()->GetStrips().front().get();
    }
    // Turns a place on the page into a point of the viewport: zoomed, less the scroll position,
    // plus the ruler's band. With page x 1000, zoom 50 and a scroll of 200 the x is 500 - 200 =
    // 300 plus the band.
    QPoint ClientPoint(CMeasureStrip* strip, std::int32_t pageX, std::int32_t stepWord)
    {
        CScoreDrawContext& dc = context->GetDrawContext();
        // StepToY answers for the selected staff, so the selection has to come first.
        dc.SelectStaff(strip);
        const CPoint scroll = view->GetScrollPosition();
        const int deviceX = static_cast<int>(std::ceil(pageX * context->GetZoom() / 100));
        return QPoint(deviceX - scroll.x + CScoreRuler::kBand, dc.StepToY(stepWord) - scroll.y + CScoreRuler::kBand);
    }
    // A place in the measure on the second line with nothing under it but
    // an event's column.
    std::int32_t FreeX(CMeasureStrip* strip, CMeasure* measure)
    {
        // Finds the measure's extent by probing the strip every 10 units. Zero in first means "not
        // met yet"; if the measure is never met both stay 0, the search below has no candidates
        // and the failure is reported.
        std::int32_t first = 0, last = 0;
        for (std::int32_t x = strip->GetLeft(); x < strip->GetRight(); x += 10) {
            CMeasure* found = nullptr;
            std::int32_t offset = 0;
            if (strip->XToMeasure(x, found, &offset, false) && found == measure) {
                first = first == 0 ? x : first;
                last = x;
            }
        }
        // box is set only on a hit, so HitBox has to be asked before the owner is looked at.
        const auto free = [&](std::int32_t x) {
            CChunkBox* box = nullptr;
            return !strip->HitBox(x, kPaletteSecondLine, modeInsert, toolNoteQuarter, 0, box) ||
                   box->GetOwner()->GetTag() == CVerticalEventChunk::kTag;
        };
        // Keeps clear of the measure's beginning and end and wants 200 units free on both sides,
        // so that the new note does not land on a neighbour. For a measure from 1000 to 4000 the
        // candidates run from 2200 to 3780.
        for (std::int32_t x = first + 1200; x < last - 200; x += 20)
            if (free(x) && free(x - 200) && free(x + 200))
                return x;
        // ADD_FAILURE marks the test as failed but lets it go on, so the caller still gets a
        // number.
        ADD_FAILURE() << "no free place in the measure between " << first << " and " << last;
        return 0;
    }
    // Counts, over the four voice slots of each event, the stems with code 4 that carry a single
    // note on the second line. Chords do not count, and the upper bits of the pitch word are
    // ignored. Tests compare the number before and after a click.
    static int Quarters(CMeasure* measure)
    {
        int count = 0;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                for (int slot = 0; slot < 4; ++slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                        count += stem->GetCode() == 4 && stem->GetNoteCount() == 1 &&
                                         (stem->GetFirstNote()->GetPitch() & 0xFFFF) == (kPaletteSecondLine & 0xFFFF)
                                     ? 1
                                     : 0;
        return count;
    }
    // Empty unless the variable is set, and the tests then skip their pictures.
    static QString ScreenshotFolder() { return qEnvironmentVariable("MELVANE_SCREENSHOT_DIR"); }

    // Borrowed from the palette manager; the fixture does not delete it.
    CPaletteWindows* windows = nullptr;
};

TEST_F(WindowPaletteBarsTest, BarsHoldTheirToolsInTheLeftArea)
{
    // Order counts: other tests reach buttons by position. In the second list index 3 is 16403,
    // the quarter, index 15 is 16410, the right beam, and index 16 is 16574, the grace note.
    const std::vector<std::vector<int>> expected = {
        {16422, 16423, 16424, 16425, 16426, 16427, 16428, 16429, 16430, 16431, 64349},
        {16400, 16401, 16402, 16403, 16404, 16405, 16406, 16407, 16408, 16432, 16416, 16418, 16420, 16409, 16415,
         16410, 16574, 16499, 64349},
    };
    for (int bar = 0; bar < 2; ++bar) {
        std::vector<int> commands;
        for (int index = 0; CJXToolBtn* button = Button(bar, index); ++index)
            commands.push_back(button->GetCommand());
        // Comparing the whole list finds a missing, an extra and a misplaced button alike.
        EXPECT_EQ(commands, expected[static_cast<std::size_t>(bar)]) << bar;
        EXPECT_EQ(Main()->toolBarArea(windows->GetBar(bar)), Qt::LeftToolBarArea);
        EXPECT_TRUE(windows->GetBar(bar)->isVisible());
    }
    EXPECT_EQ(Button(2, 0), nullptr) << "the spacer";
    ASSERT_NE(Button(2, 1), nullptr);
    EXPECT_EQ(Button(2, 1)->GetCommand(), 64703);
    EXPECT_EQ(RecentBar().size(), 6u);
    EXPECT_TRUE(Main()->toolBarBreak(windows->GetBar(1))) << "the notes bar stands in a column of its own";
    EXPECT_EQ(Button(1, 3)->size(), kPaletteIconSize);
}

TEST_F(WindowPaletteBarsTest, QuarterButtonChoosesTheToolWithItsCursorAndAClickPlacesAQuarter)
{
    CJXToolBtn* quarter = Button(1, 3);
    ASSERT_NE(quarter, nullptr);
    ASSERT_EQ(quarter->GetCommand(), toolNoteQuarter);
    QTest::mouseClick(quarter, Qt::LeftButton);
    StartupSettleFor(50);
    CPaletteManager& palette = CPaletteManager::Instance();
    EXPECT_EQ(palette.GetCurrentTool(), toolNoteQuarter);
    EXPECT_TRUE(quarter->isChecked());
    // For a plain note the cursor's id is the tool's own number; with a beam it differs, as the
    // pop-up test shows.
    EXPECT_EQ(palette.GetCursorId(), static_cast<UINT>(toolNoteQuarter));
    CCursor* cursor = LoadCursorA(nullptr, toolNoteQuarter);
    ASSERT_NE(cursor, nullptr);
    // The same pointer is expected, not just an equal picture: loading a cursor by its number
    // gives the shared object.
    EXPECT_EQ(palette.GetCursor(), cursor);
    EXPECT_EQ(view->HandleWidget()->cursor().shape(), Qt::BitmapCursor) << "the view shows the tool's cursor";

    CMeasureStrip* strip = UpperStrip();
    CMeasure* measure = strip->GetMeasures().at(1);
    const int before = Quarters(measure);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ClientPoint(strip, FreeX(strip, measure), kPaletteSecondLine));
    StartupSettleFor(100);
    // Strip and measure are fetched again, because the ones from before the click belong to the
    // old layout.
    EXPECT_EQ(Quarters(UpperStrip()->GetMeasures().at(1)), before + 1) << "a G4 quarter";

    // The rulers show the arrow while the pointer is over them; back over the
    // score the tool's cursor returns.
    const auto moveTo = [&](QPoint point) {
        // Sent straight to the viewport with no button held, so the result does not depend on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(Viewport()->mapToGlobal(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &move);
    };
    // The theme may draw the arrow: cursors are compared by shape and picture.
    const auto shown = [&] {
        const QCursor cursor = view->HandleWidget()->cursor();
        return std::make_pair(static_cast<int>(cursor.shape()), cursor.pixmap().toImage());
    };
    // Taken before the first move, as the picture to which the cursor has to return.
    const auto tool = shown();
    // Five pixels from the top edge lies in the upper ruler's band; (5, 200) below is the same for
    // the left one.
    moveTo(QPoint(200, 5));
    const auto arrow = shown();
    EXPECT_TRUE(arrow != tool) << "over the top ruler";
    CMeasureStrip* laidOut = UpperStrip();   // the insertion laid the line out again
    moveTo(ClientPoint(laidOut, FreeX(laidOut, laidOut->GetMeasures().at(1)), kPaletteSecondLine));
    EXPECT_TRUE(shown() == tool) << "over the score";
    moveTo(QPoint(5, 200));
    EXPECT_TRUE(shown() == arrow) << "over the left ruler";

    // Un-chosen by its button, chosen again by its key.
    QTest::mouseClick(quarter, Qt::LeftButton);
    StartupSettleFor(50);
    EXPECT_FALSE(quarter->isChecked());
    // The key is meant for the score view, so the view needs the focus after the click on the bar.
    view->HandleWidget()->setFocus();
    Press(Qt::Key_3);
    EXPECT_TRUE(quarter->isChecked());
}

TEST_F(WindowPaletteBarsTest, RecentBarFollowsTheListUnlessLockedAndTheListSurvivesARestart)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // Starts from the default list, whatever earlier tests chose; false makes the palette read it
    // from the settings.
    TestApp().SetBinary(kOptionRecentTools, DefaultRecentTools());
    palette.SerializeRecentTools(false);
    Choose(toolNoteQuarter);
    EXPECT_EQ(RecentBar(), (std::vector<int>{16403, 16528, 16436, 16574, 16575, 16504}));

    // Locked: the list moves on, the bar keeps its tools.
    SetProgramOption(kPaletteRecentFollows, 0);
    Choose(16404);
    Choose(16410);
    EXPECT_EQ(RecentBar(), (std::vector<int>{16403, 16528, 16436, 16574, 16575, 16504}));
    // The bar's toggle unlocks it and fills it at once; a beam goes with
    // its note, and the seventh tool pushed the oldest out.
    const int hint = GetProgramOption(kPaletteRecentHint, 1);
    SetProgramOption(kPaletteRecentHint, 0);
    Choose(64703);
    SetProgramOption(kPaletteRecentHint, hint);
    EXPECT_EQ(GetProgramOption(kPaletteRecentFollows, 0), 1);
    // The front entry holds 16404 together with its beam 16410 and fills two of the six buttons.
    // The sixth tool in the list, 16575, therefore has no button, though it is still the last
    // entry.
    EXPECT_EQ(RecentBar(), (std::vector<int>{16404, 16410, 16403, 16528, 16436, 16574}));
    EXPECT_EQ(palette.GetRecentTools().GetSize(), 6u);
    EXPECT_EQ(palette.GetRecentTools().Entries().back().tool, 16575);

    // Saved as the main window does when it closes; a new start registers
    // the options and reads the list back.
    palette.SerializeRecentTools(true);
    // The settings pointer is swapped for a second owner and has to be back before that owner goes
    // out of scope. The checks in between are EXPECTs for this reason: an ASSERT would leave the
    // test with the pointer on a destroyed object.
    IPropertiesOwner* const running = *GetSettingsApp();
    {
        IPropertiesOwner restarted;
        RegisterProgramOptions(restarted, RegisterKaraokeColorOptions);
        RegisterRecentToolsOption(restarted);
        *GetSettingsApp() = &restarted;
        // Empties the palette first, so the tools found afterwards can only come from the
        // settings.
        palette.ResetToInitialState();
        palette.SerializeRecentTools(false);
        std::vector<int> tools;
        for (const TToolState& entry : palette.GetRecentTools().Entries())
            tools.push_back(entry.tool);
        // Six tools and no 16410 among them: the beam is stored inside its note's entry, as the
        // next check shows.
        EXPECT_EQ(tools, (std::vector<int>{16404, 16403, 16528, 16436, 16574, 16575}));
        EXPECT_EQ(palette.GetRecentTools().Front().beam, 16410);
        *GetSettingsApp() = running;
    }
    // Later tests find the default list in the settings again.
    TestApp().SetBinary(kOptionRecentTools, DefaultRecentTools());
}

TEST_F(WindowPaletteBarsTest, BeamButtonPopUpChoiceBecomesTheButtonsCommand)
{
    CJXToolBtn* beam = Button(1, 15);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->GetCommand(), toolRightBeam);
    ASSERT_NE(beam->GetMenu(), nullptr);
    EXPECT_NE(Button(1, 16)->GetMenu(), nullptr) << "the grace-note button has one too";
    // A note and a dot are chosen first, because the beam button is enabled only with a note short
    // enough to be beamed.
    Choose(16404);
    Choose(toolDot);
    EXPECT_TRUE(beam->isEnabled()) << "beams join short notes";

    // The right button opens the pop-up; the left one triggers the button's current command.
    QTest::mouseClick(beam, Qt::RightButton);
    StartupSettleFor(50);
    detail::JXQtToolBtnMenu* menu = beam->GetMenu();
    ASSERT_TRUE(menu->isVisible());
    const std::vector<CJXToolBtn*> items = menu->GetItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->GetCommand(), toolMiddleBeam);
    if (const QString folder = ScreenshotFolder(); !folder.isEmpty()) {
        // The style is set for the whole application and stays for the tests that follow in a run
        // with screenshots.
        QApplication::setStyle("Fusion");
        StartupSettleFor(100);
        const QImage bars = Main()->grab().toImage();
        bars.save(folder + QStringLiteral("/palette-bars-note-and-dot.png"), "PNG");
        // The pop-up is a window of its own and missing from the main window's picture, so it is
        // painted in at its place. Painting on the copy leaves bars as it was.
        QImage shot = bars;
        QPainter painter(&shot);
        painter.drawPixmap(Main()->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        shot.save(folder + QStringLiteral("/palette-beam-pop-up.png"), "PNG");
    }
    QTest::mouseClick(items[1], Qt::LeftButton);
    StartupSettleFor(50);
    EXPECT_FALSE(menu->isVisible());
    CPaletteManager& palette = CPaletteManager::Instance();
    EXPECT_TRUE(palette.IsToolActive(toolMiddleBeam));
    EXPECT_EQ(beam->GetCommand(), toolMiddleBeam);
    EXPECT_TRUE(beam->isChecked());
    // The id is put together from the note and the beam: 16404 + 832 = 17236.
    EXPECT_EQ(palette.GetCursorId(), 16404u + 832u) << "the middle beam's cursor";
    // The button has taken over the middle beam, which is active, so a left click switches that
    // tool off.
    QTest::mouseClick(beam, Qt::LeftButton);
    StartupSettleFor(50);
    EXPECT_FALSE(palette.IsToolSelected(toolMiddleBeam)) << "the button now triggers the middle beam";
}

TEST_F(WindowPaletteBarsTest, CustomDialogsShowWithTheirToolsAndFeedTheCustomValues)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    auto* rest = dynamic_cast<CPalCustomRestDlg*>(palette.GetCustomDialog(customDialogRest));
    auto* time = dynamic_cast<CPalCustomTimeSignatureDlg*>(palette.GetCustomDialog(customDialogTimeSignature));
    ASSERT_NE(rest, nullptr);
    ASSERT_NE(time, nullptr);
    ASSERT_NE(palette.GetCustomDialog(customDialogRhythmicGroup), nullptr);
    // Three dialogs exist, index 0 to 2; any loop over them, as in TearDown, depends on that
    // bound.
    EXPECT_EQ(palette.GetCustomDialog(3), nullptr);
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(palette.GetCustomDialog(index)->m_pWindowWidget->isVisible()) << index;

    // The rest dialog comes with its tool; its count is the next rest's.
    Choose(toolMultiRest);
    EXPECT_TRUE(rest->m_pWindowWidget->isVisible());
    EXPECT_EQ(palette.m_nMultiRestCount, 2) << "the dialog starts with the palette's count";
    auto* count = rest->m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("scrollBar1"));
    ASSERT_NE(count, nullptr);
    // The spin box hands its value to the palette at once, without a button to confirm it.
    count->setValue(9);
    EXPECT_EQ(palette.m_nMultiRestCount, 9);
    CMeasureStrip* strip = UpperStrip();
    CMeasure* measure = strip->GetMeasures().at(1);
    // Fetched before the click and read after it: the system object has to outlive the new layout,
    // which the strips need not.
    CSystem* system = measure->GetSystem();
    ASSERT_NE(system, nullptr);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier,
                      ClientPoint(strip, FreeX(strip, measure), kPaletteSecondLine));
    StartupSettleFor(100);
    EXPECT_EQ(system->GetMultiRestCount(), 9);
    Choose(toolNoteQuarter);
    EXPECT_FALSE(rest->m_pWindowWidget->isVisible()) << "another tool hides it";

    // The time signature's window keeps its numbers while it is hidden.
    Choose(toolCustomTimeSignature);
    ASSERT_TRUE(time->m_pWindowWidget->isVisible());
    time->m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("scrollBar1"))->setValue(3);
    auto* denominator = time->m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("scrollBar2"));
    // Selected first, so that the typed digit replaces the old number. 7 is no usable denominator
    // and the box settles on 8.
    denominator->selectAll();
    QTest::keyClicks(denominator, QStringLiteral("7"));
    EXPECT_EQ(denominator->value(), 8);
    EXPECT_EQ(palette.m_nCustomNumerator, 3);
    EXPECT_EQ(palette.m_nCustomDenominator, 8);
    if (const QString folder = ScreenshotFolder(); !folder.isEmpty()) {
        QApplication::setStyle("Fusion");
        StartupSettleFor(100);
        time->m_pWindowWidget->grab().save(folder + QStringLiteral("/palette-time-signature-window.png"), "PNG");
    }
    Choose(toolCustomTimeSignature);
    EXPECT_FALSE(time->m_pWindowWidget->isVisible());
    // Changed behind the window's back while it is hidden. Choosing the tool again has to write
    // the window's 3 over this 2.
    palette.m_nCustomNumerator = 2;
    Choose(toolCustomTimeSignature);
    EXPECT_TRUE(time->m_pWindowWidget->isVisible());
    EXPECT_EQ(palette.m_nCustomNumerator, 3) << "chosen again, the window's numbers count";
    EXPECT_EQ(palette.m_nCustomDenominator, 8);

    // A time signature picked up from the score sets the values while the
    // manager restores: neither the tool nor the window overwrites them.
    palette.SetModeFlags(modeRestoring, modeRestoring);
    // Clears the selection so that ToggleTool below chooses the tool and does not un-choose it.
    palette.ClearToolSelection(true);
    palette.m_nCustomNumerator = 5;
    palette.m_nCustomDenominator = 16;
    palette.ToggleTool(toolCustomTimeSignature);
    // Outside restoring this would put 2 into the palette's denominator, as the typed 8 did above;
    // with the flag set, 5 and 16 have to stay.
    denominator->setValue(2);
    // The first argument names the flags to change, the second their new state, so 0 ends
    // restoring here and the flag does not reach later tests.
    palette.SetModeFlags(modeRestoring, 0);
    EXPECT_EQ(palette.m_nCustomNumerator, 5);
    EXPECT_EQ(palette.m_nCustomDenominator, 16);
}

} // namespace
} // namespace jx::test
