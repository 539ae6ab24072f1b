/*
 * Collects grace notes without doubling them, finds the one next to a given place and writes them
 * to the result. An entry is added with its rectangle alone and the caller fills in its stems;
 * until the first stem has a head, search and export pass over it.
 */
#include "Managers/LocMgrGraceNotes.h"

#include "PageResult/PageResult.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

CLocMgrGraceNotes::TGraceData* CLocMgrGraceNotes::AddUnlessOverlapping(int stave, const TXYWHRect& r)
{
    if (FindOverlapping(r) != nullptr)
        return nullptr;
    auto entry = std::make_unique<TGraceData>(stave, CRect(r.x, r.y, r.x + r.width, r.y + r.height));
    TGraceData* made = entry.get();
    // The manager owns the entry from here on; the pointer returned stays good because only the
    // ownership moves, not the object.
    Append(std::move(entry));
    return made;
}

CLocMgrGraceNotes::TGraceData* CLocMgrGraceNotes::FindOverlapping(const TXYWHRect& r)
{
    const long long own = static_cast<long long>(r.width) * r.height;
    for (const auto& entry : m_entries) {
        const TXYWHRect e = ToXYWH(entry->rect);
        const long long smaller = std::min(own, static_cast<long long>(e.width) * e.height);
        // An overlap of exactly half counts: a box of 10 by 10 sharing 50 pixels with a larger one
        // is refused. The test for zero guards the division.
        if (smaller > 0 && static_cast<long long>(IntersectionArea(e, r)) * 1000 / smaller >= 500)
            return static_cast<TGraceData*>(entry.get());
    }
    return nullptr;
}

CLocNote* CLocMgrGraceNotes::FindHeadAfter(int stave, int x, int position, int reach)
{
    CLocNote* nearest = nullptr;
    for (const auto& entry : m_entries) {
        auto& grace = static_cast<TGraceData&>(*entry);
        if (grace.stave != stave || grace.stems.empty() || grace.stems.front().noteCount <= 0)
            continue;
        CLocNote& head = grace.stems.front().notes[0];
        // A left edge at x itself is accepted, one at x + reach is not.
        if (grace.rect.left < x || grace.rect.left - x >= reach || std::abs(head.position - position) > 1)
            continue;
        if (nearest == nullptr || head.rect.left < nearest->rect.left)
            nearest = &head;
    }
    return nearest;
}

void CLocMgrGraceNotes::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TGraceData&>(*GetAt(index));
    if (entry.stems.empty() || entry.stems.front().noteCount <= 0)
        return;
    const CLocNote& head = entry.stems.front().notes[0];
    result->AddGraceNote(cursor, entry.rect.left, head.position, head.accidental);
}

} // namespace jx
