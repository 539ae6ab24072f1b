/*
 * Holds located symbols as owned entries of stave and rectangle, answers overlap queries on them
 * and hands them to the page result. ExportAll sorts the entries through the virtual Compare and
 * Swap, selects a stave whenever the stave index changes, and calls the kind's ExportEntry. The
 * overlap tests share one intersection routine and compare in permille. The multi-measure rest
 * manager also reaches through the page to remove stems, chords and rests that its own entries
 * account for.
 */
#include "Managers/LocMgr.h"

#include "Locator/LocPage.h"
#include "Locator/LocatorExceptions.h"
#include "PageResult/PageResult.h"

#include <algorithm>
#include <utility>

namespace jx {

// Only -1 carries an order. Zero means the same stave with a not further right, so it does not
// mean equal positions.
int CLocMgr::Compare(int a, int b) const
{
    const TLocMgrData& first = *m_entries[static_cast<std::size_t>(a)];
    const TLocMgrData& second = *m_entries[static_cast<std::size_t>(b)];
    if (first.stave < second.stave || (first.stave == second.stave && first.rect.left > second.rect.left))
        return -1;
    return first.stave == second.stave ? 0 : 1;
}

void CLocMgr::Swap(int a, int b)
{
    std::swap(m_entries[static_cast<std::size_t>(a)], m_entries[static_cast<std::size_t>(b)]);
}

void CLocMgr::ExportEntry(int, CPageResult*, int) {}

// Swapping with an empty temporary destroys the entries and gives up the vector's storage too, so
// pointers taken from GetAt dangle afterwards.
void CLocMgr::RemoveAll() { std::vector<std::unique_ptr<TLocMgrData>>().swap(m_entries); }

// On one stave, left edges 10, 50, 30 become 50, 30, 10. Indexes held from before the sort no
// longer name the same entries.
void CLocMgr::SortEntries()
{
    const int n = GetCount();
    for (int i = 0; i + 1 < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (Compare(j, best) == -1)
                best = j;
        if (best != i)
            Swap(best, i);
    }
}

void CLocMgr::ExportAll(CPageResult* result, int cursor)
{
    SortEntries();
    const int n = static_cast<int>(m_entries.size());
    for (int i = 0; i < n; ++i) {
        // Comparing with the previous entry is enough because the sort has put each stave's
        // entries side by side.
        if (i == 0 || m_entries[static_cast<std::size_t>(i - 1)]->stave != m_entries[static_cast<std::size_t>(i)]->stave)
            result->SelectStave(cursor, m_entries[static_cast<std::size_t>(i)]->stave);
        ExportEntry(i, result, cursor);
    }
}

void CLocMgr::EraseRects(CSymbolEraser* mask)
{
    if (mask == nullptr)
        return;
    for (const auto& entry : m_entries)
        mask->AddRect(entry->rect);
}

TXYWHRect CLocMgr::ToXYWH(const CRect& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

int CLocMgr::IntersectionArea(const TXYWHRect& a, const TXYWHRect& b)
{
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both signs are tested because two negative extents would multiply to a positive area: -3 by
    // -4 would give 12. Rectangles that merely touch give 0.
    return w < 0 || h < 0 ? 0 : w * h;
}

bool CLocMgr::CoversMostly(const CRect& r) const
{
    for (const auto& entry : m_entries) {
        const TXYWHRect e = ToXYWH(entry->rect);
        const long long area = static_cast<long long>(e.width) * e.height;
        // Skips empty and inverted boxes before the division below, which would otherwise divide
        // by zero.
        if (e.width <= 0 || e.height <= 0)
            continue;
        // The share is of the entry, not of r: for a 10 by 20 entry an overlap of 120 gives 600
        // and passes, 119 gives 595 and fails.
        if (static_cast<long long>(IntersectionArea(e, ToXYWH(r))) * 1000 / area >= 600)
            return true;
    }
    return false;
}

bool CLocMgr::AnyBetween(int stave, int from, int to) const
{
    for (int k = 0; k < GetCount(); ++k) {
        const TLocMgrData& entry = *GetAt(k);
        if (entry.stave == stave && entry.rect.right > from && entry.rect.left < to)
            return true;
    }
    return false;
}

int CLocMgr::MaxOverlapArea(const TXYWHRect& r) const
{
    int largest = 0;
    for (const auto& entry : m_entries)
        largest = std::max(largest, IntersectionArea(ToXYWH(entry->rect), r));
    return largest;
}

CLocMgr::TLocMgrData* CLocMgr::GetAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        throw CLocExc_BadNum(index);
    return m_entries[static_cast<std::size_t>(index)].get();
}

// Later entries move down by one, so a loop that removes as it goes must run from the last index
// to the first.
void CLocMgr::RemoveAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        throw CLocExc_BadNum(index);
    m_entries.erase(m_entries.begin() + index);
}

void CLocMgr::InsertAt(int index, std::unique_ptr<TLocMgrData> entry)
{
    // An index out of range is clamped, not refused: with three entries, 9 appends and -2 inserts
    // at the front.
    m_entries.insert(m_entries.begin() + std::clamp(index, 0, static_cast<int>(m_entries.size())), std::move(entry));
}

void CLocMgr::Add(int stave, const CRect& rect, int value)
{
    Append(std::make_unique<TLocMgrValue>(stave, rect, value));
}

// The byte widens without a sign, so 0x81 is stored as 129.
void CLocMgr::Add(int stave, const CRect& rect, std::uint8_t value)
{
    Append(std::make_unique<TLocMgrValue>(stave, rect, value));
}

// Such an entry has no value field, so it must not go into a kind whose ExportEntry casts to
// TLocMgrValue.
void CLocMgr::Add(int stave, const CRect& rect) { Append(std::make_unique<TLocMgrData>(stave, rect)); }

bool CLocMgr::IsOverlapAtLeast(const TXYWHRect& r, int threshold) const
{
    if (r.width == 0 || r.height == 0)
        return false;
    // Here the share is of r. MaxOverlapArea is virtual, so a kind that overrides it brings its
    // further rectangles into this test.
    const long long p = static_cast<long long>(MaxOverlapArea(r)) * 1000 / (static_cast<long long>(r.width) * r.height);
    return p >= threshold;
}

void CLocMgrClef::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TLocMgrValue&>(*GetAt(index));
    result->AddClef(cursor, entry.rect, entry.value);
}

void CLocMgrClef::EraseRects(CSymbolEraser* mask)
{
    if (mask == nullptr)
        return;
    for (const auto& entry : m_entries) {
        const int code = static_cast<const TLocMgrValue&>(*entry).value;
        CRect rect = entry->rect;
        // The cast to a signed byte tests bit 7: code 0x01 is grown, 0x81 is not. A box 60 high
        // gains 10 rows at each end.
        if (static_cast<std::int8_t>(code & 0xFF) >= 0 && (code & 0xF) == 1)
            rect.InflateRect(0, rect.Height() / 6);
        mask->AddRect(rect);
    }
}

void CLocMgrMultiMeasureRests::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TLocMgrValue&>(*GetAt(index));
    CRect rect = entry.rect;
    result->SetMultiRest(cursor, rect, entry.value);
}

void CLocMgrMultiMeasureRests::RemoveStemsOnRests()
{
    for (int e = 0; e < GetCount(); ++e) {
        const CRect rect = GetAt(e)->rect;
        // The strokes reach from the second line to the fourth; a note's
        // stem standing there (a beam across the middle lines can pass
        // for the bar) reaches on to its heads or its beam.
        const int margin = rect.Height() / 4;
        // Columns need only overlap, but both stem ends must lie within the margin. For rows 100
        // to 120 the margin is 5: a stem from 96 to 124 goes, one from 96 to 130 stays.
        m_pPage->RemoveStemsWhere(GetAt(e)->stave, [&rect, margin](const CRect& stem) {
            return stem.left < rect.right && rect.left < stem.right && stem.top >= rect.top - margin
                   && stem.bottom <= rect.bottom + margin;
        });
    }
}

void CLocMgrMultiMeasureRests::RemoveChordsOnNumbers()
{
    for (int e = 0; e < GetCount(); ++e) {
        const CRect rect = GetAt(e)->rect;
        const int reach = 3 * rect.Height();
        m_pPage->RemoveStemsWhere(GetAt(e)->stave, [&rect, reach](const CRect& chord) {
            return chord.left >= rect.left && chord.right <= rect.right && chord.bottom <= rect.top
                   && chord.top >= rect.top - reach;
        });
    }
}

void CLocMgrMultiMeasureRests::RemoveRestsOnRests()
{
    CLocMgrRest& rests = m_pPage->rests;
    for (int e = 0; e < GetCount(); ++e) {
        const TLocMgrData& shape = *GetAt(e);
        // Runs backwards so that RemoveAt does not shift a rest still to be tested.
        for (int k = rests.GetCount() - 1; k >= 0; --k) {
            const TLocMgrData& rest = *rests.GetAt(k);
            const CPoint middle((rest.rect.left + rest.rect.right) / 2, (rest.rect.top + rest.rect.bottom) / 2);
            if (rest.stave == shape.stave && middle.x >= shape.rect.left && middle.x < shape.rect.right
                && middle.y >= shape.rect.top && middle.y < shape.rect.bottom)
                rests.RemoveAt(k);
        }
    }
}

void CLocMgrMeasureRepeat::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TLocMgrValue&>(*GetAt(index));
    // Any nonzero value exports as true, so 1 and 2 give the same sign.
    result->SetMeasureRepeat(cursor, entry.rect, entry.value != 0);
}

} // namespace jx
