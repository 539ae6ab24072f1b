// The synthesizer settings of a SoundFont device, kept as the text of one
// numbered option: FluidSynth setting names with their values as text,
// "name:value" fields joined by ";" in name order. Values are typed only
// when the device applies them.
#pragma once

#include "CPropertyStringManager.h"

#include <map>

namespace jx {

class CFluidSynthSettingsManager : public CPropertyStringManager {
public:
    using Entries = std::map<std::string, std::string>;
    static constexpr float kDefaultGain = 0.3f;

    using CPropertyStringManager::CPropertyStringManager;

    // A field without a colon is ignored; a value is cut at its first colon.
    void FromString(const std::string& text) override;
    std::string ToString() const override;

    void SetString(const std::string& name, const std::string& text);
    void SetInt(const std::string& name, std::int32_t value);
    // Six decimals: 1.0 is stored as 1.000000.
    void SetFloat(const std::string& name, float value);
    bool Contains(const std::string& name) const;
    // The empty text for an absent name.
    std::string GetString(const std::string& name) const;
    const Entries& GetEntries() const { return m_entries; }

    // Registers the option with the default settings as its default. Gain
    // is set explicitly: FluidSynth's own default (0.2) is quiet, and 1.0
    // clips a full arrangement.
    static void RegisterDefaults(std::int32_t option);

private:
    Entries m_entries;
};

} // namespace jx
