// The FluidSynth file writer: the temporary MIDI file, the SoundFont and
// settings its renderer takes from the device options, rendering with
// progress and cancel, and renders that cannot start or cannot write.
#include "AudioAnalysis.h"
#include "AudioExportFixture.h"
#include "File/SmfBytes.h"

#include "CFluidSynthDevice.h"
#include "CFluidSynthFileWriter.h"
#include "CFluidSynthRenderer.h"
#include "CFluidSynthSoundfontsManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace jx::test {
namespace {

// The options are a member and so are in place before SetUp and throughout the test body. Each
// test gets a new object, so settings changed in one do not reach the next.
class FluidSynthFileWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTestSoundfont))
            GTEST_SKIP() << kTestSoundfont << " is not installed (package timgm6mb-soundfont)";
        m_folder = AudioTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    AudioOptions m_options;
    std::string m_folder;
};

TEST_F(FluidSynthFileWriter, WithoutPrepareWritesNothingAndLeavesTheProgressAlone)
{
    CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("out.raw").c_str()));
    RecordingProgress progress;
    // Without Prepare there is no MIDI file to render. That counts as nothing to do, not as a
    // failure: no range opens and the run is not cancelled.
    writer.Write(&progress);
    EXPECT_FALSE(std::filesystem::exists(Path("out.raw")));
    EXPECT_EQ(progress.log, "");
    EXPECT_FALSE(progress.cancelled);
}

TEST_F(FluidSynthFileWriter, PrepareSavesTheRenditionUnderATemporaryMidiName)
{
    CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("out.raw").c_str()));
    // A refused document must leave no path behind, since the path tells whether there is a MIDI
    // file.
    EXPECT_FALSE(writer.Prepare(nullptr)) << "no document";
    EXPECT_TRUE(writer.GetMidiPath().IsEmpty());
    SmfRendition rendition(PianoNotesSmf(1));
    ASSERT_TRUE(writer.Prepare(&rendition));
    const std::string path = static_cast<const char*>(writer.GetMidiPath());
    EXPECT_EQ(std::filesystem::path(path).extension(), ".mid");
    // rfind with position 0 matches only at the very start, so this tests the prefix.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("mid", 0), 0u);
    // The size shows that the rendition was written whole.
    EXPECT_EQ(FileSize(path), static_cast<std::int64_t>(PianoNotesSmf(1).size()));
    EXPECT_EQ(rendition.started, 0) << "an offline writer plays nothing";
    EXPECT_TRUE(writer.Abort(&rendition));
    EXPECT_EQ(rendition.stopped, 0);
    std::filesystem::remove(path);
}

TEST_F(FluidSynthFileWriter, TheMidiExtensionIsAddedWhileThePathStaysBelow260Characters)
{
    // With four more characters 254 becomes 258 and is extended; 255 would become 259 and comes
    // back unchanged.
    const struct {
        int length;
        bool extended;
    } cases[] = {{10, true}, {254, true}, {255, false}, {256, false}};
    for (const auto& c : cases) {
        const CString name(std::string(static_cast<std::size_t>(c.length), 'a'));
        const CString result = CFluidSynthFileWriter::WithMidiExtension(name);
        // The two checks together allow only the exact extended name or the exact old one, never a
        // shortened one.
        EXPECT_EQ(result == name + ".mid", c.extended) << c.length;
        EXPECT_EQ(result == name, !c.extended) << c.length;
    }
}

TEST_F(FluidSynthFileWriter, RendersWithTheFirstSoundFontOfTheListOrTheBuiltInOne)
{
    // The options are read by Prepare, on the thread that owns them.
    auto soundfontsAtPrepare = [&](const std::string& list) {
        m_options.Owner().SetString(kSoundfontOption, CString(list.c_str()));
        CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("out.raw").c_str()));
        SmfRendition rendition(PianoNotesSmf(1));
        EXPECT_TRUE(writer.Prepare(&rendition));
        // Changed after Prepare on purpose: a renderer that read the option again would come up
        // with this missing file.
        m_options.Owner().SetString(kSoundfontOption, "/nonexistent/later.sf2");
        // The MIDI file can go before the renderer is built, since only the loaded SoundFonts are
        // asked for.
        std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
        return writer.BuildRenderer()->GetLoadedSoundFonts();
    };
    const std::string second = Path("second.sf2");
    // A second SoundFont that does exist, so that its absence from the result shows a choice and
    // not a failed load.
    std::filesystem::copy_file(kTestSoundfont, second);
    EXPECT_EQ(soundfontsAtPrepare(std::string(kTestSoundfont) + ";" + second + ";/nonexistent/third.sf2"),
              std::vector<std::string>{kTestSoundfont});

    const std::string builtIn = static_cast<const char*>(GetResourcePath("FluidR3_GM.sf2"));
    // The skip comes after the check of the list, which has run by then and still counts.
    if (!std::filesystem::exists(builtIn))
        GTEST_SKIP() << "no built-in SoundFont beside the test: " << builtIn;
    EXPECT_EQ(soundfontsAtPrepare(""), std::vector<std::string>{builtIn});
}

TEST_F(FluidSynthFileWriter, AppliesTheDeviceSettingsByTheirType)
{
    // A gain of 0 silences the rendering; the unknown name and the audio
    // driver (which the file renderer replaces) change nothing.
    auto levelWith = [&](const std::string& settings) {
        m_options.Owner().SetString(kSettingsOption, CString(settings.c_str()));
        CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("out.raw").c_str()));
        SmfRendition rendition(PianoNotesSmf(1));
        EXPECT_TRUE(writer.Prepare(&rendition));
        RecordingProgress progress;
        writer.Write(&progress);
        EXPECT_FALSE(progress.cancelled);
        std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
        const std::vector<float> signal = ReadStereoPcm(Path("out.raw"));
        return RmsLevel(signal, 0, signal.size());
    };
    // The two strings differ in the gain alone, so the gain explains the difference in level. The
    // first call also shows that an unknown name does not stop the settings from being used.
    EXPECT_GT(levelWith("synth.gain:1.0;synth.polyphony:64;audio.driver:jack;no.such:1"), 0.01);
    // Only the dither of the 16-bit samples is left.
    EXPECT_LT(levelWith("synth.gain:0.0;synth.polyphony:64;audio.driver:jack;no.such:1"), 1e-4);

    CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("out.raw").c_str()));
    // The renderer can be built without Prepare, which is enough here as nothing is rendered.
    const std::unique_ptr<CFluidSynthRenderer> renderer = writer.BuildRenderer();
    // Each setter refuses a setting of another type.
    EXPECT_FALSE(renderer->SetInteger("synth.gain", 1));
    EXPECT_FALSE(renderer->SetText("synth.polyphony", "32"));
    EXPECT_FALSE(renderer->SetNumber("no.such", 1.0));
    // The setting that does hold text is accepted, so the refusals above come from the type or the
    // name.
    EXPECT_TRUE(renderer->SetText("audio.driver", "file"));
}

TEST_F(FluidSynthFileWriter, AStartedRendererDoesNotStartAgain)
{
    const std::string midi = Path("notes.mid");
    SmfRendition(PianoNotesSmf(2)).SaveMidiRendition(CString(midi.c_str()));
    // Used directly, without the writer, so the test makes the MIDI file itself.
    CFluidSynthRenderer renderer(midi, kTestSoundfont);
    ASSERT_TRUE(renderer.Start(Path("out.raw"), "raw"));
    EXPECT_TRUE(renderer.IsPlaying());
    // Asked while the first rendering is still running; two seconds of notes give it work to do.
    EXPECT_FALSE(renderer.Start(Path("again.raw"), "raw"));
    // Stop asks for the end and Join waits for it, before the renderer goes out of scope.
    renderer.Stop();
    renderer.Join();
}

// Five parts of sustained triads (piano, strings, brass, organ, flute) on
// channels of their own, all at velocity 100 for four seconds: a full
// arrangement's loudest, which the default gain must render without a
// sample at full scale.
std::string FivePartSmf()
{
    const std::uint8_t programs[] = {0, 48, 61, 19, 73};
    // Each root carries a major triad, 0, 4 and 7 semitones up: 60 gives 60, 64 and 67. Five parts
    // make 15 notes at once.
    const std::uint8_t roots[] = {60, 64, 67, 47, 45};
    SmfData track = Concat({VarLen(0), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}});
    for (std::uint8_t c = 0; c < 5; ++c)
        track = Concat({track, VarLen(0), {static_cast<std::uint8_t>(0xC0 | c), programs[c]}});
    // Eight chords of 480 ticks, half a second each, make the four seconds.
    for (int half = 0; half < 8; ++half) {
        for (std::uint8_t c = 0; c < 5; ++c)
            for (const int third : {0, 4, 7})
                track = Concat({track, VarLen(0),
                                {static_cast<std::uint8_t>(0x90 | c), static_cast<std::uint8_t>(roots[c] + third), 100}});
        // Only the first note-off waits 480 ticks and the other 14 follow at delta 0, so that all
        // notes end together. A delta on each would stretch the chord to 15 times its length.
        bool first = true;
        for (std::uint8_t c = 0; c < 5; ++c)
            for (const int third : {0, 4, 7}) {
                track = Concat({track, VarLen(first ? 480 : 0),
                                {static_cast<std::uint8_t>(0x80 | c), static_cast<std::uint8_t>(roots[c] + third), 0}});
                first = false;
            }
    }
    track = Concat({track, VarLen(0), {0xFF, 0x2F, 0x00}});
    const SmfData file = SmfFileBytes(0, 480, {TrackChunk(track)});
    return std::string(file.begin(), file.end());
}

TEST_F(FluidSynthFileWriter, TheDefaultGainLeavesHeadroomForFivePartsAtForte)
{
    // No setting is changed in this test, so the registered default gain applies.
    CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("loud.raw").c_str()));
    SmfRendition rendition(FivePartSmf());
    ASSERT_TRUE(writer.Prepare(&rendition));
    RecordingProgress progress;
    writer.Write(&progress);
    // Removed before the assertions, which would leave the test early and the file behind.
    std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
    ASSERT_FALSE(progress.cancelled);
    const std::vector<float> signal = ReadStereoPcm(Path("loud.raw"));
    ASSERT_GT(RmsLevel(signal, 0, signal.size()), 0.02) << "loud, not silent";
    float peak = 0;
    for (const float sample : signal)
        peak = std::max(peak, std::abs(sample));
    // Stricter than full scale: 0.9 leaves about a tenth of the range free.
    EXPECT_LT(peak, 0.9f) << "a sample at or near full scale";
}

TEST_F(FluidSynthFileWriter, ARenderThatCannotStartOrCannotWriteCancelsTheRun)
{
    const std::string text = Path("notes.txt");
    std::ofstream(text) << "not a SoundFont";
    const struct {
        const char* what;
        std::string midi;
        std::string output;
        // The first three cases take the working SoundFont by default; the last replaces it, so
        // that each case has one thing wrong.
        std::string soundfont = kTestSoundfont;
    } cases[] = {
        {"no MIDI file", "not a MIDI file", Path("a.raw")},
        {"output folder missing", PianoNotesSmf(1), Path("missing/b.raw")},
        {"disk full", PianoNotesSmf(1), "/dev/full"},
        {"a text file as the SoundFont", PianoNotesSmf(1), Path("c.raw"), text},
    };
    for (const auto& c : cases) {
        // A full disk is played by the device whose writes fail for lack of space; where it does
        // not exist the case is left out.
        if (c.output == "/dev/full" && !std::filesystem::exists("/dev/full"))
            continue;
        // Set anew for each case, since the options outlive the loop's writer.
        m_options.Owner().SetString(kSoundfontOption, CString(c.soundfont.c_str()));
        CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(c.output.c_str()));
        SmfRendition rendition(c.midi);
        // Prepare succeeds even for bytes that are no MIDI file, as they are saved unread. The
        // failure shows only in Write, which has no return value used here and reports it by
        // cancelling.
        ASSERT_TRUE(writer.Prepare(&rendition)) << c.what;
        RecordingProgress progress;
        writer.Write(&progress);
        EXPECT_TRUE(progress.cancelled) << c.what;
        // Only the refused SoundFont is required to leave no output; for the others just the
        // cancel is checked.
        if (c.soundfont == text)
            EXPECT_FALSE(std::filesystem::exists(c.output)) << "nothing rendered";
        std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
    }
}

TEST_F(FluidSynthFileWriter, CancelStopsAtTheNextCheckAndClosesTheProgressRange)
{
    // Ten minutes of notes render for seconds: long enough to cancel.
    CFluidSynthFileWriter writer(kSettingsOption, kSoundfontOption, CString(Path("long.raw").c_str()));
    SmfRendition rendition(PianoNotesSmf(600));
    ASSERT_TRUE(writer.Prepare(&rendition));
    RecordingProgress progress;
    std::chrono::steady_clock::time_point cancelledAt;
    // Runs inside Write as soon as the range opens, so the cancel comes at a known moment of the
    // run and not after a guessed delay.
    progress.onBeginRange = [&] {
        cancelledAt = std::chrono::steady_clock::now();
        progress.cancelled = true;
    };
    writer.Write(&progress);
    const auto stopped = std::chrono::steady_clock::now() - cancelledAt;
    // The range covers the piece's ticks: 1200 notes of 480 ticks.
    EXPECT_EQ(progress.log, "(" + std::to_string(1200 * 480) + ")");
    // lastStep starts at -1, so this shows that a position was reported at least once.
    EXPECT_GE(progress.lastStep, 0);
    EXPECT_LT(stopped, std::chrono::milliseconds(700)) << "the next check comes 200 ms after the first";
    // 600 seconds of 4-byte frames are 105840000 bytes. Less than half of that shows that
    // rendering really stopped early.
    const std::int64_t whole = 600LL * 44100 * 4;
    EXPECT_GT(FileSize(Path("long.raw")), 0);
    EXPECT_LT(FileSize(Path("long.raw")), whole / 2) << "the partial file stays";
    std::filesystem::remove(static_cast<const char*>(writer.GetMidiPath()));
}

TEST_F(FluidSynthFileWriter, TheDeviceKeepsOneWriterAtATime)
{
    // No Write is called in this test: it only follows which writer the device holds.
    CFluidSynthDevice device(0, kSettingsOption, kSoundfontOption);
    EXPECT_EQ(device.GetFileWriter(), nullptr);
    device.StartFileWriter(Path("first.raw"));
    device.StartFileWriter(Path("second.raw"));
    // The device hands out a more general type; the cast gives access to the output path and fails
    // on a null or other writer.
    auto* writer = dynamic_cast<CFluidSynthFileWriter*>(device.GetFileWriter());
    ASSERT_NE(writer, nullptr);
    // The second start has replaced the first writer, so the path is the later one.
    EXPECT_EQ(std::string(static_cast<const char*>(writer->GetOutputPath())), Path("second.raw"));
    device.StopFileWriter();
    EXPECT_EQ(device.GetFileWriter(), nullptr);
}

} // namespace
} // namespace jx::test
