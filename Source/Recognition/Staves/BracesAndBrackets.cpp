// Braces and brackets at the starts of the staves: a narrow line left of
// two staves crossing their gap joins them as a bracket, a brace outline on
// both staves and in their gap joins them as a brace.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"
#include "Locator/ProfileFitting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

TShortRect BraceRect(int left, int top, int right, int bottom)
{
    const auto clip = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    return {clip(left), clip(top), clip(right), clip(bottom)};
}

int BraceBottomLine(const TStaveLines& column) { return column.y[std::max(0, column.lineCount - 1)]; }

} // namespace

int CPageRecognizer::FindFullHeightStrokes(std::int16_t strokes[10], const std::int16_t* profile,
                                           const TShortRect& region, int firstColumn, int threshold)
{
    const int width = region.right - region.left;
    const auto at = [&](int x) { return profile[x]; };
    // Whether the flank has levelled off at x, looking away from the stroke
    // (step +1 on the right, -1 on the left); past the region it holds.
    const auto levelled = [&](int x, int step) {
        for (int i = 0; i < 3; ++i) {
            const int p = x + step * i;
            if (p < 0 || p >= width)
                continue;
            if (2 * at(p) < at(p - step) + at(p - 2 * step))
                return false;
        }
        return true;
    };
    int found = 0;
    int x = std::min(firstColumn, width - 1);
    while (found < 4 && x >= 0) {
        while (x >= 0 && at(x) < threshold)
            --x;
        if (x < 0)
            break;
        const int b = x;
        int right = b;
        int flank = b + 2;
        while (flank < width && !levelled(flank, 1))
            ++flank;
        if (flank > b + 2 && flank - 2 < width)
            right = flank - 1 < width && at(flank - 1) >= at(flank - 2) ? flank - 2 : flank - 1;
        while (x >= 0 && at(x) >= threshold)
            --x;
        int left = x < 0 ? 0 : x + 1;
        if (x >= 0) {
            const int a = x + 1;
            flank = a - 2;
            while (flank >= 0 && !levelled(flank, -1))
                --flank;
            if (flank < a - 2 && flank + 2 >= 0)
                left = flank + 1 >= 0 && at(flank + 1) >= at(flank + 2) ? flank + 2 : flank + 1;
            x = std::min(x, left - 1);
        }
        const int slot = 4 - found;
        strokes[2 * slot] = static_cast<std::int16_t>(region.left + left);
        strokes[2 * slot + 1] = static_cast<std::int16_t>(region.left + right);
        ++found;
    }
    return found;
}

bool CPageRecognizer::IsJoinShape(const TShortRect& region, const std::int16_t* histogram, bool gap) const
{
    const int h = region.bottom - region.top;
    float slope = 0, intercept = 0, residual = 0;
    const int used = m_image.FitLine(histogram, h, slope, intercept, residual);
    if (used == 0)
        return false;
    const float lowestSlope = gap ? -0.5f : -0.55f;
    if (used > h / 4 && slope > lowestSlope && slope < -0.1f) {
        const float offset = std::abs(intercept - static_cast<float>(histogram[1]));
        if ((offset < 4 && residual < 4) || offset + residual < 8)
            return true;
    }
    float a = 0, b = 0, c = 0, curveResidual = 0;
    const int curveUsed = m_image.FitParabola(histogram, h, a, b, c, curveResidual);
    if (curveUsed == 0 || curveUsed <= h / 4 || curveResidual >= residual)
        return false;
    const float highestB = gap ? -0.12f : -0.2f;
    const float highestC = gap ? 40.0f : 30.0f;
    return a > 0 && a < 0.05f && b > -1.2f && b < highestB && c > 10 && c < highestC;
}

bool CPageRecognizer::IsJoinShapeOnStave(const TShortRect& region, const std::int16_t* histogram) const
{
    return IsJoinShape(region, histogram, false);
}

bool CPageRecognizer::IsJoinShapeInGap(const TShortRect& region, const std::int16_t* histogram) const
{
    return IsJoinShape(region, histogram, true);
}

bool CPageRecognizer::FindJoinShape(TShortRect region, std::int16_t strokes[10], int& strokeCount, bool gap,
                                    std::vector<std::int16_t>& profile, std::vector<std::int16_t>& histogram) const
{
    std::fill(strokes, strokes + 10, std::int16_t{0});
    strokeCount = 0;
    int minimum = 0, maximum = 0, average = 0;
    if (!StaveColumnProfile(region, profile, minimum, maximum, average))
        return false;
    const int width = region.right - region.left, h = region.bottom - region.top;
    if (histogram.size() < static_cast<std::size_t>(h + 1))
        histogram.resize(static_cast<std::size_t>(h + 1));
    const auto test = [&](int from, int limit) {
        BuildCoverageHistogram(region, from, limit, profile.data(), histogram.data());
        histogram[static_cast<std::size_t>(h)] = 0;
        return gap ? IsJoinShapeInGap(region, histogram.data()) : IsJoinShapeOnStave(region, histogram.data());
    };
    strokeCount = FindFullHeightStrokes(strokes, profile.data(), region, width - 1, h - (h + 4) / 8);
    // The outermost stroke cut off at the region's left edge is none.
    if (strokeCount > 0 && strokes[2 * (5 - strokeCount) + 1] == region.left) {
        strokes[2 * (5 - strokeCount)] = strokes[2 * (5 - strokeCount) + 1] = 0;
        --strokeCount;
    }
    for (int n = 0; n < strokeCount; ++n) {
        const int slot = 4 - n;
        if (test(strokes[2 * slot], strokes[2 * slot + 1] + 1))
            return true;
    }
    const int innermostLeft = strokeCount > 0 ? strokes[8] - region.left : width - 1;
    if (strokeCount > 0 && innermostLeft <= 3)
        return false;
    // A brace is wider than a line: its outline over the whole region.
    std::int16_t wider[10] = {};
    if (FindFullHeightStrokes(wider, profile.data(), region, innermostLeft, (h + 2) / 4) > 0) {
        for (int x = wider[9] - region.left + 1; x < width; ++x)
            profile[static_cast<std::size_t>(x)] = 0;
    }
    return test(region.left, region.right);
}

bool CPageRecognizer::IsBraceOutlineBeside(const TStaveInfo& upper, const TStaveInfo& lower) const
{
    const int t = m_tolerance, s = std::max(upper.spacing, lower.spacing);
    const TStaveLines& upperFirst = upper.columns[0];
    const TStaveLines& lowerFirst = lower.columns[0];
    if (s < 4 || upperFirst.lineCount < 3 || lowerFirst.lineCount < 3)
        return false;
    // Left of the system's start line, a few spacings wide.
    int right = std::min<int>(m_header.width, std::min(upper.leftX, lower.leftX) + t);
    const int left = std::max(0, right - 5 * s);
    const int top = upperFirst.y[0], bottom = BraceBottomLine(lowerFirst);
    if (right - left < s || top < 0 || bottom >= m_header.height || bottom - top < 4 * s)
        return false;
    // The system's start line (a stroke down the whole height) is not the
    // brace: the window ends left of it. It fills a column in each of four
    // bands of rows, within t of one x (a turned page's line slants); a
    // brace is upright over a band at most here and there.
    std::vector<std::int16_t> columns(static_cast<std::size_t>(right - left) + 1);
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(right - left) + 1, 0);
    int minimum = 0, maximum = 0, average = 0;
    for (int band = 0; band < 4; ++band) {
        const int from = top + (bottom + 1 - top) * band / 4, to = top + (bottom + 1 - top) * (band + 1) / 4;
        const TShortRect rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(from),
                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(to)};
        m_image.GetColumnProfile(rect, minimum, maximum, average, columns.data(), m_image.ColumnData());
        for (int x = 0; x < right - left; ++x) {
            if (10 * columns[static_cast<std::size_t>(x)] >= 9 * (to - from))
                filled[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << band);
        }
    }
    for (int x = 0; x < right - left; ++x) {
        int bands = 0;
        for (int d = std::max(0, x - t); d <= std::min(right - left - 1, x + t); ++d)
            bands |= filled[static_cast<std::size_t>(d)];
        if (bands == 15) {
            right = left + std::max(0, x - t) - 1;
            break;
        }
    }
    if (right - left < s)
        return false;
    // The middle of each row's longest run there (specks and broken
    // dashes beside it do not move it), -1 for a row without ink.
    const std::int16_t* rows = m_image.RowData();
    const auto centreOf = [&](int y) {
        const std::int16_t* record = m_image.GetRowRecord(y, rows);
        int longest = 0, middle = -1;
        for (int x = left; record && x < right;) {
            int start = x, end = 0;
            const bool white = CRleImage::FindRunInRecord(start, end, record, right) != 0;
            start = std::max(start, x);
            if (end <= start)
                break;
            if (!white && end - start >= longest) {
                longest = end - start;
                middle = (start + end - 1) / 2;
            }
            x = end;
        }
        // A stroke no wider than a spacing; a wider run is no brace's.
        return longest > s ? -1 : middle;
    };
    int inked = 0;
    for (int y = top; y <= bottom; ++y)
        inked += centreOf(y) >= 0;
    if (4 * inked < 3 * (bottom - top + 1))
        return false;
    // A brace bends out to a point in the gap between the staves, leftwards
    // of where it runs beside each stave's middle, and curls back right to
    // its tips at the outer lines; a bracket runs straight between its
    // hooks.
    const auto rightmost = [&](int from, int to) {
        int x = -1;
        for (int y = from; y < to; ++y)
            x = std::max(x, centreOf(y));
        return x;
    };
    const auto leftmost = [&](int from, int to) {
        int x = 0x7FFF;
        for (int y = from; y < to; ++y) {
            const int c = centreOf(y);
            if (c >= 0)
                x = std::min(x, c);
        }
        return x;
    };
    // Beside each stave's middle the rightmost centre over a spacing of
    // rows: a thin scan's outline loses pixels at its edges at random, and
    // one row's centre may stand a pixel or two off its course.
    const int upperY = upperFirst.y[upperFirst.lineCount / 2], lowerY = lowerFirst.y[lowerFirst.lineCount / 2];
    const int upperMiddle = rightmost(upperY - s / 2, upperY + s / 2 + 1);
    const int lowerMiddle = rightmost(lowerY - s / 2, lowerY + s / 2 + 1);
    const int gapMiddle = (BraceBottomLine(upperFirst) + lowerFirst.y[0]) / 2;
    const int point = leftmost(gapMiddle - s, gapMiddle + s + 1);
    const int upperTip = rightmost(top, top + s), lowerTip = rightmost(bottom - s + 1, bottom + 1);
    if (upperMiddle < 0 || lowerMiddle < 0 || point == 0x7FFF)
        return false;
    // The slimmest braces' arms stand only a quarter of a spacing right of
    // the point there, at 150 dpi on a thickened scan two pixels; a
    // bracket's course, even slanted, keeps both within a pixel or so of it
    // on opposite sides.
    const int bulge = std::max(s < 12 ? 2 : 3, s / 7);
    return upperMiddle - point >= bulge && lowerMiddle - point >= bulge && upperTip - point >= s / 2
           && lowerTip - point >= s / 2;
}

void CPageRecognizer::FindBracesAndBrackets(TStaveList& staves) const
{
    const int t = m_tolerance, width = m_header.width;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    std::vector<std::int16_t> profile(2000), histogram(2000);
    bool aboveShape = false;
    for (int i = 0; i < count; ++i) {
        TStaveInfo& stave = staves.staves[i];
        stave.bracketJoinFlags = stave.alignFlags = stave.braceJoinFlags = stave.reserved6 = 0;
        const TStaveLines& first = stave.columns[0];
        const int x1 = first.x, top = first.y[0], bottom = BraceBottomLine(first);
        const int height = bottom - top;
        std::int16_t strokes[10] = {};
        int strokeCount = 0;
        const bool onStave = FindJoinShape(BraceRect(std::max(0, x1 - height), top, std::min(width, x1 + t), bottom),
                                           strokes, strokeCount, false, profile, histogram);
        if (i > 0 && (stave.joinFlags & 8)) {
            TStaveInfo& upper = staves.staves[i - 1];
            const TStaveLines& upperFirst = upper.columns[0];
            const int upperHeight = BraceBottomLine(upperFirst) - upperFirst.y[0];
            const int start = std::max(upperFirst.x, x1);
            std::int16_t gapStrokes[10] = {};
            int gapCount = 0;
            const bool inGap = FindJoinShape(BraceRect(start - std::max(height, upperHeight),
                                                       BraceBottomLine(upperFirst) + t,
                                                       std::min(width, start + t), top - t),
                                             gapStrokes, gapCount, true, profile, histogram);
            if (gapCount > 0) {
                // The innermost stroke, found first, stands at the table's end.
                const int a = gapStrokes[8], b = gapStrokes[9];
                const int m = upper.leftX, e = stave.leftX;
                const int q = (std::max(height, upperHeight) + 2) / 4;
                const auto near = [&](int x) { return std::abs(x - m) <= t || std::abs(x - e) <= t; };
                bool joined = false;
                if (near(a) || near(b)) {
                    // The system's start line: the next stroke out decides.
                    if (gapCount > 1) {
                        const int a2 = gapStrokes[6], b2 = gapStrokes[7];
                        joined = 0 < b2 - a2 && b2 - a2 <= q && a - b2 <= q;
                    }
                } else {
                    joined = b < m && b < e && 0 < b - a && b - a <= q;
                }
                if (joined) {
                    upper.bracketJoinFlags |= 4;
                    stave.bracketJoinFlags |= 8;
                }
            }
            if ((aboveShape && onStave && inGap) || IsBraceOutlineBeside(upper, stave)) {
                upper.braceJoinFlags |= 4;
                stave.braceJoinFlags |= 8;
            }
        }
        aboveShape = onStave;
    }
}

} // namespace jx
