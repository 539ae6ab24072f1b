// The mini console in the running program: the spring-loaded tempo sends
// the driver's speed command, the position slider and the measure box
// locate the player while it stands, the transport buttons drive the real
// player, and the floating window takes turns with the copies on the
// ribbon pages.
#include "CBlueTabBar.h"
#include "CJXMiniConsole.h"
#include "CJXMiniConsoleSlider.h"
#include "CJXMiniConsoleWidget.h"
#include "CJXToolBtn.h"
#include "CMidi.h"
#include "CMidiConsole.h"
#include "CMidiOutputRouter.h"
#include "Commands/JXQtAction.h"
#include "IMiniConsole.h"
#include "Options/IPropertiesOwner.h"
#include "Playback/CMidiPlayer.h"
#include "StartupEditingWindow.h"

#include <QApplication>
#include <QSpinBox>

#include "SliderMouse.h"

#include <gtest/gtest.h>

// The driver's state names a member after Qt's "slots" keyword.
#undef slots
#include "DriverState.h"
// DriverState.h was read with the macro gone; from here on the word is Qt's keyword again, as Qt's
// own headers define it.
#define slots Q_SLOTS

namespace jx::test {
namespace {

// Command ids under which the action registry finds the actions. Enabled() and the tests pass them
// to FindAction, so they have to match the registered commands.
constexpr int kToggleMiniConsole = 32935;
constexpr int kConsoleRewind = 1171;
constexpr int kConsoleStop = 1172;
constexpr int kConsolePlay = 1173;
constexpr int kPlaybackConsole = 32872;

// Fixture for the console tests. It silences MIDI output for the length of a test and gives access
// to the console's copies, to the player and to the conversions between measures, ticks and
// pixels.
class WindowMiniConsoleTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupEditingWindowTest::SetUp();
        // No output device: the clock and the player run as they would,
        // without opening a synthesizer at every start.
        CMidiOutputRouter& router = CMidiOutputRouter::Get();
        // The mask is read before SetDevices writes 0 over it; the other way round TearDown would
        // restore 0 and leave the outputs off for later tests.
        enabledDevices = router.GetEnabledMask();
        router.SetDevices(router.GetDevices(), 0);
    }
    void TearDown() override
    {
        // Playback has to end before CloseEditedDocument takes the score away. The null checks
        // matter because this also runs after a set-up that failed early and after a test that
        // closed its score itself.
        if (document != nullptr && document->GetMidi() != nullptr)
            document->GetMidi()->Stop();
        // A failed ASSERT leaves the test body at once, so the floating window may still be open
        // here.
        Console()->Show(false);
        CloseEditedDocument();
        CMidiOutputRouter& router = CMidiOutputRouter::Get();
        router.SetDevices(router.GetDevices(), enabledDevices);
    }

    static CJXMiniConsole* Console() { return Main()->GetMiniConsole(); }
    // The embedded copies in page order, then the floating one.
    static std::vector<CJXMiniConsoleWidget*> Copies()
    {
        // Tests rely on this order: index 0 is a copy on another page, index 1 the Note Editor's,
        // the last one the floating window's. A QPointer gives null once its widget is destroyed,
        // and the callers use the entries unchecked, so the ribbon pages have to be alive.
        std::vector<CJXMiniConsoleWidget*> copies;
        for (const QPointer<CJXMiniConsoleWidget>& widget : Console()->GetEmbeddedWidgets())
            copies.push_back(widget.data());
        copies.push_back(Console()->GetFloatingWidget());
        return copies;
    }
    // The copy on the Note Editor page, the current one for a score.
    static CJXMiniConsoleWidget* NoteEditorCopy() { return Copies()[1]; }
    // Null when there is no player or when it is of another class; the position test asserts on it
    // before its first use.
    CMidiPlayer* Player() const { return dynamic_cast<CMidiPlayer*>(document->GetMidi()->GetPlayer(false)); }
    // Measures count from 0 here but from 1 in the measure box: MeasureStart(6) is the first tick
    // of what the box calls 7.
    std::int64_t MeasureStart(int measure) const { return document->GetMidi()->MeasureBeatToTime(measure, 0, 0); }

    // The first pointer position whose value reaches the tick.
    static int PointerFor(const CJXToolBoxSlider& slider, std::int64_t tick)
    {
        // The handle's centre travels the slider's width less one handle width, starting half a
        // handle in from the left edge.
        const int span = slider.width() - slider.GetHandleSize().width();
        // Tries pixel after pixel with the slider's own arithmetic instead of inverting it, so
        // integer division cannot put the result one pixel short. The range is widened to 64 bits
        // before the multiplication, which long scores could overflow in an int.
        for (int x = 0; x < slider.width(); ++x)
            if (slider.GetMinimum() + static_cast<std::int64_t>(slider.GetMaximum() - slider.GetMinimum()) *
                                          (x - slider.GetHandleSize().width() / 2) / span >=
                tick)
                return x;
        // No pixel reaches the tick: the result then lies just outside the widget.
        return slider.width();
    }
    static bool Enabled(int command)
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        // Actions take their state on an update, so without this call the answer could be that of
        // an earlier moment. An unknown command counts as disabled.
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        return action != nullptr && action->isEnabled();
    }
    static void Shoot(QWidget* widget, const char* name)
    {
        // Pictures are written only when the variable names a folder, which has to exist already,
        // as saving does not create it.
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
    }

    // Output mask from before the test, put back by TearDown.
    std::uint32_t enabledDevices = 0;
};

TEST_F(WindowMiniConsoleTest, TempoSliderSendsTheSpeedAndSpringsBackToNormal)
{
    OpenForEditing(QStringLiteral("mini-console-tempo.lnf"));
    // A fatal failure inside a helper returns from the helper alone; this check ends the test as
    // well.
    ASSERT_FALSE(HasFatalFailure());
    CJXMiniConsoleSlider* tempo = NoteEditorCopy()->GetTempoSlider();
    ASSERT_TRUE(tempo->isVisible());
    const DriverState& driver = Driver();
    // Handle 29 wide on 120: the value is 100 * (x - 14) / 91.
    const struct {
        // Each step away from the centre value 50 adds 4 to one side of the fraction. At x = 65
        // the value is 5100 / 91 = 56, so 124 / 100; at x = 59 it is 49, so 100 / 104. The outer
        // pixels would give 115 and -15 and are held at 100 and 0, hence 300 / 100 and 100 / 300.
        int x;
        std::uint32_t numerator, denominator;
    } drags[] = {{119, 300, 100}, {0, 100, 300}, {59, 100, 104}, {65, 124, 100}};
    // Pixel 60 gives 4600 / 91 = 50, the centre, so the press itself asks for no other speed.
    SliderPress(tempo, 60);
    for (const auto& drag : drags) {
        SliderDrag(tempo, drag.x);
        EXPECT_EQ(driver.speedP, drag.numerator) << drag.x;
        EXPECT_EQ(driver.speedQ, drag.denominator) << drag.x;
    }
    EXPECT_TRUE(tempo->IsPressed());
    Shoot(NoteEditorCopy(), "mini-console-dragging.png");
    // Released where the last drag ended, so the return to 50 comes from letting go and not from
    // the pointer.
    SliderRelease(tempo, 65);
    EXPECT_EQ(tempo->GetValue(), 50) << "back in the centre";
    EXPECT_EQ(driver.speedP, 100u);
    EXPECT_EQ(driver.speedQ, 100u);
}

TEST_F(WindowMiniConsoleTest, PositionAndMeasureLocateThePlayerOnlyWhileItStands)
{
    OpenForEditing(QStringLiteral("mini-console-position.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    CMidi& midi = *document->GetMidi();
    ASSERT_EQ(GetMiniConsoleMidi(), &midi) << "the active score's rendition is bound";
    // MeasureStart(7) below needs an eighth measure.
    ASSERT_GE(midi.GetMeasureCount(), 8);
    CJXToolBoxSlider* position = NoteEditorCopy()->GetPositionSlider();
    // The slider's values are ticks of the play range, which is why they can be compared with
    // MeasureStart directly.
    EXPECT_EQ(position->GetMinimum(), midi.GetPlayRangeStart());
    EXPECT_EQ(position->GetMaximum(), midi.GetPlayRangeEnd());

    // Into the middle of measure 7.
    const std::int64_t middle = (MeasureStart(6) + MeasureStart(7)) / 2;
    const int x = PointerFor(*position, middle);
    SliderPress(position, 20);
    SliderDrag(position, x);
    SliderRelease(position, x);
    // The dragged slider keeps the pointer's tick inside the measure, while the player and the
    // other copies go to the measure's first tick.
    ASSERT_GT(position->GetValue(), MeasureStart(6));
    ASSERT_LT(position->GetValue(), MeasureStart(7));
    for (CJXMiniConsoleWidget* copy : Copies())
        EXPECT_EQ(copy->GetMeasureBox()->value(), 7);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->GetPlayTime(), MeasureStart(6)) << "at the first tick of measure 7";
    EXPECT_EQ(Copies()[0]->GetPositionSlider()->GetValue(), MeasureStart(6)) << "the other copies follow the player";

    // Typing 1 in the measure box goes back to the start.
    QSpinBox* box = NoteEditorCopy()->GetMeasureBox();
    box->setFocus();
    box->selectAll();
    // With the old number selected the digit replaces the 7 instead of joining it. No Enter
    // follows: the player has to move on the typed digit.
    QTest::keyClicks(box, QStringLiteral("1"));
    EXPECT_EQ(Player()->GetPlayTime(), MeasureStart(0));
    for (CJXMiniConsoleWidget* copy : Copies())
        EXPECT_EQ(copy->GetMeasureBox()->value(), 1);

    // While it plays, the slider moves nothing.
    midi.Play();
    ASSERT_TRUE(midi.IsPlaying());
    SliderPress(position, 20);
    SliderDrag(position, x);
    SliderRelease(position, x);
    // The clock runs on from measure 1, so no exact time can be expected. Had the drag counted,
    // the player would stand at measure 7 or later.
    EXPECT_LT(Player()->GetPlayTime(), MeasureStart(6)) << "the player goes on where it was";
    midi.Stop();
}

TEST_F(WindowMiniConsoleTest, TransportButtonsDriveThePlayerAndFollowTheActiveScore)
{
    for (int command : {kConsoleRewind, kConsoleStop, kConsolePlay})
        EXPECT_FALSE(Enabled(command)) << command << " without a score";
    OpenForEditing(QStringLiteral("mini-console-transport.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    for (int command : {kConsoleRewind, kConsoleStop, kConsolePlay})
        EXPECT_TRUE(Enabled(command)) << command;
    CMidi& midi = *document->GetMidi();
    CJXMiniConsoleWidget* copy = NoteEditorCopy();
    auto* play = copy->findChild<CJXToolBtn*>(QStringLiteral("btnPlay"));
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    StartupSettleFor(50);
    ASSERT_TRUE(midi.IsPlaying());
    QAction* playAction = JXQtActionManager::Instance()->FindAction(kConsolePlay);
    EXPECT_TRUE(playAction->isChecked()) << "checked while it plays";
    // The floating console during playback.
    JXQtActionManager::Instance()->FindAction(kToggleMiniConsole)->trigger();
    // Waits for the second measure with a time limit; the box may already be further on, hence "at
    // least 2" below.
    StartupSettleUntil([&] { return Player()->GetPlayTime() > MeasureStart(1); }, 5000);
    EXPECT_GE(copy->GetMeasureBox()->value(), 2) << "the position follows the player";
    Shoot(Console()->HandleWidget(), "mini-console-floating-playing.png");
    // The second trigger hides the floating window and brings the embedded copies back; the next
    // clicks go to one of them, which is hidden in between.
    JXQtActionManager::Instance()->FindAction(kToggleMiniConsole)->trigger();

    QTest::mouseClick(copy->findChild<CJXToolBtn*>(QStringLiteral("btnStop")), Qt::LeftButton);
    StartupSettleFor(50);
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_FALSE(playAction->isChecked());
    QTest::mouseClick(play, Qt::LeftButton);
    // Rewind is tested from a place other than the start, and it has to stop the player too.
    StartupSettleUntil([&] { return Player()->GetPlayTime() > 0; }, 5000);
    QTest::mouseClick(copy->findChild<CJXToolBtn*>(QStringLiteral("btnRewind")), Qt::LeftButton);
    StartupSettleFor(50);
    EXPECT_FALSE(midi.IsPlaying());
    // A play range may begin below zero, but the player is expected no earlier than 0.
    EXPECT_EQ(Player()->GetPlayTime(), std::max<std::int64_t>(midi.GetPlayRangeStart(), 0));
    EXPECT_EQ(copy->GetMeasureBox()->value(), 1);

    // An image view's kind disables the copies; a score's brings them back.
    Main()->SetEditorKind(CMainFrame::kindImage, false);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(Enabled(kConsolePlay));
    Main()->SetEditorKind(CMainFrame::kindScore, false);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(Enabled(kConsolePlay));
}

TEST_F(WindowMiniConsoleTest, FloatingWindowTakesTurnsWithTheEmbeddedCopies)
{
    OpenForEditing(QStringLiteral("mini-console-floating.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    // A common screen's width, where the Note Editor page ends in its console.
    Main()->resize(1920, 1000);
    StartupSettleFor(100);
    EXPECT_TRUE(NoteEditorCopy()->isVisible());
    Shoot(Main(), "mini-console-note-editor.png");
    JXQtAction* toggle = JXQtActionManager::Instance()->FindAction(kToggleMiniConsole);
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    StartupSettleFor(50);
    ASSERT_TRUE(Console()->IsShown());
    EXPECT_TRUE(Console()->HandleWidget()->isVisible());
    // isHidden() asks whether the widget itself was hidden. isVisible() would be false anyway for
    // copies on ribbon pages that are not in front.
    for (const QPointer<CJXMiniConsoleWidget>& copy : Console()->GetEmbeddedWidgets())
        EXPECT_TRUE(copy->isHidden());
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(toggle->isChecked());

    // The playback console and the floating one take turns as well.
    JXQtAction* playbackConsole = JXQtActionManager::Instance()->FindAction(kPlaybackConsole);
    ASSERT_NE(playbackConsole, nullptr);
    playbackConsole->trigger();
    StartupSettleFor(50);
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    EXPECT_FALSE(Console()->IsShown()) << "opening the playback console hides the mini console";
    playbackConsole->trigger();
    StartupSettleFor(50);
    EXPECT_EQ(CMidiConsole::Get(), nullptr);
    // Closing the playback console must not bring the mini console back by itself: this trigger
    // would then hide it and the next assertion fail.
    toggle->trigger();
    StartupSettleFor(50);
    ASSERT_TRUE(Console()->IsShown());

    // The title bar's close button.
    Console()->HandleWidget()->move(140, 170);
    // Moved first, closed second: the place stored has to be (140, 170), which is checked after
    // the window is shown again.
    Console()->HandleWidget()->close();
    StartupSettleFor(50);
    EXPECT_FALSE(Console()->IsShown());
    for (const QPointer<CJXMiniConsoleWidget>& copy : Console()->GetEmbeddedWidgets())
        EXPECT_FALSE(copy->isHidden());
    IPropertiesOwner* options = *GetSettingsApp();
    EXPECT_FALSE(options->GetBinary(CJXMiniConsole::kOptionGeometry).empty()) << "the place is kept";

    // The main window shows the console as option 8362 says, where it was.
    options->SetBool(CJXMiniConsole::kOptionShown, true);
    Main()->OnShowWindow(TRUE, 0);
    StartupSettleFor(50);
    EXPECT_TRUE(Console()->IsShown());
    EXPECT_EQ(Console()->HandleWidget()->pos(), QPoint(140, 170));
    options->SetBool(CJXMiniConsole::kOptionShown, false);
    Main()->OnShowWindow(TRUE, 0);
    EXPECT_FALSE(Console()->IsShown());

    // Unbinding keeps what the copies show.
    CJXMiniConsoleWidget* copy = NoteEditorCopy();
    // Range and value of the slider and of the box, six numbers to compare in one go.
    const auto shown = [copy] {
        const CJXToolBoxSlider* slider = copy->GetPositionSlider();
        const QSpinBox* box = copy->GetMeasureBox();
        return std::vector<int>{slider->GetMinimum(), slider->GetMaximum(), slider->GetValue(),
                                box->minimum(),       box->maximum(),       box->value()};
    };
    // Puts the copies on measure 3 first; at the start of the score a reset to the beginning could
    // pass unnoticed.
    Console()->OnPositionChanged(static_cast<int>(MeasureStart(2)));
    const std::vector<int> before = shown();
    SetMiniConsoleMidi(nullptr);
    EXPECT_EQ(GetMiniConsoleMidi(), nullptr);
    EXPECT_EQ(shown(), before);
    // Bound again, so that the null expected at the end is the work of closing the score.
    SetMiniConsoleMidi(document->GetMidi());

    // A closed score leaves nothing bound.
    CloseEditedDocument();
    EXPECT_EQ(GetMiniConsoleMidi(), nullptr);
}

} // namespace
} // namespace jx::test
