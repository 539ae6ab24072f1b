// A value for each id of a set of score objects, found by id. The ids a
// score hands out run on from one counter, so that the ids of a file fill
// most of their range: a table over that range finds each with one access,
// where a hash map would chase a node of its own for every id of a large
// score. Ids outside the range, as a damaged file's may be, go to a map.
#pragma once

#include "Core/ScoreIds.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace jx {

template <class T>
class CScoreIdTable {
public:
    // Sized for these ids; every id reads none until it is given a value.
    CScoreIdTable(const std::vector<ScoreId>& ids, T none) : m_none(none)
    {
        if (ids.empty())
            return;
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        // A range no more than about twice as wide as the ids costs no more
        // memory than a map of them.
        const std::size_t width = static_cast<std::size_t>(*high - *low) + 1;
        if (width <= 2 * ids.size() + 64) {
            m_nLow = *low;
            m_table.assign(width, none);
        } else {
            m_others.reserve(ids.size());
        }
    }

    T Find(ScoreId id) const
    {
        if (InTable(id))
            return m_table[id - m_nLow];
        const auto found = m_others.find(id);
        return found == m_others.end() ? m_none : found->second;
    }

    // The value of the id, none when it has none yet, to be written.
    T& operator[](ScoreId id)
    {
        if (InTable(id))
            return m_table[id - m_nLow];
        return m_others.try_emplace(id, m_none).first->second;
    }

private:
    bool InTable(ScoreId id) const { return id >= m_nLow && id - m_nLow < m_table.size(); }

    T m_none;
    ScoreId m_nLow = 0;
    std::vector<T> m_table;
    std::unordered_map<ScoreId, T> m_others;
};

} // namespace jx
