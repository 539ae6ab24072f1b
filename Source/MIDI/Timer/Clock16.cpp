// The driver's clock: a millisecond position read from the clock source on
// every tick (never counted from ticks), the records of the playing buffer
// sent when they fall due, the metronome and the period notifications.
#include "CircularBuffer.h"
#include "DriverClock.h"
#include "DriverLock.h"
#include "DriverNotifications.h"
#include "DriverState.h"
#include "Timer16.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr std::int32_t kTimerTickMs = 0x7FFFFFFF;
constexpr std::uint32_t kClockResetMarker = 0x80000000;
// A click closer than this to the previous one is left out.
constexpr std::int32_t kClickGuardMs = 5;
// The longest the timer sleeps with nothing due while the player waits for
// the next position: often enough to move its cursor smoothly. Once the
// position is posted, the player's clearing of its flag wakes the timer.
constexpr std::int32_t kPositionIdleMs = 10;
// Otherwise only a bound: every change from outside wakes the timer anyway.
constexpr std::int32_t kLongestIdleMs = 250;

std::uint64_t HandleOf(tagCBUF* buffer) { return reinterpret_cast<std::uintptr_t>(buffer); }

void ResetAnchors()
{
    DriverState& d = Driver();
    d.timeBase = d.msOffset = d.msBase = d.timeOffset = 0;
}

void DestroyTimer()
{
    DriverState& d = Driver();
    if (d.timer != 0)
        DriverClock().StopTimer(d.timer);
    d.timer = 0;
    d.running = 0;
    EndClockRun();
}

// Stores what StartTimer16 and SetTimerData16 share.
void StoreTimerData(std::uint32_t measureInterval, std::uint32_t beatInterval, std::uint32_t clockStep,
                    std::int32_t startTime, QWidget* window, std::uint64_t buffer, std::uint16_t flags,
                    std::uint32_t outputMask)
{
    DriverState& d = Driver();
    d.clockWindow = window;
    d.clockFlags = flags;
    d.metronomeOn = (flags & (kAccentMeasure | kBeatClicks)) != 0;
    d.outputMask = outputMask;
    d.measureInterval = measureInterval;
    d.beatInterval = beatInterval;
    d.clockStep = clockStep;
    d.startTime = startTime;
    RebuildMetronomeMessages();
    d.accentSounding = d.normalSounding = false;
    d.playingBuffer = BufferOf(buffer);
}

// With no lead-in the metronome starts on the first record: the schedule is
// moved by whole intervals to the first click after it.
std::int32_t AlignToFirstRecord(std::int32_t schedule, std::int32_t firstMs, std::uint32_t interval)
{
    if (interval == 0)
        return schedule;
    std::int64_t s = schedule;
    if (firstMs > s)
        s += std::int64_t{interval} * ((firstMs - s) / interval + 1);
    if (firstMs < s - interval)
        s -= std::int64_t{interval} * ((s - firstMs) / interval);
    return static_cast<std::int32_t>(s);
}

void Click(bool accent)
{
    DriverState& d = Driver();
    const int slot = d.metronomeSlot;
    if (slot < 0 || slot >= kOutputSlots || d.slots[slot] == nullptr)
        return;
    if (d.normalSounding)
        SendToSlot(slot, d.normalOff);
    else if (d.accentSounding)
        SendToSlot(slot, d.accentOff);
    SendToSlot(slot, accent ? d.accentOn : d.normalOn);
    d.accentSounding = accent;
    d.normalSounding = !accent;
    d.lastClickMs = d.lastTickMs;
}

// A zero interval schedules no clicks of its kind: with no beat interval the
// beats follow the measures, with no measure interval only beats click.
void RunMetronome(std::int32_t direction, std::int64_t now)
{
    DriverState& d = Driver();
    if (d.measureInterval == 0 && d.beatInterval == 0)
        return;
    if (!(std::int64_t{direction} * d.nextBeatClick < now) ||
        std::abs(std::int64_t{d.lastTickMs} - d.lastClickMs) < kClickGuardMs)
        return;
    if (d.measureInterval != 0 && std::int64_t{direction} * d.nextMeasureClick < now) {
        d.nextBeatClick = d.nextMeasureClick + static_cast<std::int32_t>(d.beatInterval);
        d.nextMeasureClick += static_cast<std::int32_t>(d.measureInterval);
        if (d.soundEnabled && d.metronomeOn)
            Click((d.clockFlags & kAccentMeasure) != 0);
    } else if (d.beatInterval != 0) {
        d.nextBeatClick += static_cast<std::int32_t>(d.beatInterval);
        if (d.soundEnabled && (d.clockFlags & kBeatClicks))
            Click(false);
    } else {
        d.nextBeatClick = d.nextMeasureClick;
    }
}

// Sends or executes the records that are due (all of them on a tick
// without timer).
void PlayDueRecords(tagCBUF& buffer, bool timerTick)
{
    DriverState& d = Driver();
    const std::uint64_t handle = HandleOf(&buffer);
    std::int32_t direction = buffer.direction;
    std::int64_t now = std::int64_t{direction} * d.currentMs;
    for (;;) {
        tagCBUFEVENT record;
        if (!PeekNextRecord(buffer, &record)) {
            if (RecordsAhead(buffer) < buffer.aheadLimit && !buffer.pendingBufferEmpty) {
                buffer.pendingBufferEmpty = 1;
                PostDriverNotification(WM_BUFFEREMPTY, 0, 0);
            }
            return;
        }
        const std::int32_t nextMs = TimeToMs(record.time);
        const std::uint32_t message = direction >= 0 ? record.forwardMessage : record.backwardMessage;
        if (message == kClockResetMarker) {
            GetEvent16(handle, &record);
            const std::int32_t ms = TimeToMs(record.time);
            d.origin += d.currentMs - ms;
            d.currentMs = ms;
            d.lastTickMs = 0;
            buffer.direction = direction = 1;
            ResetAnchors();
            now = d.currentMs;
            continue;
        }
        if (timerTick && std::int64_t{direction} * nextMs > now)
            return;
        GetEvent16(handle, &record);
        SetPending_WM_TAKENEVENT16(handle, 1);
        PostDriverNotification(WM_TAKENEVENT, static_cast<std::uint32_t>(record.time),
                               static_cast<std::int64_t>(direction >= 0 ? record.forwardData : record.backwardData));
        if (message & 0x80000000) {
            const std::int32_t origin = d.origin;
            MidiMessage16(message, static_cast<std::uint32_t>(record.time));
            if (d.origin != origin) {
                d.currentMs = d.lastTickMs = ClockNow() - d.origin;
                now = std::int64_t{direction} * d.currentMs;
            }
        } else if (d.soundEnabled) {
            DispatchChannelMessage(message);
        }
    }
}

// The first millisecond at which a timer tick has something to do: a record
// or a click falling due, or the end of the recording. Only forward play
// sleeps; every change made from outside wakes the timer again.
std::int32_t NextDueMs(const tagCBUF& buffer)
{
    const DriverState& d = Driver();
    const std::int32_t now = d.currentMs;
    if (buffer.direction != 1)
        return now + 1;
    std::int64_t due = std::int64_t{now} + (buffer.pendingPeriod ? kLongestIdleMs : kPositionIdleMs);
    if (d.recording)
        due = std::min<std::int64_t>(due, std::int64_t{d.recordEndMs} + 1);
    if (d.measureInterval != 0 || d.beatInterval != 0)
        due = std::min<std::int64_t>(
            due, std::max(std::int64_t{d.nextBeatClick} + 1, std::int64_t{d.lastClickMs} + kClickGuardMs));
    tagCBUFEVENT record;
    if (PeekNextRecord(buffer, &record)) {
        if (record.forwardMessage == kClockResetMarker)
            return now + 1;
        due = std::min<std::int64_t>(due, TimeToMs(record.time));
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(due, std::int64_t{now} + 1));
}

} // namespace

void ClockTick(std::int32_t ms)
{
    if (!DriverTryLock())
        return;
    DriverState& d = Driver();
    if (d.inTick) {
        DriverUnlock();
        return;
    }
    d.inTick = 1;
    const bool timerTick = ms == kTimerTickMs;
    if (timerTick) {
        d.currentMs = ClockNow() - d.origin;
    } else {
        d.currentMs = ms;
        d.origin = ClockNow() - ms;
    }
    if (tagCBUF* buffer = d.playingBuffer) {
        const std::int32_t currentTime = MsToTime(d.currentMs);
        if (!buffer->pendingPeriod && (std::abs(std::int64_t{d.lastPeriodTime} - currentTime) > 1 ||
                                       std::abs(std::int64_t{d.lastTickMs} - d.currentMs) > 1)) {
            d.lastPeriodTime = currentTime;
            buffer->pendingPeriod = 1;
            PostDriverNotification(WM_PERIOD, 0, currentTime);
        }
        d.lastTickMs = d.currentMs;
        if (d.recording && d.currentMs > d.recordEndMs)
            InputProc(nullptr, kInputMessageData, 0, 0xFC,
                      static_cast<std::uint32_t>(d.recordEndMs + d.recordOffset));
        if (timerTick)
            RunMetronome(buffer->direction, std::int64_t{buffer->direction} * d.currentMs);
        if (buffer->direction != 0)
            PlayDueRecords(*buffer, timerTick);
        if (timerTick && d.timer != 0) {
            // Wake a tick before the record is due: a wake-up after a long
            // sleep can come late, one tick after another comes on time.
            const std::int32_t wake = NextDueMs(*buffer) - 1;
            if (wake > d.currentMs + 1)
                DriverClock().IdleUntil(d.timer, static_cast<std::int32_t>(static_cast<std::uint32_t>(wake) +
                                                                           static_cast<std::uint32_t>(d.origin)));
        }
    }
    d.inTick = 0;
    DriverUnlock();
}

std::int32_t StartTimer16(std::uint32_t period, std::uint32_t measureInterval, std::uint32_t beatInterval,
                          std::uint32_t clockStep, std::int32_t startTime, QWidget* window, std::uint64_t buffer,
                          std::uint16_t flags, std::uint32_t outputMask)
{
    DriverState& d = Driver();
    {
        DriverLockScope lock;
        if (d.running)
            DestroyTimer();
        if (period == 0)
            return d.running;
        EndClockRun();
        // The timer is paced on fixed deadlines, so the player's 1 ms is kept:
        // a coarser period would hold messages back by up to that long.
        ResetAnchors();
        EnableSound16(outputMask);
        StoreTimerData(measureInterval, beatInterval, clockStep, startTime, window, buffer, flags, outputMask);
        d.period = period;
        std::int32_t firstMs = -1;
        if (tagCBUF* b = d.playingBuffer) {
            if (b->direction != 0)
                b->direction = 1;
            // What the run before left queued is dropped: nothing of it is pending.
            b->pendingPeriod = 0;
            b->pendingBufferEmpty = 0;
            SetPending_WM_TAKENEVENT16(buffer, 0);
            firstMs = static_cast<std::int32_t>(GetNextTime16(buffer, nullptr));
        }
        d.nextMeasureClick = d.nextBeatClick = TimeToMs(startTime);
        d.origin = ClockNow() - firstMs;
        d.lastTickMs = 0;
        if (d.leadIn == 0) {
            d.nextMeasureClick = AlignToFirstRecord(d.nextMeasureClick, firstMs, d.measureInterval);
            d.nextBeatClick = AlignToFirstRecord(d.nextBeatClick, firstMs, d.beatInterval);
        }
        if (flags & kExternalSync) {
            d.running = 1;
            return 1;
        }
    }
    // Unlocked, so that the new timer can tick at once.
    const std::uintptr_t timer = DriverClock().StartTimer(period);
    DriverLockScope lock;
    d.timer = timer;
    d.running = timer != 0 ? 1 : 0;
    return d.running;
}

std::int32_t SetTimerData16(std::uint32_t period, std::uint32_t measureInterval, std::uint32_t beatInterval,
                            std::uint32_t clockStep, std::int32_t startTime, QWidget* window, std::uint64_t buffer,
                            std::uint16_t flags, std::uint32_t outputMask)
{
    DriverLockScope lock;
    EnableSound16(outputMask);
    StoreTimerData(measureInterval, beatInterval, clockStep, startTime, window, buffer, flags, outputMask);
    Driver().period = period;
    Driver().lastTickMs = startTime;
    return 1;
}

void StopTimer16()
{
    DriverLockScope lock;
    if (Driver().running)
        DestroyTimer();
}

void GoToTime16(std::int32_t time, QWidget* window, std::uint64_t buffer, std::int32_t reset)
{
    DriverLockScope lock;
    DriverState& d = Driver();
    d.playingBuffer = BufferOf(buffer);
    d.clockWindow = window;
    if (reset != 0) {
        d.lastTickMs = 0;
        ResetAnchors();
    }
    ClockTick(TimeToMs(time));
}

} // namespace jx
