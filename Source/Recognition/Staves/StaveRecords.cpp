/*
 * Answers where a stave's lines run, at a given x and beyond the stored lines. A stave keeps its
 * line rows in columns ordered by x, and rows between two columns are interpolated. The caller
 * sets lines.x before asking for the lines there; the filled record then converts between line
 * numbers, positions and y.
 */
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

std::int32_t TStaveLines::GetLineY(int i) const
{
    const int n = lineCount;
    if (n < 1 || n > kMaxLines)
        return n < 1 ? 0 : y[0];
    const std::int32_t top = y[0];
    if (n == 1)
        return top;
    if (i >= 0 && i < n)
        return y[i];
    const std::int32_t bottom = y[n - 1];
    const std::int32_t height = bottom - top;
    const int m = n - 1;
    if (i < 0) {
        const int r = (-i) % m;
        const int q = i / m;
        return y[n - 1 - r] + q * height - bottom + top;
    }
    const int j = i - m;
    return y[j % m] + bottom + (j / m) * height - top;
}

std::int32_t TStaveLines::GetPositionY(int position) const
{
    // Even positions are lines and odd ones the spaces halfway between, negative positions
    // included.
    if (position % 2 == 0)
        return GetLineY(position / 2);
    return (GetLineY((position - 1) / 2) + GetLineY((position + 1) / 2)) / 2;
}

int TStaveLines::FindPosition(int yWanted) const
{
    const std::int32_t top = GetLineY(0);
    const std::int32_t a = GetLineY(1) - top;
    if (a == 0)
        return 0;
    int h = (std::abs(yWanted - top) / a) * 2;
    if (yWanted < top)
        h = -h - 2;
    int best = h;
    for (int p = h + 1; p <= h + 2; ++p) {
        if (std::abs(GetPositionY(p) - yWanted) < std::abs(GetPositionY(best) - yWanted))
            best = p;
    }
    return best;
}

int GetStaveEdgesAt(const TStaveInfo& stave, int x, int& top, int& bottom)
{
    TStaveLines lines;
    lines.x = x;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, stave);
    // Keeps the bottom index inside the table; a count of 0 is returned as 1.
    const int n = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    top = lines.y[0];
    bottom = lines.y[static_cast<std::size_t>(n - 1)];
    return n;
}

int GetStaveLinesAt(TStaveLines& lines, const TStaveInfo& stave)
{
    // A record with no columns (or more than it holds) answers with its
    // first column rather than reading past the table.
    const int n = stave.columnCount >= 1 && stave.columnCount <= TStaveInfo::kMaxColumns ? stave.columnCount : 1;
    const std::int32_t x = lines.x;
    // At or beyond either end the whole end column is copied, its x included, and the result is 0.
    if (x <= stave.leftX) {
        lines = stave.columns[0];
        return 0;
    }
    if (x >= stave.rightX) {
        lines = stave.columns[n - 1];
        return 0;
    }
    int c = 1;
    while (c <= n - 2 && stave.columns[c].x < x)
        ++c;
    if (c > n - 1)
        c = n - 1;
    if (n == 1) {
        lines = stave.columns[0];
        lines.x = x;
        return 1;
    }
    const TStaveLines& a = stave.columns[c - 1];
    const TStaveLines& b = stave.columns[c];
    lines.lineCount = a.lineCount;
    lines.reserved = a.reserved;
    const int count = a.lineCount >= 0 && a.lineCount <= TStaveLines::kMaxLines ? a.lineCount : 0;
    // With y = 200 at x = 100 and 207 at x = 200, x = 150 gives 203, the fraction being dropped.
    for (int i = 0; i < count; ++i) {
        std::int32_t y = a.y[i];
        if (b.x != a.x)
            y = a.y[i] + (x - a.x) * (b.y[i] - a.y[i]) / (b.x - a.x);
        lines.y[i] = y;
    }
    return 1;
}

int GetLineFraction(const TStaveLines& lines, int i)
{
    const auto word = static_cast<std::uint32_t>(lines.reserved);
    // Unmeasured or unstored fractions read as 0, leaving whole rows.
    if (!(word & kLineFractionsMeasured) || i < 0 || kLineFractionBits * (i + 1) > 30)
        return 0;
    return static_cast<int>(word >> (kLineFractionBits * i)) & (kLineFractionSteps - 1);
}

std::int32_t GetFineLineY(const TStaveInfo& stave, int x, int i)
{
    // The same columns as GetStaveLinesAt takes for x.
    const int n = stave.columnCount >= 1 && stave.columnCount <= TStaveInfo::kMaxColumns ? stave.columnCount : 1;
    if (i < 0 || i >= TStaveLines::kMaxLines)
        return 0;
    const auto fine = [i](const TStaveLines& column) {
        return column.y[i] * kLineFractionSteps + GetLineFraction(column, i);
    };
    if (x <= stave.leftX || n == 1)
        return fine(stave.columns[0]);
    if (x >= stave.rightX)
        return fine(stave.columns[n - 1]);
    int c = 1;
    while (c <= n - 2 && stave.columns[c].x < x)
        ++c;
    const TStaveLines& a = stave.columns[c - 1];
    const TStaveLines& b = stave.columns[c];
    if (b.x == a.x)
        return fine(a);
    // Interpolates in fraction steps, and in 64 bits so the product cannot overflow.
    return fine(a) + static_cast<std::int32_t>(static_cast<long long>(x - a.x) * (fine(b) - fine(a)) / (b.x - a.x));
}

int TStaveList::GetLinesAt(TStaveList* const& list, TStaveLines& lines)
{
    // Here lines stays untouched, unlike the 0 returned for an x at or beyond the stave's ends.
    if (!list || list->current < 0 || list->current >= kMaxStaves)
        return 0;
    return GetStaveLinesAt(lines, list->staves[list->current]);
}

} // namespace jx
