// The dot detectors: the round-dot detector, which finds a solid round blob
// in a window and judges its outline, and the dot search, which grows blobs
// from the runs of a window's rows and asks the dot net when their shape
// does not decide. Both read the run-length image only.
#include "Locator/LocPage.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RectHelpers.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The black run of row y through x clipped to [left, right); false when x
// is white there.
bool DotRowRunAt(const CRleImage& image, int x, int y, int left, int right, int& from, int& to)
{
    // GetRowRun widens start leftwards to the beginning of the run through x, so the width seen
    // here does not depend on which column was asked about.
    int start = x, end = 0;
    if (image.GetRowRun(start, end, y) != 0 || end <= start)
        return false;
    from = std::max(start, left);
    to = std::min(end, right);
    return to > from;
}

// One row of the vertical walk: among the black runs meeting [c0, c1] (more
// than 2 pixels wide), one between m and L wide becomes the new range; true
// when a run wider than m / 2 was met.
bool DotWalkRow(const CRleImage& image, int y, int m, int L, int& c0, int& c1)
{
    bool reached = false;
    int x = std::max(c0, 0);
    int nc0 = c0, nc1 = c1;
    bool moved = false;
    // The run through c0 may start left of it.
    while (x <= c1 && x < image.GetWidth()) {
        int start = x, end = 0;
        const int colour = image.GetRowRun(start, end, y);
        // A run that does not end beyond x would leave the loop standing still, so the row is
        // given up there.
        if (end <= x)
            break;
        if (colour == 0) {
            const int width = end - start;
            if (width > 2) {
                // The leftmost fitting run wins and is taken at its full width, so the range can
                // drift sideways with a slanting blob. When no run fits, the range stays as it
                // was.
                if (!moved && width >= m && width <= L) {
                    nc0 = start;
                    nc1 = end - 1;
                    moved = true;
                }
                // There is no upper bound here: a run wider than L, such as a line crossing the
                // blob, keeps the walk going without becoming the range. With m = 4 a run of 3
                // pixels is enough to go on, but 4 are needed to move the range.
                if (width > m / 2)
                    reached = true;
            }
        }
        x = end;
    }
    c0 = nc0;
    c1 = nc1;
    return reached;
}

} // namespace

// Takes the middle row of each band of well-filled rows, samples it for black runs, walks up and
// down from each run's axis and judges the resulting outline. Returns the last black column of the
// first blob accepted, or 0 with out untouched. The caller's profile needs an entry per window
// row, and outline two entries per blob row, up to 2 * (L + L / 4 + 1).
int CPageRecognizer::DetectRoundDot(const TShortRect& window, std::int16_t* profile, std::int16_t* outline, int m,
                                    int L, int g, TShortRect& out) const
{
    TShortRect w;
    if (m < 1 || L < m || profile == nullptr || outline == nullptr || !ClipShortRectToPage(w, window))
        return 0;
    int minimum = 0, maximum = 0, average = 0;
    m_image.GetRowProfile(w, minimum, maximum, average, profile, m_image.RowData());
    const int rows = w.bottom - w.top;
    // The walk may leave the window by one window height each way, within the page. A window of
    // rows 40 to 60 lets it run from row 20 to row 80.
    const int upLimit = std::max(0, 2 * w.top - w.bottom);
    const int downLimit = std::min(2 * w.bottom - w.top, static_cast<int>(m_header.height) - 1);
    for (int r = 0; r < rows;) {
        if (profile[r] < m) {
            ++r;
            continue;
        }
        int e = r;
        while (e < rows && profile[e] >= m)
            ++e;
        const int bandStart = r;
        r = e;
        // A band of fewer than m rows cannot hold a dot of the least height. r has already moved
        // past it, so the scan goes on behind it.
        if (e - bandStart < m)
            continue;
        const int yc = w.top + (bandStart + e - 1) / 2;
        int lastStart = -1;
        // Samples m columns apart cannot jump over a run of m pixels, except in the last m
        // columns, which are not sampled.
        for (int x = w.left + m - 1; x < w.right - m;) {
            int from = 0, to = 0;
            int next = x + m;
            if (!DotRowRunAt(m_image, x, yc, w.left, w.right, from, to) || from == lastStart) {
                x = next;
                continue;
            }
            lastStart = from;
            const int axis = (from + to - 1) / 2;
            // Vertical extent around the axis.
            int top = yc, bottom = yc;
            // Both walks start afresh from the single axis column, so drift met on the way up does
            // not affect the way down. A walk stops at the first row where no wide enough run
            // meets its range.
            for (int c0 = axis, c1 = axis, y = yc - 1; y >= upLimit && DotWalkRow(m_image, y, m, L, c0, c1); --y)
                top = y;
            for (int c0 = axis, c1 = axis, y = yc + 1; y <= downLimit && DotWalkRow(m_image, y, m, L, c0, c1); ++y)
                bottom = y;
            const int untrimmed = bottom - top + 1;
            // The ends trimmed: rows white at the axis, then rows whose run
            // there is wider than a dot.
            const auto runWidth = [&](int y) {
                int a = axis, b = 0;
                return m_image.GetRowRun(a, b, y) == 0 ? b - a : 0;
            };
            // The walk follows a drifting range, while the outline below is read at the fixed
            // axis. Rows at the ends that do not fit that reading are cut off here, and top passes
            // bottom when nothing is left.
            while (top <= bottom && runWidth(top) == 0)
                ++top;
            while (top <= bottom && runWidth(top) > L)
                ++top;
            while (bottom >= top && runWidth(bottom) == 0)
                --bottom;
            while (bottom >= top && runWidth(bottom) > L)
                --bottom;
            const int h = bottom - top + 1;
            // Starts at the end of the sampled run, so that the search moves past it even when no
            // outline is built and right stays 0.
            int blobRight = to - 1;
            bool accepted = false;
            int left = 0, right = 0;
            // Trimming may take off at most a quarter of what remains: 8 rows left allow 10 before
            // trimming. The limit on h also bounds what is written to outline.
            if (h >= m && untrimmed <= h + h / 4 && h <= L + L / 4 + 1) {
                // Row outline: edges per row, a wider run a miss.
                int misses = 0;
                int good = 0, deviation = 0;
                int prevL = axis, prevR = axis;
                const int middle = h / 2;
                for (int k = 0; k < h; ++k) {
                    int a = axis, b = 0;
                    int l = prevL, rr = prevR;
                    if (m_image.GetRowRun(a, b, top + k) == 0 && b - a <= L) {
                        l = a;
                        rr = b - 1;
                    } else {
                        // A missed row keeps the edges of the row before, so it adds neither good
                        // steps nor deviation. Too many misses are caught by their count instead.
                        ++misses;
                    }
                    if (k > 0) {
                        // Towards the middle the edges move out, beyond it in.
                        const int outward = k <= middle ? 1 : -1;
                        // Positive means the edge moves as a round shape would. In the upper half
                        // a left edge going from 10 to 9 is one good step, and one going from 10
                        // to 12 adds 2 to the deviation.
                        const int dl = (prevL - l) * outward;
                        const int dr = (rr - prevR) * outward;
                        good += (dl > 0) + (dr > 0);
                        deviation += (dl < 0 ? -dl : 0) + (dr < 0 ? -dr : 0);
                    }
                    outline[2 * k] = static_cast<std::int16_t>(l);
                    outline[2 * k + 1] = static_cast<std::int16_t>(rr);
                    prevL = l;
                    prevR = rr;
                }
                if (misses < h / 2) {
                    // The width between the second-outermost edges.
                    int l1 = 0x7FFF, l2 = 0x7FFF, r1 = -1, r2 = -1;
                    left = 0x7FFF;
                    right = -1;
                    for (int k = 0; k < h; ++k) {
                        const int l = outline[2 * k], rr = outline[2 * k + 1];
                        // Using the second-outermost edge keeps one ragged row from setting the
                        // width. Left edges 12, 9, 11, 12 give l1 = 9 and l2 = 11, while two rows
                        // sharing the outermost column make both equal.
                        if (l < l1) {
                            l2 = l1;
                            l1 = l;
                        } else if (l < l2) {
                            l2 = l;
                        }
                        if (rr > r1) {
                            r2 = r1;
                            r1 = rr;
                        } else if (rr > r2) {
                            r2 = rr;
                        }
                    }
                    left = l1;
                    right = r1;
                    if (l2 == 0x7FFF)
                        l2 = l1;
                    if (r2 < 0)
                        r2 = r1;
                    const int V = r2 - l2 + 1;
                    const int centre = (l2 + r2) / 2;
                    // The balance is weighed about the exact centre, in half
                    // columns: a centre rounded down would pass a blob and
                    // fail its mirror image.
                    const int dl2 = l2 + r2 - 2 * outline[2 * middle];
                    const int dr2 = 2 * outline[2 * middle + 1] - (l2 + r2);
                    const int sum = outline[2 * middle + 1] - outline[2 * middle];
                    const bool balanced = dl2 >= 0 && dr2 >= 0 && std::max(dl2, dr2) <= 2 * std::min(dl2, dr2);
                    // The sides must be within a ratio of 2, and V must stay below one and a half
                    // times the middle row's width: a middle row of 8 pixels allows V up to 11. A
                    // positive g also asks for at least g free columns between the blob and the
                    // window's right edge.
                    bool shaped = std::max(V, h) < 2 * std::min(V, h) && balanced && V < (sum + 1) / 2 + sum + 1
                                  && V >= m && V - 1 < L && h <= L && (g <= 0 || right < w.right - g);
                    if (shaped) {
                        // Column outline from the row outline.
                        int prevTop = -1, prevBottom = -1;
                        // The same test turned sideways: the top edge should rise and the bottom
                        // edge sink up to the centre column, then the reverse. Since it reads
                        // outline, missed rows count with the edges they inherited.
                        for (int c = left; c <= right; ++c) {
                            int ct = -1, cb = -1;
                            for (int k = 0; k < h; ++k)
                                if (outline[2 * k] <= c && c <= outline[2 * k + 1]) {
                                    if (ct < 0)
                                        ct = k;
                                    cb = k;
                                }
                            if (ct < 0) {
                                // A column that no row covers is a gap, charged once for each of
                                // its two edges. The previous edges are kept for the next covered
                                // column.
                                deviation += 2;
                                continue;
                            }
                            if (prevTop >= 0) {
                                const int outward = c <= centre ? 1 : -1;
                                const int dt = (prevTop - ct) * outward;
                                const int db = (cb - prevBottom) * outward;
                                good += (dt > 0) + (db > 0);
                                deviation += (dt < 0 ? -dt : 0) + (db < 0 ? -db : 0);
                            }
                            prevTop = ct;
                            prevBottom = cb;
                        }
                        // Height plus width, doubled, is the length of the box's outline, which
                        // makes the limits independent of size. A box of 10 by 10 gives 40, so at
                        // most 12 of deviation and at least 7 good steps, 2 more than the
                        // deviation. Without deviation a straight-sided square passes too.
                        const double span = 2.0 * ((bottom - top) + (right - left) + 2);
                        accepted = deviation == 0
                                   || (deviation / span <= 0.3 && good / span >= 0.16
                                       && (good - deviation) / span >= 0.05);
                    }
                }
            }
            if (accepted) {
                out = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                       static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom + 1)};
                return right;
            }
            blobRight = std::max(blobRight, right);
            // The next sample lies at least m columns beyond the blob, so its own columns are not
            // tried again in this band.
            next = std::max(next, blobRight + m);
            x = next;
        }
    }
    return 0;
}

// Takes the larger of two fifths of the spacing, held to 3 or 4, and one and a half times the ink
// per line, so that a thickened stave line is not taken for a dot. Spacing 20 with lineInk 15 over
// 5 lines gives max(4, 5) = 5.
int CPageRecognizer::LeastDotSize(const TStaveInfo& stave)
{
    const int lines = std::max(stave.columns[0].lineCount, 1);
    return std::max(std::clamp(2 * stave.spacing / 5, 3, 4), ((stave.lineInk / lines) * 3 + 1) / 2);
}

// Probes rows from the window's middle outwards and returns the first blob FindDotAt accepts, so a
// dot near the middle wins. A width of 0 in out means none was found.
TXYWHRect CPageRecognizer::FindDotInWindow(TXYWHRect& out, const TXYWHRect& window, const TXYWHRect* obstacles,
                                           int count, const CStaveParams& params)
{
    out = {};
    TXYWHRect w = window;
    m_pLocator->ClipRectToPage(w);
    const TStaveInfo* stave = params.staveInfo;
    const int lines = stave != nullptr ? stave->columns[0].lineCount : 0;
    if (w.width <= 0 || w.height <= 0 || lines <= 0)
        return out;
    const int s = LeastDotSize(*stave);
    const int yc = (2 * w.y + w.height - 1) / 2;
    // Rows s apart suffice because FindDotAt refuses blobs less than s high, so an acceptable one
    // must cross a probed row. The search ends once both rows of a step lie outside the window.
    for (int k = 0;; ++k) {
        bool inside = false;
        for (const int y : {yc + k * s, yc - k * s}) {
            if (k == 0 && y != yc + k * s)
                continue;
            if (y < w.y || y >= w.y + w.height)
                continue;
            inside = true;
            for (int x = w.x; x < w.x + w.width;) {
                int start = x, end = 0;
                const int colour = m_image.GetRowRun(start, end, y);
                if (end <= x)
                    break;
                if (colour == 0) {
                    // A run entering from left of the window is passed with its true start.
                    // TraceBlob then leaves it open both ways and it is refused.
                    FindDotAt(out, start, end - 1, y, w, obstacles, count, params);
                    if (out.width > 0)
                        return out;
                }
                x = end;
            }
        }
        if (!inside)
            break;
    }
    return out;
}

// Traces the blob up and down from one run and joins the two boxes, which share that row. Size,
// obstacles and closure are checked first, then the ink, and the net is asked last.
void CPageRecognizer::FindDotAt(TXYWHRect& out, int from, int to, int row, const TXYWHRect& window,
                                const TXYWHRect* obstacles, int count, const CStaveParams& params)
{
    out = {};
    const TStaveInfo* stave = params.staveInfo;
    const int lines = stave != nullptr ? stave->columns[0].lineCount : 0;
    if (lines <= 0)
        return;
    TXYWHRect up, down;
    bool closedUp = false, closedDown = false;
    TraceBlob(up, from, to, row, window, -1, params, closedUp);
    TraceBlob(down, from, to, row, window, 1, params, closedDown);
    const int left = std::min(up.x, down.x);
    const int top = std::min(up.y, down.y);
    const int right = std::max(up.x + up.width, down.x + down.width);
    const int bottom = std::max(up.y + up.height, down.y + down.height);
    const TXYWHRect candidate{left, top, right - left, bottom - top};
    for (int i = 0; i < count; ++i)
        if (OverlapArea(candidate, obstacles[i]) > 0)
            return;
    const int w = candidate.width, h = candidate.height;
    const int smallest = LeastDotSize(*stave);
    // Two thirds of the spacing, rounded, the same limit at which TraceBlob gives up. A trace
    // stopped for size therefore returns a box that fails here.
    const int largest = (stave->spacing * 4 + 3) / 6;
    // The shorter side must be at least 0.6 of the longer: 6 by 10 passes, 5 by 9 gives 555 and
    // fails. Testing for an empty box first avoids a division by zero.
    if (std::max(w, h) <= 0 || std::min(w, h) * 1000 / std::max(w, h) < 600 || std::min(w, h) < smallest
        || std::max(w, h) > largest)
        return;
    if (!closedUp && !closedDown)
        return;
    // A blob thinner than 4 pixels is a dot only when it stands free and
    // solid and is 4 pixels the other way: the net cannot tell so few
    // pixels from a scan's specks.
    const bool tiny = std::min(w, h) < 4;
    if (tiny && (std::max(w, h) < 4 || !closedUp || !closedDown))
        return;
    if (closedUp && closedDown) {
        std::int16_t* buffer = nullptr;
        try {
            buffer = params.GetTrBuf(4);
        } catch (const CLocExc&) {
            // Without the stave's scratch the net decides.
        }
        // More than 74.9 percent of the box must be black: 5 by 5 needs 19 of its 25 pixels.
        if (buffer != nullptr && m_image.CountBlack(left, top, w, h, buffer) * 1000 > 749 * w * h) {
            out = candidate;
            return;
        }
    }
    // Reached by blobs closed on one side only, by those with too little ink and when there was no
    // scratch buffer.
    if (!tiny && IsDotSymbol(candidate, params.staveHeight))
        out = candidate;
}

// Follows the runs connected to [from, to] row by row in one direction, widening box as it goes.
// closed becomes true only when a row inside the window has no connected run. Leaving the window,
// growing past the limit or a failed listing leaves it false.
void CPageRecognizer::TraceBlob(TXYWHRect& box, int from, int to, int row, const TXYWHRect& window, int direction,
                                const CStaveParams& params, bool& closed) const
{
    closed = false;
    box = {from, row, to - from + 1, 1};
    const int limit = params.staveInfo != nullptr ? (params.staveInfo->spacing * 4 + 3) / 6 : 0;
    if (box.width > limit)
        return;
    constexpr int kRuns = 50;
    std::int32_t runs[2][2 * kRuns];
    int current = 0;
    int runCount = 1;
    runs[0][0] = from;
    runs[0][1] = to;
    for (int y = row;;) {
        if (box.height > limit || box.x < window.x || box.x + box.width > window.x + window.width)
            return;
        y += direction;
        if (y < window.y || y >= window.y + window.height)
            return;
        int found = kRuns;
        // The two buffers swap roles each row: the runs just found are the ones the next row must
        // touch. found goes in as the capacity in runs and comes back as the number listed.
        if (m_image.ListRowRuns(runs[current], runCount, y, runs[1 - current], found, 0) == 0)
            return;
        if (found == 0) {
            closed = true;
            return;
        }
        current = 1 - current;
        runCount = found;
        const int left = std::min(box.x, static_cast<int>(runs[current][0]));
        // Relies on the runs being listed from left to right, with inclusive ends, so the last
        // entry is the rightmost column.
        const int right = std::max(box.x + box.width - 1, static_cast<int>(runs[current][2 * found - 1]));
        box.x = left;
        box.width = right - left + 1;
        box.y = std::min(box.y, y);
        box.height = std::abs(y - row) + 1;
        if (box.width > limit)
            return;
    }
}

bool CPageRecognizer::IsDotSymbol(const TXYWHRect& rect, int size) const
{
    if (size <= 0 || m_pLocator == nullptr || m_pLocator->GetFront() == nullptr)
        return false;
    // Centres a square of side size on the blob, so the net sees the surroundings as well. x =
    // 100, width 5 and size 20 give columns 92 to 111. A square that does not fit on the page
    // counts as no dot.
    const int left = (2 * rect.x + rect.width - 1) / 2 - size / 2;
    const int top = (2 * rect.y + rect.height - 1) / 2 - size / 2;
    if (!m_pLocator->IsRectInPage(left, top, size, size))
        return false;
    return m_pLocator->GetFront()->ClassifyDot({left, top, size, size}).code == 15;
}

} // namespace jx
