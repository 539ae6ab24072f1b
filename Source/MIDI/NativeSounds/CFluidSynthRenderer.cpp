/*
 * Owns the FluidSynth objects of one offline rendering and wraps the calls on them. The
 * constructor builds settings, synthesizer and player and notes whether the two input files are
 * usable; Start checks those notes, creates the file renderer and sets the player going. The
 * caller then repeats ProcessBlock while IsPlaying holds, and finishes with Stop and Join.
 * Creation failures leave null pointers behind, which the methods check, so a half-built object
 * can still be queried and destroyed.
 */
#include "CFluidSynthRenderer.h"

#include <fluidsynth.h>

namespace jx {

CFluidSynthRenderer::CFluidSynthRenderer(const std::string& midiPath, const std::string& soundfontPath)
{
    m_pSettings = new_fluid_settings();
    if (m_pSettings != nullptr)
        m_pSynth = new_fluid_synth(m_pSettings);
    // Without a synthesizer the player stays null and both file flags false, so Start returns
    // false.
    if (m_pSynth == nullptr)
        return;
    m_pPlayer = new_fluid_player(m_pSynth);
    // The last argument makes the channels take their presets from the newly loaded SoundFont.
    m_bSoundfont = fluid_synth_sfload(m_pSynth, soundfontPath.c_str(), 1) != FLUID_FAILED;
    // The player accepts any path and finds out only while playing that
    // there is nothing to play; a file that is no MIDI file fails Start.
    m_bMidiFile = fluid_is_midifile(midiPath.c_str()) != 0;
    if (m_pPlayer != nullptr)
        fluid_player_add(m_pPlayer, midiPath.c_str());
}

// Users go before what they use: the player refers to the synthesizer, and the synthesizer to the
// settings.
CFluidSynthRenderer::~CFluidSynthRenderer()
{
    if (m_pRenderer != nullptr)
        delete_fluid_file_renderer(m_pRenderer);
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    if (m_pPlayer != nullptr)
        delete_fluid_player(m_pPlayer);
    if (m_pSynth != nullptr)
        delete_fluid_synth(m_pSynth);
    if (m_pSettings != nullptr)
        delete_fluid_settings(m_pSettings);
}

bool CFluidSynthRenderer::Start(const std::string& outputPath, const std::string& fileType)
{
    // Without a SoundFont every note would render as silence: no file.
    if (m_pPlayer == nullptr || IsPlaying() || !m_bSoundfont)
        return false;
    // The file name and type must be set before the file renderer is created, because it reads
    // them and opens the output at that moment.
    SetText("audio.driver", "file");
    SetText("audio.file.name", outputPath);
    SetText("audio.file.type", fileType);
    SetText("player.timing-source", "sample");
    SetInteger("synth.lock-memory", 0);
    if (m_pRenderer != nullptr)
        delete_fluid_file_renderer(m_pRenderer);
    // Null when the output cannot be opened. The assignment also replaces the pointer to the
    // renderer just deleted.
    m_pRenderer = new_fluid_file_renderer(m_pSynth);
    if (m_pRenderer == nullptr || !m_bMidiFile)
        return false;
    return fluid_player_play(m_pPlayer) != FLUID_FAILED;
}

std::pair<int, int> CFluidSynthRenderer::GetTicks() const
{
    if (m_pPlayer == nullptr)
        return {0, 0};
    return {fluid_player_get_current_tick(m_pPlayer), fluid_player_get_total_ticks(m_pPlayer)};
}

bool CFluidSynthRenderer::IsPlaying() const
{
    return m_pPlayer != nullptr && fluid_player_get_status(m_pPlayer) == FLUID_PLAYER_PLAYING;
}

// Rendering a block also moves the player forward, since it runs on sample time; without these
// calls the ticks stand still.
bool CFluidSynthRenderer::ProcessBlock()
{
    return m_pRenderer != nullptr && fluid_file_renderer_process_block(m_pRenderer) == FLUID_OK;
}

int CFluidSynthRenderer::GetActiveVoiceCount() const
{
    return m_pSynth != nullptr ? fluid_synth_get_active_voice_count(m_pSynth) : 0;
}

// Ends playback but keeps the output file open; Join closes it.
void CFluidSynthRenderer::Stop()
{
    if (m_pPlayer != nullptr)
        fluid_player_stop(m_pPlayer);
}

void CFluidSynthRenderer::Join()
{
    if (m_pPlayer != nullptr)
        fluid_player_join(m_pPlayer);
    if (m_pDriver != nullptr)
        delete_fluid_audio_driver(m_pDriver);
    // Cleared, like the renderer below, so that the destructor or a second Join does not release
    // it again. ProcessBlock returns false from then on.
    m_pDriver = nullptr;
    if (m_pRenderer != nullptr)
        delete_fluid_file_renderer(m_pRenderer);
    m_pRenderer = nullptr;
}

// Reports FLUID_NO_TYPE when there are no settings. The three setters test the type first, so they
// never pass a null settings pointer on.
int CFluidSynthRenderer::GetSettingType(const std::string& name) const
{
    return m_pSettings != nullptr ? fluid_settings_get_type(m_pSettings, name.c_str()) : FLUID_NO_TYPE;
}

bool CFluidSynthRenderer::SetNumber(const std::string& name, double value)
{
    return GetSettingType(name) == FLUID_NUM_TYPE && fluid_settings_setnum(m_pSettings, name.c_str(), value) == FLUID_OK;
}

// No conversion takes place: an integer for a setting of number type, such as "synth.gain", is
// refused with false.
bool CFluidSynthRenderer::SetInteger(const std::string& name, std::int32_t value)
{
    return GetSettingType(name) == FLUID_INT_TYPE && fluid_settings_setint(m_pSettings, name.c_str(), value) == FLUID_OK;
}

bool CFluidSynthRenderer::SetText(const std::string& name, const std::string& value)
{
    return GetSettingType(name) == FLUID_STR_TYPE &&
           fluid_settings_setstr(m_pSettings, name.c_str(), value.c_str()) == FLUID_OK;
}

bool CFluidSynthRenderer::IsSoundfontFile(const std::string& path) { return fluid_is_soundfont(path.c_str()) != 0; }

std::vector<std::string> CFluidSynthRenderer::GetLoadedSoundFonts() const
{
    std::vector<std::string> names;
    const int count = m_pSynth != nullptr ? fluid_synth_sfcount(m_pSynth) : 0;
    // Index 0 is the SoundFont loaded last.
    for (int i = count - 1; i >= 0; --i)
        if (fluid_sfont_t* font = fluid_synth_get_sfont(m_pSynth, static_cast<unsigned>(i)))
            names.emplace_back(fluid_sfont_get_name(font));
    return names;
}

} // namespace jx
