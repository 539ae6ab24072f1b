// The audio file writer of the SoundFont devices: the document's MIDI
// rendition saved as a temporary Standard MIDI File, then rendered offline
// by FluidSynth with the settings and the first SoundFont of a device's
// options into headerless 16-bit little-endian stereo samples at 44100 Hz.
#pragma once

#include "CAudioFileWriter.h"
#include "CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace jx {

class CFluidSynthRenderer;

class CFluidSynthFileWriter : public CAudioFileWriter {
public:
    CFluidSynthFileWriter(std::int32_t settingsOption, std::int32_t soundfontOption, const CString& outputPath);
    ~CFluidSynthFileWriter() override;

    // Saves the document's rendition under a new temporary name and reads
    // the device options the rendering will use, here on the user-interface
    // thread that owns them; false without a temporary folder or a
    // document, or when the save failed.
    bool Prepare(IAudioExportDocument* document) override;
    // Nothing was started: true.
    bool Abort(IAudioExportDocument* document) override;
    // Renders when Prepare has made the MIDI file. A renderer that cannot
    // start, or a block that cannot be written, cancels the progress run.
    void Write(CProgressInterface* progress) override;

    // A renderer for the MIDI file with the first SoundFont of the options
    // Prepare read (the built-in "FluidR3_GM.sf2" when the list was empty)
    // and their settings.
    std::unique_ptr<CFluidSynthRenderer> BuildRenderer() const;
    void Render(CProgressInterface* progress);

    const CString& GetMidiPath() const { return m_strMidiPath; }
    const CString& GetOutputPath() const { return m_strOutputPath; }

    // The temporary name with ".mid" when the name, the extension and a
    // terminator stay below the 260 characters of a path.
    static CString WithMidiExtension(const CString& name);

private:
    void ReadOptions();

    std::int32_t m_nSettingsOption;
    std::int32_t m_nSoundfontOption;
    CString m_strOutputPath;
    CString m_strMidiPath;
    std::string m_soundfont;
    std::map<std::string, std::string> m_settings;
};

} // namespace jx
