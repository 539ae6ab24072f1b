#include "Locator/RleLineIndex.h"

#include <algorithm>
#include <new>

namespace jx {

bool CRleLineIndex::Build(const std::int16_t* data, std::size_t firstRecord, int lineCount, int lineLength)
{
    Clear();
    if (!data || lineCount <= 0 || lineLength <= 0)
        return false;
    const int stretches = (lineLength + kStretch - 1) >> kStretchShift;
    try {
        m_offsets.resize(static_cast<std::size_t>(lineCount));
        m_firstPairs.resize(static_cast<std::size_t>(lineCount) * static_cast<std::size_t>(stretches));
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    m_stretchesPerLine = stretches;
    m_lineLength = lineLength;
    std::size_t offset = firstRecord;
    std::int16_t* firstPairs = m_firstPairs.data();
    for (int line = 0; line < lineCount; ++line) {
        m_offsets[static_cast<std::size_t>(line)] = static_cast<std::int32_t>(offset);
        const std::int16_t* record = data + offset;
        const std::int16_t* ends = record + 9;
        // Pair by pair: each takes the stretches that start below its end
        // and were not taken by a pair before it. Every record's last pair
        // ends at the line length, beyond every stretch's start, so the walk
        // stays inside the record.
        int stretch = 0;
        for (int pair = 0; stretch < stretches; ++pair) {
            const int last = std::min(stretches, (ends[2 * pair] + kStretch - 1) >> kStretchShift);
            for (; stretch < last; ++stretch)
                *firstPairs++ = static_cast<std::int16_t>(pair);
        }
        offset += static_cast<std::size_t>(record[0]);
    }
    return true;
}

void CRleLineIndex::Clear()
{
    std::vector<std::int32_t>().swap(m_offsets);
    std::vector<std::int16_t>().swap(m_firstPairs);
    m_stretchesPerLine = 0;
    m_lineLength = 0;
}

} // namespace jx
