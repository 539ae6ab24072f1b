// The small operations the tuplet search builds its records with: a bracket
// part at a time, its stave and the tests against other rectangles.
#include "Symbols/ArcRecords.h"

#include "Symbols/ArcGeometry.h"

#include "Locator/LocPage.h"

#include <algorithm>

namespace jx {

namespace {

// The first part gives the bounds; a later one widens them vertically and
// gives them its outer edge.
void AddPartToBounds(CRect& bounds, const CRect& part, bool left)
{
    if (bounds.IsRectEmpty()) {
        bounds = part;
        return;
    }
    bounds.top = std::min(bounds.top, part.top);
    bounds.bottom = std::max(bounds.bottom, part.bottom);
    (left ? bounds.left : bounds.right) = left ? part.left : part.right;
}

} // namespace

void CTuplet::SetLeftPart(const CRect& part)
{
    leftPart = part;
    AddPartToBounds(rect, part, true);
}

void CTuplet::SetRightPart(const CRect& part)
{
    rightPart = part;
    AddPartToBounds(rect, part, false);
}

void CTuplet::SetStave(int index)
{
    const int n = page != nullptr ? page->GetStaveCount() : 0;
    stave = std::max(0, std::min(index, n - 1));
}

bool CTuplet::OverlapsBounds(const CRect& other) const
{
    return !(other.right < rect.left || rect.right < other.left || rect.bottom < other.top
             || other.bottom < rect.top);
}

bool CTuplet::NumberRectCovers(const CRect& other) const
{
    if (ArcRectArea(numberRect) <= 0 || ArcRectArea(other) <= 0)
        return false;
    CRect shared;
    if (!shared.IntersectRect(&numberRect, &other))
        return false;
    return ArcRectArea(shared) * 1000 / ArcRectArea(other) > 649;
}

} // namespace jx
