#include "Managers/LocMgrRest.h"

#include "Locator/LocPage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

// Classifier codes of rest pieces.
constexpr int kWholeRestBlock = 112;
constexpr int kHalfRestBlock = 113;
bool IsQuarterPiece(int code)
{
    return code == 197 || code == 198 || code == 114;
}
bool IsEighthPiece(int code)
{
    return code == 199 || code == 200 || code == 115;
}

} // namespace

void CLocMgrRest::Add(int stave, const CRect& rect, int kind, int code)
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(stave) : nullptr;
    const int S = info != nullptr ? info->spacing : 0;
    const int h = (S + 1) / 2;
    const TXYWHRect R = ToXYWH(rect);
    for (const auto& base : m_entries) {
        auto& e = static_cast<TRestData&>(*base);
        const TXYWHRect E = ToXYWH(e.rect);
        if ((code == kWholeRestBlock || code == kHalfRestBlock) && (e.kind == 2 || e.kind == 3)
            && E.VerticalOverlap(R) > 0 && E.HorizontalGap(R) <= S) {
            // A narrow block is one half of a rest drawn in two pieces.
            if (E.width <= h)
                e.rect.UnionRect(&e.rect, &rect);
            return;
        }
        const bool stacked = E.HorizontalOverlap(R) > 0 && E.VerticalGap(R) <= h;
        if (stacked
            && ((IsQuarterPiece(e.code) && IsQuarterPiece(code)) || (IsEighthPiece(e.code) && IsEighthPiece(code)))) {
            e.rect.UnionRect(&e.rect, &rect);
            return;
        }
        CRect meet;
        if (e.kind == kind && meet.IntersectRect(&e.rect, &rect))
            return;
    }
    Append(std::make_unique<TRestData>(stave, rect, kind, code));
}

void CLocMgrRest::ExportEntry(int index, CPageResult* result, int cursor)
{
    const auto& entry = static_cast<const TRestData&>(*GetAt(index));
    result->AddRest(cursor, entry.rect.left, entry.kind, 0, entry.rect);
}

} // namespace jx
