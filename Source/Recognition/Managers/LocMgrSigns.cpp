/*
 * Hands held entries to the page result at the caller's cursor, downcasting them where the adder
 * needs more than the rectangle.
 */
#include "Managers/LocMgrSigns.h"

#include "PageResult/PageResult.h"

namespace jx {

void CLocMgrJumps::ExportEntry(int index, CPageResult* result, int cursor)
{
    // The cast is unchecked, so each entry held here must have been made as a TLocMgrValue.
    const auto& entry = static_cast<const TLocMgrValue&>(*GetAt(index));
    const auto sign = static_cast<char>(entry.value);
    if (sign == 'S')
        result->AddJump(cursor, entry.rect, 6);
    else if (sign == 'C')
        result->AddJump(cursor, entry.rect, 8);
}

bool CLocMgrTrill::OverlapsAny(const CRect& r) const
{
    const TXYWHRect box = ToXYWH(r);
    for (const auto& entry : m_entries) {
        const TXYWHRect other = ToXYWH(entry->rect);
        // Both overlaps must be positive; staves are not compared, so an entry of another stave
        // counts too.
        if (other.HorizontalOverlap(box) > 0 && other.VerticalOverlap(box) > 0)
            return true;
    }
    return false;
}

void CLocMgrTrill::ExportEntry(int index, CPageResult* result, int cursor)
{
    result->AddTrill(cursor, GetAt(index)->rect);
}

void CLocMgrLongPedal::Add(int stave, const CRect& rect, const std::vector<int>& steps)
{
    // The entry keeps its own copy of the steps, and its type is the one ExportEntry casts to.
    Append(std::make_unique<TPedalData>(stave, rect, steps));
}

void CLocMgrLongPedal::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TPedalData&>(*GetAt(index));
    result->AddLongPedal(cursor, entry.rect, entry.steps);
}

} // namespace jx
