// Which drum-track style plays over which measures: entries of a first and a
// last measure and a style name. Entries without a style are not kept in
// files.
#pragma once

#include "CString.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

struct DrumTrackEntry {
    std::int32_t firstMeasure = 0;
    std::int32_t lastMeasure = 0;
    CString style;

    bool operator==(const DrumTrackEntry& other) const = default;
};

class CDrumTrackArrangement {
public:
    bool operator==(const CDrumTrackArrangement& other) const = default;

    std::size_t GetCount() const { return m_entries.size(); }
    const DrumTrackEntry& GetEntry(std::size_t index) const { return m_entries.at(index); }
    void Add(const DrumTrackEntry& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }

    // 16-bit count, then per entry the first and last measure (32-bit each)
    // and the style name.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

private:
    std::vector<DrumTrackEntry> m_entries;
};

} // namespace jx
