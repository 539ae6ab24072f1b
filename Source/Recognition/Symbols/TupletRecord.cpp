// The small operations the tuplet search builds its records with: a bracket
// part at a time, its stave and the tests against other rectangles.
#include "Symbols/ArcRecords.h"

#include "Symbols/ArcGeometry.h"

#include "Locator/LocPage.h"

#include <algorithm>

namespace jx {

void CTuplet::SetLeftPart(const CRect& part)
{
    leftPart = part;
    if (rect.IsRectEmpty()) {
        rect = part;
        return;
    }
    rect.top = std::min(rect.top, part.top);
    rect.bottom = std::max(rect.bottom, part.bottom);
    rect.left = part.left;
}

void CTuplet::SetRightPart(const CRect& part)
{
    rightPart = part;
    if (rect.IsRectEmpty()) {
        rect = part;
        return;
    }
    rect.top = std::min(rect.top, part.top);
    rect.bottom = std::max(rect.bottom, part.bottom);
    rect.right = part.right;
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
