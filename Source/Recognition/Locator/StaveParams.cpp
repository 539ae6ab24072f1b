/*
 * Keeps the size estimates for one stave and answers questions of geometry from them. Init must
 * come first: it binds the stave and page records, which are only pointed to, and seeds the
 * running means that the Add methods then refine sample by sample. The queries read the bound
 * records afresh, so those must outlive the block. Scratch buffers are set separately, and Clear
 * drops them with everything else.
 */
#include "Locator/StaveParams.h"

#include "Locator/LocatorExceptions.h"
#include "Locator/PageImageHeader.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

void ParamsAddToMean(int value, int& mean, int& count, int& sum)
{
    ++count;
    sum += value;
    // Half the count is added to round to nearest for positive values: a mean seeded with 10 and
    // given 13 has sum 23 and becomes (1 + 23) / 2 = 12.
    mean = (count / 2 + sum) / count;
}

} // namespace

void CStaveParams::Clear() { *this = CStaveParams(); }

void CStaveParams::Init(const TStaveInfo* stave, const TPageImageHeader* header, int a, int b, int ref)
{
    valid = 1;
    staveInfo = stave;
    image = header;
    const int columns = stave != nullptr ? std::clamp(stave->columnCount, 0, TStaveInfo::kMaxColumns) : 0;
    if (columns == 0) {
        staveHeight = 4 * a;
    } else {
        const TStaveLines& middle = stave->columns[static_cast<std::size_t>(columns / 2)];
        const int n = std::clamp(middle.lineCount, 1, TStaveLines::kMaxLines);
        staveHeight = middle.y[static_cast<std::size_t>(n - 1)] - middle.y[0];
        if (n <= 3)
            staveHeight += 2 * middle.reserved;
    }
    const int S = stave != nullptr ? stave->spacing : 0;
    const int W = stave != nullptr ? stave->lineInk : 0;
    const int nf = stave != nullptr ? stave->columns[0].lineCount : 0;
    int g = 0, f = 0;
    if (nf < 3) {
        g = (S + 1) / 2;
        f = (3 * std::max(W, 2 * S / 5) + 2) / 5;
    } else {
        g = (staveHeight + nf - 1) / (2 * nf - 2);
        f = (3 * std::max(W, (staveHeight + nf) / (2 * nf)) + 2) / 5;
    }
    SetBeamThickness((g + f + 2) / 2);
    headWidthA = sumA = a;
    countA = 1;
    headWidthB = sumB = b;
    countB = 1;
    skew = 0;
    // This also stops a null stave, which counts as 0 columns, before the pointer is used below.
    if (columns < 2)
        throw CLocExc_BadStaveParamsCut();
    if (stave->leftX < stave->rightX) {
        const TStaveLines& first = stave->columns[0];
        const TStaveLines& last = stave->columns[static_cast<std::size_t>(columns - 1)];
        skew = static_cast<double>(last.y[0] - first.y[0]) / (stave->rightX - stave->leftX);
    }
    refBlack = ref;
}

void CStaveParams::AddFirstWidth(int value) { ParamsAddToMean(value, headWidthA, countA, sumA); }

void CStaveParams::AddSecondWidth(int value) { ParamsAddToMean(value, headWidthB, countB, sumB); }

void CStaveParams::AddWeighted(int value, int rank)
{
    const int w = 4 - rank;
    if (w <= 0)
        return;
    // Init's estimate weighs 1, so real samples soon outweigh it: a thickness of 8 followed by
    // value 10 at rank 0 gives (2 + 48) / 5 = 10.
    beamWeight += w;
    beamWeightedSum += w * value;
    beamThickness = (beamWeight / 2 + beamWeightedSum) / beamWeight;
}

void CStaveParams::SetBeamThickness(int thickness)
{
    beamThickness = beamWeightedSum = thickness;
    beamWeight = 1;
}

int CStaveParams::GetLineInkRatio() const
{
    if (staveInfo == nullptr)
        return 0;
    const int divisor = staveInfo->columns[0].lineCount * staveInfo->spacing;
    // Five lines at spacing 20 with line ink 15 give 150, neither thick nor thin. The fallback 0
    // makes HasThinLines true.
    return divisor != 0 ? staveInfo->lineInk * 1000 / divisor : 0;
}

void CStaveParams::ClampRectToPage(CRect& rect) const
{
    const int width = image != nullptr ? image->width : 0;
    const int height = image != nullptr ? image->height : 0;
    // All four edges become pixel indices, so a right edge of 100 on a page 100 wide turns into
    // 99. Without a page header every edge becomes 0.
    const auto clamp = [](LONG& value, int size) {
        if (value < 0)
            value = 0;
        else if (value >= size)
            value = std::max(0, size - 1);
    };
    clamp(rect.left, width);
    clamp(rect.right, width);
    clamp(rect.top, height);
    clamp(rect.bottom, height);
}

CPoint CStaveParams::GetOrigin() const
{
    if (staveInfo == nullptr || staveInfo->columnCount < 2)
        throw CLocExc_BadStaveParamsCut();
    return CPoint(staveInfo->leftX, staveInfo->columns[0].y[0]);
}

std::int16_t* CStaveParams::GetTrBuf(int index) const
{
    if (buffers_ == nullptr)
        throw CLocExc_BadStaveParamsTrBuf();
    // The unsigned cast turns a negative index into a huge one, so one comparison covers both
    // ends.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kScratchBuffers))
        throw CLocExc_BadStaveParamsTrBufNum(index);
    return buffers_[index];
}

} // namespace jx

namespace jx {

int CStaveParams::GetStaffPosition(const CRect& rect) const
{
    if (staveInfo == nullptr)
        return 0;
    TStaveLines lines;
    lines.x = (rect.left + rect.right) / 2;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, *staveInfo);
    const int c = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    const float y0 = static_cast<float>(lines.y[0]);
    const float yb = static_cast<float>(lines.y[static_cast<std::size_t>(c - 1)]);
    const float h = static_cast<float>(staveInfo->spacing * 0.5);
    const float y = static_cast<float>((rect.top + rect.bottom) / 2);
    if (y < y0 - h)
        return 130 + c + static_cast<int>((y0 + h - y) / h);
    if (y > yb + h)
        return (132 - c) - static_cast<int>(((y - yb - h) + h * 0.5f) / h);
    // Climbs from the bottom line, two codes per line, comparing the centre's distance to a line
    // (m) with that to the space above it (d). With lines at 100 to 180 and h = 10, a centre at
    // 162 passes the bottom line (18 against 8), then is 2 from the line at 160 and returns 130.
    // The middle of the stave stays at 132 for other line counts.
    int code = 132 - c;
    float d = std::abs(y - yb);
    for (int i = c - 1; i >= 0; --i) {
        const float line = static_cast<float>(lines.y[static_cast<std::size_t>(i)]);
        const float m = std::abs(y - line);
        if (d < m)
            break;
        d = std::abs(y - line + h);
        code += 2;
        if (m < d)
            return code - 1;
    }
    return code;
}

void CStaveParams::GetHeadSize(const TStaveLines& lines, int out[2]) const
{
    out[0] = headWidthA * 9 / 8;
    const int c = std::clamp(lines.lineCount, 0, TStaveLines::kMaxLines);
    // The height is the mean line distance less 2: five lines spanning 80 rows give 82 / 4 - 2 =
    // 18. Fewer than two lines have no distance to measure, so the stave's spacing stands in.
    if (c >= 2)
        out[1] = (lines.y[static_cast<std::size_t>(c - 1)] - lines.y[0] + 2) / (c - 1) - 2;
    else
        out[1] = (staveInfo != nullptr ? staveInfo->spacing : 0) - 2;
}

} // namespace jx
