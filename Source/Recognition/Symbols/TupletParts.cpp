// A tuplet bracket found in one part: the other part is taken from a second
// one-part tuplet, or searched along the rows of the part found, and only
// kept when a number stands between the two.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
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

bool CTuplet::MergeParts(const CTuplet& other, const CStaveParams& params, int& value, CRect& numberArea,
                         bool aligned)
{
    // Halves found beside one number are that number's bracket however far
    // its slant sets them apart in height.
    const bool sameNumber = !numberRect.IsRectEmpty() && numberRect == other.numberRect;
    if (side != other.side
        || (!sameNumber && !aligned && std::abs(CentreY(rect) - CentreY(other.rect)) >= 2 * params.beamThickness)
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
    value = page->arcs.ReadNumberAt(numberArea, NumberArea(0), &params, this);
    if (value >= 0)
        return true;
    // No number between them: this tuplet stays as it was.
    rect = bounds;
    (takeLeft ? leftPart : rightPart) = CRect();
    return false;
}

bool CTuplet::CompleteHooks(CLocArches& holder, const CStaveParams& params)
{
    const bool missingRight = !leftPart.IsRectEmpty() && rightPart.IsRectEmpty();
    if (!missingRight && !(leftPart.IsRectEmpty() && !rightPart.IsRectEmpty()))
        return true;
    const int N = params.headWidthB;
    const int width = page->GetPageWidth();
    const CRect part = missingRight ? leftPart : rightPart;
    // Gaps on either side of the number about as wide as each other.
    const auto balanced = [](int gL, int gR) { return std::abs(gL - gR) <= 5 * std::min(std::abs(gL), std::abs(gR)); };
    for (int y = part.top; y <= part.bottom; ++y) {
        // The first black run longer than a head beside the part, within
        // ten heads of it.
        CLocArches::TRun run;
        bool found = false;
        if (missingRight) {
            for (int x = part.right + 1; !found && x <= part.right + 10 * N && x < width;) {
                run = holder.RowRun(x, y);
                found = run.black && run.to - run.from > N;
                x = std::max(run.to, x + 1);
            }
        } else {
            for (int x = part.left - 1; !found && x >= 0;) {
                run = holder.RowRun(x, y);
                if (run.to < part.left - 10 * N)
                    break;
                found = run.black && run.to - run.from > N;
                x = std::min(run.from, x) - 1;
            }
        }
        if (!found)
            continue;
        CRect line(run.from, y, run.to, y);
        holder.TraceLineEnds(line, false, nullptr, nullptr);
        const CRect area = NumberArea(missingRight ? line.left - 1 - part.right : part.left - line.right);
        if (area.IsRectEmpty())
            continue;
        CRect numberAt;
        const int read = holder.ReadNumberAt(numberAt, area, &params, this);
        if (read < 0)
            continue;
        bool accepted = false;
        if (missingRight) {
            accepted = balanced(area.left - part.right, (line.left - 1) - area.right);
        } else {
            const int gL = area.left - line.right, gR = part.left - area.right;
            accepted = gL != 0 && gR != 0 ? balanced(gL, gR) : std::abs(gL == 0 ? gR : gL) <= 2 * N;
        }
        if (accepted) {
            if (missingRight)
                SetRightPart(CRect(line.left - 1, part.top, line.right, part.bottom));
            else
                SetLeftPart(CRect(line.left, part.top, line.right, part.bottom));
            number = read < 2 ? 3 : read;
            numberRect = numberAt;
        }
        // A number read ends the search, taken or not.
        return true;
    }
    return true;
}

} // namespace jx
