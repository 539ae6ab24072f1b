#include "AudioExportFixture.h"

#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "CMidi.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileWriter.h"
#include "Skeleton/CScore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace jx::test {

namespace {

std::string BigEndianBytes(std::uint32_t value, int count)
{
    std::string bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

std::string VariableLength(std::uint32_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

} // namespace

AudioOptions::AudioOptions()
{
    m_pSaved = *GetSettingsApp();
    *GetSettingsApp() = &m_owner;
    m_owner.CreateMainSet(false);
    CFluidSynthSoundfontsManager::RegisterDefaults();
    CFluidSynthSettingsManager::RegisterDefaults(kSettingsOption);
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
    midi.AttachScore(nullptr);
    return bytes;
}

std::string PianoNotesSmf(int seconds)
{
    // Division 480; 500000 µs a quarter; a half second is 480 ticks.
    std::string track = VariableLength(0) + "\xFF\x51\x03" + BigEndianBytes(500000, 3);
    for (int i = 0; i < seconds * 2; ++i) {
        const char key = static_cast<char>(48 + i % 24);
        track += VariableLength(i == 0 ? 0 : 80) + "\x90" + key + "\x64";
        track += VariableLength(400) + "\x80" + key + "\x40";
    }
    track += VariableLength(80) + "\xFF\x2F" + std::string(1, '\0');
    return "MThd" + BigEndianBytes(6, 4) + BigEndianBytes(0, 2) + BigEndianBytes(1, 2) + BigEndianBytes(480, 2) +
           "MTrk" + BigEndianBytes(static_cast<std::uint32_t>(track.size()), 4) + track;
}

void RecordingProgress::BeginRange(int n)
{
    log += "(" + std::to_string(n);
    if (onBeginRange)
        onBeginRange();
}

std::string AudioTestFolder(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("audio-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::int64_t FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

} // namespace jx::test
