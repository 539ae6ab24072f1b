// The FluidSynth device playing into the tests' own JACK server with the
// small General MIDI SoundFont: settings by their FluidSynth type, SoundFonts
// in list order, short messages decoded into synthesizer events.
#include "CFluidSynthDevice.h"
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CNativeSoundsDeviceList.h"
#include "JackTestServer.h"
#include "NativeSoundsPlayer.h"

#include "Options/IPropertiesOwner.h"
#include "base/Logging.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <filesystem>

namespace jx::test {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class FluidSynthDevice : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, but TearDown still follows, so everything it
    // undoes must cope with a setup that stopped early. The main set has to exist before the
    // defaults are registered in it, and the defaults before single settings are changed.
    void SetUp() override
    {
        if (!std::filesystem::exists(kSoundfont))
            GTEST_SKIP() << kSoundfont << " is not installed (package timgm6mb-soundfont)";
        if (const std::string& reason = JackTestServer::Start(); !reason.empty())
            GTEST_SKIP() << reason;
        // GetSettingsApp gives access to the application-wide pointer itself. The old value is
        // kept so that the fixture's own store can stand in for it during the test.
        m_saved = *GetSettingsApp();
        *GetSettingsApp() = &m_owner;
        m_installed = true;
        m_owner.CreateMainSet(false);
        CFluidSynthSoundfontsManager::RegisterDefaults();
        CFluidSynthSettingsManager::RegisterDefaults(8364);
        Settings("audio.driver", "jack");
        // Loading the SoundFont is the slow part of opening: only the tests
        // that need its presets have it.
        m_owner.SetString(8363, "");
    }
    void TearDown() override
    {
        // The device is closed while the fixture's options are still installed. This also runs
        // when a test never opened the device or has closed it already.
        m_device.Close();
        // After a skipped setup m_saved is still null, and restoring it would wipe out the
        // application's real pointer.
        if (m_installed)
            *GetSettingsApp() = m_saved;
    }

    // Loads the whole list, changes one entry and saves it back, so the other settings survive. An
    // open device does not notice until it is opened or reset.
    void Settings(const std::string& name, const std::string& value)
    {
        CFluidSynthSettingsManager settings(8364);
        settings.Load();
        settings.SetString(name, value);
        settings.Save();
    }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
    bool m_installed = false;
    // Declared last, so it is destroyed before the option store above it.
    CFluidSynthDevice m_device{0, 8364, 8363};
};

TEST_F(FluidSynthDevice, LoadsTheSoundFontsThatExistInListOrder)
{
    ASSERT_TRUE(m_device.Open()) << "no SoundFont: it opens and plays silently";
    EXPECT_TRUE(m_device.GetSoundFonts().empty());
    // Short messages are packed with the status in the lowest byte, then the two data bytes: B0 07
    // 78 is controller 7 on channel 0 with value 120. It needs no preset, so it succeeds without a
    // SoundFont.
    EXPECT_TRUE(m_device.ShortMessage(0x007807B0));

    // Opening again without closing must read the changed list. The missing file is passed over
    // and does not make Open fail, which leaves one entry out of two.
    m_owner.SetString(8363, std::string("/nonexistent/Missing.sf2;") + kSoundfont);
    ASSERT_TRUE(m_device.Open());
    ASSERT_EQ(m_device.GetSoundFonts().size(), 1u);
    EXPECT_EQ(m_device.GetSoundFonts()[0].path, kSoundfont);
    // 90 3C 64 is a note-on for key 60 with velocity 100.
    EXPECT_TRUE(m_device.ShortMessage(0x00643C90)) << "a preset answers the note";
    EXPECT_TRUE(m_device.Close());
    EXPECT_EQ(m_device.GetSynth(), nullptr);
    EXPECT_EQ(m_device.GetSoundFonts().size(), 1u) << "the list outlives Close";
}

// The options hold plain texts, while FluidSynth has separate setters for numbers, integers and
// strings. One setting of each type is read back from the device, along with a name FluidSynth
// does not know, which must neither stop the opening nor create a setting.
TEST_F(FluidSynthDevice, AppliesSettingsByTheirType)
{
    Settings("synth.gain", "1.500000");
    Settings("synth.chorus.nr", "7");
    Settings("synth.midi-bank-select", "xg");
    Settings("no.such.setting", "1");
    ASSERT_TRUE(m_device.Open());
    double gain = 0;
    int voices = 0;
    char* bankSelect = nullptr;
    EXPECT_EQ(fluid_settings_getnum(m_device.GetSettings(), "synth.gain", &gain), FLUID_OK);
    EXPECT_DOUBLE_EQ(gain, 1.5);
    EXPECT_EQ(fluid_settings_getint(m_device.GetSettings(), "synth.chorus.nr", &voices), FLUID_OK);
    EXPECT_EQ(voices, 7);
    ASSERT_EQ(fluid_settings_dupstr(m_device.GetSettings(), "synth.midi-bank-select", &bankSelect), FLUID_OK);
    EXPECT_STREQ(bankSelect, "xg");
    // fluid_settings_dupstr returns a copy that the caller has to release with fluid_free.
    fluid_free(bankSelect);
    EXPECT_EQ(fluid_settings_get_type(m_device.GetSettings(), "no.such.setting"), FLUID_NO_TYPE);

    // A reset opens anew and reads the options again.
    Settings("synth.gain", "0.500000");
    ASSERT_TRUE(m_device.Reset());
    EXPECT_EQ(fluid_settings_getnum(m_device.GetSettings(), "synth.gain", &gain), FLUID_OK);
    EXPECT_DOUBLE_EQ(gain, 0.5);
}

// Values are read back from the synthesizer, not from the device, so a wrong channel or swapped
// data bytes would show. The low nibble of the status is the channel.
TEST_F(FluidSynthDevice, DecodesShortMessagesIntoSynthesizerEvents)
{
    ASSERT_TRUE(m_device.Open());
    fluid_synth_t* synth = m_device.GetSynth();
    int value = -1;
    struct Bend {
        std::uint32_t message;
        int value;
    };
    // A bend has 14 bits, the second data byte being the upper seven: 00 40 gives 0x40 * 128 =
    // 8192, the centre, and 7F 7F gives 127 * 128 + 127 = 16383.
    for (const Bend& bend : {Bend{0x000000E2, 0}, Bend{0x004000E2, 8192}, Bend{0x007F7FE2, 16383}}) {
        EXPECT_TRUE(m_device.ShortMessage(bend.message));
        fluid_synth_get_pitch_bend(synth, 2, &value);
        EXPECT_EQ(value, bend.value) << std::hex << bend.message;
    }
    EXPECT_TRUE(m_device.ShortMessage(0x005A07B3));
    fluid_synth_get_cc(synth, 3, 7, &value);
    EXPECT_EQ(value, 0x5A);
    // A program change has a single data byte: C4 18 selects program 24 on channel 4.
    EXPECT_TRUE(m_device.ShortMessage(0x000018C4));
    int soundfont = 0;
    int bank = 0;
    fluid_synth_get_program(synth, 4, &soundfont, &bank, &value);
    EXPECT_EQ(value, 0x18);

    // Running status, system common messages and the undefined 0xFD do not
    // decode; the clock decodes, but the synthesizer refuses it.
    for (const std::uint32_t refused : {0x00403C40u, 0x000001F1u, 0x00000000u, 0x000000F0u, 0x000000FDu, 0x000000F8u})
        EXPECT_FALSE(m_device.ShortMessage(refused)) << std::hex << refused;
    // The hook turns the device's true or false into a result code, 0 for an accepted message and
    // 67 for a refused one.
    EXPECT_EQ(NativeSoundsShortMsg(&m_device, 0xF8), 67u);
    EXPECT_EQ(NativeSoundsShortMsg(&m_device, 0x00200AB1), 0u);
    fluid_synth_get_cc(synth, 1, 10, &value);
    EXPECT_EQ(value, 0x20);
}

// As the command-line player does: heard at once, without a patch bay.
TEST_F(FluidSynthDevice, UnderJackItsOutputsGoToTheSystemPlaybackPorts)
{
    // A second device in slot 1 shares the options but must appear as its own JACK client, B next
    // to A.
    CFluidSynthDevice second{1, 8364, 8363};
    ASSERT_TRUE(m_device.Open());
    ASSERT_TRUE(second.Open());
    // The watcher looks at the connections from outside, as a separate client. JackNoStartServer
    // makes it join the running server or fail, never launch another.
    jack_client_t* watcher = jack_client_open("watcher", JackNoStartServer, nullptr);
    ASSERT_NE(watcher, nullptr);
    for (const char* port : {"Melvane Soundfont A:left", "Melvane Soundfont A:right", "Melvane Soundfont B:left"}) {
        const jack_port_t* found = jack_port_by_name(watcher, port);
        ASSERT_NE(found, nullptr) << port << ": each device is a client named for its slot";
        const char** connections = jack_port_get_all_connections(watcher, found);
        std::string to;
        // JACK returns null for a port without connections and otherwise a null-terminated array,
        // so both have to end the loop. The array itself is released with jack_free.
        for (const char** c = connections; c && *c; ++c)
            to += std::string(*c) + " ";
        jack_free(connections);
        EXPECT_NE(to.find("system:playback_"), std::string::npos) << port << " goes to: " << to;
    }
    jack_client_close(watcher);
    second.Close();
}

// Opening through the hook creates the device and enters it in the slot list, and closing clears
// the slot. A failed opening must leave the slot empty too, and the three outcomes are looked up
// in the captured log.
TEST_F(FluidSynthDevice, OpensInItsSlotThroughTheHooks)
{
    CNativeSoundsDevice* device = nullptr;
    const char* const arguments[] = {"test"};
    SetUpLogging(1, arguments);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(NativeSoundsOpen(&device, 0, 0, 0, 0), 0u);
    EXPECT_EQ(GetNativeSoundsDevices().GetAt(0), device);
    EXPECT_EQ(NativeSoundsClose(device), 0u);
    EXPECT_EQ(GetNativeSoundsDevices().GetAt(0), nullptr);

    // An unknown audio driver makes the opening fail, which the hook reports as 68.
    Settings("audio.driver", "no-such-driver");
    EXPECT_EQ(NativeSoundsOpen(&device, 0, 0, 0, 0), 68u);
    EXPECT_EQ(GetNativeSoundsDevices().GetAt(0), nullptr);
    // Slot 4, the plug-in device, is opened by the plug-in host's tests.
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Logging is put back before the checks, after the captured text has been taken.
    ResetLogging();
    EXPECT_NE(log.find("FluidSynth Device was successfully initialized"), std::string::npos) << log;
    EXPECT_NE(log.find("FluidSynth Device was successfully closed"), std::string::npos) << log;
    EXPECT_NE(log.find("FluidSynth Device initialization failed"), std::string::npos) << log;
}

} // namespace
} // namespace jx::test
