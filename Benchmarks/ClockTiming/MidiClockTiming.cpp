// How punctually the driver clock plays on its real 1 ms timer: a stream of
// notes at division 960 and 120 BPM (a note-on or note-off every 62.5 ms)
// played for the given number of seconds (600 unless told) to a device that
// notes when each message arrives. Prints the lateness of the timer's ticks
// and of the messages, and the process's CPU time.
//   MidiClockTiming [seconds]
#include "CMultimediaTimer.h"
#include "CircularBuffer.h"
#include "DriverCalls.h"
#include "DriverClock.h"
#include "DriverLock.h"
#include "DriverState.h"
#include "Timer16.h"

#include "WinApi/WinApiSystem.h"
#include "WinApi/WinApiTimers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace jx {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kUnitsPerSecond = 1920; // division 960 at 120 BPM
constexpr std::int32_t kStep = 120;             // a thirty-second note: 62.5 ms

std::int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Arrival times of the messages, and how late each of the timer's ticks came
// after the time it was due; only the timer thread appends, the main thread
// reads after the clock stopped.
std::vector<std::int64_t> g_arrivals;
std::vector<std::int64_t> g_tickLateness;

std::uint32_t DeviceCount() { return 1; }
std::uint32_t DeviceCaps(std::uint32_t, tagMIDIOUTCAPSA* caps, std::uint32_t)
{
    *caps = tagMIDIOUTCAPSA{};
    std::snprintf(caps->szPname, sizeof caps->szPname, "Timing probe");
    caps->wTechnology = 7;
    return 0;
}
std::uint32_t DeviceOpen(CNativeSoundsDevice** device, std::uint32_t, std::uint64_t, std::uint64_t, std::uint32_t)
{
    *device = reinterpret_cast<CNativeSoundsDevice*>(std::uintptr_t{1});
    return 0;
}
std::uint32_t DeviceClose(CNativeSoundsDevice*) { return 0; }
std::uint32_t DeviceReset(CNativeSoundsDevice*) { return 0; }
std::uint32_t DeviceShortMsg(CNativeSoundsDevice*, std::uint32_t message)
{
    if ((message & 0xE0) == 0x80)
        g_arrivals.push_back(NowMicroseconds());
    return 0;
}
std::uint32_t DeviceVolume(CNativeSoundsDevice*, std::uint32_t*) { return 8; }
std::uint32_t DeviceSetVolume(CNativeSoundsDevice*, std::uint32_t) { return 8; }

void TimerCallback(UINT_PTR timer, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    const Clock::time_point due = reinterpret_cast<CMultimediaTimer*>(timer)->GetTickDeadline();
    g_tickLateness.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due).count());
    ClockTimerTick();
}

// The platform's clock and timer, with every tick's lateness noted.
class TimedPlatformClock : public PlatformDriverClock {
public:
    std::uintptr_t StartTimer(std::uint32_t period) override
    {
        return timeSetEvent(period, 0, &TimerCallback, 0x7FFFFFFF, TIME_PERIODIC);
    }
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

void Report(const char* what, const std::vector<double>& ms)
{
    const double under1 = std::count_if(ms.begin(), ms.end(), [](double v) { return v < 1.0; }) * 100.0 /
                          std::max<std::size_t>(ms.size(), 1);
    const auto over2 = std::count_if(ms.begin(), ms.end(), [](double v) { return v >= 2.0; });
    std::printf("%-28s %8zu  p50 %.3f  p99 %.3f  max %.3f ms  under 1 ms %.2f %%  2 ms or more %td\n", what,
                ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0), under1, over2);
}

int Run(int seconds)
{
    RegisterCustomMidiOutGetNumDevsProc16(&DeviceCount);
    RegisterCustomMidiOutGetDevCapsAProc16(&DeviceCaps);
    RegisterCustomMidiOutOpenProc16(&DeviceOpen);
    RegisterCustomMidiOutCloseProc16(&DeviceClose);
    RegisterCustomMidiOutResetProc16(&DeviceReset);
    RegisterCustomMidiOutShortMsgProc16(&DeviceShortMsg);
    RegisterCustomMidiOutGetVolumeProc16(&DeviceVolume);
    RegisterCustomMidiOutSetVolumeProc16(&DeviceSetVolume);
    CreateDriverLock();
    InitializeDll16(nullptr);
    TimedPlatformClock clock;
    InstallDriverClock(&clock);
    MidiMessage16(MakeCommand24(0x88, 3840u << 8), 0);
    MidiMessage16(MakeCommand24(0x89, 500000), 0);

    const std::int32_t records = seconds * static_cast<std::int32_t>(kUnitsPerSecond) / kStep;
    g_arrivals.reserve(static_cast<std::size_t>(records) + 16);
    g_tickLateness.reserve(static_cast<std::size_t>(seconds) * 1100 + 16);
    const std::uint64_t buffer = AllocCircularBuffer16(1024);
    std::int32_t next = 0;
    // The feeder: keeps the buffer filled up to its ahead limit, as the
    // player does on its notifications.
    const auto feed = [&] {
        DriverLockScope lock;
        tagCBUF& b = *BufferOf(buffer);
        for (; next < records && RecordsAhead(b) + 1 < b.aheadLimit; ++next) {
            tagCBUFEVENT e;
            e.time = next * kStep;
            const std::uint32_t status = next % 2 == 0 ? 0x90 : 0x80;
            e.forwardMessage = e.backwardMessage = 1u << 24 | 0x403C00 | status;
            PutEvent16(buffer, &e);
        }
    };
    feed();
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = Clock::now();
    if (StartTimer16(1, 0, 0, 0xFFFFFFFF, 0, nullptr, buffer, 0, 0x3) != 1) {
        std::fprintf(stderr, "the clock did not start\n");
        return 1;
    }
    std::int64_t originUs = 0;
    {
        DriverLockScope lock;
        originUs = std::int64_t{static_cast<std::uint32_t>(Driver().origin)} * 1000;
    }
    while (Clock::now() - wallBefore < std::chrono::seconds(seconds) + std::chrono::milliseconds(200)) {
        feed();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    StopTimer16();
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    DisableSound16();

    // Ticks: how far each came after the time it was due.
    std::vector<double> tickLate;
    for (const std::int64_t us : g_tickLateness)
        tickLate.push_back(std::max<double>(0.0, us / 1000.0));
    // Messages: arrival against the millisecond the record was due, in the
    // same steady clock as the driver reads (timeGetTime's milliseconds).
    std::vector<double> late, firstMinute, lastMinute;
    // timeGetTime is the steady clock's milliseconds cut to 32 bits.
    const std::int64_t originBase =
        originUs + (NowMicroseconds() / 1000 - static_cast<std::uint32_t>(timeGetTime())) * 1000;
    for (std::size_t k = 0; k < g_arrivals.size(); ++k) {
        const std::int64_t dueMs = static_cast<std::int64_t>(k) * kStep * 1000 / kUnitsPerSecond;
        const double lateness = (g_arrivals[k] - originBase - dueMs * 1000) / 1000.0;
        late.push_back(lateness);
        if (dueMs < 60000)
            firstMinute.push_back(lateness);
        if (dueMs >= (seconds - 60) * 1000LL)
            lastMinute.push_back(lateness);
    }
    std::printf("run %d s, %zu ticks, %zu of %d messages\n", seconds, g_tickLateness.size(), g_arrivals.size(), records);
    Report("tick lateness", tickLate);
    Report("message lateness", late);
    Report("message lateness, 1st minute", firstMinute);
    Report("message lateness, last minute", lastMinute);
    // When the late messages came, to set them beside what else ran then.
    for (std::size_t k = 0; k < late.size(); ++k)
        if (late[k] >= 2.0)
            std::printf("  message due at %.3f s came %.3f ms late\n", static_cast<double>(k) * kStep / kUnitsPerSecond,
                        late[k]);
    std::printf("CPU %.2f s in %.1f s: %.2f %% of a core\n", cpu, wall, cpu * 100 / wall);
    FreeCircularBuffer16(buffer);
    InstallDriverClock(nullptr);
    return 0;
}

} // namespace
} // namespace jx

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
    return jx::Run(std::max(seconds, 61));
}
