// A lookup table over one run buffer of the run-length image: where each
// line's record starts, and for every stretch of kStretch positions of a
// line the first pair that ends beyond the stretch's start. The passes ask
// millions of run and count questions a page; with the table each goes
// straight to its record and to within a pair or two of its answer,
// instead of walking from the nearest indexed record and searching it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx {

class CRleLineIndex {
public:
    static constexpr int kStretchShift = 5;
    static constexpr int kStretch = 1 << kStretchShift;

    // Indexes lineCount records laid out one after the other from
    // firstRecord (in 16-bit units from data), each encoded over
    // lineLength positions. False when memory runs out (the index is left
    // empty).
    bool Build(const std::int16_t* data, std::size_t firstRecord, int lineCount, int lineLength);
    void Clear();

    // Offset of the line's record from the buffer start; the line must lie
    // in [0, lineCount).
    std::int32_t RecordOffset(int line) const { return m_offsets[static_cast<std::size_t>(line)]; }
    // The first pair of the line's record whose end lies above p: 0 below
    // the line, the pair count from the line's length on.
    int FirstPairEndingAfter(int line, int p, const std::int16_t* record) const
    {
        if (p < 0)
            return 0;
        if (p >= m_lineLength)
            return (record[0] - 8) / 2;
        int pair = m_firstPairs[static_cast<std::size_t>(line) * static_cast<std::size_t>(m_stretchesPerLine)
                                + static_cast<std::size_t>(p >> kStretchShift)];
        const std::int16_t* ends = record + 9;
        while (ends[2 * pair] <= p)
            ++pair;
        return pair;
    }
    int LineCount() const { return static_cast<int>(m_offsets.size()); }

private:
    std::vector<std::int32_t> m_offsets;
    // Per line, stretchesPerLine first pairs.
    std::vector<std::int16_t> m_firstPairs;
    int m_stretchesPerLine = 0;
    int m_lineLength = 0;
};

} // namespace jx
