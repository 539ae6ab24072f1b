// The player, its feeder and the playback window over the real driver,
// whose clock the tests move by hand; the recording devices hear what the
// driver sends.
#include "CMidiOutputRouter.h"
#include "DriverClock.h"
#include "FakeDriverClock.h"
#include "GlobalEventFilter.h"
#include "IMidiEditOperations.h"
#include "Playback/CMidiPlayback.h"
#include "Playback/CMidiPlaybackFeeder.h"
#include "Playback/CMidiPlayer.h"
#include "Playback/MidiNotePreview.h"
#include "Playback/PlayHints.h"
#include "RecordingDevices.h"
#include "CMidiControlEvent.h"
#include "Items/CBarlineChunk.h"
#include "Support/MidiEventFixture.h"
#include "Support/MidiScoreFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace jx::test {
namespace {

// Note-ons and note-offs the devices heard, "on60@" + std::to_string(Ms(0)) + " off60@500", times in ms.
std::string HeardNotes(int pitch = -1)
{
    std::string text;
    for (const RecordedMessage& m : RecordingDevices::Sent()) {
        const std::uint32_t status = m.message & 0xF0;
        const int key = static_cast<int>(m.message >> 8 & 0x7F);
        if ((status != 0x90 && status != 0x80) || (pitch >= 0 && key != pitch))
            continue;
        const bool on = status == 0x90 && (m.message >> 16 & 0x7F) != 0;
        text += (text.empty() ? "" : " ") + std::string(on ? "on" : "off") + std::to_string(key) + "@" +
                std::to_string(m.time);
    }
    return text;
}

// Every note-on heard has had its note-off (or an all-notes-off of its channel).
std::string StillSounding()
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> sounding;
    for (const RecordedMessage& m : RecordingDevices::Sent()) {
        const std::uint32_t status = m.message & 0xF0;
        const std::uint32_t channel = m.device << 4 | (m.message & 0x0F);
        const std::uint32_t key = m.message >> 8 & 0x7F;
        if (status == 0x90 && (m.message >> 16 & 0x7F) != 0)
            ++sounding[{channel, key}];
        else if (status == 0x80 || status == 0x90)
            sounding[{channel, key}] = 0;
        else if (status == 0xB0 && (key == 123 || key == 120))
            for (auto& [note, count] : sounding)
                if (note.first == channel)
                    count = 0;
    }
    std::string text;
    for (const auto& [note, count] : sounding)
        if (count > 0)
            text += std::to_string(note.second) + " ";
    return text;
}

class Listener : public CMidiPlaybackListener {
public:
    void OnPlaybackStarted(bool started) override { log += started ? "started;" : "failed;"; }
    void OnPlaybackStopped() override { log += "stopped;"; }
    std::string log;
};

// A controller that sends its coarse and its fine message, as an event of
// several messages does.
class TwoMessageControl : public CMidiControlEvent {
public:
    using CMidiControlEvent::CMidiControlEvent;
    int GetMessageCount() const override { return 2; }
};

// The driver with the hand-moved clock and recording devices, the playback
// window as the MIDI model's service, over a document fixture.
template <class Base>
class PlaybackFixture : public Base {
protected:
    void SetUp() override
    {
        setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
        // The driver's notifications and the listeners' calls are posted tasks.
        static GlobalEventFilter tasks;
        QCoreApplication::instance()->installEventFilter(&tasks);
        RecordingDevices::Register(2);
        RecordingDevices::ResetDriver();
        InstallDriverClock(&clock);
        CMidiPlayback::InitializeDriver();
        // Parts made before the driver was up have a player that plays nothing.
        this->midi.DetachPlayer();
        // Device 0 (slot 1) is the one output.
        CMidiOutputRouter::Get().SetDevices(CMidiOutputRouter::Get().GetDevices(), 0x2);
        auto listed = std::make_unique<TListedInstrument>();
        listed->staff = 7;
        listed->voice = 1;
        listed->sound.m_nChannel = 2;
        instrument = &this->document.GetMidiInstruments().Add(std::move(listed));
        instrument->SetPort(1);
    }
    void TearDown() override
    {
        CMidiPlayback::Get().Stop();
        // Notifications still queued meet the next test's player: they must name nothing there.
        CMidiPlayback::Get().SetPlayer(nullptr);
        this->midi.DetachPlayer();
        SetMidiPlaybackService(nullptr);
        StopTimer16();
        RecordingDevices::ResetDriver();
        InstallDriverClock(nullptr);
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    CMidiPlayer& Player() { return *static_cast<CMidiPlayer*>(this->midi.GetPlayer(false)); }

    void Play()
    {
        this->midi.Play();
        Pump();
    }

    // Runs the posted notifications; what the devices heard meanwhile is
    // stamped with the clock's time.
    void Pump()
    {
        QCoreApplication::sendPostedEvents();
        std::vector<RecordedMessage>& sent = RecordingDevices::Sent();
        for (std::size_t k = stamped; k < sent.size(); ++k)
            sent[k].time = static_cast<std::uint32_t>(now);
        stamped = sent.size();
    }
    void ClearHeard()
    {
        RecordingDevices::Sent().clear();
        stamped = 0;
    }

    // Runs the clock in 5 ms steps up to `untilMs` or until playback stops.
    void Run(int untilMs)
    {
        while (now < untilMs && CMidiPlayback::Get().IsRunning()) {
            now += 5;
            clock.TickAt(now);
            Pump();
            Pump();
        }
    }

    // The clock step at which a record of the tick is heard, at the piece's tempo.
    int Ms(int tick)
    {
        const int ms = static_cast<int>(std::int64_t{tick} * Player().GetTempo() / 1000 / this->midi.GetDivision());
        return std::max(5, (ms + 4) / 5 * 5);
    }
    std::string At(int tick) { return "@" + std::to_string(Ms(tick)); }

    FakeDriverClock clock;
    int now = 0;
    std::size_t stamped = 0;
    TListedInstrument* instrument = nullptr;
};

class MidiPlayback : public PlaybackFixture<MidiEventFixture> {
protected:
    CMidiNote* Note(int measure, int offset, int length, int pitch)
    {
        return AddNote(Measure(measure), offset, length, pitch, instrument);
    }
};

TEST_F(MidiPlayback, AMidiOnlyDocumentPlaysInTimeAndRewindsAtTheEnd)
{
    Note(0, 0, 120, 60);
    Note(0, 240, 120, 62);
    Note(1, 0, 240, 64);
    Play();
    ASSERT_TRUE(Player().IsPlaying());
    Run(10000);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning()) << "stops after the last record was taken";
    EXPECT_TRUE(Player().IsAtRest());
    EXPECT_EQ(Player().GetPlayTime(), 0) << "rewound";
    const std::string expected = "on60@" + std::to_string(Ms(0)) + " off60@" + std::to_string(Ms(120)) + " on62@" + std::to_string(Ms(240)) +
                                 " off62@" + std::to_string(Ms(360)) + " on64@" + std::to_string(Ms(480)) +
                                 " off64@" + std::to_string(Ms(720));
    std::string heard = HeardNotes();
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiPlayback, OfOverlappingNotesOfOnePitchOnlyTheLaterEndSounds)
{
    Note(0, 0, 240, 60);
    Note(0, 120, 240, 60);
    Play();
    Run(10000);
    EXPECT_EQ(HeardNotes(60), "on60@" + std::to_string(Ms(0)) + " on60@" + std::to_string(Ms(120)) + " off60@" + std::to_string(Ms(360)));
}

TEST_F(MidiPlayback, RangeEndStopsWithoutTheNoteOnAtItAndLoopJumpsBack)
{
    Note(0, 0, 120, 60);
    Note(1, 0, 120, 62);   // at the range end: not played
    midi.SetWholePiece(false);
    midi.SetPlayRange(0, 0);
    Play();
    Run(10000);
    EXPECT_EQ(HeardNotes(62), "");
    EXPECT_EQ(HeardNotes(60), "on60@" + std::to_string(Ms(0)) + " off60@" + std::to_string(Ms(120)));
    EXPECT_TRUE(Player().IsAtRest());

    ClearHeard();
    midi.SetLoop(true);
    Play();
    Run(now + 3 * Ms(480) + 100);
    EXPECT_TRUE(CMidiPlayback::Get().IsRunning()) << "a loop does not stop";
    EXPECT_EQ(HeardNotes(62), "");
    const std::string heard = HeardNotes(60);
    std::size_t starts = 0;
    for (std::size_t at = heard.find("on60@"); at != std::string::npos; at = heard.find("on60@", at + 1))
        ++starts;
    EXPECT_GE(starts, 3u) << heard;
    CMidiPlayback::Get().Stop();
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiPlayback, EveryNoteEndsAfterStopLocateAndStepInAnyOrder)
{
    for (int m = 0; m < 4; ++m) {
        Note(m, 0, 480, 60 + m);
        Note(m, 240, 120, 70 + m);
    }
    const std::vector<std::vector<std::string>> orders = {
        {"stop", "play", "locate", "step"}, {"locate", "step", "stop"}, {"step", "locate", "play", "stop"},
        {"pause", "step", "play"},          {"loop", "locate", "pause"}};
    for (const std::vector<std::string>& order : orders) {
        ClearHeard();
        Play();
        for (const std::string& action : order) {
            Run(now + 300);
            if (action == "stop")
                midi.Stop();
            else if (action == "pause")
                CMidiPlayback::Get().Stop();
            else if (action == "play")
                Play();
            else if (action == "locate")
                Player().Locate(600);
            else if (action == "step")
                Player().StepMeasures(1);
            else if (action == "loop")
                midi.SetLoop(!midi.IsLoop());
            Pump();
        }
        Run(now + 200);
        CMidiPlayback::Get().Stop();
        Pump();
        EXPECT_EQ(StillSounding(), "") << order.front();
    }
}

TEST_F(MidiPlayback, LocateWhilePlayingKeepsTheOverriddenTempoAndStepsStopAtTheEnds)
{
    Note(0, 0, 120, 60);
    Note(3, 0, 120, 62);
    Play();
    Player().SetTempo(60);
    Player().Locate(480);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_TRUE(Player().IsTempoOverridden());
    EXPECT_EQ(Player().GetTempo(), 1000000);
    EXPECT_EQ(Player().GetPlayTime(), 480);
    CMidiPlayback::Get().Stop();

    Player().Rewind();
    Player().StepMeasures(-1);
    EXPECT_EQ(Player().GetPlayTime(), 0) << "nothing before the first measure";
    Player().StepMeasures(2);
    EXPECT_EQ(Player().GetPlayTime(), 960);
}

TEST_F(MidiPlayback, DeletingNotesAndTracksWhilePlayingLeavesNothingDangling)
{
    for (int m = 0; m < 4; ++m)
        for (int k = 0; k < 4; ++k)
            Note(m, k * 120, 200, 60 + k);
    auto* extra = new CMidiTrack(midi.NewObjectId(), false);
    ASSERT_TRUE(part.AppendTrack(extra));
    for (CMidiSystem* column = part.GetFirstSystem(); column; column = column->GetNext())
        IMidiEditOperations().InsertMeasure(transaction, *extra, *column, midi.NewObjectId());
    AddNote(*extra->GetMeasure(0), 0, 960, 50, instrument);
    Play();
    Run(Ms(300));
    // Records of these notes are still queued in the driver and in the tasks.
    Measure(0).DeleteEvents(transaction);
    clock.TickAt(now += 5);
    part.RemoveTrack(extra, true);
    Player().Locate(960);
    Measure(1).DeleteEvents(transaction);
    Run(10000);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiPlayback, ViewsSeeNotesLightUpAndGoOutAndThePlayPositionMove)
{
    Note(0, 0, 120, 60);
    Note(0, 240, 480, 62);
    // The clock times of the test before are no position of this one.
    Pump();
    std::string lights, states;
    std::vector<std::int32_t> times;
    bool lastPlaying = false;
    views.onHint = [&](int code, CObject* hint) {
        if (code == playHintHighlight) {
            const auto* light = dynamic_cast<const CPlayHighlight*>(hint);
            ASSERT_TRUE(light && light->GetNote());
            lights += (light->IsOn() ? "on" : "off") + std::to_string(light->GetNote()->GetPitch()) + " ";
        } else if (code == playHintTime) {
            const auto* time = dynamic_cast<const CPlayTimeHint*>(hint);
            ASSERT_TRUE(time && time->GetMidi() == &midi);
            times.push_back(time->GetPartTime(&part));
            lastPlaying = time->IsPlaying();
            EXPECT_EQ(time->GetPartTime(nullptr), -1);
        } else if (code == playHintState) {
            EXPECT_EQ(hint, nullptr);
            states += "state ";
        }
    };
    Play();
    Run(Ms(300));
    EXPECT_EQ(lights, "on60 off60 on62 ");
    ASSERT_FALSE(times.empty());
    EXPECT_TRUE(lastPlaying);
    EXPECT_LT(times.front(), 120);
    EXPECT_GE(times.back(), 240) << "the position moved with the clock";
    states.clear();
    CMidiPlayback::Get().Stop();
    Pump();
    EXPECT_EQ(lights, "on60 off60 on62 off62 ") << "a note still lit goes out at the stop";
    EXPECT_FALSE(lastPlaying);
    EXPECT_EQ(states, "state ");
    views.onHint = nullptr;
}

// A position moved while nothing plays is no playing position: the status
// bar would say "Playing" with the player at rest.
TEST_F(MidiPlayback, APositionMovedWhileStoppedIsNotPlaying)
{
    Note(0, 0, 120, 60);
    Note(1, 0, 120, 64);
    Pump();
    int hints = 0;
    bool lastPlaying = true;
    views.onHint = [&](int code, CObject* hint) {
        if (const auto* time = dynamic_cast<const CPlayTimeHint*>(hint); code == playHintTime && time) {
            ++hints;
            lastPlaying = time->IsPlaying();
        }
    };
    Player().Locate(480);
    Pump();
    ASSERT_GT(hints, 0);
    EXPECT_FALSE(lastPlaying);
    views.onHint = nullptr;
}

// Stop (and Rewind, which stops first) while paused sends the position back
// to the start, the views with it; Play then begins at the start again.
TEST_F(MidiPlayback, StopWhilePausedRewindsAndTheViewsFollow)
{
    Note(0, 0, 120, 60);
    Note(1, 0, 120, 64);
    Pump();
    std::vector<std::int32_t> times;
    views.onHint = [&](int code, CObject* hint) {
        if (const auto* time = dynamic_cast<const CPlayTimeHint*>(hint); code == playHintTime && time)
            times.push_back(time->GetPartTime(&part));
    };
    Play();
    Run(Ms(static_cast<int>(Measure(1).GetSystem()->GetStart()) + 60));
    midi.Pause();
    Pump();
    ASSERT_TRUE(midi.IsPaused());
    ASSERT_GT(Player().GetPlayTime(), 0);
    times.clear();
    midi.Stop();
    Pump();
    EXPECT_FALSE(midi.IsPaused());
    EXPECT_TRUE(Player().IsAtRest());
    EXPECT_EQ(Player().GetPlayTime(), 0);
    ASSERT_FALSE(times.empty()) << "the views hear of the new position";
    EXPECT_EQ(times.back(), 0);
    views.onHint = nullptr;

    ClearHeard();
    const int from = now;
    Play();
    Run(now + Ms(200));
    EXPECT_EQ(HeardNotes(60), "on60@" + std::to_string(from + Ms(0)) + " off60@" + std::to_string(from + Ms(120)))
        << "playing again begins at the start";
}

// A period the driver posted just before a Stop is the stopped run's: when
// it is handled after the next Play, it must not move the new position.
TEST_F(MidiPlayback, APeriodQueuedBeforeAStopDoesNotMoveTheNextRun)
{
    Note(0, 0, 120, 60);
    Note(3, 0, 120, 64);
    Play();
    Run(Ms(static_cast<int>(Measure(2).GetSystem()->GetStart())));
    // Queued, not yet handled.
    now += 5;
    clock.TickAt(now);
    midi.Pause();
    midi.Stop();
    ASSERT_EQ(Player().GetPlayTime(), 0);
    Play();
    Pump();
    EXPECT_LT(Player().GetPlayTime(), 120) << "the new run starts at the start";
}

// A column removed while the player is paused in it, and one removed while
// playing, leave the player nothing to follow.
TEST_F(MidiPlayback, RemovingColumnsWhilePlayingOrPausedLeavesNothingDangling)
{
    for (int m = 0; m < 4; ++m)
        Note(m, 0, 480, 60 + m);
    Play();
    Run(Ms(300));
    Player().Locate(1000);
    CMidiPlayback::Get().Stop();
    Pump();
    ASSERT_FALSE(Player().IsAtRest()) << "paused in the third column";
    CMidiSystem* third = part.GetSystem(2);
    part.RemoveSystem(third, true);
    delete third;
    Player().StepMeasures(1);
    EXPECT_EQ(Player().GetPlayTime(), 480) << "steps from the first column again";

    Play();
    Run(now + Ms(100));
    ASSERT_TRUE(Player().IsPlaying());
    CMidiSystem* second = part.GetSystem(1);
    part.RemoveSystem(second, true);
    delete second;
    EXPECT_FALSE(Player().IsPlaying()) << "a structural change stops playback";
    Run(now + 100);
    Play();
    Run(now + 10000);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiPlayback, FailedClockStartAndListenersAndAPlayerlessBufferEmpty)
{
    Note(0, 0, 120, 60);
    Listener listener;
    CMidiPlayback::Get().AddListener(&listener);
    CMidiPlayback::Get().AddListener(&listener);
    clock.failStart = true;
    Play();
    EXPECT_EQ(listener.log, "failed;failed;stopped;stopped;");
    EXPECT_TRUE(Player().IsAtRest());
    EXPECT_FALSE(Player().IsPlaying());

    clock.failStart = false;
    CMidiPlayback::Get().RemoveListener(&listener);
    listener.log.clear();
    Play();
    EXPECT_EQ(listener.log, "") << "removed once from both entries";

    CMidiPlayback::Get().SetPlayer(nullptr);
    CMidiPlayback::Get().StartClock(0, Player().GetFeeder()->GetBuffer());
    CMidiPlayback::Get().OnNotification(1288, 0, 0);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning()) << "no player: the clock stops";
    midi.MakeCurrentPlayer();
    const std::int32_t before = Player().GetPlayTime();
    CMidiPlayback::Get().OnNotification(1289, 0, 0);
    EXPECT_EQ(Player().GetPlayTime(), before);
}

// The news of a start and stop is posted; a playback released before it
// arrives tells nobody, and nothing of it is read after it went.
TEST_F(MidiPlayback, NewsPostedBeforeThePlaybackWentIsDropped)
{
    Note(0, 0, 120, 60);
    Listener listener;
    CMidiPlayback::Get().AddListener(&listener);
    midi.Play();
    CMidiPlayback::Release();
    Pump();
    EXPECT_EQ(listener.log, "");
}

TEST_F(MidiPlayback, ScrubbingBackwardSendsTheReverseMessages)
{
    Note(0, 0, 120, 60);
    Note(0, 240, 120, 62);
    midi.MakeCurrentPlayer();
    Player().SetScrubMode(true);
    CMidiPlayback::Get().Play();
    ASSERT_TRUE(Player().IsPlaying());
    Player().ScrubTo(400);
    Pump();
    EXPECT_EQ(HeardNotes(), "on60@0 off60@0 on62@0 off62@0");
    ClearHeard();
    Player().ScrubTo(0);
    Pump();
    EXPECT_EQ(HeardNotes(), "on62@0 off62@0 on60@0 off60@0") << "each note's end sounds first, then its start ends it";
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiPlayback, ABufferFullInsideAnEventResumesAtItsNextMessage)
{
    // Fourteen-bit controllers send two messages each; more than a buffer's
    // worth of them.
    constexpr int kEvents = 1200;
    for (int k = 0; k < kEvents; ++k) {
        auto* control = new TwoMessageControl(midi.NewObjectId(), 1, (k % 100) << 7 | 5);
        control->SetInstrument(instrument);
        control->SetTimes(k % 480, k % 480);
        Measure(k / 480).AddEvent(control);
    }
    Play();
    Run(100000);
    std::vector<std::uint32_t> controls;
    for (const RecordedMessage& m : RecordingDevices::Sent())
        if ((m.message & 0xF0) == 0xB0 && ((m.message >> 8 & 0x7F) == 1 || (m.message >> 8 & 0x7F) == 33))
            controls.push_back(m.message >> 8 & 0x7F);
    ASSERT_EQ(controls.size(), 2u * kEvents);
    for (std::size_t k = 0; k < controls.size(); ++k)
        ASSERT_EQ(controls[k], k % 2 == 0 ? 1u : 33u) << "message " << k;
}

TEST_F(MidiPlayback, APreviewEndsTheOneBeforeAndTheDocumentsEnd)
{
    PlayPreviewNote(60, 120, instrument, false, &midi);
    PlayPreviewNote(64, 120, instrument, false, &midi);
    Pump();
    EXPECT_EQ(HeardNotes(), "on60@0 off60@0 on64@0") << "the first ends before the second sounds";
    PlayPreviewNote(60, 0, instrument, false, &midi);
    Pump();
    EXPECT_EQ(HeardNotes(), "on60@0 off60@0 on64@0 off64@0") << "a duration of 0 only ends the preview";

    ClearHeard();
    PlayPreviewNote(62, 0, instrument, true, &midi);
    Pump();
    EXPECT_EQ(HeardNotes(), "on62@0") << "held";
    StopPreviewNote();
    Pump();
    EXPECT_EQ(HeardNotes(), "on62@0 off62@0");

    // A preview of another document's instrument ends when that document goes.
    ClearHeard();
    auto other = std::make_unique<CMidi>();
    PlayPreviewNote(65, 0, instrument, true, other.get());
    EXPECT_TRUE(IsPreviewOfDocument(*other));
    other.reset();
    Pump();
    EXPECT_EQ(HeardNotes(), "on65@0 off65@0");
    EXPECT_EQ(CMidiPlayback::Get().GetEchoEvent(), nullptr);
}

// A preview still held when the process ends, playback never released (a
// test or tool): the note goes with the preview's storage, and the playback
// ended after it must not end the freed note.
TEST_F(MidiPlayback, APreviewStillHeldWhenTheProcessEndsLeavesCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayPreviewNote(62, 0, instrument, true, &midi);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The device dialog's result: echo moves to the newly enabled devices, and
// a device's master volume scales the velocities played there.
TEST_F(MidiPlayback, NewOutputDevicesTakeTheEchoAndTheirVolumes)
{
    constexpr std::uint32_t kNoteOn = 0x643C90;
    const auto inject = [] { MidiMessage16(0x9E000000 | kNoteOn, 0); };
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    ClearHeard();
    inject();
    EXPECT_EQ(RecordingDevices::SentTo(0), std::vector<std::uint32_t>{kNoteOn});

    ASSERT_TRUE(router.SetDevices(router.GetDevices(), 0x4));
    ClearHeard();
    inject();
    EXPECT_EQ(RecordingDevices::SentTo(0), std::vector<std::uint32_t>{}) << "the old device's slot is closed";
    EXPECT_EQ(RecordingDevices::SentTo(1), std::vector<std::uint32_t>{kNoteOn});

    router.SetDeviceVolumes(2, 0x8000, 0x4000);
    router.SendDeviceVolumes();
    ClearHeard();
    const std::uint64_t buffer = AllocCircularBuffer16(16);
    tagCBUFEVENT e;
    e.forwardMessage = e.backwardMessage = 2u << 24 | kNoteOn;
    PutEvent16(buffer, &e);
    GoToTime16(0, nullptr, buffer, 1);
    GoToTime16(0, nullptr, 0, 1);
    FreeCircularBuffer16(buffer);
    EXPECT_EQ(RecordingDevices::SentTo(1), std::vector<std::uint32_t>{0x323C90}) << "velocity 100 at half volume";
}

// A synthesizer without a sound card: its tracks move to the device that
// opened, and the user is told once per failure, again after the devices
// were set anew and it failed again.
TEST_F(MidiPlayback, AFailedDeviceIsToldOnceAndItsTracksPlayOnTheDeviceThatOpened)
{
    std::vector<std::string> told;
    CMidiOutputRouter::SetFailureHandler([&told](const CString& message) { told.emplace_back(message); });
    RecordingDevices::SetFailing(0x2);
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    ASSERT_TRUE(router.SetDevices(router.GetDevices(), 0x6));
    EXPECT_EQ(router.GetFailedMask(), 0x4u);
    EXPECT_EQ(router.GetPlayingMask(), 0x2u);
    ASSERT_EQ(told.size(), 1u) << "said when the devices were set";
    EXPECT_EQ(told[0], "The sound device \u201cRecorder 1\u201d could not be opened. Its tracks play on "
                       "\u201cRecorder 0\u201d instead.\n\nTo hear it, choose another audio driver for it, or "
                       "another device, in Playback > Playback Setup.");

    instrument->SetPort(2);
    Note(0, 0, 120, 60);
    ClearHeard();
    Play();
    Run(2000);
    EXPECT_EQ(instrument->GetPort(), 1);
    EXPECT_EQ(HeardNotes(60), "on60@" + std::to_string(Ms(0)) + " off60@" + std::to_string(Ms(120)));
    midi.Stop();
    Play();
    midi.Stop();
    EXPECT_EQ(told.size(), 1u) << "once, not at every start";

    // Placed before, on a device that fails when it opens again (as after
    // its settings changed): moved at the next start.
    RecordingDevices::SetFailing(0x1);
    router.CloseDevices(0x6);
    ASSERT_TRUE(router.SetDevices(router.GetDevices(), 0x6));
    EXPECT_EQ(told.size(), 2u) << "tried again, and the other one failed";
    ClearHeard();
    Play();
    Run(now + 2000);
    EXPECT_EQ(instrument->GetPort(), 2);
    EXPECT_NE(HeardNotes(60), "");
    midi.Stop();

    RecordingDevices::SetFailing(0x2);
    ASSERT_TRUE(router.SetDevices(router.GetDevices(), 0x6));
    EXPECT_EQ(told.size(), 3u) << "tried again and failed again";
    RecordingDevices::SetFailing(0x3);
    ASSERT_TRUE(router.SetDevices(router.GetDevices(), 0x6));
    ASSERT_EQ(told.size(), 4u);
    EXPECT_NE(told[3].find("sound devices \u201cRecorder 0\u201d and \u201cRecorder 1\u201d could not be opened, "
                           "so playback is silent.\n\nTo hear them, choose another audio driver for them"),
              std::string::npos)
        << told[3];
    CMidiOutputRouter::SetFailureHandler(nullptr);
}

// A score part played 0 1 0 1 2: the first two systems end in a repeat.
class MidiScorePlayback : public PlaybackFixture<MidiScoreFixture> {
protected:
    void SetUp() override
    {
        PlaybackFixture<MidiScoreFixture>::SetUp();
        BuildPart(1, 3);
        Manager().GetSystem(2)->GetStartBarline()->SetParamRaw(barlineParamKind, barlineEndRepeat);
        midi.AttachScore(&score);
        midi.DetachPlayer();
    }

    CMidiTrack& StaffTrack() { return *midi.GetPart(0)->GetTrack(1); }

    CMidiNote* Note(int column, int offset, int length, int pitch)
    {
        auto* note = new CMidiNote(midi.NewObjectId(), pitch, 100, offset, 0);
        note->SetInstrument(instrument);
        StaffTrack().GetMeasure(column)->AddEvent(note);
        StaffTrack().SetNoteLength(note, length);
        return note;
    }
};

TEST_F(MidiScorePlayback, ARepeatPlaysTheColumnsAgainAndEndsOrStrikesTies)
{
    const int length = static_cast<int>(midi.GetPart(0)->GetSystem(0)->GetLength());
    for (int k = 0; k < 3; ++k)
        Note(k, 0, 60, 60 + k);
    // Tied from column 1 into column 2: ended at the jump back, struck
    // again on the second pass and continued in place into column 2.
    ASSERT_NE(Note(1, length - 60, 120, 90)->GetTiedTo(), nullptr);
    Play();
    Run(100000);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
    std::string starts;
    for (const RecordedMessage& m : RecordingDevices::Sent())
        if ((m.message & 0xF0) == 0x90 && (m.message >> 8 & 0x7F) < 90)
            starts += "S" + std::to_string((m.message >> 8 & 0x7F) - 60) + std::to_string(m.time) + " ";
    EXPECT_EQ(starts, "S0" + std::to_string(Ms(0)) + " S1" + std::to_string(Ms(length)) + " S0" +
                          std::to_string(Ms(2 * length)) + " S1" + std::to_string(Ms(3 * length)) + " S2" +
                          std::to_string(Ms(4 * length)) + " ");
    EXPECT_EQ(HeardNotes(90), "on90" + At(2 * length - 60) + " off90" + At(2 * length) + " on90" +
                                  At(4 * length - 60) + " off90" + At(4 * length + 60));
    EXPECT_EQ(StillSounding(), "");
}

TEST_F(MidiScorePlayback, PlayStartsAtTheFirstSelectedMeasure)
{
    const int length = static_cast<int>(midi.GetPart(0)->GetSystem(0)->GetLength());
    for (int k = 0; k < 3; ++k)
        Note(k, 0, 60, 60 + k);
    Measure(2).SelectMeasure();
    Measure(1).SelectMeasure();
    Player().Rewind();
    EXPECT_EQ(Player().GetRangeStart(), length);
    EXPECT_EQ(Player().GetPlayTime(), length);
    Play();
    Run(100000);
    EXPECT_EQ(HeardNotes().substr(0, 5), "on61@") << "the measure before the selection is not played first";
    Measure(1).DeselectMeasure();
    Measure(2).DeselectMeasure();
    Player().Rewind();
    EXPECT_EQ(Player().GetPlayTime(), 0) << "without a selection from the start";
}

TEST_F(MidiScorePlayback, PositionsFollowTheUnfoldedOrder)
{
    const int length = static_cast<int>(midi.GetPart(0)->GetSystem(0)->GetLength());
    CMidiPlayer& player = Player();
    EXPECT_EQ(player.WrittenToPerformance(0, length + 10), length + 10) << "a repeated column maps to its first playing";
    EXPECT_EQ(player.PerformanceToWritten(0, 3 * length + 10), length + 10);
    EXPECT_EQ(player.PerformanceToWritten(0, 4 * length + 10), 2 * length + 10);
    player.LocatePerformance(4 * length);
    player.StepMeasures(1);
    EXPECT_EQ(player.GetPerformancePosition(), 4 * length) << "nothing past the order's end";
    player.StepMeasures(-2);
    EXPECT_EQ(player.GetPerformancePosition(), 2 * length);
    EXPECT_EQ(player.GetPlayTime(), 0) << "the second playing of the first column";
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

TEST_F(MidiScorePlayback, AClickedScoreNoteSoundsThroughItsPartner)
{
    CNoteChunk& note = AddChord(Measure(0), kQuarterNote);
    ASSERT_NE(NoteOf(note), nullptr);
    note.PlayPreview();
    Pump();
    EXPECT_EQ(HeardNotes().rfind("on64@0", 0), 0u) << HeardNotes();
    EXPECT_TRUE(IsPreviewOfDocument(midi));
    StopPreviewNote();
}

} // namespace
} // namespace jx::test
