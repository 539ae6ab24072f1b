// Measurements the clef scorers and walkers take from the run-length image:
// profiles of rectangles that may reach past the page (off-page lines and
// columns count empty), single runs, rounded means and feature tables.
#pragma once

#include "Clefs/ClefTypes.h"
#include "Locator/RleImage.h"

#include <algorithm>
#include <cmath>

namespace jx::clefmeasure {

// Black pixels per row y = top .. bottom - 1 between columns left .. right - 1.
inline void RowProfile(const CRleImage& image, int left, int top, int right, int bottom, std::int16_t* out)
{
    const int from = std::max(left, 0), to = std::min(right, image.GetWidth());
    for (int y = top; y < bottom; ++y)
        out[y - top] = static_cast<std::int16_t>(from < to ? image.CountRowBlack(y, from, to) : 0);
}

// Black pixels per column x = left .. right - 1 between rows top .. bottom - 1.
inline void ColumnProfile(const CRleImage& image, int left, int top, int right, int bottom, std::int16_t* out)
{
    const int from = std::max(top, 0), to = std::min(bottom, image.GetHeight());
    for (int x = left; x < right; ++x)
        out[x - left] = static_cast<std::int16_t>(from < to ? image.CountColumnBlack(x, from, to) : 0);
}

// The run of row y holding x as [from, to): true when black.
inline bool RowRun(const CRleImage& image, int x, int y, int& from, int& to)
{
    from = x;
    return image.GetRowRun(from, to, y) == 0 && to > from;
}

inline bool IsBlack(const CRleImage& image, int x, int y)
{
    int from = 0, to = 0;
    return RowRun(image, x, y, from, to);
}

// The rows among the first span rows of the box that hold a black run from
// nine tenths of span to twice span long: a solid note head one spacing tall
// fills most of them, a clef's thin strokes and the stave lines (longer) none.
inline int HeadRowsAtTop(const CRleImage& image, const TShortRect& box, int span)
{
    int rows = 0;
    const int bottom = std::min({static_cast<int>(box.bottom), box.top + span, image.GetHeight()});
    const int right = std::min(static_cast<int>(box.right), image.GetWidth());
    for (int y = std::max<int>(box.top, 0); y < bottom; ++y)
        for (int x = std::max<int>(box.left, 0); x < right;) {
            int from = 0, to = 0;
            if (RowRun(image, x, y, from, to) && to - from >= span * 9 / 10 && to - from <= 2 * span) {
                ++rows;
                break;
            }
            x = std::max(to, x + 1);
        }
    return rows;
}

// The stem of a note standing against the left side of a bass-clef
// candidate [left, right): the rightmost column of the candidate's first
// quarter that holds a vertical run of H / 2 or more (two line spaces,
// longer than any column of the clef's round body) with the note's head at
// its lower left end, and the run's rows; false when there is none. A
// sharp's stroke has no head.
inline bool LeadingStem(const CRleImage& image, int left, int right, int top, int bottom, int H, int& stroke,
                        int& strokeFrom, int& strokeEnd)
{
    stroke = -1;
    for (int x = std::max(left, 0); x < std::min(left + (right - left) / 4, image.GetWidth()); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight());) {
            int from = y, to = 0;
            const bool black = image.GetColumnRun(x, from, to) == 0 && to > from;
            if (to <= y)
                break;
            if (black && to - from >= H / 2) {
                stroke = x;
                strokeFrom = from;
                strokeEnd = to;
                break;
            }
            y = to;
        }
    if (stroke < 0)
        return false;
    // The head: a row of the run's last half space reaching half a space
    // left of the stem, but not a stave line's (H / 2 or longer).
    bool head = false;
    for (int y = std::max(strokeEnd - H / 8, 0); y < strokeEnd && !head; ++y) {
        int from = stroke, to = 0;
        head = image.GetRowRun(from, to, y) == 0 && from <= stroke - H / 8 && to - from < H / 2;
    }
    return head;
}

// The first column past the stem's right edge: a thick or worn stem has
// ragged edges, its last columns too broken for a long run, and the
// columns black over most of the stem's rows between top and bottom are
// still the stem.
inline int StemEdge(const CRleImage& image, int stroke, int strokeFrom, int strokeEnd, int right, int top, int bottom)
{
    const int stemFrom = std::max({strokeFrom, top, 0}), stemTo = std::min({strokeEnd, bottom, image.GetHeight()});
    int edge = stroke + 1;
    while (edge < std::min(right, image.GetWidth()) && 2 * image.CountColumnBlack(edge, stemFrom, stemTo) > stemTo - stemFrom)
        ++edge;
    return edge;
}

// The rows of [from, to) where the stem's row run reaches on past its edge,
// stave lines and beams (runs of H / 2 or more) left out.
inline int RowsJoinedToStem(const CRleImage& image, int stroke, int edge, int from, int to, int H)
{
    int joined = 0;
    for (int y = std::max(from, 0); y < std::min(to, image.GetHeight()); ++y) {
        int a = stroke, e = 0;
        if (image.GetRowRun(a, e, y) == 0 && e > edge && e - a < H / 2)
            ++joined;
    }
    return joined;
}

// The leading stem of a bass-clef candidate (LeadingStem) with the first
// column past its right edge (StemEdge); found is false when there is none.
struct TLeadingStem {
    bool found = false;
    int stroke = -1, from = 0, end = 0, edge = 0;
};

inline TLeadingStem FindLeadingStem(const CRleImage& image, int left, int right, int top, int bottom, int H)
{
    TLeadingStem stem;
    stem.found = LeadingStem(image, left, right, top, bottom, H, stem.stroke, stem.from, stem.end);
    if (stem.found)
        stem.edge = StemEdge(image, stem.stroke, stem.from, stem.end, right, top, bottom);
    return stem;
}

// The first column right of the leading stem of a bass-clef candidate
// starting at left, when the ink right of it stands clear of it (a note's
// flag hangs from its stem over half a line space or more); left otherwise.
inline int ColumnPastLeadingStroke(const CRleImage& image, const TLeadingStem& stem, int left, int top, int bottom,
                                   int H)
{
    if (!stem.found)
        return left;
    return RowsJoinedToStem(image, stem.stroke, stem.edge, top, bottom, H) < H / 8 ? stem.edge : left;
}

// Whether a bass-clef candidate opens with a flagged note: its leading stem
// with a flag hanging from the stem's top end, joined to it over a
// sixteenth of the stave or more within the stem's first eighth of the
// stave. The flag's curve and a speck or the note's dot beside it pass for
// the clef's body and dots whether the stem is cut off or kept.
inline bool FlagAtStemTop(const CRleImage& image, const TLeadingStem& stem, int H)
{
    return stem.found && RowsJoinedToStem(image, stem.stroke, stem.edge, stem.from, stem.from + H / 8, H)
                             >= std::max(H / 16, 2);
}

// The first column of a bass-clef candidate [left, right) past a beam or a
// slur end that runs into its left side: leading columns, up to half the
// candidate, whose ink between top and bottom is thin (no vertical run taller
// than H / 6, a clef's body is taller) and holds a stroke (a run taller than a
// stave line) that goes on into the column before in a row whose black run is
// shorter than 2H (a stave line's runs on). Left when the first column is no
// such column (a clef's own first column has nothing before it) or when the
// column reached holds a run of H / 2 or more, or when fewer than H / 12
// columns are passed. The scorers take the ink of their whole box, so a
// stroke left in the box reads as part of the clef.
inline int ColumnPastThinEntry(const CRleImage& image, int left, int right, int top, int bottom, int H)
{
    const int from = std::max(top, 0), to = std::min(bottom, image.GetHeight());
    const auto thinEntry = [&](int x) {
        if (x < 0 || x >= image.GetWidth())
            return false;
        bool entering = false;
        for (int y = from; y < to;) {
            int runFrom = y, runTo = 0;
            const bool black = image.GetColumnRun(x, runFrom, runTo) == 0 && runTo > runFrom;
            if (runTo <= y)
                break;
            const int a = std::max(runFrom, from), e = std::min(runTo, to);
            if (black && e - a > H / 6)
                return false;
            if (black && e - a > (H + 8) / 16)
                for (int row = a; row < e && !entering; ++row) {
                    int rowFrom = x, rowTo = 0;
                    entering = RowRun(image, x, row, rowFrom, rowTo) && rowFrom < x && rowTo - rowFrom < 2 * H;
                }
            y = runTo;
        }
        return entering;
    };
    int x = left;
    while (x < left + (right - left) / 2 && thinEntry(x))
        ++x;
    // A beam or slur end runs in over many columns; a few thin columns are
    // the rim of the sign before (a head, a flat's bowl), and the box
    // shifted past them only fits the scorer to that sign.
    if (x - left < H / 12)
        return left;
    // Thin ink that ends at a long stroke (a stem, an accidental's) runs
    // between two signs, not into a clef.
    for (int y = from; x > left && x < image.GetWidth() && y < to;) {
        int runFrom = y, runTo = 0;
        const bool black = image.GetColumnRun(x, runFrom, runTo) == 0 && runTo > runFrom;
        if (runTo <= y)
            break;
        if (black && std::min(runTo, to) - std::max(runFrom, from) >= H / 2)
            return left;
        y = runTo;
    }
    return x;
}

// The rounded mean of values[from .. to] (inclusive); 0 for none.
inline int RoundedMean(const std::int16_t* values, int from, int to)
{
    if (to < from)
        return 0;
    long sum = 0;
    for (int i = from; i <= to; ++i)
        sum += values[i];
    const long n = to - from + 1;
    return static_cast<int>((sum + n / 2) / n);
}

// A feature record of a table row: weight, lo, core, hi.
inline TFuzzyFeature Feature(double lo, double coreLo, double coreHi, double hi, double weight)
{
    TFuzzyFeature f;
    f.weight = weight;
    f.lo = lo;
    f.hi = hi;
    f.coreLo = coreLo;
    f.coreHi = coreHi;
    f.value = lo - 1;
    return f;
}

// A clef change is drawn at about three quarters of the stave's first clef,
// so inside a measure (mode 0) a height feature is rated from three quarters
// of its lower bounds on.
inline void RateHeightAtChangeSize(TFuzzyFeature& height, int mode)
{
    if (mode != 0)
        return;
    height.lo *= 0.75;
    height.coreLo *= 0.75;
}

} // namespace jx::clefmeasure
