/*
 * Holds an ordered list of SoundFonts and resolves each entry to a loadable file. Built-in ones
 * are kept by bare name and get their folder only in GetPath, so the stored library stays valid
 * when the program is moved. RegisterDefaults supplies the initial text of the device options and
 * of the library.
 */
#include "CFluidSynthSoundfontsManager.h"

#include "Options/IPropertiesOwner.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace jx {

namespace {

// The order matters: RegisterDefaults picks by position and ResetToDefaults copies it. The names
// are also stored in options, so an entry saved under a name dropped from here would be treated as
// an ordinary path.
constexpr std::array<const char*, 3> kBuiltInSoundfonts = {
    "FluidR3_GM.sf2", "SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2", "GeneralUser_GS_v1.442.sf2"};
constexpr UINT kSoundfontLibraryOption = 8392;

bool IsBuiltInName(const std::string& name)
{
    return std::find(kBuiltInSoundfonts.begin(), kBuiltInSoundfonts.end(), name) != kBuiltInSoundfonts.end();
}

void AddDefault(IPropertiesOwner& owner, UINT option, const CString& text)
{
    owner.AddString(option, true, text, false);
}

} // namespace

void CFluidSynthSoundfontsManager::FromString(const std::string& text) { m_entries = Split(text, ';'); }

std::string CFluidSynthSoundfontsManager::ToString() const { return Join(m_entries, ';'); }

void CFluidSynthSoundfontsManager::Add(const std::string& path)
{
    // Only '/' separates folders. A file elsewhere that bears a built-in name is reduced to that
    // name, so GetPath then yields the one in the resources folder.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_entries.push_back(IsBuiltInName(name) ? name : path);
}

std::string CFluidSynthSoundfontsManager::GetPath(std::uint32_t index) const
{
    if (index >= m_entries.size())
        return {};
    if (IsBuiltIn(index))
        return static_cast<const char*>(GetResourcePath(CString(m_entries[index].c_str())));
    return m_entries[index];
}

bool CFluidSynthSoundfontsManager::IsBuiltIn(std::uint32_t index) const
{
    return index < m_entries.size() && IsBuiltInName(m_entries[index]);
}

void CFluidSynthSoundfontsManager::ResetToDefaults()
{
    m_entries.assign(kBuiltInSoundfonts.begin(), kBuiltInSoundfonts.end());
}

void CFluidSynthSoundfontsManager::RegisterDefaults()
{
    IPropertiesOwner* owner = *GetSettingsApp();
    if (owner == nullptr)
        return;
    // The device options get full paths while the library gets bare names; GetPath accepts both,
    // returning a full path unchanged.
    AddDefault(*owner, 8363, GetResourcePath(CString(kBuiltInSoundfonts[0])));
    AddDefault(*owner, 8379, GetResourcePath(CString(kBuiltInSoundfonts[1])));
    AddDefault(*owner, 8381, GetResourcePath(CString(kBuiltInSoundfonts[2])));
    AddDefault(*owner, 8383, GetResourcePath(CString(kBuiltInSoundfonts[0])));
    CFluidSynthSoundfontsManager library(static_cast<std::int32_t>(kSoundfontLibraryOption));
    library.ResetToDefaults();
    AddDefault(*owner, kSoundfontLibraryOption, CString(library.ToString().c_str()));
}

CString GetResourcePath(const CString& name)
{
    // Joins text without checking that the file exists. Qt knows the program's folder only once
    // the application object has been created, so defaults must be registered after that.
    return CString(QCoreApplication::applicationDirPath() + QStringLiteral("/resources/")) + name;
}

} // namespace jx
