/*
 * Turns a document into an audio file in two stages. Prepare saves the document's MIDI rendition
 * to a temporary path and copies the SoundFont path and settings out of the device options. Write
 * then renders from those copies without touching the options again. Prepare must therefore
 * succeed first: the MIDI path it sets is what Write checks before rendering. The rendering loop
 * pulls blocks from a CFluidSynthRenderer and reports ticks to the progress object, which can also
 * end it early.
 */
#include "CFluidSynthFileWriter.h"

#include "CFluidSynthRenderer.h"
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "IAudioExportDocument.h"
#include "Threads/CMacProgressThread.h"
#include "WinApi/WinApiFiles.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace jx {

namespace {

constexpr int kPathBuffer = 260;
// The progress is looked at about five times a second, not every block.
constexpr std::chrono::milliseconds kProgressInterval{200};

} // namespace

CFluidSynthFileWriter::CFluidSynthFileWriter(std::int32_t settingsOption, std::int32_t soundfontOption,
                                             const CString& outputPath)
    : m_nSettingsOption(settingsOption), m_nSoundfontOption(soundfontOption), m_strOutputPath(outputPath)
{
}

CFluidSynthFileWriter::~CFluidSynthFileWriter() = default;

// The 5 covers the four characters of ".mid" and the terminator. A name of 254 characters passes
// (259 < 260) and grows to 258; one of 255 gives 260 and comes back unchanged.
CString CFluidSynthFileWriter::WithMidiExtension(const CString& name)
{
    if (name.GetLength() + 5 < kPathBuffer)
        return name + ".mid";
    return name;
}

bool CFluidSynthFileWriter::Prepare(IAudioExportDocument* document)
{
    char folder[kPathBuffer] = {};
    if (GetTempPathA(kPathBuffer, folder) == 0)
        return false;
    char name[kPathBuffer] = {};
    if (GetTempFileNameA(folder, "mid", 0, name) == 0)
        return false;
    if (document == nullptr)
        return false;
    const CString path = WithMidiExtension(CString(name));
    if (!document->SaveMidiRendition(path))
        return false;
    // Set only after the save succeeded, so a first Prepare that fails leaves the path empty and
    // Write does nothing.
    m_strMidiPath = path;
    ReadOptions();
    return true;
}

void CFluidSynthFileWriter::ReadOptions()
{
    CFluidSynthSoundfontsManager soundfonts(m_nSoundfontOption);
    soundfonts.Load();
    // One SoundFont renders: the first of the list.
    m_soundfont = soundfonts.GetCount() > 0 ? soundfonts.GetPath(0)
                                            : std::string(static_cast<const char*>(GetResourcePath("FluidR3_GM.sf2")));
    CFluidSynthSettingsManager settings(m_nSettingsOption);
    settings.Load();
    m_settings = settings.GetEntries();
}

bool CFluidSynthFileWriter::Abort(IAudioExportDocument*) { return true; }

void CFluidSynthFileWriter::Write(CProgressInterface* progress)
{
    if (!m_strOutputPath.IsEmpty() && !m_strMidiPath.IsEmpty())
        Render(progress);
}

std::unique_ptr<CFluidSynthRenderer> CFluidSynthFileWriter::BuildRenderer() const
{
    auto renderer = std::make_unique<CFluidSynthRenderer>(static_cast<const char*>(m_strMidiPath), m_soundfont);
    // The settings are stored as text, so FluidSynth's own type for each name decides how the
    // value is parsed. Names it does not know fall to the default case and are skipped.
    for (const auto& [name, value] : m_settings) {
        switch (renderer->GetSettingType(name)) {
        case FLUID_NUM_TYPE:
            renderer->SetNumber(name, std::strtod(value.c_str(), nullptr));
            break;
        case FLUID_INT_TYPE:
            renderer->SetInteger(name, static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case FLUID_STR_TYPE:
            renderer->SetText(name, value);
            break;
        default:
            break;
        }
    }
    return renderer;
}

void CFluidSynthFileWriter::Render(CProgressInterface* progress)
{
    std::unique_ptr<CFluidSynthRenderer> renderer = BuildRenderer();
    if (!renderer->Start(static_cast<const char*>(m_strOutputPath), "raw")) {
        progress->Cancel();
        return;
    }
    bool rangeOpen = false;
    auto noted = std::chrono::steady_clock::now();
    // The player advances only as blocks are rendered, so ProcessBlock has to run on each pass
    // that does not leave the loop.
    while (renderer->IsPlaying()) {
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration_cast<std::chrono::milliseconds>(now - noted) > kProgressInterval) {
            if (progress->IsCancelled())
                break;
            const auto [tick, total] = renderer->GetTicks();
            if (!rangeOpen) {
                // The range opens at the first report, more than 200 ms into the run, so a shorter
                // rendering never opens one. A total of 0 ticks still gives a range of 1.
                progress->BeginRange(std::max(1, total));
                rangeOpen = true;
            }
            progress->SetStep(tick);
            noted = now;
        }
        if (!renderer->ProcessBlock()) {
            // The file lacks what could not be written: the run failed.
            progress->Cancel();
            break;
        }
    }
    // Stop has to precede Join, which waits for the player. After a cancel or a failed write no
    // more blocks are rendered, so a player still playing would not reach its end.
    renderer->Stop();
    renderer->Join();
    if (rangeOpen)
        progress->EndRange();
}

} // namespace jx
