/*
 * Keeps named synthesizer settings as text and converts the whole set to and from one line. The
 * typed setters format their number and hand it to SetString, as does the parser, so a later value
 * for a name replaces the earlier one. RegisterDefaults fills a local manager the same way and
 * passes its text to the settings owner. Neither separator is escaped, so names and values must
 * contain no ';' or ':'.
 */
#include "CFluidSynthSettingsManager.h"

#include "Options/IPropertiesOwner.h"

#include <charconv>

namespace jx {

void CFluidSynthSettingsManager::FromString(const std::string& text)
{
    // The text replaces the whole set instead of merging into it. With "a:1;a:2" the second field
    // wins.
    m_entries.clear();
    for (const std::string& field : Split(text, ';')) {
        const std::vector<std::string> pieces = Split(field, ':');
        if (pieces.size() >= 2)
            SetString(pieces[0], pieces[1]);
    }
}

std::string CFluidSynthSettingsManager::ToString() const
{
    std::vector<std::string> fields;
    fields.reserve(m_entries.size());
    // The map iterates in name order, so equal settings give identical text whatever the order of
    // the calls.
    for (const auto& [name, value] : m_entries)
        fields.push_back(name + ":" + value);
    return Join(fields, ';');
}

void CFluidSynthSettingsManager::SetString(const std::string& name, const std::string& text)
{
    m_entries[name] = text;
}

void CFluidSynthSettingsManager::SetInt(const std::string& name, std::int32_t value)
{
    SetString(name, std::to_string(value));
}

void CFluidSynthSettingsManager::SetFloat(const std::string& name, float value)
{
    // Independent of the locale the program runs in: the stored text must
    // read back the same everywhere.
    char buffer[64];
    // The longest float needs 47 characters here (sign, 39 digits, point, six decimals), so 64
    // suffice. to_chars writes no terminating zero, hence the string is built up to the returned
    // end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::fixed, 6).ptr;
    SetString(name, std::string(buffer, end));
}

bool CFluidSynthSettingsManager::Contains(const std::string& name) const { return m_entries.count(name) > 0; }

std::string CFluidSynthSettingsManager::GetString(const std::string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? std::string() : found->second;
}

void CFluidSynthSettingsManager::RegisterDefaults(std::int32_t option)
{
    CFluidSynthSettingsManager manager(option);
    // A full arrangement (five parts of sustained chords, louder than forte)
    // peaks near two thirds of full scale: headroom instead of clipping.
    manager.SetFloat("synth.gain", kDefaultGain);
    manager.SetString("synth.midi-bank-select", "gs");
    manager.SetInt("synth.chorus.active", 1);
    manager.SetFloat("synth.chorus.depth", 8.0f);
    manager.SetFloat("synth.chorus.level", 2.0f);
    manager.SetInt("synth.chorus.nr", 3);
    manager.SetFloat("synth.chorus.speed", 0.3f);
    if (IPropertiesOwner* owner = *GetSettingsApp())
        owner->AddString(static_cast<UINT>(option), true, CString(manager.ToString().c_str()), false);
}

} // namespace jx
