// The instrument plug-in device in slot 4: what it answers without a
// plug-in, a score played through the real driver into the project's test
// instrument and recorded into a WAV file, and the device opened again
// while the driver's clock sends to it.
#include "CAudioFileWriter.h"
#include "CVstDevice.h"
#include "VstDeviceOperations.h"
#include "VstTestSupport.h"

#include "AudioAnalysis.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiPortInfo.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CNativeSoundsDeviceList.h"
#include "Core/CScoreDocumentCore.h"
#include "DriverLock.h"
#include "GlobalEventFilter.h"
#include "IWaveRecordingPlayback.h"
#include "JackPlaybackFixture.h"
#include "NativeSoundsPlayer.h"
#include "Playback/CMidiPlayback.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"
#include "Timer16.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

namespace jx::test {
namespace {

using Clock = std::chrono::steady_clock;

TEST(VstDevice, HasNoVolumeControlAndNoEditorWindowOffScreen)
{
    CVstDevice device;
    EXPECT_EQ(device.GetIndex(), 4);
    const auto [supported, volume] = device.GetVolume();
    EXPECT_FALSE(supported);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    EXPECT_TRUE(device.SetVolume(0x80008000));
    std::uint32_t read = 0;
    EXPECT_EQ(NativeSoundsGetVolume(&device, &read), 8u) << "not supported";
    EXPECT_EQ(NativeSoundsSetVolume(&device, 1), 0u);
    EXPECT_EQ(device.CreateEditorWindow(0), nullptr) << "the off-screen platform has no native windows";
}

// A device that only notes whether the driver lock was free for another
// thread (the driver's clock) while it closed and opened.
class LockProbeDevice : public CVstDevice {
public:
    bool Open() override
    {
        openLockedOut = LockedOut();
        return true;
    }
    bool Close() override
    {
        closeLockedOut = LockedOut();
        return true;
    }
    static bool LockedOut()
    {
        return std::async(std::launch::async, [] {
                   const bool locked = DriverTryLock() != 0;
                   if (locked)
                       DriverUnlock();
                   return !locked;
               }).get();
    }
    bool openLockedOut = false;
    bool closeLockedOut = false;
};

TEST(VstDevice, ReopeningHoldsTheDriverLockAgainstTheClock)
{
    ASSERT_TRUE(CreateDriverLock());
    EXPECT_FALSE(ReopenVstDevice()) << "no device in slot 4";
    auto owned = std::make_unique<LockProbeDevice>();
    LockProbeDevice* device = owned.get();
    ASSERT_TRUE(GetNativeSoundsDevices().Put(CNativeSoundsDeviceList::kVstSlot, std::move(owned)));
    EXPECT_EQ(FindVstDevice(), device);
    EXPECT_TRUE(ReopenVstDevice());
    EXPECT_TRUE(device->closeLockedOut);
    EXPECT_TRUE(device->openLockedOut);
    EXPECT_FALSE(ShowVstEditor()) << "no editor window off-screen";
    EXPECT_FALSE(IsVstEditorVisible());
    GetNativeSoundsDevices().Remove(CNativeSoundsDeviceList::kVstSlot);
}

// What the recording follows: playing until the test says it has stopped.
class TestRecordingPlayback : public IWaveRecordingPlayback {
public:
    bool IsPlaying() override { return playing.load(); }
    bool GetPerformancePosition(double&) override { return false; }
    std::int64_t GetPlayRangeEnd() override { return 0; }
    std::atomic<bool> playing{true};
};

// The driver with the program's own devices ahead of the ports, the test
// instrument in use and the device of slot 4 open.
class VstDevicePlayback : public JackPlaybackTest {
protected:
    void SetUp() override
    {
        JackPlaybackTest::SetUp();
        if (IsSkipped())
            return;
        m_options.SetInUse({MELVANE_TESTSINE});
        RegisterNativeSoundsHooks();
        ASSERT_TRUE(CMidiPlayback::InitializeDriver());
        m_nSlot = 0;
        for (std::uint32_t device = 0; device < MidiOutGetNumDevs16(); ++device) {
            tagMIDIOUTCAPSA caps{};
            if (MidiOutGetDevCapsA16(device, &caps, sizeof caps) == 0 && std::strcmp(caps.szPname, "VST") == 0)
                m_nSlot = device + 1;
        }
        ASSERT_EQ(m_nSlot, 5u) << "the plug-in device is the fifth of the program's own";
        ASSERT_TRUE(CMidiOutputRouter::Get().SetDevices(EnumerateMidiOutDevices(), 1u << m_nSlot));
        ASSERT_NE(FindVstDevice(), nullptr) << "slot 4 was opened";
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            EndPlayback();
            CMidiOutputRouter::Get().SetDevices(EnumerateMidiOutDevices(), 0);
            EXPECT_EQ(FindVstDevice(), nullptr) << "closed with its slot";
        }
        JackPlaybackTest::TearDown();
    }

    // One measure of 4/4 at 200 ms a quarter (division 120) with the notes
    // (key, tick, length) on the plug-in device.
    void BuildScore(const std::vector<std::array<int, 3>>& notes, int measures)
    {
        auto listed = std::make_unique<TListedInstrument>();
        listed->staff = 1;
        listed->voice = 1;
        listed->sound.m_nChannel = 0;
        TListedInstrument& instrument = document.GetMidiInstruments().Add(std::move(listed));
        instrument.SetPort(static_cast<int>(m_nSlot));
        CMidiPart& part = *midi.InsertNewPart(0);
        for (int k = 0; k < measures; ++k) {
            CMidiSystem& column = *part.AppendSystem(true);
            column.SetMeter(4, 4, 120, 8);
            column.SetMeasureCount(1);
        }
        midi.SetDefaultTempo(200000);
        for (const auto& [key, tick, length] : notes) {
            CMidiMeasure& measure = *part.GetFirstTrack()->GetMeasure(tick / 480);
            auto* note = new CMidiNote(midi.NewObjectId(), key, 100, tick % 480, length);
            note->SetInstrument(&instrument);
            measure.AddEvent(note);
        }
    }

    template <class Condition>
    static bool PumpUntil(Condition condition, std::chrono::milliseconds limit)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > deadline)
                return false;
            QCoreApplication::sendPostedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    VstOptions m_options;
    std::uint32_t m_nSlot = 0;
};

// A (440 Hz) for the first quarter, E (659 Hz) for the third: the
// recording holds both, 400 ms apart.
TEST_F(VstDevicePlayback, AScorePlaysThroughTheDriverIntoItsRecording)
{
    BuildScore({{{69, 0, 110}, {76, 240, 110}}}, 1);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("played.wav")).toStdString();
    TestRecordingPlayback playback;
    CVstDevice::SetRecordingPlayback(&playback);
    CVstDevice* device = FindVstDevice();
    device->StartFileWriter(path);
    ASSERT_NE(device->GetFileWriter(), nullptr);
    std::thread recorder([writer = device->GetFileWriter()] { writer->Write(nullptr); });

    midi.Play();
    ASSERT_TRUE(midi.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return !midi.IsPlaying(); }, std::chrono::seconds(5))) << "stops at the end";
    // The last note's sound leaves the wave output.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    playback.playing = false;
    device->StopFileWriter();
    recorder.join();
    CVstDevice::SetRecordingPlayback(nullptr);
    EXPECT_EQ(device->GetFileWriter(), nullptr);

    const std::vector<float> signal = ReadWavPcm(path);
    std::size_t onset = 0;
    while (onset < signal.size() && std::abs(signal[onset]) < 0.05f)
        ++onset;
    ASSERT_LT(onset + 24000, signal.size()) << "the recording holds sound";
    EXPECT_TRUE(IsHarmonicOf(StrongestPeak(signal, onset + 500, 4096), 440.0));
    EXPECT_TRUE(IsHarmonicOf(StrongestPeak(signal, onset + 17640 + 500, 4096), 659.26));
    EXPECT_LT(RmsLevel(signal, onset + 11000, 2000), 1e-3) << "silence between the notes";
}

// The device is closed and opened again three times while a score plays:
// the driver's clock keeps sending, and afterwards the device still plays.
TEST_F(VstDevicePlayback, ClosingAndOpeningWhilePlayingIsClean)
{
    std::vector<std::array<int, 3>> notes;
    for (int k = 0; k < 16; ++k)
        notes.push_back({60 + k, 30 * k, 25});
    BuildScore(notes, 1);
    CVstDevice* device = FindVstDevice();
    midi.Play();
    ASSERT_TRUE(midi.IsPlaying());
    for (int round = 0; round < 3; ++round) {
        PumpUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_TRUE(ReopenVstDevice());
        EXPECT_EQ(FindVstDevice(), device) << "the driver's handle stays valid";
    }
    EXPECT_TRUE(PumpUntil([&] { return !midi.IsPlaying(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(device->GetHost().GetEngine().IsRunning());
    const std::uint64_t rendered = device->GetHost().GetEngine().RenderedBlocks();
    EXPECT_TRUE(PumpUntil([&] { return device->GetHost().GetEngine().RenderedBlocks() > rendered + 2; },
                          std::chrono::seconds(2)))
        << "renders after reopening";
}

} // namespace
} // namespace jx::test
