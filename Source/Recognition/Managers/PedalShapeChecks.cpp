// The pedal marks' checks: the Ped letters stand on a tall P stem at the
// left, the release star is a dense blot whose only full-width row is its
// middle bar; neither is ever written above the page's first stave.
#include "Managers/SymbolManagers.h"

#include <cstdlib>

namespace jx {

int CPedalPed::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (2.9 * S > w || 1.62 * S > h || h > 2.3 * S || w > 3.8 * S)
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0)
        return -1;
    const int cx = (rect.left + rect.right) / 2;
    if (rect.bottom < FirstLineOfFirstStave(cx) || rect.bottom < FirstLineOf(stave, cx))
        return -1;

    // A row as wide as the widest comes again in the bottom quarter (the
    // foot of the letters and the full stop).
    const TInkProfile rows = RowProfile(rect.left, rect.top, rect.right, rect.bottom);
    const int M = rows.maximum;
    if (M < 1.6 * S - 3)
        return -1;
    bool footFound = false;
    for (int i = static_cast<int>(0.75 * h); i < rows.Size() && !footFound; ++i)
        footFound = rows.At(i) >= M - 3;
    if (!footFound)
        return -1;

    // The P's stem, the tallest column, stands in the left third.
    const TInkProfile columns = ColumnProfile(rect.left, rect.top, rect.right, rect.bottom);
    const int Mc = columns.maximum;
    int first = 0;
    while (first < columns.Size() && columns.At(first) != Mc)
        ++first;
    if (first >= w / 3)
        return -1;
    // At most one gap between the letters after the stem, and no tall
    // column beyond the gap.
    if (columns.minimum == 0) {
        int allowed = static_cast<int>(0.9 * h), gaps = 0, lastMaximum = -1;
        bool inGap = false;
        for (int j = 0; j < columns.Size(); ++j) {
            const int c = columns.At(j);
            if (c == Mc) {
                gaps = 0;
                lastMaximum = j;
            }
            if (c == 0) {
                if (!inGap && ++gaps >= 2)
                    return -1;
                inGap = true;
                if (j > lastMaximum)
                    allowed = static_cast<int>(0.5 * S);
            } else {
                inGap = false;
            }
            if (c > allowed)
                return -1;
        }
    }
    // Paper from the left edge past the centre shows up only in the last
    // rows, under the P's bowl.
    int from = 0, to = 0;
    for (int y = rect.top + h / 3; y < rect.bottom; ++y)
        if (RowRun(rect.left, y, from, to) == 1 && to > cx)
            return 0.2 * S >= rect.bottom - y ? D : -1;
    return D;
}

int CPedalStar::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (0.7 * S > w || 0.7 * S > h)
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0)
        return -1;
    if (static_cast<double>(glyph.blackCount) / (static_cast<double>(w) * h) < 0.4)
        return -1;
    const int cx = (rect.left + rect.right) / 2;
    if (rect.bottom < FirstLineOfFirstStave(cx))
        return -1;
    const TInkProfile rows = RowProfile(rect.left, rect.top, rect.right, rect.bottom);
    if (rows.Size() == 0 || rows.minimum == 0)
        return -1;
    if (rows.maximum == w)
        for (int i = 0; i < rows.Size(); ++i)
            if (rows.At(i) == w && std::abs(h - 2 * i) > 0.4 * S)
                return -1;
    // The arms crossing the middle row are short.
    const int cy = (rect.top + rect.bottom) / 2;
    int from = 0, to = 0;
    if (RowRun(rect.left, cy, from, to) == 1)
        RowRun(to, cy, from, to);
    for (int x = from, end = to; x < end; ++x) {
        int top = 0, bottom = 0;
        if (ColumnRun(x, cy, top, bottom) == 0 && bottom - top > 2 * S)
            return -1;
    }
    return D;
}

} // namespace jx
