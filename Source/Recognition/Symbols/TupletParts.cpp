// A tuplet bracket found in one part: the other part is taken from a second
// one-part tuplet, or searched along the rows of the part found, and only
// kept when a number stands between the two.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Staves/StaveRecords.h"

#include <cstdlib>

namespace jx {

namespace {

int CentreY(const CRect& r) { return (r.top + r.bottom) / 2; }
int CentreX(const CRect& r) { return (r.left + r.right) / 2; }

} // namespace

CRect CTuplet::NumberArea(int gap) const
{
    const int line = side > 0 ? rect.bottom : rect.top;
    const int h = rect.Height();
    const bool hasLeft = !leftPart.IsRectEmpty(), hasRight = !rightPart.IsRectEmpty();
    if (hasLeft && hasRight)
        return CRect(leftPart.right + 1, line - h, rightPart.left, line + h);
    if (hasRight && gap > 0)
        return CRect(rightPart.left - gap, line - h, rightPart.left, line + h);
    if (hasLeft && gap > 0)
        return CRect(leftPart.right + 1, line - h, leftPart.right + 1 + gap, line + h);
    return CRect();
}

bool CTuplet::MergeParts(const CTuplet& other, const CStaveParams& params, int& value, CRect& numberArea)
{
    if (side != other.side || std::abs(CentreY(rect) - CentreY(other.rect)) >= 2 * params.beamThickness
        || std::max(rect.left, other.rect.left) - std::min(rect.right, other.rect.right) >= 3 * params.headWidthB)
        return false;
    const bool takeLeft = leftPart.IsRectEmpty() && other.rightPart.IsRectEmpty()
                          && CentreX(other.rect) < CentreX(rect);
    const bool takeRight = !takeLeft && rightPart.IsRectEmpty() && other.leftPart.IsRectEmpty()
                           && CentreX(rect) < CentreX(other.rect);
    if (!takeLeft && !takeRight)
        return false;
    const CRect bounds = rect;
    if (takeLeft)
        SetLeftPart(other.leftPart);
    else
        SetRightPart(other.rightPart);
    value = page->arcs.ReadNumberAt(numberArea, NumberArea(0), &params);
    if (value >= 0)
        return true;
    // No number between them: this tuplet stays as it was.
    rect = bounds;
    (takeLeft ? leftPart : rightPart) = CRect();
    return false;
}

bool CTuplet::CompleteHooks(CLocArches& holder, const CStaveParams& params)
{
    const int N = params.headWidthB;
    const int width = page->GetPageWidth();
    const auto accept = [N](int gL, int gR, bool oneMayBeZero) {
        if (oneMayBeZero && (gL == 0 || gR == 0))
            return std::abs(gL == 0 ? gR : gL) <= 2 * N;
        return std::abs(gL - gR) <= 5 * std::min(std::abs(gL), std::abs(gR));
    };
    const auto setNumber = [this](int read, const CRect& at) {
        number = read < 2 ? 3 : read;
        numberRect = at;
    };
    if (!leftPart.IsRectEmpty() && rightPart.IsRectEmpty()) {
        const CRect part = leftPart;
        for (int y = part.top; y <= part.bottom; ++y)
            for (int x = part.right + 1; x <= part.right + 10 * N && x < width;) {
                const CLocArches::TRun run = holder.RowRun(x, y);
                if (!run.black || run.to - run.from <= N) {
                    x = std::max(run.to, x + 1);
                    continue;
                }
                CRect line(run.from, y, run.to, y);
                holder.TraceLineEnds(line, false, nullptr, nullptr);
                const CRect area = NumberArea(line.left - 1 - part.right);
                if (area.IsRectEmpty())
                    break;
                CRect found;
                const int read = holder.ReadNumberAt(found, area, &params);
                if (read < 0)
                    break;
                if (accept(area.left - part.right, (line.left - 1) - area.right, false)) {
                    SetRightPart(CRect(line.left - 1, part.top, line.right, part.bottom));
                    setNumber(read, found);
                }
                return true;
            }
    } else if (leftPart.IsRectEmpty() && !rightPart.IsRectEmpty()) {
        const CRect part = rightPart;
        for (int y = part.top; y <= part.bottom; ++y)
            for (int x = part.left - 1; x >= 0;) {
                const CLocArches::TRun run = holder.RowRun(x, y);
                if (run.to < part.left - 10 * N)
                    break;
                if (!run.black || run.to - run.from <= N) {
                    x = std::min(run.from, x) - 1;
                    continue;
                }
                CRect line(run.from, y, run.to, y);
                holder.TraceLineEnds(line, false, nullptr, nullptr);
                const CRect area = NumberArea(part.left - line.right);
                if (area.IsRectEmpty())
                    break;
                CRect found;
                const int read = holder.ReadNumberAt(found, area, &params);
                if (read < 0)
                    break;
                if (accept(area.left - line.right, part.left - area.right, true)) {
                    SetLeftPart(CRect(line.left, part.top, line.right, part.bottom));
                    setNumber(read, found);
                }
                return true;
            }
    }
    return true;
}

} // namespace jx
