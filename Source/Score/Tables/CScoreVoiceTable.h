// The score's voice table: up to 256 instruments that staves refer to by
// index, and the two name sets that name their programs and drum keys. A
// plain value, copied whole.
#pragma once

#include "CString.h"
#include "Tables/InterfaceLanguage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

constexpr int kScoreVoiceTableCapacity = 256;
constexpr int kScoreVoiceNameSize = 26;
constexpr int kScoreVoiceShortNameSize = 12;

struct ScoreVoiceEntry {
    std::uint16_t id = 0;                   // its own index; 15 bits travel in files
    char name[kScoreVoiceNameSize] = {};
    char shortName[kScoreVoiceShortNameSize] = {};
    std::int16_t program = 0;
    std::int16_t transposition = 0;         // semitones, negative sounds lower
    std::uint32_t colour = 0;
    bool percussion = false;

    CString GetName() const;
    CString GetShortName() const;
    void SetName(const char* text);
    void SetShortName(const char* text);
};

// Names, short names, program, transposition, colour and percussion flag;
// the id is not compared.
bool ScoreVoiceEntriesEqual(const ScoreVoiceEntry& a, const ScoreVoiceEntry& b);

class CScoreVoiceTable {
public:
    // Filled from the built-in instrument templates of the interface language.
    CScoreVoiceTable();
    explicit CScoreVoiceTable(InterfaceLanguage language);

    int GetCount() const { return m_nCount; }
    const ScoreVoiceEntry& GetEntry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    ScoreVoiceEntry& EntryAt(int index) { return m_entries.at(static_cast<std::size_t>(index)); }
    int GetInstrumentNameSet() const { return m_nInstrumentNameSet; }
    int GetDrumNameSet() const { return m_nDrumNameSet; }
    void SetInstrumentNameSet(int set) { m_nInstrumentNameSet = static_cast<std::int16_t>(set); }
    void SetDrumNameSet(int set) { m_nDrumNameSet = static_cast<std::int16_t>(set); }

    // The record in the score header. A count above 256 refuses the file.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    // -1 when the table is full.
    int AddDefaultEntry();
    // An equal entry's index, else the index of an appended copy; -1 when
    // nothing equal exists and the table is full.
    int FindOrAdd(const CScoreVoiceTable& source, int index);
    // map[i] for every source entry i, -1 where nothing fits.
    void Merge(const CScoreVoiceTable& source, std::vector<int>& map);
    int Find(const CString& name, int program) const;

    // The instrument-template text.
    bool LoadDefaults();
    bool LoadDefaults(InterfaceLanguage language);
    bool LoadTemplates(const CString& path);
    bool SaveTemplates(const CString& path) const;
    bool ParseTemplates(const std::string& text);
    std::string FormatTemplates() const;

private:
    std::int16_t m_nCount = 0;
    std::int16_t m_nInstrumentNameSet = 0;
    std::int16_t m_nDrumNameSet = 0;
    std::array<ScoreVoiceEntry, kScoreVoiceTableCapacity> m_entries{};
};

// The built-in instrument-template text of a language.
const std::string& BuiltInVoiceTemplateText(InterfaceLanguage language);

} // namespace jx
