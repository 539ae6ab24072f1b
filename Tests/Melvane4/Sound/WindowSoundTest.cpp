// The sample played through the running program on a real X display and a
// JACK server the test starts: a SoundFont device set to JACK is heard on
// the system's playback ports, the score view's play marker walks the
// measures, pause, rewind and play begin again at the start; and a device
// whose audio driver cannot open is told once while playback goes on.
#include "CFluidSynthSettingsManager.h"
#include "CMidi.h"
#include "CMidiOutputRouter.h"
#include "CMidiPortInfo.h"
#include "JackTestServer.h"
#include "Playback/CMidiPlayer.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "StartupEditingWindow.h"
#include "XvfbTestServer.h"

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// The display exists before the application object is made.
const std::string& g_xvfb = StartXvfbTestServer();

constexpr const char* kTestSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Settings and SoundFont options of SoundFont devices A and B.
constexpr std::pair<UINT, UINT> kDeviceOptions[] = {{8364, 8363}, {8380, 8379}};
constexpr const char* kDeviceClients[] = {"Melvane Soundfont A", "Melvane Soundfont B"};

// A JACK client that records the server's capture ports while a device's two
// outputs are played into the loopback ports beside the speakers, and keeps
// the loudest sample: what it hears went out of the device and came back in.
class JackListener {
public:
    explicit JackListener(const std::string& device)
    {
        m_client = jack_client_open("listener", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return;
        for (int k = 0; k < 2; ++k)
            m_ports[k] = jack_port_register(m_client, ("in_" + std::to_string(k + 1)).c_str(),
                                            JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &JackListener::Process, this);
        jack_activate(m_client);
        jack_connect(m_client, (device + ":left").c_str(), "loopback:playback_1");
        jack_connect(m_client, (device + ":right").c_str(), "loopback:playback_2");
        jack_connect(m_client, "loopback:capture_1", jack_port_name(m_ports[0]));
        jack_connect(m_client, "loopback:capture_2", jack_port_name(m_ports[1]));
    }
    ~JackListener()
    {
        if (m_client != nullptr)
            jack_client_close(m_client);
    }
    bool IsListening() const { return m_client != nullptr; }
    float Peak() const { return m_peak.load(); }
    void Reset() { m_peak = 0; }

    // The ports the device's output is connected to, joined by spaces.
    std::string ConnectionsOf(const std::string& port) const
    {
        std::string to;
        if (const jack_port_t* found = jack_port_by_name(m_client, port.c_str())) {
            const char** connections = jack_port_get_all_connections(m_client, found);
            for (const char** c = connections; c && *c; ++c)
                to += std::string(*c) + " ";
            jack_free(connections);
        }
        return to;
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* listener = static_cast<JackListener*>(self);
        float peak = listener->m_peak.load();
        for (jack_port_t* port : listener->m_ports) {
            const auto* samples = static_cast<const float*>(jack_port_get_buffer(port, frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
                peak = std::max(peak, std::abs(samples[i]));
        }
        listener->m_peak = peak;
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_ports[2] = {};
    std::atomic<float> m_peak{0};
};

class WindowSoundTest : public StartupEditingWindowTest {
protected:
    static void SetUpTestSuite()
    {
        s_skip = !g_xvfb.empty() ? g_xvfb : JackTestServer::Start();
        if (s_skip.empty() && access(kTestSoundfont, R_OK) != 0)
            s_skip = std::string(kTestSoundfont) + " is not installed (package timgm6mb-soundfont)";
        if (s_skip.empty())
            StartupEditingWindowTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        StartupEditingWindowTest::SetUp();
        OpenForEditing(QStringLiteral("sound.lnf"));
        m_enabled = CMidiOutputRouter::Get().GetEnabledMask();
    }

    void TearDown() override
    {
        if (!s_skip.empty())
            return;
        if (document != nullptr && document->GetMidi() != nullptr)
            document->GetMidi()->Stop();
        UseDevices(m_enabled);
        CloseEditedDocument();
    }

    // What Playback Setup stores for the two SoundFont devices.
    static void SetAudioDriver(const std::string& driver, const std::string& device = "")
    {
        IPropertiesOwner* options = *GetSettingsApp();
        for (const auto& [settingsOption, soundfontOption] : kDeviceOptions) {
            CFluidSynthSettingsManager settings(static_cast<std::int32_t>(settingsOption));
            settings.Load();
            settings.SetString("audio.driver", driver);
            settings.SetString("audio.alsa.device", device.empty() ? "default" : device);
            settings.Save();
            options->SetString(soundfontOption, kTestSoundfont);
        }
    }

    // As Playback Setup's OK does: the devices open again with their
    // settings, and those enabled in the mask play.
    static void UseDevices(std::uint32_t mask)
    {
        CMidiOutputRouter& router = CMidiOutputRouter::Get();
        router.CloseDevices(SlotBit(0) | SlotBit(1));
        router.SetDevices(router.GetDevices(), mask);
    }

    // The number (from 1) of the first part's measure marked as playing;
    // 0 for none.
    int MarkedMeasure() const
    {
        const CSystemManager& manager = *view->GetScore()->GetPart(0)->GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            if (const CMeasure* measure = manager.GetSystem(k)->GetMeasure(0); measure && measure->IsMeasureHighlighted())
                return static_cast<int>(k) + 1;
        return 0;
    }

    static inline std::string s_skip;
    std::uint32_t m_enabled = 0;
};

TEST_F(WindowSoundTest, EachDeviceIsHeardUnderJackAndTheMarkerWalksTheMeasures)
{
    SetAudioDriver("jack");
    CMidi& midi = *document->GetMidi();
    for (int device = 0; device < 2; ++device) {
        UseDevices(SlotBit(device));
        const std::string client = kDeviceClients[device];
        JackListener listener(client);
        ASSERT_TRUE(listener.IsListening());
        EXPECT_NE(listener.ConnectionsOf(client + ":left").find("system:playback_1"), std::string::npos)
            << client << " is connected to the system's playback ports";
        EXPECT_NE(listener.ConnectionsOf(client + ":right").find("system:playback_2"), std::string::npos);

        Press(Qt::Key_Space);
        ASSERT_TRUE(midi.IsPlaying());
        std::vector<int> marked;
        StartupSettleUntil(
            [&] {
                if (const int now = MarkedMeasure(); now != 0 && (marked.empty() || marked.back() != now))
                    marked.push_back(now);
                return marked.size() >= 3;
            },
            8000);
        EXPECT_EQ(marked, (std::vector<int>{1, 2, 3})) << "measure by measure";
        EXPECT_GT(listener.Peak(), 0.01f) << client << " was heard";
        if (device == 0) {
            const QString screenshots = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
            if (!screenshots.isEmpty())
                Main()->grab().save(screenshots + "/playing-score-marker.png", "PNG");
        }

        Press(Qt::Key_Space);
        EXPECT_TRUE(midi.IsPaused());
        EXPECT_EQ(MarkedMeasure(), 0) << "the marker leaves with the sound";
        Press(Qt::Key_Comma);
        EXPECT_FALSE(midi.IsPaused()) << "rewound while paused";
        listener.Reset();
        Press(Qt::Key_Space);
        StartupSettleUntil([&] { return MarkedMeasure() != 0 && listener.Peak() > 0.01f; }, 3000);
        EXPECT_EQ(MarkedMeasure(), 1) << "playing again begins at the start";
        EXPECT_GT(listener.Peak(), 0.01f);
        midi.Stop();
        EXPECT_EQ(MarkedMeasure(), 0);
    }
    EXPECT_TRUE(Melvane4Boxes::Texts().empty()) << "every device opened";
}

TEST_F(WindowSoundTest, ADeviceThatCannotOpenIsToldOnceAndPlaybackGoesOn)
{
    SetAudioDriver("alsa", "hw:97,0");
    UseDevices(SlotBit(0));
    StartupSettleFor(100);
    ASSERT_EQ(Melvane4Boxes::Texts().size(), 1u) << "told when the devices were set";
    EXPECT_NE(Melvane4Boxes::Texts()[0].find("\u201cSoundfont A\u201d could not be opened, so playback is silent"),
              std::string::npos)
        << Melvane4Boxes::Texts()[0];
    EXPECT_NE(Melvane4Boxes::Texts()[0].find("Playback > Playback Setup"), std::string::npos);

    CMidi& midi = *document->GetMidi();
    for (int time = 0; time < 2; ++time) {
        Press(Qt::Key_Space);
        EXPECT_TRUE(midi.IsPlaying()) << "the position runs in silence";
        StartupSettleUntil([&] { return MarkedMeasure() != 0; }, 3000);
        Press(Qt::Key_Space);
    }
    EXPECT_EQ(Melvane4Boxes::Texts().size(), 1u) << "once, not at every Play";

    // A position moved while nothing plays (the consoles' position slider)
    // marks no measure.
    midi.Stop();
    static_cast<CMidiPlayer*>(midi.GetPlayer(false))->Locate(static_cast<std::int32_t>(midi.MeasureBeatToTime(2, 0, 0)));
    StartupSettleFor(50);
    EXPECT_EQ(MarkedMeasure(), 0);
}

} // namespace
} // namespace jx::test
