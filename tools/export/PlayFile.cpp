#include "PlayFile.h"

#include "CFluidSynthSettingsManager.h"
#include "CMidi.h"
#include "CMidiOutputRouter.h"
#include "CNativeSoundsDeviceList.h"
#include "Core/CScoreDocumentCore.h"
#include "DriverStartup.h"
#include "GlobalEventFilter.h"
#include "LoadMusicFile.h"
#include "NativeSoundsPlayer.h"
#include "Options/IPropertiesOwner.h"
#include "Playback/CMidiPlayback.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Output slot 1 is device 0, the first SoundFont device.
constexpr std::uint32_t kFirstSoundfontSlotMask = 0x2;

// Ends the run when playback stops, at the end of the piece or when it
// could not start.
class QuitAtStop : public jx::CMidiPlaybackListener {
public:
    void OnPlaybackStarted(bool started) override
    {
        if (!started) {
            std::fprintf(stderr, "Playback could not start\n");
            m_result = 1;
            QCoreApplication::quit();
        }
    }
    void OnPlaybackStopped() override { QCoreApplication::quit(); }
    int Result() const { return m_result; }

private:
    int m_result = 0;
};

// The device's settings with the audio driver asked for. Under JACK the
// synthesizer's outputs are connected to the system's playback ports, as
// a player run from the command line is expected to sound.
void UseAudioDriver(const std::string& driver)
{
    const jx::NativeSoundsSlotOptions options = jx::GetNativeSoundsSlotOptions(0);
    jx::CFluidSynthSettingsManager settings(options.settings);
    settings.Load();
    settings.SetString("audio.driver", driver);
    if (driver == "jack")
        settings.SetString("audio.jack.autoconnect", "1");
    settings.Save();
}

} // namespace

int PlayFile(int& argc, char** argv, const std::string& path, const std::string& audioDriver)
{
    QCoreApplication application(argc, argv);
    // The driver's notifications reach the playback window as posted tasks.
    jx::GlobalEventFilter tasks;
    application.installEventFilter(&tasks);

    // The program's option defaults, not stored: the run changes nothing
    // the program itself reads.
    jx::IPropertiesOwner options;
    options.CreateMainSet(false);
    *jx::GetSettingsApp() = &options;
    jx::RegisterNativeSoundsOptions();
    if (!audioDriver.empty())
        UseAudioDriver(audioDriver);

    jx::RegisterNativeSoundsHooks();
    if (!jx::InitMidiDriver(nullptr) || !jx::CMidiPlayback::InitializeDriver()) {
        std::fprintf(stderr, "The MIDI driver could not start\n");
        return 1;
    }

    jx::CScoreDocumentCore document;
    jx::CScore score;
    jx::CMidi midi;
    const bool loaded = LoadMusicFile(path, document, score, midi);

    int result = 1;
    if (loaded) {
        jx::CMidiOutputRouter& router = jx::CMidiOutputRouter::Get();
        router.SetDevices(router.GetDevices(), kFirstSoundfontSlotMask);
        // The instruments were given devices when the file was read; they
        // take channels on the one enabled device now.
        document.GetMidiInstruments().MarkAllForAllocation();
        if (jx::GetNativeSoundsDevices().GetAt(0) == nullptr) {
            std::fprintf(stderr, "The synthesizer could not be opened\n");
        } else {
            QuitAtStop listener;
            jx::CMidiPlayback::Get().AddListener(&listener);
            midi.Play();
            if (jx::CMidiPlayback::Get().IsRunning())
                QCoreApplication::exec();
            jx::CMidiPlayback::Get().RemoveListener(&listener);
            result = listener.Result();
        }
    }
    jx::CMidiPlayback::Get().Stop();
    jx::CMidiPlayback::Get().SetPlayer(nullptr);
    midi.AttachScore(nullptr);
    jx::CMidiOutputRouter::Delete();
    jx::GetNativeSoundsDevices().CloseAll();
    *jx::GetSettingsApp() = nullptr;
    return result;
}
