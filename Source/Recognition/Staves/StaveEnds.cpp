// Settling where a stave candidate's lines begin and end: the rows of the
// lines in a window around one end, and the move of their ends to one x.
#include "Staves/StaveCandidate.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

// Lowers a threshold d from just under the strongest row until a row near the expected one rises
// above it, so the strongest line in reach wins over fainter marks. On entry offset lies s / 2
// above the expected row. On success it becomes the top row of the run found, peak the run's
// highest count, and the thickness is returned. On failure offset and the result are 0 and peak is
// left as it was.
int CPageRecognizer::FindLineRow(int& offset, int& peak, int s, int maximum, int level,
                                 const std::vector<std::int16_t>& profile) const
{
    const int t = m_tolerance;
    const int rows = static_cast<int>(profile.size());
    const int step = std::max(1, s / 2);
    // With t = 2 and maximum = 120 the threshold starts at 116; with t = 3 it starts at 114.
    int d = t < 3 ? maximum - 4 : maximum - 2 * t;
    const auto above = [&](int row) { return row >= 0 && row < rows && profile[row] > d; };
    while (d <= 8 * s && d > level + s / 2) {
        const int start = offset + s / 2;
        // Rows are tried outwards from start, at most s / 2 away, so the search stays nearer this
        // line than its neighbours. At equal distance the lower row is tried first.
        for (int k = 0; k <= s / 2; ++k) {
            for (const int row : {start + k, start - k}) {
                if (!above(row))
                    continue;
                int top = row, bottom = row;
                // The run grows only away from start, because the rows between start and this one
                // have already failed the threshold.
                if (row >= start) {
                    while (above(bottom + 1))
                        ++bottom;
                } else {
                    while (above(top - 1))
                        --top;
                }
                offset = top;
                peak = 0;
                for (int r = top; r <= bottom; ++r)
                    peak = std::max<int>(peak, profile[r]);
                return bottom - top + 1;
            }
        }
        // Stops before the threshold sinks to s / 2 or less, where short marks would pass for a
        // line.
        if (d - step <= s / 2)
            break;
        d -= step;
    }
    offset = 0;
    return 0;
}

// Finds the x where the lines stop on one side by walking outwards over a column profile of the
// stave's height. On success it returns 1, stores the x in the side's first cluster and in that
// cluster's line, and recentres window on it. On failure it returns 0 with endX at window.right,
// for either side, though window's top and bottom may already have changed.
int CPageRecognizer::ImproveEnds(TStaveCandidate& candidate, int& endX, TShortRect& window, int mode, int side) const
{
    (void)mode;
    const int t = m_tolerance, s = std::max(1, candidate.Spacing());
    const int width = m_header.width, height = m_header.height;
    auto& header = candidate.Header();
    const bool left = side == 0;
    const int a = left ? TStaveCandidate::kLeftA : TStaveCandidate::kRightA;
    const int b = left ? TStaveCandidate::kLeftB : TStaveCandidate::kRightB;
    const int f = header[a + 2];
    if (f < candidate.FirstSlot() || f >= candidate.EndSlot())
        return endX = window.right, 0;
    const int ye = left ? candidate.PointY(f, 0) : candidate.LastY(f);
    TShortRect rows = window;
    // The band runs from the first line to the last with a quarter spacing to spare. With s = 16,
    // ye = 200, f = 3 and slots 1 to 5, it covers 164 to 236.
    rows.top = static_cast<std::int16_t>(std::max(0, ye - s * (f - candidate.FirstSlot()) - s / 4));
    rows.bottom = static_cast<std::int16_t>(std::min(height, ye + s / 4 + s * (candidate.EndSlot() - 1 - f)));
    rows.left = static_cast<std::int16_t>(std::max<int>(0, rows.left));
    rows.right = static_cast<std::int16_t>(std::min<int>(width, rows.right));
    std::vector<std::int16_t> profile(std::max(1, rows.right - rows.left));
    int minimum = 0, maximum = 0, average = 0;
    m_image.GetColumnProfile(rows, minimum, maximum, average, profile.data(), m_image.ColumnData());
    window.top = static_cast<std::int16_t>(rows.top - s / 2);
    window.bottom = static_cast<std::int16_t>(rows.bottom + s / 2);
    if (rows.right <= rows.left || rows.bottom <= rows.top || minimum >= t) {
        endX = window.right;
        return 0;
    }
    const int quiet = std::max(t, 2);
    const int clusterX = header[a];
    // The walk starts about one spacing inside the stave, so an end lying short of the cluster's x
    // can still be found.
    const int start = left ? clusterX + s - 1 : clusterX - s;
    const int stepX = left ? -1 : 1;
    const auto inside = [&](int x) { return x >= rows.left && x < rows.right; };
    // The lines end where a few quiet columns follow one another: a thin
    // 1-bit scan breaks its lines into dashes, and a column where most of
    // them happen to break at once is no end.
    const int needed = std::max(2, t);
    int x = start;
    for (;;) {
        while (inside(x) && profile[x - rows.left] >= quiet)
            x += stepX;
        int run = 0;
        while (run < needed && inside(x + run * stepX) && profile[x + run * stepX - rows.left] < quiet)
            ++run;
        // A gap shorter than needed is stepped over and the walk goes on. With t = 2 one quiet
        // column is a break in the lines, while two in a row are the end. Quiet columns that reach
        // the window's edge also count as the end.
        if (run >= needed || !inside(x + run * stepX))
            break;
        x += run * stepX;
    }
    // The lines ran on to the window's edge, so no end was seen.
    if (!inside(x)) {
        endX = window.right;
        return 0;
    }
    const int v = x;
    // The end fell inside the first cluster's x, so the second cluster, if filled, takes its
    // place. Its x is overwritten just below, but its slot number decides which line gets the new
    // end.
    if (left ? v > clusterX : v < clusterX) {
        if (header[b + 1] > 0) {
            for (int i = 0; i < 3; ++i)
                header[a + i] = header[b + i];
        }
    }
    header[a] = static_cast<std::int16_t>(v);
    auto& slot = candidate.lineSlots[header[a + 2]];
    if (left)
        slot[slot[TStaveCandidate::kFirst]] = static_cast<std::int16_t>(v);
    else
        slot[slot[TStaveCandidate::kEnd] - 2] = static_cast<std::int16_t>(v);
    if (left) {
        // The new window keeps two spacings outside the end and at least six inside, as far as the
        // page allows. With s = 16 and v = 100 it starts at 68 and reaches at least 196.
        const int newLeft = std::max(0, v - 2 * s);
        window.left = static_cast<std::int16_t>(newLeft);
        window.right = static_cast<std::int16_t>(std::min(width, std::max(window.right - 2 * s, newLeft + 8 * s)));
    } else {
        window.left = static_cast<std::int16_t>(std::max(0, std::min(window.left + 2 * s, v + 2 * s - 8 * s)));
        window.right = static_cast<std::int16_t>(std::min(width, v + 2 * s));
    }
    endX = v;
    return 1;
}

// Looks for each line's row in a window around one end, then, if enough lines are strong enough,
// moves their end points to a common x and to the rows found. Mode 1 first lets ImproveEnds settle
// the x; otherwise the present end point serves.
int CPageRecognizer::ReachStaveEnds(TStaveCandidate& candidate, int mode, int side) const
{
    const int t = m_tolerance, s = std::max(1, candidate.Spacing());
    const int width = m_header.width, height = m_header.height;
    const bool left = side == 0;
    auto& header = candidate.Header();
    const int f = header[left ? TStaveCandidate::kLeftA + 2 : TStaveCandidate::kRightA + 2];
    const int first = candidate.FirstSlot(), end = candidate.EndSlot();
    if (f < first || f >= end)
        return 0;
    const int xe = left ? candidate.PointX(f, 0) : candidate.LastX(f);
    const int ye = left ? candidate.PointY(f, 0) : candidate.LastY(f);
    // Coordinates are held in 16 bits, so values are clamped first rather than left to wrap.
    const auto clip16 = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    TShortRect window{clip16(xe - 4 * s), clip16(ye - s * (f - first + 2)), clip16(xe + 4 * s),
                      clip16(ye + s * (end - f + 1))};
    int r = xe, e0 = 0;
    if (mode == 1) {
        e0 = ImproveEnds(candidate, r, window, mode, side);
        window.top = clip16(window.top - s / 2);
        window.bottom = clip16(window.bottom + s / 2);
    } else if (left) {
        // Without ImproveEnds the window is shifted two spacings inwards, so that it holds more of
        // the lines than of the margin.
        window.left = clip16(window.left + 2 * s);
        window.right = clip16(std::min(width, window.right + 2 * s));
    } else {
        window.left = clip16(std::max(0, window.left - 2 * s));
        window.right = clip16(window.right - 2 * s);
    }
    m_image.ClampShortRect(window);
    if (window.right <= window.left || window.bottom <= window.top)
        return 0;
    const int windowHeight = window.bottom - window.top;
    std::vector<std::int16_t> profile(windowHeight);
    int minimum = 0, maximum = 0, average = 0;
    m_image.GetRowProfile(window, minimum, maximum, average, profile.data(), m_image.RowData());
    const int level = average - (minimum >> 2);

    std::array<int, TStaveCandidate::kSlots> rows{}, peaks{}, thicknesses{};
    int found = 0, smallest = 32767;
    const auto search = [&](int slot, int expected) {
        // FindLineRow adds s / 2 back, which puts its starting row on the expected one. Offsets
        // count from window.top, while rows holds page coordinates, with -1 for a miss.
        int offset = std::max(0, expected - s / 2);
        int peak = 0;
        const int thickness = FindLineRow(offset, peak, s, maximum, level, profile);
        rows[slot] = thickness > 0 ? window.top + offset : -1;
        peaks[slot] = thickness > 0 ? peak : 0;
        thicknesses[slot] = thickness;
        if (thickness > 0) {
            ++found;
            smallest = std::min(smallest, peak);
        }
        return thickness > 0 ? offset : 0;
    };
    const int centre = search(f, ye - window.top);
    if (rows[f] >= 0) {
        int previous = centre;
        // Each line found sets the expectation for the next, so the search follows the real
        // spacing instead of adding up errors from the nominal one.
        for (int slot = f - 1; slot >= first; --slot) {
            const int expected = previous - s;
            if (expected < 0)
                break;
            previous = search(slot, expected);
            if (rows[slot] < 0)
                break;
        }
    }
    int previous = centre;
    for (int slot = f + 1; slot < end; ++slot) {
        const int expected = std::min(previous + s, windowHeight - s + s / 2);
        if (expected + s >= windowHeight)
            break;
        previous = search(slot, expected);
    }
    if (mode == 1) {
        int columnMinimum = 0, columnMaximum = 0, columnAverage = 0;
        m_image.GetColumnProfile(window, columnMinimum, columnMaximum, columnAverage, nullptr, m_image.ColumnData());
        // Ink in every column means the lines cross the whole window, so the shortest line is
        // taken to span it.
        if (columnMinimum > t + t / 2)
            smallest = window.right - window.left;
    }
    // The x the weakest line would reach if its ink ran unbroken from the window's inner edge. On
    // the left, with window.right = 196 and a peak of 90, that is 106.
    const int shortest = left ? window.right - smallest : window.left + smallest;
    int e = e0;
    if (std::abs(r - shortest) > t) {
        // The end only moves outwards here. Setting e to -1 makes the result 0 whether or not the
        // checks below pass.
        r = left ? std::min(r, shortest) : std::max(r, shortest);
        e = -1;
    }
    const int lines = candidate.LineCount();
    // With too few lines at the left end, a long first segment is cut back by about 16 spacings
    // and no rows are written.
    if (mode == 1 && left && found < 5) {
        const int segment = candidate.PointX(f, 1) - candidate.PointX(f, 0);
        if (segment > 16 * s) {
            for (int slot = first; slot < end; ++slot) {
                auto& values = candidate.lineSlots[slot];
                const int p = values[TStaveCandidate::kFirst];
                if (values[TStaveCandidate::kEnd] - p < 6)
                    continue;
                if (segment <= 17 * s) {
                    values[TStaveCandidate::kFirst] = static_cast<std::int16_t>(p + 2);
                } else if (values[p + 2] != values[p]) {
                    // Slides the first point along its segment, and must be computed before the x
                    // changes. With s = 16, a segment from (100, 200) to (612, 208) gives a rise
                    // of 4 and a new start at (356, 204).
                    const float rise = static_cast<float>(16 * s) / static_cast<float>(values[p] - values[p + 2])
                                       * static_cast<float>(values[p + 1] - values[p + 3]);
                    values[p] = static_cast<std::int16_t>(values[p] + 16 * s);
                    values[p + 1] = static_cast<std::int16_t>(values[p + 1] + static_cast<int>(rise));
                }
            }
        }
        return 0;
    }
    int sum = 0;
    for (int slot = first; slot < end; ++slot)
        sum += peaks[slot];
    // Missed lines count as 0, so they pull the mean down.
    int mean = lines > 0 ? sum / lines : 0;
    const int enough = (std::min(8 * s, window.right - window.left) + 1) / 2;
    if (mean < enough && lines > 0) {
        // A thin line thresholded into dashes shares its ink among its
        // rows, so no single row of it holds half the window: count the
        // columns inked anywhere in the line's rows, a row either side
        // taken for the line's slant across the window.
        std::vector<std::int16_t> inked(static_cast<std::size_t>(window.right - window.left));
        sum = 0;
        for (int slot = first; slot < end; ++slot) {
            if (rows[slot] < 0)
                continue;
            TShortRect band = window;
            band.top = clip16(rows[slot] - 1);
            band.bottom = clip16(rows[slot] + thicknesses[slot] + 1);
            m_image.ClampShortRect(band);
            if (band.bottom <= band.top)
                continue;
            int low = 0, high = 0, middle = 0;
            m_image.GetColumnProfile(band, low, high, middle, inked.data(), m_image.ColumnData());
            if (high == 0)
                continue;
            sum += static_cast<int>(std::count_if(inked.begin(), inked.begin() + (band.right - band.left),
                                                  [](std::int16_t count) { return count > 0; }));
        }
        mean = std::max(mean, sum / lines);
    }
    // For five lines the left side accepts three found, the right side needs all five. Mode 0 also
    // fails when the window comes within t of the page edge.
    const bool fails = mean < enough
                       || found < (left ? lines - 2 : lines)
                       || (mode == 0 && (left ? window.left <= t : window.right + t >= width));
    if (fails)
        ++e;
    else {
        for (int slot = first; slot < end; ++slot) {
            // Skips both missed lines and slots never searched, which still hold their initial
            // zeros.
            if (rows[slot] < 0 || (rows[slot] == 0 && peaks[slot] == 0))
                continue;
            auto& values = candidate.lineSlots[slot];
            const int pointY = left ? candidate.PointY(slot, 0) : candidate.LastY(slot);
            // A row this far from the old end point means the outer points strayed, so the slot is
            // cut back to the four points at 18 to 25. With s = 16 that takes more than 7 rows.
            if (std::abs(rows[slot] - pointY) > (s - 1) / 2) {
                values[TStaveCandidate::kFirst] = 18;
                values[TStaveCandidate::kEnd] = 26;
                const int index = left ? 18 : 24;
                values[index] = static_cast<std::int16_t>(r);
                values[index + 1] = static_cast<std::int16_t>(rows[slot]);
            } else if (left) {
                values[values[TStaveCandidate::kFirst]] = static_cast<std::int16_t>(r);
                values[values[TStaveCandidate::kFirst] + 1] = static_cast<std::int16_t>(rows[slot]);
            } else {
                values[values[TStaveCandidate::kEnd] - 2] = static_cast<std::int16_t>(r);
                values[values[TStaveCandidate::kEnd] - 1] = static_cast<std::int16_t>(rows[slot]);
            }
        }
    }
    (void)height;
    // A failed check adds one to e0, so 2 means ImproveEnds found an end that the rows did not
    // bear out.
    return e > 0 ? e : 0;
}

} // namespace jx
