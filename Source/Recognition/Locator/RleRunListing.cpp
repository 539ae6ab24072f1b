// Walking the runs of one line: run listings and growing boxes over ink.
#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

// Steps from run to run to answer two kinds of question: which runs of a row or column meet a list
// of intervals, and how far a box can grow over ink. The listings fetch whole runs through
// GetRowRun and GetColumnRun and go on from each run's end. The box functions probe the line just
// outside an edge through RowRunAt and ColumnRunAt. Run ends are exclusive, while intervals,
// listed runs and box edges are inclusive, hence the adjustments by one.
int CRleImage::ListRowRuns(const std::int32_t* intervals, int intervalCount, int y, std::int32_t* output,
                           int& count, int colour) const
{
    const int capacity = count;
    int written = 0;
    if (intervalCount > 0 && y >= 0 && y < GetHeight()) {
        int b = intervals[0];
        for (int k = 0; k < intervalCount; ++k) {
            // b carries over between intervals, so a run that spans two is listed once and in
            // full: intervals 0-7 and 10-20 over a run 5-14 give the single entry 5-14.
            b = std::max<int>(b, intervals[2 * k]);
            // Positions off the page hold no run; the walk stops at its edges.
            b = std::max(b, 0);
            const int to = std::min<int>(intervals[2 * k + 1], GetWidth() - 1);
            while (b <= to) {
                int start = b, end = 0;
                const int found = GetRowRun(start, end, y);
                if (found == colour) {
                    // count comes in as the capacity in runs, two numbers each. When the output is
                    // full, count is left as it was.
                    if (written >= capacity)
                        return 0;
                    output[2 * written] = start;
                    output[2 * written + 1] = end - 1;
                    ++written;
                }
                b = end;
            }
        }
    }
    count = written;
    return 1;
}

void CRleImage::ListColumnRuns(const std::vector<std::int32_t>& intervals, int x, std::vector<std::int32_t>& output,
                               const std::int32_t clip[4], int colour, bool widen) const
{
    if (intervals.size() < 2 || x < 0 || x >= GetWidth())
        return;
    // A zero in clip[2] or clip[3] switches clipping off; otherwise rows clip[1] to clip[1] +
    // clip[3] - 1 remain.
    const bool wholePage = clip[2] == 0 || clip[3] == 0;
    const int clipTop = wholePage ? 0 : clip[1];
    const int clipBottom = wholePage ? GetHeight() - 1 : clip[1] + clip[3] - 1;
    const auto lowerEnd = [&](std::size_t k) { return widen ? std::max(intervals[k] - 1, 0) : intervals[k]; };
    const auto upperEnd = [&](std::size_t k) {
        return widen ? std::min(intervals[k + 1] + 1, GetHeight() - 1) : intervals[k + 1];
    };
    int d = lowerEnd(0);
    for (std::size_t k = 0; k + 1 < intervals.size(); k += 2) {
        const int lo = std::max(clipTop, lowerEnd(k));
        // Rows off the page hold no run; the walk stops at its edges.
        const int hi = std::min({upperEnd(k), clipBottom, GetHeight() - 1});
        if (hi < lo)
            continue;
        d = std::max({lo, d, 0});
        while (d <= hi) {
            int start = d, end = 0;
            const int found = GetColumnRun(x, start, end);
            if (found == colour) {
                const int first = std::max(clipTop, start);
                const int second = std::min(end - 1, clipBottom);
                if (second >= first) {
                    output.push_back(first);
                    output.push_back(second);
                }
            }
            // d stays put for a run that reaches past hi, so a later interval that meets the same
            // run lists it again, unlike in ListRowRuns.
            if (end > hi)
                break;
            d = end;
        }
    }
}

bool CRleImage::ColumnHasInk(int x, int from, int to) const
{
    int start = 0, end = 0;
    bool black = false;
    if (!ColumnRunAt(x, from, start, end, black))
        return true;
    // A gap's end is the first black row after it, and to is inclusive: a gap with end 21 means
    // ink for to = 21 but none for to = 20.
    return black || end <= to;
}

bool CRleImage::RowHasInk(int y, int from, int to) const
{
    int start = 0, end = 0;
    bool black = false;
    if (!RowRunAt(from, y, start, end, black))
        return true;
    return black || end <= to;
}

int CRleImage::GrowBoxSideways(TShortRect& box) const
{
    while (box.right < GetWidth() - 1 && ColumnHasInk(box.right + 1, box.top, box.bottom))
        ++box.right;
    while (box.left > 0 && ColumnHasInk(box.left - 1, box.top, box.bottom))
        --box.left;
    return 1;
}

void CRleImage::FitBox(TShortRect& box, int margin) const
{
    int start = 0, end = 0;
    bool black = false;
    // The run under the left edge must be black, shorter than margin and end inside the box: with
    // right = 20, end may be at most 21. Its length includes any part left of the box.
    while (box.bottom < GetHeight() - 1 && RowRunAt(box.left, box.bottom + 1, start, end, black) && black
           && end - start < margin && end <= box.right + 1)
        ++box.bottom;
}

// Each side grows once, in the order right, left, top, bottom, so rows are tested over the widened
// box but columns are not tested again for added rows. An extent that reaches sizeLimit makes the
// answer false.
bool CRleImage::GrowBox(TShortRect& box, int sizeLimit) const
{
    while (box.right - box.left < sizeLimit && box.right < GetWidth() - 1
           && ColumnHasInk(box.right + 1, box.top, box.bottom))
        ++box.right;
    while (box.right - box.left < sizeLimit && box.left >= 1 && ColumnHasInk(box.left - 1, box.top, box.bottom))
        --box.left;
    while (box.bottom - box.top < sizeLimit && box.top > 0 && RowHasInk(box.top - 1, box.left, box.right))
        --box.top;
    while (box.bottom - box.top < sizeLimit && box.bottom < GetHeight() - 1
           && RowHasInk(box.bottom + 1, box.left, box.right))
        ++box.bottom;
    return box.bottom - box.top < sizeLimit && box.right - box.left < sizeLimit;
}

int CRleImage::GrowBoxDown(TShortRect& box, int minimumRun) const
{
    while (box.bottom < GetHeight() - 1) {
        const int y = box.bottom + 1;
        int start = 0, end = 0;
        bool black = false;
        if (!RowRunAt(box.left, y, start, end, black))
            break;
        if (!black) {
            if (end > box.right)
                break;
            // The black run that starts where the gap ends.
            if (!RowRunAt(end, y, start, end, black))
                break;
        }
        bool goesOn = end - start >= minimumRun;
        if (!goesOn) {
            int gapStart = 0, gapEnd = 0;
            bool gapBlack = false;
            // A short run still carries the box on unless white follows it past the right edge.
            // With box columns 10-30 and minimumRun 5, a run 12-14 stops the growth before a gap
            // 15-39, but not before a gap 15-24.
            goesOn = !(RowRunAt(end, y, gapStart, gapEnd, gapBlack) && !gapBlack && gapEnd > box.right);
        }
        if (!goesOn)
            break;
        ++box.bottom;
    }
    return 1;
}

} // namespace jx
