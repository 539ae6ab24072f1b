#include "CircularBuffer.h"
#include "DriverCalls.h"
#include "DriverNotifications.h"
#include "DriverState.h"
#include "FakeDriverClock.h"
#include "GlobalEventFilter.h"
#include "RecordingDevices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <tuple>
#include <vector>

namespace jx {
namespace {

using test::FakeDriverClock;
using test::RecordingDevices;

constexpr std::uint32_t kDeviceSlots = 0x3; // the default device and device 0
constexpr std::uint32_t kNoteOn = 0x403C90;

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
        RecordingDevices::Register(2);
        RecordingDevices::ResetDriver();
        InstallDriverClock(&m_clock);
        m_buffer = AllocCircularBuffer16(256);
    }
    void TearDown() override
    {
        StopTimer16();
        FreeCircularBuffer16(m_buffer);
        RecordingDevices::ResetDriver();
        InstallDriverClock(nullptr);
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    // A note-on for device 0 (slot 1) at `time`.
    void Put(std::int32_t time, std::uint32_t message = 1u << 24 | kNoteOn)
    {
        tagCBUFEVENT e;
        e.time = time;
        e.forwardMessage = e.backwardMessage = message;
        PutEvent16(m_buffer, &e);
    }

    std::int32_t Start(std::uint32_t measure = 0, std::uint32_t beat = 0, std::uint16_t flags = 0)
    {
        return StartTimer16(1, measure, beat, 0xFFFFFFFF, 0, nullptr, m_buffer, flags, kDeviceSlots);
    }

    static std::size_t SentToDevice0() { return RecordingDevices::SentTo(0).size(); }

    FakeDriverClock m_clock;
    std::uint64_t m_buffer = 0;
};

TEST_F(ClockTest, PeriodOneRunsAPacedMillisecondTimerAndPeriodZeroStops)
{
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(m_clock.period, 1u);
    EXPECT_EQ(Driver().running, 1);
    EXPECT_EQ(StartTimer16(0, 0, 0, 0, 0, nullptr, m_buffer, 0, kDeviceSlots), 0);
    EXPECT_EQ(Driver().running, 0);
    EXPECT_EQ(m_clock.stopped, 1);

    m_clock.failStart = true;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Driver().running, 0);
}

TEST_F(ClockTest, RecordFallsDueAtItsMillisecondsForTheRate)
{
    for (const std::uint32_t rate : {96u, 48u}) {
        RecordingDevices::ResetDriver();
        ClearCircularBuffer16(m_buffer);
        Driver().rate = rate;
        Put(0);
        Put(960);
        m_clock.now = 1000;
        ASSERT_EQ(Start(), 1);
        const std::int32_t due = 960 * 1000 / static_cast<std::int32_t>(rate);
        m_clock.TickAt(1000);
        EXPECT_EQ(SentToDevice0(), 1u) << rate;
        m_clock.TickAt(1000 + due - 1);
        EXPECT_EQ(SentToDevice0(), 1u) << rate;
        m_clock.TickAt(1000 + due);
        EXPECT_EQ(SentToDevice0(), 2u) << rate;
        StopTimer16();
    }
}

TEST_F(ClockTest, ClockStartsAtTheFirstRecord)
{
    Put(480);
    m_clock.now = 777;
    ASSERT_EQ(Start(), 1);
    m_clock.TickAt(777);
    EXPECT_EQ(SentToDevice0(), 1u);
    EXPECT_EQ(Driver().currentMs, 5000);
}

// 32-bit products of position and 1000 overflow after 18.6 minutes at this
// division; the conversions must hold a position of half an hour exactly.
TEST_F(ClockTest, HalfAnHourAtDivision960IsDueToTheMillisecond)
{
    MidiMessage16(MakeCommand24(0x88, 3840u << 8), 0);
    MidiMessage16(MakeCommand24(0x89, 500000), 0);
    ASSERT_EQ(Driver().rate, 1920u);
    const std::int32_t halfHour = 30 * 60 * 1920;
    Put(0);
    Put(halfHour);
    ASSERT_EQ(Start(), 1);
    m_clock.TickAt(0);
    m_clock.TickAt(1799999);
    EXPECT_EQ(SentToDevice0(), 1u);
    m_clock.TickAt(1800000);
    EXPECT_EQ(SentToDevice0(), 2u);
    EXPECT_EQ(MsToTime(1800000), halfHour);
}

TEST_F(ClockTest, WithoutLeadInTheFirstClickFollowsTheFirstRecord)
{
    Driver().leadIn = 0;
    Driver().rate = 1000;
    for (const std::int32_t first : {4500, 4000}) {
        ClearCircularBuffer16(m_buffer);
        Put(first);
        ASSERT_EQ(Start(2000, 500, kAccentMeasure), 1);
        EXPECT_EQ(Driver().nextMeasureClick, 6000) << first;
        StopTimer16();
    }
}

TEST_F(ClockTest, ClicksAreAtLeastFiveMillisecondsApart)
{
    Driver().rate = 1000;
    Put(0);
    ASSERT_EQ(Start(100, 2, kAccentMeasure | kBeatClicks), 1);
    Driver().metronomeSlot = 1;
    const auto clicks = [] {
        const std::vector<std::uint32_t> sent = RecordingDevices::SentTo(0);
        return std::count_if(sent.begin(), sent.end(), [](std::uint32_t m) { return (m & 0xF0) == 0x90 && m != kNoteOn; });
    };
    m_clock.TickAt(10);
    EXPECT_EQ(clicks(), 1);
    m_clock.TickAt(13);
    EXPECT_EQ(clicks(), 1);
    m_clock.TickAt(15);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(ClockTest, ZeroIntervalsScheduleNoClicksOfTheirKind)
{
    Driver().rate = 1000;
    Put(0);
    ASSERT_EQ(Start(0, 0, kAccentMeasure | kBeatClicks), 1);
    Driver().metronomeSlot = 1;
    for (std::int32_t ms = 10; ms < 100; ms += 10)
        m_clock.TickAt(ms);
    EXPECT_EQ(SentToDevice0(), 1u);
}

// The timer sleeps through ticks with nothing due: ticking only where the
// clock asks to be woken must send every record and click on the very
// millisecond a tick on every millisecond sends it.
TEST_F(ClockTest, TheTimerSleepsOnlyUntilTheNextRecordOrClick)
{
    int ticks = 0;
    const auto run = [this, &ticks](bool everyMs) {
        ticks = 0;
        RecordingDevices::ResetDriver();
        ClearCircularBuffer16(m_buffer);
        Driver().rate = 1000;
        Driver().leadIn = 0;
        for (const std::int32_t time : {0, 7, 33, 34, 120, 121, 190})
            Put(time);
        m_clock.now = 0;
        EXPECT_EQ(Start(100, 25, kAccentMeasure | kBeatClicks), 1);
        Driver().metronomeSlot = 1;
        std::vector<std::pair<std::int32_t, std::size_t>> sends;
        for (std::int32_t ms = 0; ms <= 260;) {
            m_clock.TickAt(ms);
            ++ticks;
            if (sends.empty() || sends.back().second != SentToDevice0())
                sends.emplace_back(ms, SentToDevice0());
            const std::int32_t next = m_clock.idleUntil;
            EXPECT_TRUE(next == -1 || next > ms + 1) << ms << " " << next;
            ms = everyMs || next == -1 ? ms + 1 : next;
        }
        StopTimer16();
        return sends;
    };
    const auto paced = run(true);
    EXPECT_GT(paced.size(), 10u);
    EXPECT_EQ(run(false), paced);
    EXPECT_LT(ticks, 80);
}

// While the player waits for the next position the timer wakes every 10 ms;
// once it is posted, the timer sleeps until the next record. Each sleep ends
// a tick early, so that the due moment itself is an ordinary tick. A change
// made outside the timer's tick (the player taking the position, putting
// records) wakes it. The tick's own work does not.
TEST_F(ClockTest, TheTimerSleepsLongerOnceThePositionIsPostedAndWakesOnAChange)
{
    Driver().rate = 1000;
    Put(0);
    Put(50);
    ASSERT_EQ(Start(), 1);
    m_clock.TickAt(0);
    EXPECT_EQ(m_clock.idleUntil, 9);
    const int wakes = m_clock.wakes;
    m_clock.TickAt(10);
    ASSERT_EQ(BufferOf(m_buffer)->pendingPeriod, 1);
    EXPECT_EQ(m_clock.idleUntil, 49);
    EXPECT_EQ(m_clock.wakes, wakes);
    SetPending_WM_PERIOD16(m_buffer, 0);
    EXPECT_EQ(m_clock.wakes, wakes + 1);
    Put(60);
    EXPECT_EQ(m_clock.wakes, wakes + 2);
    QCoreApplication::sendPostedEvents();
}

using Notification = std::tuple<std::uint32_t, std::uint64_t, std::int64_t>;
std::vector<Notification> g_notifications;

// Each kind of notification waits for its handler to clear its pending flag:
// a tick posts one only while none of that kind is pending.
TEST_F(ClockTest, TicksPostNotificationsOnlyWhileNoneOfTheirKindIsPending)
{
    // Posted tasks run as the application object's events reach this filter.
    static GlobalEventFilter tasks;
    QCoreApplication::instance()->installEventFilter(&tasks);
    // Earlier tests' notifications are still queued.
    QCoreApplication::sendPostedEvents();
    g_notifications.clear();
    SetDriverNotificationHandler(
        [](std::uint32_t message, std::uint64_t w, std::int64_t l) { g_notifications.emplace_back(message, w, l); });
    Driver().rate = 1000;
    for (const auto& [time, data] : {std::pair{0, 7u}, std::pair{10, 8u}}) {
        tagCBUFEVENT e;
        e.time = time;
        e.forwardMessage = e.backwardMessage = 1u << 24 | kNoteOn;
        e.forwardData = data;
        PutEvent16(m_buffer, &e);
    }
    ASSERT_EQ(Start(), 1);
    for (const std::int32_t ms : {0, 5, 10, 20})
        m_clock.TickAt(ms);
    SetPending_WM_PERIOD16(m_buffer, 0);
    m_clock.TickAt(30);
    QCoreApplication::sendPostedEvents();
    SetDriverNotificationHandler(nullptr);
    QCoreApplication::instance()->removeEventFilter(&tasks);

    const std::vector<Notification> expected{{WM_TAKENEVENT, 0, 7},  {WM_PERIOD, 0, 5},     {WM_TAKENEVENT, 10, 8},
                                             {WM_BUFFEREMPTY, 0, 0}, {WM_PERIOD, 0, 30}};
    EXPECT_EQ(g_notifications, expected);
}

TEST_F(ClockTest, GoToTimeSendsEveryRecordAndMovesTheClock)
{
    Put(0);
    Put(5000);
    Put(90000);
    EnableSound16(kDeviceSlots);
    m_clock.now = 300;
    GoToTime16(0, nullptr, m_buffer, 1);
    EXPECT_EQ(SentToDevice0(), 3u);
    EXPECT_EQ(Driver().origin, 300);
    EXPECT_EQ(IsPending_WM_BUFFEREMPTY16(m_buffer), 1);
}

TEST_F(ClockTest, ResetMarkerMovesTheClockBackToZero)
{
    Driver().rate = 1000;
    Put(100);
    Put(0, 0x80000000);
    Put(10);
    ASSERT_EQ(Start(), 1);
    m_clock.TickAt(0);
    EXPECT_EQ(SentToDevice0(), 1u);
    m_clock.TickAt(5);
    EXPECT_EQ(Driver().currentMs, 5);
    EXPECT_EQ(SentToDevice0(), 1u);
    m_clock.TickAt(10);
    EXPECT_EQ(SentToDevice0(), 2u);
}

TEST_F(ClockTest, RecordForASlotBeyondTheTablesIsTakenNotSent)
{
    Put(0, 40u << 24 | kNoteOn);
    Put(0);
    ASSERT_EQ(Start(), 1);
    m_clock.TickAt(0);
    EXPECT_EQ(SentToDevice0(), 1u);
    EXPECT_EQ(RecordingDevices::Sent().size(), 1u);
}

} // namespace
} // namespace jx
