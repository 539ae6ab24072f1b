// The FluidSynth objects of one offline rendering: a MIDI file player
// driving a synthesizer whose output FluidSynth's file renderer writes
// block by block, as fast as the blocks are computed. The player keeps
// sample time, so the rendering does not depend on any clock.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// FluidSynth's object types, declared as its public header names them; the
// header itself stays with the sources that call the library.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;
struct _fluid_file_renderer_t;

namespace jx {

class CFluidSynthRenderer {
public:
    // Settings, synthesizer and player, the SoundFont loaded and the MIDI
    // file queued. A SoundFont that does not load keeps Start from starting.
    CFluidSynthRenderer(const std::string& midiPath, const std::string& soundfontPath);
    // Releases the file renderer, audio driver, player, synthesizer and
    // settings, in that order.
    ~CFluidSynthRenderer();
    CFluidSynthRenderer(const CFluidSynthRenderer&) = delete;
    CFluidSynthRenderer& operator=(const CFluidSynthRenderer&) = delete;

    // Points the file renderer at the output (FluidSynth's file type name:
    // "raw", "wav" ...) and starts the player. False when the player already
    // plays, the MIDI file is no MIDI file, the SoundFont did not load, or the
    // output cannot be created.
    bool Start(const std::string& outputPath, const std::string& fileType);
    // (current tick, total ticks) of the player.
    std::pair<int, int> GetTicks() const;
    bool IsPlaying() const;
    // Renders one block into the file; false without a file renderer or
    // when writing failed.
    bool ProcessBlock();
    // Voices still sounding, their release included.
    int GetActiveVoiceCount() const;
    void Stop();
    // Waits for the player to finish, then releases the audio driver and the
    // file renderer, which closes the output file.
    void Join();

    // FluidSynth's setting type of the name (FLUID_NO_TYPE when unknown).
    int GetSettingType(const std::string& name) const;
    // Each sets the setting only when it has the setter's type; true when
    // FluidSynth took the value.
    bool SetNumber(const std::string& name, double value);
    bool SetInteger(const std::string& name, std::int32_t value);
    bool SetText(const std::string& name, const std::string& value);

    // The names of the SoundFonts the synthesizer holds, first loaded first.
    std::vector<std::string> GetLoadedSoundFonts() const;
    // Whether FluidSynth takes the file for a SoundFont (by its header).
    static bool IsSoundfontFile(const std::string& path);

private:
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_player_t* m_pPlayer = nullptr;
    _fluid_audio_driver_t* m_pDriver = nullptr;
    _fluid_file_renderer_t* m_pRenderer = nullptr;
    bool m_bMidiFile = false;
    bool m_bSoundfont = false;
};

} // namespace jx
