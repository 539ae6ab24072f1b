// A score's automatic drum track: measure ranges that together cover the
// score from its first measure to the end, each repeating a drum pattern or
// silent. Every change ends in Normalize, which keeps the ranges sorted,
// adjacent and free of overlaps, and joins neighbours of one pattern. Only
// the named ranges are kept in files; reading rebuilds the silences.
#pragma once

#include "Tables/CDrumData.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

class CDrumTrackArrangement {
public:
    // Equal named ranges (patterns and their measures): the silences follow
    // from them, and walk and selection are no part of the track.
    bool operator==(const CDrumTrackArrangement& other) const;

    std::size_t GetRangeCount() const { return m_ranges.size(); }
    const CDrumData& GetRange(std::size_t index) const { return m_ranges.at(index); }
    // The ranges that play a pattern.
    std::size_t GetNamedCount() const;

    // ---- Edits ----------------------------------------------------------------------
    // A range of the pattern (silence for an empty name) from the measure up
    // to the next range that starts after it; a range that covered the
    // measure ends before it.
    void InsertPattern(const CString& name, std::int32_t measure);
    // A copy at the end, neither sorted nor normalised.
    void AppendRange(const CDrumData& range) { m_ranges.push_back(range); }
    void Normalize(bool removeSilent);
    // Silent ranges for every hole; whether one was added.
    bool FillGaps();
    // The whole score silent.
    void ClearAll();
    void SilenceSelected();
    // The selected range and its neighbour exchange their measures.
    bool SwapWithNext();
    bool SwapWithPrevious();

    // ---- Selection ------------------------------------------------------------------
    // -1 selects none; past the last range selects the last.
    void Select(int index);
    int GetSelectedIndex() const { return m_nSelected; }
    CDrumData* GetSelected();
    bool IsFirstSelected() const { return m_nSelected == 0; }
    bool IsLastOrNoneSelected() const;
    CDrumData* GetNextRange();
    // 0-based bounds for moving the selected range's first and last measure.
    std::int32_t MinFirstMeasure() const;
    std::int32_t MaxLastMeasure() const;

    // ---- Walk -----------------------------------------------------------------------
    void ResetWalk() { m_nCursor = 0; }
    // To the range that covers the measure, or the end; whether one does.
    bool SeekMeasure(std::int32_t measure);
    // The range under the cursor, which moves on; null at the end.
    CDrumData* NextRange();
    // Whether some range plays events, loading the patterns not loaded yet.
    bool HasAnyEvents();

    // ---- Score stream ----------------------------------------------------------------
    // Versions after 295: a 16-bit count, then per named range its first and
    // last measure (32-bit) and the pattern name. Versions 292 to 295: one
    // pattern name, played from the second measure.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

private:
    void SortByFirstMeasure();
    // One pass of Normalize; whether it changed anything.
    bool NormalizePass(bool removeSilent);

    std::vector<CDrumData> m_ranges;
    std::size_t m_nCursor = 0;
    int m_nSelected = -1;
};

} // namespace jx
