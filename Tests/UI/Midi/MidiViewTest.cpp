// The MIDI view interface: snapping to the model's grid (half a quantum
// rounds down, a nearer reference wins), the quanta of the snap commands
// at division 120, the commands' check and enable states, and a freshly
// opened view taking its part from the track.
#include "CCmdUI.h"
#include "CMidiFormView.h"
#include "CMidiPerPartView.h"
#include "CMidiPerTrackView.h"
#include "CMidiScrView.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Support/MidiEditFixture.h"

namespace jx::test {
namespace {

// A MIDI view over a model, or none, without a document or a window.
class TestMidiView : public CMidiScrView, public CMidiPerPartView, public CMidiPerTrackView {
public:
    explicit TestMidiView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }
    void Update(CView*, LPARAM, CObject*) override { ++updates; }
    // Counts the update calls in place of passing them on, so a test can see that a command asked
    // for one.
    int updates = 0;

private:
    CMidi* m_midi;
};

class TestMidiFormView : public CMidiFormView {
public:
    TestMidiFormView() : CMidiFormView(1) {}
    void Update(CView*, LPARAM, CObject*) override {}
};

// Remembers what an update handler set.
class RecordingCmdUI : public CCmdUI {
public:
    // The snap handlers tell by this id which command they are asked about.
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    // Both start at values that show whether a handler acted: enabled turns false only through
    // Enable(FALSE), and a check of -1 means SetCheck was not called.
    bool enabled = true;
    int checked = -1;
};

class MidiView : public MidiEditFixture {};

TEST_F(MidiView, SnapRoundsToTheGridUnlessTheReferenceIsNearer)
{
    TestMidiView view(&midi);
    view.SetSnap(22406);
    // The table below is worked out for a grid of 120, so another quantum ends the test here.
    ASSERT_EQ(view.GetSnapQuantum(), 120);
    struct Case {
        int tick;
        int reference;
        int expected;
    };
    // 60 is halfway and goes down to 0, while 61 goes up to 120. With 70 the reference 65 is 5
    // away and the nearest grid point 50, so the reference wins. 179 is 59 from 120 and 61 from
    // 240, and 181 is the other way round.
    for (const Case& c : {Case{60, 0, 0}, Case{61, 0, 120}, Case{-1, 0, 0}, Case{70, 65, 65}, Case{179, 0, 120},
                          Case{181, 0, 240}, Case{240, 500, 240}}) {
        EXPECT_EQ(view.Snap(c.tick, c.reference), c.expected) << c.tick << " ref " << c.reference;
    }
    view.SetSnap(22401);
    EXPECT_EQ(view.Snap(61, 0), 61) << "no snap: every tick is a grid point";

    // Without a model there is nowhere to keep a setting: the quantum stays 1, and choosing 22402
    // does not move the check from 22404.
    TestMidiView none(nullptr);
    EXPECT_EQ(none.Snap(61, 0), 61);
    EXPECT_EQ(none.GetSnapQuantum(), 1);
    none.SetSnap(22402);
    RecordingCmdUI eighth(22404);
    none.OnUpdateSnap(&eighth);
    EXPECT_EQ(eighth.checked, 1) << "without a model the eighth grid is the one checked";
}

TEST_F(MidiView, SnapCommandsGiveTheirQuantaAndCheckThemselves)
{
    TestMidiView view(&midi);
    // Indexed by id - 22401, in ticks at 120 to the quarter. The order is not by size: the quarter
    // grid, 120, belongs to 22406.
    const int expected[] = {1, 480, 240, 60, 40, 120, 30, 20, 15, 10};
    for (UINT id = 22401; id <= 22410; ++id) {
        view.SetSnap(id);
        EXPECT_EQ(view.GetSnapQuantum(), expected[id - 22401]) << id;
        RecordingCmdUI chosen(id);
        // The command compared with must be a different one, so 22401 itself is paired with 22402.
        RecordingCmdUI other(id == 22401 ? 22402 : 22401);
        view.OnUpdateSnap(&chosen);
        view.OnUpdateSnap(&other);
        EXPECT_EQ(chosen.checked, 1);
        EXPECT_EQ(other.checked, 0);
    }
    view.SetSnap(4711);
    // A whole note is 480 ticks, and 480 / 128 = 3.75 is cut to 3.
    EXPECT_EQ(view.GetSnapQuantum(), 3) << "any other id: a 128th";
}

TEST_F(MidiView, ActualPlaybackNeedsAScoreOnlyInScrollingViews)
{
    TestMidiView view(&midi);
    TestMidiFormView list;
    RecordingCmdUI scrolling(kCmdToggleActualPlayback);
    RecordingCmdUI form(kCmdToggleActualPlayback);
    view.OnUpdateToggleActualPlayback(&scrolling);
    list.OnUpdateToggleActualPlayback(&form);
    EXPECT_FALSE(scrolling.enabled) << "no score document behind the view";
    EXPECT_TRUE(form.enabled);
    EXPECT_EQ(scrolling.checked, 0);

    // Mode 0 is actual playback, so a single toggle from the opening state turns it on, asks for
    // one update and sets the check.
    view.OnToggleActualPlayback();
    EXPECT_EQ(view.displayMode, 0);
    EXPECT_EQ(view.updates, 1);
    view.OnUpdateToggleActualPlayback(&scrolling);
    EXPECT_EQ(scrolling.checked, 1);

    // The program's own options for the switch.
    IPropertiesOwner* const running = *GetSettingsApp();
    // A local owner stands in for the running one while the switch is tested. The old pointer must
    // be put back before this object goes out of scope, or the program would keep a dangling one.
    IPropertiesOwner program;
    RegisterProgramOptions(program);
    *GetSettingsApp() = &program;
    // Read before the toggle, so the test holds whichever way the option is set at first.
    const int synchronized = GetProgramOption(kOptionSynchronizeMidiViews, 0);
    view.OnSynchronize();
    RecordingCmdUI sync(kCmdSynchronize);
    // Asked through the form view although the scrolling view switched it, which shows that the
    // setting does not belong to one view.
    list.OnUpdateSynchronize(&sync);
    EXPECT_EQ(sync.checked, synchronized ? 0 : 1) << "one switch for every view";
    *GetSettingsApp() = running;
}

TEST_F(MidiView, AViewOpenedForATrackTakesItsPart)
{
    TestMidiView view(&midi);
    // Only the track is given; the part must be found through it.
    view.Initialize(nullptr, &Track(2));
    EXPECT_EQ(view.GetPart(), part);
    EXPECT_EQ(view.GetTrack(), &Track(2));
    EXPECT_EQ(view.updates, 1);

    TestMidiView fresh(&midi);
    // Without a track the view falls back to the model's first part and leaves the track null.
    fresh.Initialize(nullptr, nullptr);
    EXPECT_EQ(fresh.GetPart(), midi.GetPart(0));
    EXPECT_EQ(fresh.GetTrack(), nullptr);
}

TEST_F(MidiView, OperationsWithoutAPartOrTrackDoNothing)
{
    // Initialize is not called, so the view has neither part nor track and each operation must
    // return false before using one.
    TestMidiView view(&midi);
    EXPECT_FALSE(view.CopyPart());
    EXPECT_FALSE(view.CutPart());
    EXPECT_FALSE(view.PastePart(0));
    EXPECT_FALSE(view.CopyTrack());
    EXPECT_FALSE(view.DeleteTrack());
    EXPECT_FALSE(view.ChangeVelocityDurationTrack(nullptr));
}

} // namespace
} // namespace jx::test
