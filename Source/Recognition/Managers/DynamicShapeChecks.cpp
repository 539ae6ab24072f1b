// The dynamics checks: size gates in line spacings, the distance from the
// letter group's prototype, then the letter tests that the features alone
// would confuse.
#include "Managers/SymbolManagers.h"

#include <algorithm>

namespace jx {

int CDynamicF::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (w < S || h < 2 * S || h > 4 * S || w >= 1.5 * h)
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0)
        return -1;
    // No column black from top to bottom, no empty row, and few thin rows.
    if (ColumnProfile(rect.left, rect.top, rect.right, rect.bottom).maximum == h)
        return -1;
    const TInkProfile rows = RowProfile(rect.left, rect.top, rect.right, rect.bottom);
    if (rows.minimum == 0 || rows.maximum < 0.5 * S)
        return -1;
    int thin = 0;
    for (int i = 0; i < rows.Size(); ++i)
        if (rows.At(i) < 0.2 * S && ++thin > S)
            return -1;
    return HoldsNoteHead(rect, stave) ? -1 : D;
}

int CDynamicFF::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (w < 2 * S || 2.1 * S > h || w > 1.5 * h)
        return -1;
    if (RowProfile(rect.left, rect.top, rect.right, rect.bottom).minimum == 0)
        return -1;
    const TInkProfile columns = ColumnProfile(rect.left, rect.top, rect.right, rect.bottom);
    if (columns.minimum == 0 || columns.maximum >= h - 2)
        return -1;
    if (static_cast<double>(glyph.blackCount) / (static_cast<double>(w) * h) < 0.2)
        return -1;
    const double D = std::min(Distance(glyph, {265, 156, 11, 12, 0, 4}), Distance(glyph, {250, 164, 11, 10, 0, 0}));
    return D > m_threshold || HoldsNoteHead(rect, stave) ? -1 : static_cast<int>(D);
}

int CDynamicFP::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (w < 2 * S || h < 2 * S)
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0)
        return -1;
    // The p: from the first ink right of the centre on the bottom row, its
    // top where the ink at the right edge begins.
    CRect R = rect;
    const int cx = (rect.left + rect.right) / 2;
    int from = 0, to = 0;
    R.left = RowRun(cx, rect.bottom - 1, from, to) == 1 && to < rect.right ? to : cx;
    for (int i = 0; i < h; ++i) {
        const int colour = RowRun(rect.right, rect.top + i, from, to);
        if (colour == 0 || from > rect.right - 0.1 * S) {
            R.top = rect.top + i;
            break;
        }
    }
    while (R.bottom > R.top + 1 && RowRun(R.left, R.bottom, from, to) == 1 && to >= R.right)
        --R.bottom;
    if (!TestPBowl(R, stave))
        return -1;
    // The f left of it rises steadily: no column jumps by more than a
    // spacing over its left neighbour.
    const TInkProfile columns = ColumnProfile(rect.left, rect.top, R.left, rect.bottom);
    for (int i = 1; i < columns.Size(); ++i)
        if (columns.At(i) - columns.At(i - 1) > S)
            return -1;
    return D;
}

int CDynamicMF::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    if (rect.Width() < 2 * S || rect.Height() < 2 * S)
        return -1;
    const int D = CheckDistance(glyph);
    return D < 0 || !TestM(rect, stave) || !TestF(rect, stave) ? -1 : D;
}

int CDynamicMP::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (2.6 * S > w || 1.5 * S > h || w > 3.8 * S)
        return -1;
    const int D = CheckDistance(glyph);
    return D < 0 || !TestM(rect, stave) || !TestPRightHalf(rect, stave) ? -1 : D;
}

int CDynamicP::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    if (w < S || 1.4 * S > h || w >= 2.8 * S || glyph.f[5] == 0)
        return -1;
    const int D = CheckDistance(glyph);
    return D < 0 || !TestPBowl(rect, stave) ? -1 : D;
}

int CDynamicPP::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    if (2.4 * S > rect.Width() || 1.4 * S > rect.Height())
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0 || !TestPRightHalf(rect, stave))
        return -1;
    // The first p ends where the upper left quarter of the right half is
    // thinnest; it must hold a p of its own.
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const TInkProfile columns = ColumnProfile(cx, rect.top, (rect.right + cx) / 2, (rect.bottom + cy) / 2);
    CRect R = rect;
    for (int i = 0; i < columns.Size(); ++i)
        if (columns.At(i) == columns.minimum) {
            R.right = cx + i;
            break;
        }
    return TestPBowl(R, stave) ? D : -1;
}

int CDynamicSFZ::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    if (2.8 * S > rect.Width() || 2.8 * S > rect.Height())
        return -1;
    return CheckDistance(glyph);
}

int CDynamicSF::CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph)
{
    const double S = Spacing(stave);
    const int w = rect.Width(), h = rect.Height();
    // Fonts that set the s against the f's stem make the pair a little
    // under two spacings wide.
    if (w < 1.8 * S || h < 2 * S)
        return -1;
    const int D = CheckDistance(glyph);
    if (D < 0)
        return -1;

    // W closes in on the s in the left half.
    const int left = rect.left, top = rect.top;
    const int cx = (rect.left + rect.right) / 2;
    CRect W(left, top, cx, rect.bottom);
    int from = 0, to = 0;
    const TInkProfile rows = RowProfile(W.left, W.top, W.right, W.bottom);
    int i = 0;
    for (; i < h; ++i)
        if (rows.At(i) > 0.2 * S
            && (RowRun(left, top + i, from, to) == 0 || to <= (left + cx) / 2))
            break;
    W.top = top + i;
    // Its bottom: the first row whose paper from the left reaches past the
    // middle, else the row where it reaches furthest.
    int widest = -1, o = i + static_cast<int>(0.5 * S);
    for (int k = i + static_cast<int>(0.5 * S);; ++k) {
        if (0.2 * S > h - k) {
            W.bottom = top + o;
            break;
        }
        if (RowRun(left, top + k, from, to) == 1) {
            if (to > (W.left + W.right) / 2) {
                W.bottom = top + k;
                break;
            }
            if (to > widest) {
                widest = to;
                o = k;
            }
        }
    }
    W.left = cx - static_cast<int>(0.3 * S);
    {
        const TInkProfile columns = ColumnProfile(W.left, W.top, W.right, W.bottom);
        int j = columns.Size() - 1;
        while (j >= 0 && columns.At(j) != columns.minimum)
            --j;
        while (j > 0 && columns.At(j - 1) == columns.minimum)
            --j;
        if (j >= 0)
            W.right = W.left + j;
    }
    W.left = (left + W.right) / 2;
    {
        const TInkProfile columns = ColumnProfile(W.left, W.top, W.right, W.bottom);
        if (columns.Size() > 0 && columns.minimum == 0)
            for (int j = 0; j < columns.Size(); ++j) {
                if (columns.At(j) == W.Height())
                    return -1;
                if (columns.At(j) == 0) {
                    W.right = W.left + j;
                    break;
                }
            }
    }
    W.left = left;
    while (W.right - W.left <= 2 * S && (ColumnRun(W.left - 1, W.top, from, to) == 0 || to < W.bottom))
        --W.left;

    // The stroke of the s, row by row: its middle must stay thinner than
    // its top and its bottom band.
    if (W.top >= W.bottom)
        return -1;
    int x = W.left;
    if (RowRun(x, W.top, from, to) == 1)
        x = to + 1;
    int E = -1, Db = -1, Fm = -1;
    for (int k = W.top; k < W.bottom; ++k) {
        const int colour = RowRun(x, k, from, to);
        x = from;
        if (colour == 1) {
            x = to + 1;
            RowRun(x, k, from, to);
            x = from;
            if (to > W.right + 0.2 * S) {
                if (Db < 0)
                    return -1;
                break;
            }
        }
        const int runWidth = to - x;
        if (k - W.top < 0.3 * S) {
            E = std::max(E, runWidth);
        } else if (W.bottom - k < 0.3 * S) {
            Db = std::max(Db, runWidth);
        } else {
            Fm = std::max(Fm, runWidth);
            if (runWidth >= E)
                return -1;
        }
    }
    if (Fm >= Db || !TestF(rect, stave))
        return -1;
    if (W.Width() > 1.4 * S || W.Height() > 1.5 * S)
        return -1;
    // The s is a small letter: in some fonts its found part stands only
    // seven tenths of a spacing high, the f's foot taking its lower edge,
    // and three quarters of a spacing wide, the f's stem taking its right.
    return W.Width() >= 0.7 * S && W.Height() >= 0.6 * S ? D : -1;
}

} // namespace jx
