// The search zones of one measure (above, around and below its stave,
// bounded by the neighbouring staves and the page edges) and the object
// lists the measure steps fill: narrow dark objects found on column
// profiles of the run-length image, merged over the three zones and
// refined into objects with a horizontal and a vertical extent.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>
#include <vector>

namespace jx {

struct TStaveInfo;

// An object list over a buffer of int16 values: element 0 the end index
// (the next free element, 4 when empty), element 1 the mark (the first
// element added by the current step), entries of four values from element
// 4. A column run is {x, width, peak, y}; a refined object {x, width, top,
// height}. Entries stop at element kLimit; the buffer holds kLimit + 4.
class TObjectList {
public:
    static constexpr int kLimit = 1000;
    static constexpr int kBufferValues = kLimit + 4;
    // A list that accepts runs up to InsertRunSorted's wider limit.
    static constexpr int kSortedLimit = 3000;

    struct TEntry {
        std::int16_t x = 0;
        std::int16_t width = 0;
        std::int16_t third = 0;    // peak of a run, top of an object
        std::int16_t fourth = 0;   // row of a run, height of an object
    };

    explicit TObjectList(std::int16_t* values) : m_v(values) {}

    // Empty: end and mark 4.
    void Clear();
    int End() const { return m_v[0]; }
    int Mark() const { return m_v[1]; }
    void SetMarkToEnd() { m_v[1] = m_v[0]; }
    bool IsFull() const { return m_v[0] >= kLimit; }
    // Entries from element 4, and those from the mark.
    int Count() const { return (m_v[0] - 4) / 4; }
    int MarkIndex() const { return (m_v[1] - 4) / 4; }
    TEntry Get(int index) const;
    void Set(int index, const TEntry& entry);
    // False (nothing added) when the list is full.
    bool Append(const TEntry& entry);
    // Inserts before entry index, the entries after it moved up.
    bool Insert(int index, const TEntry& entry);
    void Remove(int index);
    std::int16_t* Values() { return m_v; }

private:
    std::int16_t* m_v;
};

// The measure work lists: buffers 0 to 3 are object lists, 4 and 5 column
// profiles long enough for the page's larger side.
struct TMeasureLists {
    std::int16_t* objects = nullptr;
    std::int16_t* upperRuns = nullptr;
    std::int16_t* staveRuns = nullptr;
    std::int16_t* lowerRuns = nullptr;
    std::int16_t* profile = nullptr;
    std::int16_t* scratch = nullptr;
};

// The current stave and its neighbours (null when absent; staves joined to
// a neighbour are skipped by whoever chooses them).
struct TStaveNeighbours {
    const TStaveInfo* prev = nullptr;
    const TStaveInfo* cur = nullptr;
    const TStaveInfo* next = nullptr;
};

// Short rectangles: the end of the stave's start block (its right edge is
// read) and the three search zones.
struct TMeasureZones {
    TShortRect startBlock;
    TShortRect upper;
    TShortRect stave;
    TShortRect lower;
};

// The measures of one stave between its barlines: measure m (1-based) runs
// from spans[m - 1].start to spans[m - 1].end; first is the number of the
// stave's first measure.
struct TStaveMeasures {
    struct TSpan {
        int start = 0;
        int end = 0;
    };
    int first = 1;
    std::vector<TSpan> spans;
    int Count() const { return static_cast<int>(spans.size()); }
};

} // namespace jx
