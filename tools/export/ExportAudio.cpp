/*
 * Renders a loaded score or MIDI file to audio in two stages that meet in a temporary raw sample
 * file. ExportAudio installs default options behind the global settings pointer, loads the input,
 * settles the SoundFont, has Render fill the raw file, then turns that into WAV or MP3.
 * CheckSoundfont must run before Render, since a replacement SoundFont travels between them only
 * through those options. The finished file is renamed onto the output as the last step that can
 * fail, and the temporary files are removed on success and failure alike.
 */
#include "ExportAudio.h"

#include "CFluidSynthFileWriter.h"
#include "CFluidSynthRenderer.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CMidi.h"
#include "CNativeSoundsDeviceList.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileWriter.h"
#include "IAudioExportDocument.h"
#include "LoadMusicFile.h"
#include "MP3Encoder.h"
#include "NativeSoundsPlayer.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"
#include "WinApi/WinApiFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

using jx::BOOL;
using jx::FALSE;
using jx::MAX_PATH;
using jx::TRUE;
using jx::UINT;

// The MP3 preferences with the program's registered defaults: joint
// stereo, 224 kbit/s, good quality.
constexpr UINT kMp3Preferences[][2] = {{8368, 2}, {8369, 1}, {8370, 1}};
// The raw file is taken as bare samples with no header, so the WAV header's rate comes from here
// and must match what the renderer produces.
constexpr std::uint32_t kRenderedRate = 44100;
constexpr std::uint32_t kRenderedFrameBytes = 4;   // two 16-bit channels

// The rendition saved for the file writer; the offline writer never plays.
class MidiRendition : public jx::IAudioExportDocument {
public:
    explicit MidiRendition(jx::CMidi& midi) : m_midi(midi) {}
    bool StartPlayback() override { return false; }
    bool StopPlayback() override { return false; }
    bool SaveMidiRendition(const jx::CString& path) override
    {
        jx::CMidiFileWriter writer(&m_midi);
        // Mode 0 writes the played values, the same mode main uses unless --written is given.
        return writer.Save(0, path);
    }

private:
    jx::CMidi& m_midi;
};

// No dialog: the command line waits, and nothing cancels.
class CommandLineProgress : public jx::CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0.0; }
    double Step(int) override { return 0.0; }
    void SetText(const jx::CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override { m_bCancelled = true; }
    BOOL IsCancelled() override { return m_bCancelled ? TRUE : FALSE; }
    void Reset() override { m_bCancelled = false; }

private:
    // Doubles as the failure signal: Render reads it after Write has returned.
    bool m_bCancelled = false;
};

// Returns an empty string when either call fails; ExportAudio tests for that before rendering and
// before removing the file.
std::string TemporaryName(const char* prefix)
{
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    if (jx::GetTempPathA(MAX_PATH, folder) == 0 || jx::GetTempFileNameA(folder, prefix, 0, name) == 0)
        return {};
    return name;
}

// Stores the low bytes first, whatever the host's byte order: 44100 is 0xAC44, so four bytes come
// out as 44 AC 00 00. Bytes of the value beyond the count are dropped.
void PutLittleEndian(unsigned char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The rendered samples behind a 44-byte WAV header.
bool WriteWavFile(const std::string& raw, const std::string& wav)
{
    std::FILE* in = std::fopen(raw.c_str(), "rb");
    if (in == nullptr)
        return false;
    std::fseek(in, 0, SEEK_END);
    const long length = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    std::FILE* out = std::fopen(wav.c_str(), "wb");
    // The RIFF size field holds 36 + data in 32 bits, so a longer raw file could not be described
    // and is refused rather than wrapped. A negative length means ftell failed.
    if (out == nullptr || length < 0 || length > 0xFFFFFFFFL - 36) {
        std::fclose(in);
        if (out != nullptr)
            std::fclose(out);
        return false;
    }
    // Rounds down to whole stereo frames, so a stray tail is left out: 10 bytes give 10 / 4 * 4 =
    // 8.
    const std::uint32_t data = static_cast<std::uint32_t>(length) / kRenderedFrameBytes * kRenderedFrameBytes;
    // The initializer sets a 16-byte format block, PCM (1) and two channels; the remaining bytes
    // start as zero and are filled in below.
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16, 0, 0, 0, 1, 0, 2, 0};
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the samples.
    PutLittleEndian(header + 4, 36 + data, 4);
    PutLittleEndian(header + 24, kRenderedRate, 4);
    // Bytes per second: 44100 * 4 = 176400.
    PutLittleEndian(header + 28, kRenderedRate * kRenderedFrameBytes, 4);
    PutLittleEndian(header + 32, kRenderedFrameBytes, 2);
    PutLittleEndian(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    PutLittleEndian(header + 40, data, 4);
    bool written = std::fwrite(header, 1, sizeof header, out) == sizeof header;
    std::vector<char> buffer(1 << 16);
    // Copies at most 65536 bytes a turn, so 100000 bytes go as 65536 and then 34464. A short read
    // or write clears the flag and ends the loop.
    for (std::uint32_t left = data; written && left > 0;) {
        const std::size_t chunk = std::min<std::size_t>(left, buffer.size());
        written = std::fread(buffer.data(), 1, chunk, in) == chunk && std::fwrite(buffer.data(), 1, chunk, out) == chunk;
        left -= static_cast<std::uint32_t>(chunk);
    }
    std::fclose(in);
    // fclose comes first in the test so that the file is closed even after a failed copy; its
    // result also catches buffered data that could not be written out.
    return std::fclose(out) == 0 && written;
}

// The SoundFont the rendering will load, which must be there to read and
// be a SoundFont: anything else would render silence.
bool CheckSoundfont(const std::string& replacement)
{
    const jx::NativeSoundsSlotOptions slot = jx::GetNativeSoundsSlotOptions(0);
    // Stored under the option id that Render later hands to the file writer, so the file checked
    // here is the one meant for rendering.
    if (!replacement.empty())
        (*jx::GetSettingsApp())->SetString(static_cast<UINT>(slot.soundfonts), jx::CString(replacement.c_str()));
    jx::CFluidSynthSoundfontsManager soundfonts(slot.soundfonts);
    soundfonts.Load();
    // The first entry of the device's list counts; an empty list falls back to the built-in
    // SoundFont.
    const std::string path = soundfonts.GetCount() > 0
                                 ? soundfonts.GetPath(0)
                                 : std::string(static_cast<const char*>(jx::GetResourcePath("FluidR3_GM.sf2")));
    if (!QFileInfo(QString::fromStdString(path)).isReadable() || !QFileInfo(QString::fromStdString(path)).isFile()) {
        std::fprintf(stderr, "The SoundFont %s cannot be read\n", path.c_str());
        return false;
    }
    if (!jx::CFluidSynthRenderer::IsSoundfontFile(path)) {
        std::fprintf(stderr, "%s is not a SoundFont file: nothing was rendered\n", path.c_str());
        return false;
    }
    return true;
}

// Renders into the raw file; false, with the reason told, when it failed.
bool Render(jx::CMidi& midi, const std::string& raw, std::string& midiPath)
{
    const jx::NativeSoundsSlotOptions slot = jx::GetNativeSoundsSlotOptions(0);
    jx::CFluidSynthFileWriter writer(slot.settings, slot.soundfonts, jx::CString(raw.c_str()));
    MidiRendition rendition(midi);
    if (!writer.Prepare(&rendition)) {
        std::fprintf(stderr, "The MIDI rendition could not be saved for rendering\n");
        return false;
    }
    // Handed out before Write so that the caller can remove the MIDI file even when the rendering
    // fails.
    midiPath = static_cast<const char*>(writer.GetMidiPath());
    CommandLineProgress progress;
    writer.Write(&progress);
    // Nothing in this file calls Cancel, so a cancelled state after Write was set during the
    // rendering and is taken as failure.
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "Rendering failed\n");
        return false;
    }
    return true;
}

bool Encode(const std::string& raw, const std::string& mp3)
{
    jx::CMP3Encoder encoder(true);
    if (!encoder.SetParameters()) {
        std::fprintf(stderr, "The MP3 encoder refused its parameters\n");
        return false;
    }
    CommandLineProgress progress;
    if (!encoder.Encode(&progress, jx::CString(raw.c_str()), jx::CString(mp3.c_str()), 0)) {
        std::fprintf(stderr, "MP3 encoding failed\n");
        return false;
    }
    return true;
}

} // namespace

// Only the last extension counts, in either case: "take.WAV" is accepted, "take.mp3.mid" is not.
bool IsAudioOutput(const std::string& path)
{
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    return suffix == QLatin1String("wav") || suffix == QLatin1String("mp3");
}

int ExportAudio(int& argc, char** argv, const std::string& input, const std::string& output,
                const std::string& soundfont)
{
    // The program's folder holds the built-in SoundFonts.
    QCoreApplication application(argc, argv);
    // The program's option defaults, not stored.
    jx::IPropertiesOwner options;
    options.CreatePrefSet(false);
    for (const auto& [id, value] : kMp3Preferences)
        options.AddInt(id, false, static_cast<int>(value));
    options.CreateMainSet(false);
    *jx::GetSettingsApp() = &options;
    jx::RegisterNativeSoundsOptions();

    // Stays 1 unless the rename succeeds, so each earlier failure gives exit code 1.
    int result = 1;
    jx::CScoreDocumentCore document;
    jx::CScore score;
    jx::CMidi midi;
    // The SoundFont is looked at only after the input has loaded, so a bad input is reported
    // first.
    if (LoadMusicFile(input, document, score, midi) && CheckSoundfont(soundfont)) {
        const std::string raw = TemporaryName("nativeAudioFile");
        // Made beside the output and renamed onto it once complete.
        const std::string partial = output + ".part" + std::to_string(::getpid());
        std::string midiPath;
        // Taken from the final name, because the partial name ends in ".part" and the process id
        // and no longer shows the format.
        const bool mp3 = QFileInfo(QString::fromStdString(output)).suffix().toLower() == QLatin1String("mp3");
        // An empty raw name skips Render, which leaves the MIDI path empty as well.
        const bool rendered = !raw.empty() && Render(midi, raw, midiPath);
        if (raw.empty())
            std::fprintf(stderr, "No temporary folder\n");
        bool made = rendered && (mp3 ? Encode(raw, partial) : WriteWavFile(raw, partial));
        // Both names share a folder, so the rename replaces an existing output in one step instead
        // of copying into it.
        made = made && std::rename(partial.c_str(), output.c_str()) == 0;
        if (made)
            result = 0;
        else if (rendered)
            std::fprintf(stderr, "Cannot write %s\n", output.c_str());
        // After a successful rename nothing is left under this name and the call does nothing;
        // otherwise it clears away the incomplete file.
        std::remove(partial.c_str());
        if (!raw.empty())
            std::remove(raw.c_str());
        if (!midiPath.empty())
            std::remove(midiPath.c_str());
    }
    // The score and the options are locals of this function, so the MIDI document and the global
    // settings pointer let go of them before it returns.
    midi.AttachScore(nullptr);
    *jx::GetSettingsApp() = nullptr;
    return result;
}
