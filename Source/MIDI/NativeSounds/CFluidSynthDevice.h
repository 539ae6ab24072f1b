// A SoundFont synthesizer in one of the device slots 0 to 3: FluidSynth
// with the settings and SoundFonts of the slot's two options, sounding
// through FluidSynth's own audio driver.
#pragma once

#include "CNativeSoundsDevice.h"

#include <memory>
#include <vector>

// FluidSynth's object types, declared as its public header names them; the
// header itself stays with the sources that call the library.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace jx {

class CFluidSynthDevice : public CNativeSoundsDevice {
public:
    struct SoundFont {
        std::int32_t id;
        std::string path;
    };

    CFluidSynthDevice(std::int32_t index, std::int32_t settingsOption, std::int32_t soundfontOption);
    ~CFluidSynthDevice() override;

    // Creates settings, synthesizer and audio driver anew from the options;
    // SoundFonts that fail to load and unknown settings are skipped.
    bool Open() override;
    bool Close() override;
    bool Reset() override { return Open(); }
    std::pair<bool, std::uint32_t> GetVolume() override { return {false, 0xFFFFFFFF}; }
    bool SetVolume(std::uint32_t) override { return false; }
    // The synthesizer takes velocities as they come.
    bool PlayShortMessage(std::uint32_t message) override { return ShortMessage(message); }
    bool ShortMessage(std::uint32_t message) override;
    // The audio export's writer: renders offline with this device's options,
    // whether the device is open or not. A new one replaces the old.
    void StartFileWriter(const std::string& path) override;
    void StopFileWriter() override;
    CAudioFileWriter* GetFileWriter() override;

    // The SoundFonts loaded so far, in loading order.
    const std::vector<SoundFont>& GetSoundFonts() const { return m_soundfonts; }
    _fluid_hashtable_t* GetSettings() const { return m_pSettings; }
    _fluid_synth_t* GetSynth() const { return m_pSynth; }

private:
    void ApplySettings();
    // Under JACK: connect the outputs, and name the client for the slot.
    void PrepareJack();
    void LoadSoundFonts();

    std::int32_t m_nSettingsOption;
    std::int32_t m_nSoundfontOption;
    std::vector<SoundFont> m_soundfonts;
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_audio_driver_t* m_pDriver = nullptr;
    std::unique_ptr<CAudioFileWriter> m_pFileWriter;
};

} // namespace jx
