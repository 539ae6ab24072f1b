// VstPlaybackTiming PLUGIN [SECONDS]: the instrument plug-in engine playing
// in real time for that long (60 seconds unless told) through the wave
// output (RtAudio; JX_AUDIO_API=jack for a JACK server), a note struck and
// released every quarter second. Reports the blocks rendered against the
// 50 a second the clock asks for, the blocks dropped, and the process's CPU
// time. Run it in the Release build.
#include "CVstHost.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    using namespace jx;
    if (argc < 2) {
        std::fprintf(stderr, "usage: VstPlaybackTiming PLUGIN [SECONDS]\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    IPropertiesOwner owner;
    *GetSettingsApp() = &owner;
    owner.CreateMainSet(false);
    owner.AddString(optionVstPluginsInUse, false, "", false);
    owner.SetString(optionVstPluginsInUse, (std::string("Instrument|") + argv[1] + "|3").c_str());

    CVstHost host;
    if (!host.Start() || host.GetPlugins().empty() || !host.GetEngine().StartTimer()) {
        std::fprintf(stderr, "the plug-in or the audio output did not start\n");
        return 1;
    }
    CPlayerEngine& engine = host.GetEngine();
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    int key = 48;
    for (int quarter = 0; quarter < seconds * 4; ++quarter) {
        engine.QueueMessage(0x90u | key << 8 | 100u << 16);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * quarter + 200));
        engine.QueueMessage(0x80u | key << 8);
        key = key == 72 ? 48 : key + 1;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * (quarter + 1)));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const unsigned long long rendered = engine.RenderedBlocks();
    const unsigned long long dropped = engine.GetWaveDevice().DroppedCount();
    host.Shutdown();
    std::printf("played %.1f s: %llu blocks rendered (%d asked for by the clock), %llu dropped, CPU %.2f s (%.1f %% "
                "of a core)\n",
                wall, rendered, seconds * 50, dropped, cpu, 100.0 * cpu / wall);
    return 0;
}
