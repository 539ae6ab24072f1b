// How many events of a track play with each instrument. A track uses one
// instrument or a few, and every event added or removed counts: a short
// vector kept in the order of the instruments' addresses (the order the
// users iterate in) is found faster than a tree.
#pragma once

#include "MidiInstrumentUse.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace jx {

class MidiInstrumentCounts {
public:
    using Entry = std::pair<MidiInstrument*, int>;
    using const_iterator = std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    bool empty() const { return m_entries.empty(); }

    // The instrument's count, made 0 when it had none.
    int& operator[](MidiInstrument* instrument)
    {
        const auto at = LowerBound(instrument);
        if (at != m_entries.end() && at->first == instrument)
            return at->second;
        return m_entries.insert(at, Entry{instrument, 0})->second;
    }
    // The instrument's count, or null.
    int* Find(const MidiInstrument* instrument)
    {
        const auto at = LowerBound(instrument);
        return at != m_entries.end() && at->first == instrument ? &at->second : nullptr;
    }
    int Count(const MidiInstrument* instrument) const
    {
        const int* count = const_cast<MidiInstrumentCounts*>(this)->Find(instrument);
        return count ? *count : 0;
    }
    void Erase(const MidiInstrument* instrument)
    {
        const auto at = LowerBound(instrument);
        if (at != m_entries.end() && at->first == instrument)
            m_entries.erase(at);
    }

private:
    std::vector<Entry>::iterator LowerBound(const MidiInstrument* instrument)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), instrument,
                                [](const Entry& entry, const MidiInstrument* key) {
                                    return std::less<const MidiInstrument*>()(entry.first, key);
                                });
    }

    std::vector<Entry> m_entries;
};

} // namespace jx
