// The set-up the audio export tests share: the program's SoundFont device
// options with the small General MIDI SoundFont Debian installs, documents
// whose MIDI rendition the file writer saves (the committed playback test
// score, or Standard MIDI File bytes made here), a progress receiver that
// records what it is told, and a sandbox folder for the files written.
#pragma once

#include "IAudioExportDocument.h"
#include "Options/IPropertiesOwner.h"
#include "Threads/CMacProgressThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace jx::test {

constexpr const char* kTestSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kSettingsOption = 8364;
constexpr int kSoundfontOption = 8363;

// Installed as the program's options for its lifetime: the SoundFont
// device options with their defaults, the list holding the test SoundFont.
class AudioOptions {
public:
    AudioOptions();
    ~AudioOptions();
    IPropertiesOwner& Owner() { return m_owner; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pSaved = nullptr;
};

// Saves fixed Standard MIDI File bytes as the rendition.
class SmfRendition : public IAudioExportDocument {
public:
    explicit SmfRendition(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool StartPlayback() override { return ++started > 0; }
    bool StopPlayback() override { return ++stopped > 0; }
    bool SaveMidiRendition(const CString& path) override;

    int started = 0;
    int stopped = 0;

private:
    std::string m_bytes;
};

// The rendition of tools/export/play-test.lnf: at 120 quarters a minute C4,
// E4, G4, C5, a C major chord, a whole-measure rest of 2/4, A4.
std::string PlayTestScoreSmf();
// Format 0 at 120 quarters a minute: a piano note every half second.
std::string PianoNotesSmf(int seconds);

class RecordingProgress : public CProgressInterface {
public:
    void BeginRange(int n) override;
    void EndRange() override { log += ")"; }
    double SetStep(int i) override
    {
        lastStep = i;
        return 0.0;
    }
    double Step(int k) override
    {
        log += " +" + std::to_string(k);
        return 0.0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override { cancelled = true; }
    BOOL IsCancelled() override { return cancelled ? TRUE : FALSE; }
    void Reset() override {}

    std::string log;
    int lastStep = -1;
    std::atomic<bool> cancelled{false};
    // Called when a range opens, after it is logged.
    std::function<void()> onBeginRange;
};

// A fresh folder under the test sandbox's temporary folder.
std::string AudioTestFolder(const std::string& name);
std::int64_t FileSize(const std::string& path);

} // namespace jx::test
