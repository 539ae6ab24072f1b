/*
 * Provides what an audio export needs around it: program options, MIDI bytes to render, a progress
 * log and a folder for the output. AudioOptions puts its own options object in the place of the
 * program's and restores the earlier pointer when it ends, so it must outlive the code that reads
 * those options, and nested ones must end in reverse order. The two functions that make MIDI bytes
 * return strings that can be given to an SmfRendition, which writes them out unchanged when asked
 * for the rendition.
 */
#include "AudioExportFixture.h"

#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CMidi.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileWriter.h"
#include "File/SmfBytes.h"
#include "Skeleton/CScore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace jx::test {

AudioOptions::AudioOptions()
{
    m_pSaved = *GetSettingsApp();
    *GetSettingsApp() = &m_owner;
    m_owner.CreateMainSet(false);
    CFluidSynthSoundfontsManager::RegisterDefaults();
    CFluidSynthSettingsManager::RegisterDefaults(kSettingsOption);
    // Set after the defaults are registered, so that the test SoundFont is what the list holds in
    // the end.
    m_owner.SetString(kSoundfontOption, kTestSoundfont);
}

AudioOptions::~AudioOptions() { *GetSettingsApp() = m_pSaved; }

bool SmfRendition::SaveMidiRendition(const CString& path)
{
    std::ofstream file(static_cast<const char*>(path), std::ios::binary);
    file << m_bytes;
    return static_cast<bool>(file);
}

std::string PlayTestScoreSmf()
{
    CScoreDocumentCore document;
    CScore score;
    CLnfReader reader(CString(MELVANE_SOURCE_DIR "/tools/export/play-test.lnf"), &document);
    // A score that cannot be loaded gives an empty string, as does a failed Build.
    if (!reader.LoadFile() || !score.LoadFile(document, reader, nullptr))
        return {};
    CMidi midi;
    midi.SetDocument(&document);
    midi.AttachScore(&score);
    midi.FlushAllParts(true);
    CMidiFileWriter writer(&midi);
    std::string bytes;
    if (writer.Build(0))
        bytes.assign(reinterpret_cast<const char*>(writer.GetData()), static_cast<std::size_t>(writer.GetLength()));
    // Detaches the score while both objects still exist; the locals are destroyed on return.
    midi.AttachScore(nullptr);
    return bytes;
}

std::string PianoNotesSmf(int seconds)
{
    // Division 480; 500000 µs a quarter; a half second is 480 ticks.
    SmfData track = Concat({VarLen(0), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}});
    for (int i = 0; i < seconds * 2; ++i) {
        // Keys climb from 48 to 71 and start again after 24 notes, which is 12 seconds.
        const auto key = static_cast<std::uint8_t>(48 + i % 24);
        // A note sounds for 400 ticks and rests for 80; the rest is the delta of the next note, so
        // the first has none.
        track = Concat({track, VarLen(i == 0 ? 0 : 80), {0x90, key, 0x64}, VarLen(400), {0x80, key, 0x40}});
    }
    // The last 80 ticks fill up the final half second: one second makes two notes and 960 ticks.
    track = Concat({track, VarLen(80), {0xFF, 0x2F, 0x00}});
    const SmfData file = SmfFileBytes(0, 480, {TrackChunk(track)});
    return std::string(file.begin(), file.end());
}

void RecordingProgress::BeginRange(int n)
{
    // Opens a bracket that EndRange closes, so a range of 960 without steps logs as "(960)".
    log += "(" + std::to_string(n);
    if (onBeginRange)
        onBeginRange();
}

std::string AudioTestFolder(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("audio-" + name);
    // Clears what an earlier run left, so that a test for a missing file cannot meet an old one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::int64_t FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A missing file gives -1 instead of an exception, which keeps it apart from an empty one.
    return error ? -1 : static_cast<std::int64_t>(size);
}

} // namespace jx::test
