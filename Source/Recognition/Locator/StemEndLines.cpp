// The beam line stacks at a stem's ends: how many beam lines lie on each
// side of the stem and at which rows, grown from the beam itself inwards
// along the stem and outwards beyond its end.
#include "Locator/StemEndLines.h"

#include "Locator/BeamUnits.h"
#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

namespace {

int Rounded(double value) { return static_cast<int>(value + 0.5); }

int Sign(int value) { return value < 0 ? -1 : 1; }

// A stave line along a beam line's far edge makes the line look thicker
// than drawn, by up to a line's pitch. Where one lies between the far row
// expected and the one found beyond it, and the columns [left, right) are
// white half a line past it (no head or other shape running on there), the
// line's far edge is the stave line's inner edge. The rows are counted
// level, so on a steep beam, whose far edge crosses the stave line over
// few columns, the measure found stays.
int FarRowInsideStaveLine(const CStaveParams& params, const CRleImage& image, int left, int right, int farRow,
                          int expectedFar, int pitch)
{
    const int sign = Sign(pitch);
    const int overshoot = (farRow - expectedFar) * sign;
    const int width = right - left;
    if (params.staveInfo == nullptr || overshoot <= 0 || overshoot > std::abs(pitch) || width <= 0)
        return farRow;
    const auto rowBlack = [&](int y) {
        return y < 0 || y >= image.GetHeight() ? 0 : image.CountBlack(left, y, width, 1, params.GetTrBuf(4));
    };
    const int half = (params.staveInfo->LineThickness() + 1) / 2;
    const int past = std::max(2, std::abs(pitch) / 2);
    const TStaveLines lines = StaveLinesAt(*params.staveInfo, (left + right) / 2);
    for (int k = 0; k < lines.lineCount; ++k) {
        const int y = lines.GetLineY(k);
        const int beyond = (y - expectedFar) * sign;
        if (beyond < -half || beyond > overshoot)
            continue;
        int outer = y;
        for (int n = 0; n < std::abs(pitch) / 2 && 2 * rowBlack(outer + sign) > width; ++n)
            outer += sign;
        const bool white = 4 * rowBlack(outer + past * sign) <= width;
        return white ? y - sign * (half + 1) : farRow;
    }
    return farRow;
}

} // namespace

void BandColumnProfile(const CPoint& origin, const CSize& size, double slope, std::int16_t* buffer, int& minimum,
                       int& maximum, int& mean, const CStaveParams&, const CLocPage& page)
{
    minimum = maximum = mean = 0;
    const int w = size.cx, h = size.cy;
    if (w <= 0 || h <= 0)
        return;
    const CRleImage& image = page.GetImage();
    const int height = image.GetHeight();
    const int last = std::min(origin.x + w, image.GetWidth());
    const std::int16_t* columns = image.ColumnData();
    long long sum = 0;
    int n = 0;
    for (int x = origin.x; x < last; ++x) {
        const int i = x - origin.x;
        const int top = origin.y + Rounded(i * slope);
        const int bottom = std::min(top + h, height);
        int black = 0;
        if (x >= 0 && bottom > std::max(top, 0))
            black = CRleImage::CountRecordBlack(std::max(top, 0), bottom, image.GetColumnRecord(x, columns));
        buffer[i] = static_cast<std::int16_t>(black);
        minimum = n == 0 ? black : std::min(minimum, black);
        maximum = std::max(maximum, black);
        sum += black;
        ++n;
    }
    if (n > 0)
        mean = static_cast<int>((sum + n / 2) / n);
}

int FindStackLine(int& rowA, int& rowB, int& farRow, int a, int b, double slope, const CStaveParams& params,
                  const CLocPage& page)
{
    if (std::abs(rowA - rowB) < 4 || std::abs(a - b) < 4)
        return 0;
    std::int16_t* buffer = params.GetTrBuf(4);
    const int pageHeight = page.GetPageHeight();
    const int left = std::min(a, b), width = std::abs(a - b);
    int t = 0, start = rowA;
    if (b < a) {
        // The band's first column is b: its row follows the beam there.
        const double shift = (b - a) * slope;
        t = shift == 0 ? 0 : static_cast<int>(shift < 0 ? shift - 0.5 : shift + 0.5);
        start = rowA + t;
    }
    start = std::clamp(start, 0, std::max(0, pageHeight - 1));
    // Quarter-line bands, half a quarter apart: three at least 80 percent
    // black, a quarter line apart, make a line.
    const int q = rowA < rowB ? (rowB - rowA + 2) / 4 : (rowB - rowA - 2) / 4;
    const int h = std::abs(q);
    const int base = start + std::min(q, 0);
    std::array<int, 21> mean{};
    bool present = false;
    int found = 0;
    for (int i = 0; i <= 20; ++i) {
        const int u = base + (i % 2 == 0 ? (i / 2) * q : q / 2 + (i / 2) * q);
        int lo = 0, hi = 0;
        BandColumnProfile(CPoint(left, u), CSize(width, h), slope, buffer, lo, hi, mean[static_cast<std::size_t>(i)],
                          params, page);
        if (i < 4)
            continue;
        const int sum = mean[static_cast<std::size_t>(i - 4)] + mean[static_cast<std::size_t>(i - 2)]
                        + mean[static_cast<std::size_t>(i)];
        if (sum >= (12 * h + 4) / 5) {
            if (!present)
                found = q > 0 ? u - 2 * q : u - 3 * q;
            present = true;
            farRow = q > 0 ? u + h : u;
        } else if (present) {
            break;
        }
    }
    if (!present)
        return 0;
    rowB += found - rowA;
    rowA = found;
    if (t != 0) {
        rowA -= t;
        rowB -= t;
        farRow -= t;
    }
    // The line must run on from the a side for more than a third of twice
    // the searched width, with little ink in columns past its end.
    const int A = std::clamp(2 * b - a, 0, std::max(0, page.GetImage().GetWidth() - 1));
    const int runWidth = std::abs(A - a);
    const int runHeight = std::abs(rowB - rowA);
    if (runWidth <= 0 || runHeight <= 0)
        return 0;
    int top = std::min(rowA, rowB);
    if (A < a)
        top += Rounded((A - a) * slope);
    int lo = 0, hi = 0, avg = 0;
    BandColumnProfile(CPoint(std::min(A, a), top), CSize(runWidth, runHeight), slope, buffer, lo, hi, avg, params,
                      page);
    const int half = (runHeight + 1) / 2;
    const int columns = std::min(runWidth, std::max(0, page.GetImage().GetWidth() - std::min(A, a)));
    int misses = 0, lineEnd = columns;
    bool missed = false;
    for (int k = 0; k < columns; ++k) {
        const int black = buffer[A < a ? columns - 1 - k : k];
        if (black >= half)
            continue;
        if (!missed) {
            missed = true;
            ++misses;
            continue;
        }
        --misses;
        lineEnd = k;
        break;
    }
    if (lineEnd < columns && lineEnd <= (runWidth + 2) / 3)
        return 0;
    for (int k = lineEnd + 1; k < columns; ++k)
        if (buffer[A < a ? columns - 1 - k : k] > half)
            ++misses;
    return misses <= (runWidth + 4) / 8 ? 1 : 0;
}

int CLocStem::InitEndLines(int row, int leftX, int rightX, int c, double slope, int end)
{
    TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if (lines.leftCount != 0 || lines.rightCount != 0)
        return 0;
    int base = end == 0 ? row : row + c;
    const int stemEnd = end == 0 ? rect.top : rect.bottom;
    // A beam just off the stem's end still starts at the stem.
    if (std::abs(stemEnd - base) <= (2 * c + 2) / 3)
        base = (base + stemEnd) / 2;
    lines.baseRow = base;
    lines.pitch = end == 0 ? c : -c;
    lines.leftEndRow = lines.rightEndRow = base + lines.pitch;
    lines.slope = slope;
    const int t = (3 * c + 1) / 2;
    lines.leftCount = leftX <= rect.left - t ? 1 : 0;
    lines.rightCount = rect.right + t <= rightX ? 1 : 0;
    if (lines.leftCount == 0 && lines.rightCount == 0)
        return 0;
    if (end == 0)
        rect.top = std::max(0, row);
    else
        rect.bottom = std::min(page != nullptr ? page->GetPageHeight() : row + c, row + c);
    return 1;
}

int CLocStem::GetEndLineSpan(int end, int side, int& x, int& fromRow, int& toRow) const
{
    const TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if ((side == 0 ? lines.leftCount : lines.rightCount) <= 0)
        return 0;
    x = side == 0 ? rect.left : rect.right;
    const int last = side == 0 ? lines.leftEndRow : lines.rightEndRow;
    fromRow = std::min(lines.baseRow, last);
    toRow = std::max(lines.baseRow, last);
    return 1;
}

int CLocStem::GetEndLine(int end, int side, int& x, int& fromRow, int& toRow, int k) const
{
    const TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if ((side == 0 ? lines.leftCount : lines.rightCount) <= k)
        return 0;
    x = side == 0 ? rect.left : rect.right;
    const int a = lines.baseRow + k * lines.pitch, b = a + lines.pitch;
    fromRow = std::min(a, b);
    toRow = std::max(a, b);
    return 1;
}

void CLocStem::ClearEndLines(int end)
{
    TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if (lines.leftCount != 0 || lines.rightCount != 0)
        lines.leftCount = lines.rightCount = 0;
}

void CLocStem::ExtendEndLines(int end, const CStaveParams& params)
{
    TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    const auto oneOrNone = [](int count) { return count == 0 || count == 1; };
    if (!oneOrNone(lines.leftCount) || !oneOrNone(lines.rightCount) || (lines.leftCount == 0 && lines.rightCount == 0))
        return;
    if (page == nullptr || lines.pitch == 0)
        return;
    const TBeamUnits u(params);
    const CRleImage& image = page->GetImage();
    const int pageWidth = image.GetWidth();
    // The first line starts below the last white row across the stem near
    // its end. The row must be white a column past either side: a slanted
    // stem leaves its box white beside it while its beam line runs on from
    // the box's edge, and that line is no gap.
    const int inward = end == 0 ? 1 : -1;
    const int endRow = end == 0 ? rect.top : rect.bottom - 1;
    const int centre = (rect.left + rect.right) / 2;
    for (int k = 0, row = endRow; k < (u.H + 4) / 8; ++k, row += inward) {
        int from = centre, to = 0;
        if (image.GetRowRun(from, to, row) != 0 && from < rect.left && to > rect.right)
            lines.baseRow = row;
    }
    const int pitch = lines.pitch;
    int rowA = lines.baseRow + pitch, rowB = rowA + pitch;
    const int g = std::min((u.H + 3) / 6, u.S);
    const std::array<int, 2> from = {static_cast<int>(rect.left), static_cast<int>(rect.right)};
    const std::array<int, 2> to = {std::max(0, rect.left - g - 2), std::min(pageWidth - 1, rect.right + g + 2)};
    std::array<bool, 2> active = {lines.leftCount > 0, lines.rightCount > 0};
    const auto insideStem = [&](int row) { return end == 0 ? row < rect.bottom - u.S : row > rect.top + u.S; };
    // A line off its expected place must run on for a head width and a half.
    const auto isLong = [&](int side, int row) {
        const int need = (3 * std::abs(pitch) + 2) / 4;
        const int dir = side == 0 ? -1 : 1;
        int covered = 0;
        for (int x = from[static_cast<std::size_t>(side)]; x >= 0 && x < pageWidth; x += dir, ++covered) {
            int top = row + Rounded((x - from[static_cast<std::size_t>(side)]) * lines.slope), bottom = 0;
            if (image.GetColumnRun(x, top, bottom) != 0 || bottom - top < need)
                break;
        }
        return covered >= (3 * params.headWidthA + 1) / 2;
    };
    while (insideStem(rowB)) {
        for (int side = 0; side < 2; ++side) {
            if (!active[static_cast<std::size_t>(side)])
                continue;
            int& count = side == 0 ? lines.leftCount : lines.rightCount;
            int& sideEnd = side == 0 ? lines.leftEndRow : lines.rightEndRow;
            int a = rowA, b = rowB, farRow = 0;
            bool accepted = FindStackLine(a, b, farRow, from[static_cast<std::size_t>(side)],
                                          to[static_cast<std::size_t>(side)], lines.slope, params, *page)
                            != 0
                            && insideStem(b);
            // Worn ink can fill the gap before a line, so that the line is
            // found joined to the one before it, at the searched row itself:
            // its place then shows only at its far edge. A run past four
            // fifths of a line and a gap is other ink across the beam; on a
            // coarse page the gap is a pixel or two and a line found at the
            // searched row is where it is drawn.
            const int shift = farRow - b;
            if (accepted && a == rowA && u.S >= CStaveParams::kFineSpacing && shift * Sign(pitch) > 0
                && std::abs(shift) < (4 * std::abs(pitch) + 3) / 5) {
                a += shift;
                b += shift;
                accepted = insideStem(b);
            }
            if (accepted) {
                const int gap = count == 1 ? (pitch + 1) / 2 : (sideEnd - count * pitch - lines.baseRow) / (count - 1);
                const int expected = sideEnd + gap;
                const int sideFrom = from[static_cast<std::size_t>(side)], sideTo = to[static_cast<std::size_t>(side)];
                const int far = FarRowInsideStaveLine(params, image, std::min(sideFrom, sideTo),
                                                      std::max(sideFrom, sideTo), farRow, pitch + expected, pitch);
                if (std::abs(expected - a) > (3 * std::abs(pitch) + 3) / 5
                    || std::abs(pitch + expected - far) >= (4 * std::abs(pitch) + 3) / 5)
                    accepted = isLong(side, a + (pitch + 1) / 2);
            }
            if (accepted) {
                ++count;
                sideEnd = b;
            }
            active[static_cast<std::size_t>(side)] = accepted;
        }
        if (!active[0] && !active[1])
            break;
        const int last = active[0] && active[1] ? (lines.leftEndRow + lines.rightEndRow) / 2
                                                : (active[0] ? lines.leftEndRow : lines.rightEndRow);
        rowA = last + 2 * Sign(pitch);
        rowB = rowA + pitch;
    }
}

void CLocStem::AddOuterBeamLines(int end, const CStaveParams& params)
{
    TStemEndLines& lines = endLines[static_cast<std::size_t>(end)];
    if ((lines.leftCount <= 0 && lines.rightCount <= 0) || lines.leftCount > 3 || page == nullptr)
        return;
    const TBeamUnits u(params);
    const int pageWidth = page->GetPageWidth();
    const int g = std::min((u.H + 5) / 6, u.S) + 2;
    const int centre = (rect.left + rect.right) / 2;
    const int leftEnd = std::max(0, rect.left - g), rightEnd = std::min(pageWidth - 1, rect.right + g);
    const int pitch = lines.pitch;
    while (lines.rightCount < 4) {
        int la = lines.baseRow, lb = lines.baseRow - pitch, lf = 0;
        int ra = la, rb = lb, rf = 0;
        const bool onLeft = FindStackLine(la, lb, lf, centre, leftEnd, lines.slope, params, *page) != 0;
        const bool onRight = !onLeft && FindStackLine(ra, rb, rf, centre, rightEnd, lines.slope, params, *page) != 0;
        if (!onLeft && !onRight)
            break;
        const int rowA = onLeft ? la : ra, rowB = onLeft ? lb : rb;
        if (lines.leftCount > 1) {
            // The new line must sit one gap beyond the base, as the others do.
            const int gap = (lines.leftEndRow - lines.leftCount * pitch - lines.baseRow) / (lines.leftCount - 1);
            if (std::abs(lines.baseRow - gap - rowA) >= (3 * std::abs(pitch) + 2) / 4)
                break;
        }
        if (lines.leftCount > 0)
            ++lines.leftCount;
        if (lines.rightCount > 0)
            ++lines.rightCount;
        lines.baseRow = rowB;
        if (lines.leftCount > 3)
            break;
    }
}

} // namespace jx
