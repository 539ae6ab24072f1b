// The located-symbol managers: one per kind of symbol the passes find on a
// page, each holding its entries (stave index, rectangle and the values of
// its kind) until the page locator exports them into the page result.
// CLocMgr is the base the kinds share: ordering, counting, overlap queries
// and the export loop; each kind overrides what differs.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CLocPage;
class CPageResult;

// Where the managers erase what they located: paints a rectangle or a
// slanted band white in the page's work image (the stave lines spared).
class CSymbolEraser {
public:
    virtual ~CSymbolEraser() = default;
    virtual void AddRect(const CRect& rect) = 0;
    // The band between the edge from (x0, top0) to (x1, top1) and the edge
    // from (x0, bottom0) to (x1, bottom1), columns [x0, x1): a slanted beam.
    virtual void EraseBand(int x0, int top0, int bottom0, int x1, int top1, int bottom1) = 0;
};

class CLocMgr {
public:
    // One located symbol; the kinds append their own fields.
    struct TLocMgrData {
        TLocMgrData() = default;
        TLocMgrData(int staveIndex, const CRect& box) : stave(staveIndex), rect(box) {}
        virtual ~TLocMgrData() = default;

        std::int32_t stave = 0;
        CRect rect;
    };
    // The entry of the kinds whose entry holds one number (a clef code, a
    // measure count, a digit, a jump sign, a repeat value).
    struct TLocMgrValue : TLocMgrData {
        TLocMgrValue(int staveIndex, const CRect& box, std::int32_t number)
            : TLocMgrData(staveIndex, box), value(number)
        {
        }
        std::int32_t value = 0;
    };

    explicit CLocMgr(CLocPage* page) : m_pPage(page) {}
    virtual ~CLocMgr() = default;
    CLocMgr(const CLocMgr&) = delete;
    CLocMgr& operator=(const CLocMgr&) = delete;

    // -1 when entry a sorts before entry b: a lower stave, or the same stave
    // and a greater left edge; otherwise not negative.
    virtual int Compare(int a, int b) const;
    virtual void Swap(int a, int b);
    virtual int GetCount() const { return static_cast<int>(m_entries.size()); }
    virtual void ExportEntry(int index, CPageResult* result, int cursor);
    virtual void RemoveAll();
    // Ascending stave, the rightmost symbol of a stave first (a selection
    // sort, so not stable).
    virtual void Sort() { SortEntries(); }
    // Sorts (the base order, whatever the kind's own Sort does), then
    // selects each stave once in the cursor and exports its entries.
    virtual void ExportAll(CPageResult* result, int cursor);
    // The largest intersection area of r with any entry's rectangle.
    virtual int MaxOverlapArea(const TXYWHRect& r) const;
    // Whether an entry of the stave reaches into page columns [from, to).
    bool AnyBetween(int stave, int from, int to) const;
    // Every entry's rectangle erased, in entry order.
    virtual void EraseRects(CSymbolEraser* mask);

    // Both throw CLocExc_BadNum with the index outside 0 .. count - 1.
    TLocMgrData* GetAt(int index) const;
    void RemoveAt(int index);
    void Add(int stave, const CRect& rect, int value);
    void Add(int stave, const CRect& rect, std::uint8_t value);
    void Add(int stave, const CRect& rect);
    // Whether the largest overlap with r covers at least threshold permille
    // of r; false for an empty r without asking the entries.
    bool IsOverlapAtLeast(const TXYWHRect& r, int threshold) const;
    // Whether r covers at least 60 % of some entry's rectangle.
    bool CoversMostly(const CRect& r) const;

    CLocPage* GetPage() const { return m_pPage; }

protected:
    void SortEntries();
    void Append(std::unique_ptr<TLocMgrData> entry) { m_entries.push_back(std::move(entry)); }
    void InsertAt(int index, std::unique_ptr<TLocMgrData> entry);
    // The intersection area of two rectangles, 0 when they do not overlap.
    static int IntersectionArea(const TXYWHRect& a, const TXYWHRect& b);
    static TXYWHRect ToXYWH(const CRect& rect);

    std::vector<std::unique_ptr<TLocMgrData>> m_entries;
    CLocPage* m_pPage;
};

// Kinds that only hold their entries: nothing adds to the first four yet
// and none of them is exported.
class CLocMgrTrash : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void Sort() override {}
};
class CLocMgrGuitar : public CLocMgrTrash {
public:
    using CLocMgrTrash::CLocMgrTrash;
};
class CLocMgrText : public CLocMgrTrash {
public:
    using CLocMgrTrash::CLocMgrTrash;
};
class CLocMgrGuitarChord : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
};
class CLocMgrOssia : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
};

// Clefs: the value is the clef code (bit 7 for a clef inside a measure).
class CLocMgrClef : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // A treble clef at a stave start reaches further above and below the
    // stave than its box: it is erased over its box grown by a sixth of its
    // height at the top and the bottom; every other clef over its box.
    void EraseRects(CSymbolEraser* mask) override;
};

// Multi-measure rests: the value is the number of measures.
class CLocMgrMultiMeasureRests : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // The strokes closing a rest's bar are no stems: the stems standing
    // within a rest's shape (its columns, its rows give or take a quarter of
    // their height) go, before beams are traced from stem ends (the bar
    // would be traced as a beam as thick as a space).
    void RemoveStemsOnRests();
    // A measure holding a multi-measure rest holds nothing else: the chords
    // the symbol pass found above a rest's bar, within its columns and
    // three bar heights of it, are the loops of its number.
    void RemoveChordsOnNumbers();
    // The rest blocks a multi-measure rest is drawn in are no rests of
    // their own: the rests whose middle lies in a rest's shape go.
    void RemoveRestsOnRests();
};

// Measure-repeat signs: the value goes to the page result unchanged.
class CLocMgrMeasureRepeat : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void Sort() override {}
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

} // namespace jx
