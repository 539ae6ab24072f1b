// Following a vertical stroke (stem, barline) through the column runs.
#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

namespace {

// Finds the longest column run in a window, bridges a short gap at each end, then lets both ends
// slide into neighbouring columns, so that a leaning stroke is followed as well as an upright one.
// Each step asks for runs through ColumnRunAt, and this type carries one answer; found stays false
// off the page, so the steps can probe past an edge without testing first. RowRunAt is the same
// lookup along a row.
struct TraceRun {
    int start = 0;
    int end = 0;
    bool found = false;
    bool black = false;
};

} // namespace

bool CRleImage::ColumnRunAt(int x, int y, int& start, int& end, bool& black) const
{
    if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight())
        return false;
    // start goes in as the asked row and comes back as the first row of the run, which may lie
    // above y.
    start = y;
    black = GetColumnRun(x, start, end) == 0;
    return true;
}

bool CRleImage::RowRunAt(int x, int y, int& start, int& end, bool& black) const
{
    if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight())
        return false;
    start = x;
    black = GetRowRun(start, end, y) == 0;
    return true;
}

int CRleImage::TraceVerticalLine(const TShortRect& window, std::int16_t maximumGap, std::int16_t topEnd[2],
                                 std::int16_t bottomEnd[2]) const
{
    const int top = window.top;
    const int bottom = window.bottom;
    const int sixth = *m_sixth;
    const int unit = *m_tolerance;
    // Three quarters of sixth, rounded up: 12 gives 9 and 10 gives 8.
    const int threshold = static_cast<std::int16_t>(sixth - (sixth >> 2));
    const auto runAt = [this](int x, int y) {
        TraceRun run;
        run.found = ColumnRunAt(x, y, run.start, run.end, run.black);
        return run;
    };

    // 1. The longest stroke of the window.
    int xb = 0, sb = 0, eb = 0;
    for (int x = window.left; top < bottom && x < window.right; ++x) {
        int y = top;
        for (;;) {
            const TraceRun run = runAt(x, y);
            if (!run.found || run.end <= run.start)
                break;
            const int a = run.start;
            int e = run.end;
            // Only half of the overhang below the window counts. With top 10 and bottom 50, a run
            // 20-70 is taken as 20-60, so eb can lie inside the run.
            if (a > top && e > bottom)
                e = (e + bottom) >> 1;
            // A run that crosses the top must reach the bottom or have more of itself below the
            // top than above. One that starts inside needs more rows within the window than its
            // halved overhang: 20-70 passes with 30 against 10, 20-110 fails with 30 against 30.
            const bool candidate = run.black
                                   && ((a <= top && (e >= bottom || e - top > top - a))
                                       || (a > top && a < bottom && bottom - a > e - bottom));
            if (candidate && e - a > eb - sb) {
                xb = x;
                sb = a;
                eb = e;
            }
            if (run.end >= bottom)
                break;
            y = run.end;
        }
    }

    // 2. One short gap bridged at each end.
    if (maximumGap >= 1) {
        int least = std::max(2 * unit, eb - sb) >> 2;
        const TraceRun above = runAt(xb, sb - 1);
        if (above.found && !above.black && above.end - above.start < maximumGap) {
            const TraceRun beyond = runAt(xb, above.start - 1);
            if (beyond.found && beyond.black && beyond.end - beyond.start > least)
                sb = beyond.start;
        }
        // Worked out again because the stroke may have grown: 40 rows plus a gap of 3 and a run of
        // 17 make 60, which raises the least length from 10 to 15 when 2 * unit is smaller.
        least = std::max(2 * unit, eb - sb) >> 2;
        const TraceRun below = runAt(xb, eb);
        if (below.found && !below.black && below.end - below.start > 0 && below.end - below.start < maximumGap) {
            const TraceRun beyond = runAt(xb, below.end);
            if (beyond.found && beyond.black && beyond.end - beyond.start > 0 && beyond.end - beyond.start > least)
                eb = beyond.end;
        }
    }

    // 3 and 4. Each end follows the stroke into a neighbouring column while
    // the run there reaches further and is long enough.
    const auto follow = [&](int x, int y, bool upwards, int& outX, int& outY) {
        for (;;) {
            // The upper end is the stroke's first row, the lower end the row after its last, so
            // only the lower one steps back to land on ink.
            const int row = upwards ? y : y - 1;
            int bestOffset = 0;
            TraceRun best;
            for (const int side : {-1, 1}) {
                TraceRun near = runAt(x + side, row);
                if (!near.found || !near.black)
                    continue;
                int offset = 1;
                const TraceRun far = runAt(x + 2 * side, row);
                if (far.found && far.black
                    && (upwards ? near.start - far.start > threshold : far.end - near.end > threshold)) {
                    near = far;
                    offset = 2;
                }
                if (bestOffset == 0 || near.end - near.start > best.end - best.start) {
                    best = near;
                    bestOffset = side * offset;
                }
            }
            if (bestOffset == 0)
                break;
            // A step across two columns needs twice the run length. With threshold 9 that is more
            // than 9 or 18 rows, overlapping the current end by more than 2 or 4. Each step must
            // also reach further, which makes the loop end.
            const int length = threshold << (std::abs(bestOffset) - 1);
            const int runLength = best.end - best.start;
            const bool step = upwards ? best.start < y && runLength > length && best.end - y > (length >> 2)
                                      : best.end > y && runLength > length && y - best.start > (length >> 2);
            if (!step)
                break;
            y = upwards ? best.start : best.end;
            x += bestOffset;
        }
        outX = x;
        outY = y;
    };
    int xt, yt, xe, ye;
    follow(xb, sb, true, xt, yt);
    follow(xb, eb, false, xe, ye);
    topEnd[0] = static_cast<std::int16_t>(xt);
    topEnd[1] = static_cast<std::int16_t>(yt);
    // The row stored for the bottom end is exclusive, one past the last black row, while the top
    // end's row is black.
    bottomEnd[0] = static_cast<std::int16_t>(xe);
    bottomEnd[1] = static_cast<std::int16_t>(ye);
    return 1;
}

} // namespace jx
