/*
 * Resets and fills a head's record, and derives the classifiers' squares from a head's rectangle.
 */
#include "Locator/LocNote.h"

#include "Locator/RectHelpers.h"

namespace jx {

void CLocNote::Reset()
{
    // Saved first, since the assignment overwrites page as well.
    CLocPage* owner = page;
    *this = CLocNote(owner);
}

void CLocNote::ClearAccidental()
{
    accidental = -1;
    accidentalRect.SetRectEmpty();
    accidentalValue = 0;
}

void CLocNote::Init(int code, const CRect& head, int isTaken)
{
    Reset();
    rect = head;
    position = code;
    taken = isTaken;
}

TXYWHRect MakeSquareAround(const TXYWHRect& rect, int a)
{
    // Rounds down for odd a: 5 gives b = 7, so a side of 14, not 15.
    const int b = a * 3 / 2;
    const int cx = (2 * rect.x + rect.width - 1) / 2, cy = (2 * rect.y + rect.height - 1) / 2;
    return {cx - b, cy - b, 2 * b, 2 * b};
}

TXYWHRect MakeSolidHeadSquare(const TXYWHRect& rect, int a)
{
    const int side = 3 * a + 1;
    const int cx = (2 * rect.x + rect.width - 1) / 2, cy = (2 * rect.y + rect.height - 1) / 2;
    // For a = 4 the side is 13, six pixels either side of the centre.
    return {cx - side / 2, cy - side / 2, side, side};
}

} // namespace jx
