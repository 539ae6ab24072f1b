// A list of SoundFonts kept as the text of one numbered option, entries
// joined by ";": the bare file name of a built-in SoundFont, which lives in
// the resources folder beside the program, or the full path of a file.
#pragma once

#include "CPropertyStringManager.h"
#include "CString.h"

namespace jx {

class CFluidSynthSoundfontsManager : public CPropertyStringManager {
public:
    using CPropertyStringManager::CPropertyStringManager;

    void FromString(const std::string& text) override;
    std::string ToString() const override;

    void Clear() { m_entries.clear(); }
    std::uint64_t GetCount() const { return m_entries.size(); }
    // A path whose file name is a built-in name is stored as that name.
    void Add(const std::string& path);
    // The file to load: a built-in name resolved in the resources folder,
    // any other entry as it stands; the empty text past the end.
    std::string GetPath(std::uint32_t index) const;
    // The entry is exactly (with its letter case) a built-in name.
    bool IsBuiltIn(std::uint32_t index) const;
    // The three built-in SoundFonts in library order.
    void ResetToDefaults();

    // The defaults of the four devices' lists and of the SoundFont library.
    static void RegisterDefaults();

private:
    std::vector<std::string> m_entries;
};

// The program's folder, "/resources/" and the name.
CString GetResourcePath(const CString& name);

} // namespace jx
