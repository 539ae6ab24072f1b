// Tuplet brackets drawn along the slope of their notes: the line climbs or
// falls a row every few columns, so no row holds a run long enough for the
// level search. Each half of such a bracket is traced from one of its short
// runs and stored as a one-part tuplet; the halves beside one number merge
// over it as level halves do.
#include "Symbols/LocArches.h"

#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A bracket follows its beam's slope; lines steeper than one row in this
// many columns are slurs' legs, hairpins or letters.
constexpr int kMaxSlopeRun = 4;

} // namespace

void CLocArches::FindSlopedTupletBracket(const CRect& run)
{
    const int N = m_params.headWidthB;
    const int S = m_pStaveInfo->spacing;
    CRect line = run;
    CPoint l, r;
    TraceLineEnds(line, false, &l, &r);
    const int leftX = line.left, rightX = line.right;
    const int rightRow = r.y - 1;
    const int width = rightX - leftX;
    const int rise = rightRow - l.y;
    // Level lines are the level search's; steep ones are no bracket.
    if (width < 1.5 * N || rise == 0 || kMaxSlopeRun * std::abs(rise) > width)
        return;
    const double X = 0.3 * N;
    const int innerLeft = static_cast<int>(std::trunc(leftX + X));
    const int innerRight = static_cast<int>(std::trunc(rightX - X));
    // Straight: between the hooks the ink stays within two fifths of the
    // stave's line ink (about two lines' thickness) and two rows of the
    // chord of its ends, where a slur bows away; and no stem or note
    // crosses it.
    const int reach = (2 * m_pStaveInfo->lineInk) / 5 + 2;
    for (int x = innerLeft; x < innerRight; ++x) {
        const int y = l.y + rise * (x - leftX) / width;
        TRun column;
        for (int d = 0; d <= reach && !column.black; ++d) {
            column = ColumnRun(x, y - d);
            if (!column.black)
                column = ColumnRun(x, y + d);
        }
        if (!column.black || column.to - column.from > 0.6 * S)
            return;
    }
    const CRleImage& image = Image();
    int leftExt = 0, rightExt = 0;
    bool leftDown = true, rightDown = true;
    image.MeasureBracketHook(leftX, innerLeft, l.y, leftExt, leftDown);
    image.MeasureBracketHook(innerRight, rightX, rightRow, rightExt, rightDown);
    // One half of a bracket broken by its number: a hook at its outer end
    // only.
    const bool left = leftExt > 2 * rightExt;
    if (!left && rightExt <= 2 * leftExt)
        return;
    const int e = left ? leftExt : rightExt;
    if (e > 1.5 * S || e < 9)
        return;
    const int side = (left ? leftDown : rightDown) ? -1 : 1;
    const int top = std::min(l.y, rightRow), bottom = std::max(l.y, rightRow);
    const CRect part = side == 1 ? CRect(leftX, top - e, rightX, bottom) : CRect(leftX, top, rightX, bottom + e);
    const CTuplet tuplet = BracketHalf(left, side, part, leftX, l.y);
    // The other half kept where this half's line runs on past the number's
    // gap: the two merge over the number, unless a tuplet stands there.
    for (CTuplet& q : m_slopedHalves) {
        const CRect& other = left ? q.rightPart : q.leftPart;
        if (q.IsComplete() || other.IsRectEmpty() || q.side != side)
            continue;
        const int x = left ? other.left : other.right;
        const int y = l.y + rise * (x - leftX) / width;
        int value = -1;
        CRect numberRect;
        if (other.top <= y && y <= other.bottom && q.MergeParts(tuplet, m_params, value, numberRect, true)) {
            q.number = value < 2 ? 3 : value;
            q.numberRect = numberRect;
            // Whole, it numbers the notes its hooks point to, as a level
            // bracket does: a half alone was placed by its own row.
            q.SetStave(BracketStave(q.rect, side, q.rect.left));
            for (const auto& t : tuplets)
                if (t->IsComplete() && t->OverlapsBounds(q.rect))
                    return;
            tuplets.push_back(std::make_unique<CTuplet>(q));
            return;
        }
    }
    // A half waits apart from the tuplets for its other half: alone it is no
    // bracket, and would hold other searches off these notes.
    for (const CTuplet& q : m_slopedHalves)
        if (q.OverlapsBounds(tuplet.rect))
            return;
    m_slopedHalves.push_back(tuplet);
}

} // namespace jx
