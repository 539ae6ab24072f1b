// A part's measure columns in the order in which they sound: repeats,
// endings and jumps unfolded. Playback, the MIDI model and the MIDI views
// walk it and ask it where a time falls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class CMidiSyncObject;
class CSystem;

class CSystemSequence {
public:
    struct Entry {
        int systemIndex = 0;
        CSystem* system = nullptr;
        // How often the column had sounded before this entry.
        int pass = 0;
    };

    static constexpr std::size_t kInitialCapacity = 100;

    CSystemSequence() { m_entries.reserve(kInitialCapacity); }

    void Append(const Entry& entry) { m_entries.push_back(entry); }
    void Clear(std::size_t capacity);
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCount() const { return m_entries.size(); }
    const Entry& GetAt(std::size_t index) const { return m_entries[index]; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The MIDI column linked to the entry's system; null out of range or
    // for a system without a MIDI partner.
    CMidiSyncObject* GetMidiSystem(int index) const;
    // The MIDI lengths of the first count entries; entries without a MIDI
    // partner add nothing.
    std::int64_t GetLengthBefore(int count) const;
    std::int64_t GetTotalLength() const;
    // The entry sounding at the time: the one before the first entry that
    // starts after it (0 at the least), or the last entry.
    int IndexAtTime(std::int64_t time) const;
    // The first entry of the system; failing that, the first entry of the
    // nearest system after (forward) or before (backward) it, stepping
    // outwards on both sides in turn. -1 when none is found.
    int FindSystem(const CSystem* system, bool forward, bool backward) const;

private:
    int IndexOfSystem(const CSystem* system) const;
    std::int64_t LengthOfEntry(std::size_t index) const;

    std::vector<Entry> m_entries;
};

} // namespace jx
