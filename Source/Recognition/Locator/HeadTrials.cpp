// The places along a stem where a head may stand: guided by the stave's
// lines and the ledger lines found beside the stem, one trial per line and
// space between the stem's ends, on each side.
#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// The line distance of a line set, or the stave's spacing when the set has
// a single line.
int LineDistance(const TStaveLines& lines, const CStaveParams& params)
{
    const int c = lines.lineCount;
    return c >= 2 ? (lines.y[static_cast<std::size_t>(c - 1)] - lines.y[0] + 2) / (c - 1) : params.staveInfo->spacing;
}

// Thins the row profile to its peaks: each hill keeps one row (a plateau
// its middle row), everything else becomes 0. The last row is not touched.
void ThinToPeaks(std::int16_t* prof, int n)
{
    if (n < 2)
        return;
    bool rising = prof[1] >= prof[0];
    prof[0] = 0;
    int plateau = -1;
    for (int r = 1; r <= n - 2; ++r) {
        const int cur = prof[r], next = prof[r + 1];
        if (cur == next) {
            prof[r] = 0;
            if (plateau < 0)
                plateau = r;
            continue;
        }
        if (cur < next) {
            prof[r] = 0;
            rising = true;
        } else if (rising) {
            if (plateau >= 0) {
                prof[r] = 0;
                prof[(r + 1 + plateau) / 2] = static_cast<std::int16_t>(cur);
            }
            rising = false;
        } else {
            prof[r] = 0;
        }
        plateau = -1;
    }
}

// The row of the strongest peak in rows [from, to] of the profile that
// starts at row v; -1 when all are 0.
int StrongestPeak(const std::int16_t* prof, int v, int from, int to)
{
    int best = -1, value = 0;
    for (int y = from; y <= to; ++y) {
        if (prof[y - v] > value) {
            value = prof[y - v];
            best = y;
        }
    }
    return best;
}

} // namespace

int CLocStem::FindLines(const CRect& a, const TStaveLines& lines, int* out, int& count, int& top, CRect& extent,
                        int capacity, const CRect& x, const CStaveParams& params, const CRleImage& image)
{
    const int c = lines.lineCount;
    const int y0 = lines.y[0], yb = lines.y[static_cast<std::size_t>(std::max(c - 1, 0))];
    const int d = LineDistance(lines, params);
    extent = CRect(a.left, a.bottom, a.right, a.top);
    count = 0;
    int counted = 0;
    const int width = a.Width();
    if (width < 4 || a.Height() < 4 || c < 1 || d <= 0 || capacity <= 0)
        return 0;

    // Row profile over [v, w), in the stave's work buffers 4 (ink) and 5
    // (the length of the dense run holding each row).
    const int v = std::max(0, std::min(a.top, yb + d / 4));
    const int w = std::min(image.GetHeight(), std::max(a.bottom, y0 - d / 4));
    const int n = w - v;
    if (n < 2)
        return 0;
    std::int16_t* prof = params.GetTrBuf(4);
    std::int16_t* run = params.GetTrBuf(5);
    std::fill(prof, prof + n, 0);
    int minimum = 0, maximum = 0, average = 0;
    image.GetRowProfile({static_cast<std::int16_t>(a.left), static_cast<std::int16_t>(v),
                         static_cast<std::int16_t>(a.right), static_cast<std::int16_t>(w)},
                        minimum, maximum, average, prof, image.RowData());
    for (int r = 0; r < n;) {
        if (prof[r] * 2 <= width) {
            run[r++] = 0;
            continue;
        }
        int end = r;
        while (end < n && prof[end] * 2 > width)
            ++end;
        const int length = end < n ? end - r : 0;
        for (; r < end; ++r)
            run[r] = static_cast<std::int16_t>(length);
    }
    ThinToPeaks(prof, n);
    // A thin line earns a bonus: it may be drawn lighter than a beam.
    const int weight = params.staveInfo->lineInk;
    for (int r = 0; r < n; ++r) {
        const int bonus = run[r] < (weight * 2 + 6) / 5 ? (width + 3) / 6 : 0;
        if (prof[r] != 0 && prof[r] + bonus < (width * 5 + 3) / 6)
            prof[r] = 0;
    }

    const bool haveExclusion = x.top <= x.bottom;
    // The strongest peak in rows [from, to] moves the expected row y onto
    // it and counts, unless a beam takes that row.
    const auto seek = [&](int y, int from, int to) {
        const int peak = StrongestPeak(prof, v, from, to);
        if (peak < 0)
            return y;
        if (!(haveExclusion && x.top <= peak && peak <= x.bottom)) {
            ++counted;
            extent.top = std::min(extent.top, peak);
            if (peak > extent.bottom)
                extent.bottom = peak + 1;
        }
        return peak;
    };
    top = 0;

    // Above the stave, nearest first, stored from the end of the list.
    int above = 0;
    for (int y = y0 - d, p = y0, code = c + 133; y >= v; p = y, y -= d, code += 2) {
        if (y <= w) {
            const int from = std::min(w - 1, std::max(v, p - (d * 4 / 3 + 1)));
            const int to = std::min(w - 1, std::max(v, p - ((d * 3 + 2) / 4 - 1)));
            if (from >= to)
                break;
            y = seek(y, from, to);
        }
        if (a.top <= y && y <= a.bottom) {
            out[capacity - 1 - above++] = y;
            top = std::max(top, code);
            if (above == capacity) {
                count = above;
                return counted;
            }
        }
    }
    if (above > 0)
        std::memmove(out, out + capacity - above, static_cast<std::size_t>(above) * sizeof(int));
    count = above;

    // The stave's own lines, down to the first one below the window.
    const int limit = std::min(a.bottom - 1, yb + 2);
    for (int k = 0; k < c; ++k) {
        if (lines.y[static_cast<std::size_t>(std::max(k - 1, 0))] > limit)
            break;
        const int y = lines.y[static_cast<std::size_t>(k)];
        if (y >= a.top) {
            out[count++] = y;
            top = std::max(top, c + 131 - 2 * k);
            if (count == capacity)
                return counted;
        }
    }

    // Below the stave, nearest first.
    for (int y = yb + d, p = yb, code = 131 - c; y <= w && y >= v; p = y, y += d, code -= 2) {
        const int from = std::min(w - 1, p + (d * 3 + 2) / 4 - 1);
        const int to = std::min(w - 1, p + d * 4 / 3 + 1);
        if (to <= from)
            break;
        y = seek(y, from, to);
        if (a.top <= y && y <= a.bottom) {
            out[count++] = y;
            top = std::max(top, code);
            if (count == capacity)
                return counted;
        }
    }
    return counted;
}

int CLocStem::FillTrials(const CStaveParams& params)
{
    if (trialCount > 0)
        return trialCount;
    if (page == nullptr || params.staveInfo == nullptr)
        return 0;
    const CRleImage& image = page->GetImage();
    const int pageWidth = image.GetWidth(), pageHeight = image.GetHeight();
    TStaveLines lines;
    lines.x = (rect.left + rect.right + 1) / 2;
    GetStaveLinesAt(lines, *params.staveInfo);
    const int c = lines.lineCount;
    if (c < 1)
        return 0;
    const int k = LineDistance(lines, params);
    const int hw = params.headWidthA * 9 / 8;
    const int hh = k - 2;
    const int cx = (rect.left + rect.right - 1) / 2;

    const int m8 = (params.staveHeight + 4) / 8;
    int l = std::max(0, rect.top - m8);
    int b = std::min(pageHeight - 1, rect.bottom - 1 + m8);

    // The rows the beam lines at the stem's ends take: ledger lines there
    // are beams.
    CRect exclusion(rect.left, b, rect.right, l);
    const TStemEndLines& upper = endLines[0];
    const TStemEndLines& lower = endLines[1];
    if (upper.leftCount > 0) {
        exclusion.top = std::min(exclusion.top, upper.baseRow);
        exclusion.bottom = std::max(exclusion.bottom, upper.leftEndRow);
    }
    if (lower.leftCount > 0) {
        exclusion.top = std::min(exclusion.top, lower.leftEndRow);
        exclusion.bottom = std::max(exclusion.bottom, lower.baseRow);
    }
    if (upper.rightCount > 0) {
        exclusion.top = std::min(exclusion.top, upper.baseRow);
        exclusion.bottom = std::max(exclusion.bottom, upper.rightEndRow);
    }
    if (lower.rightCount > 0) {
        exclusion.top = std::min(exclusion.top, lower.rightEndRow);
        exclusion.bottom = std::max(exclusion.bottom, lower.baseRow);
    }

    // Ledger lines on the side where the heads stand: the scan that finds
    // more of them outside the beams, or with fewer lines listed.
    constexpr int kCapacity = 32;
    struct TScan {
        int lines[kCapacity];
        int count = 0;
        int top = 0;
        CRect extent;
        int found = 0;
    } scans[2];
    const int windows[2][2] = {
        {std::max(0, cx - (hw * 5 + 2) / 4 + 1), std::min(pageWidth - 1, cx + (hw + 2) / 4 - 2)},
        {std::max(0, cx - (hw + 2) / 4), std::min(pageWidth - 1, cx + (hw * 5 + 2) / 4)},
    };
    for (int s = 0; s < 2; ++s) {
        TScan& scan = scans[s];
        const CRect window(windows[s][0], l, windows[s][1] + 1, b + 1);
        scan.found = FindLines(window, lines, scan.lines, scan.count, scan.top, scan.extent, kCapacity, exclusion,
                               params, image);
    }
    const bool right = scans[1].found > scans[0].found
                       || (scans[1].found == scans[0].found && scans[1].count < scans[0].count);
    const TScan& chosen = scans[right ? 1 : 0];
    ledgerRect = chosen.extent;
    ledgerCount = chosen.found;
    if (chosen.count == 0)
        return 0;

    // No head inside the beam lines.
    if (upper.leftCount > 0)
        l = std::max(l, upper.pitch / 2 + upper.leftEndRow);
    if (upper.rightCount > 0)
        l = std::max(l, upper.pitch / 2 + upper.rightEndRow);
    if (lower.leftCount > 0)
        b = std::min(b, lower.pitch / 2 + lower.leftEndRow);
    if (lower.rightCount > 0)
        b = std::min(b, lower.pitch / 2 + lower.rightEndRow);

    try {
        for (int s = 0; s < 2; ++s) {
            const int left = s == 0 ? std::max(0, rect.left - hw) : rect.right - 1;
            const int rightEdge = s == 0 ? rect.left : std::min(pageWidth, rect.right - 1 + hw);
            const auto add = [&](int trialTop, int trialBottom, int position) {
                if (trialCount >= kMaxTrials)
                    throw CLocExc_NoEmptyNoteTry();
                trials[static_cast<std::size_t>(trialCount++)] = {
                    CRect(left, trialTop, rightEdge + 1, trialBottom + 1), s, position};
            };
            int i = 0;
            while (i < chosen.count && chosen.lines[i] < l)
                ++i;
            if (i == chosen.count)
                continue;
            int m = chosen.lines[i];
            int code = chosen.top - 2 * i;
            int dist = k, e = hh;
            if (l < m - dist * 3 / 4) {
                // Room for a head in the space above the first line.
                const int d2 = i > 0 ? m - chosen.lines[i - 1] : dist;
                const int e2 = i > 0 ? d2 - 2 : e;
                const int trialTop = m - d2 / 2 - e2 / 2;
                add(trialTop, trialTop + e2, code + 1);
            }
            int line = i;   // the line M stands on or below
            if (l >= m - dist / 4) {
                // The limit is close to the line: start in the space below.
                if (line + 1 < chosen.count) {
                    dist = chosen.lines[line + 1] - m;
                    e = (dist * 7 + 4) / 8;
                }
                --code;
                m += dist / 2;
            }
            while (line < chosen.count && m < b - e / 4) {
                const int trialTop = m - e / 2, trialBottom = m + e - e / 2;
                if (trialBottom >= pageHeight)
                    break;
                add(trialTop, trialBottom, code);
                if ((code & 1) == 0) {
                    --code;
                    m = chosen.lines[line] + dist / 2;
                } else {
                    --code;
                    if (++line >= chosen.count)
                        break;
                    m = chosen.lines[line];
                    if (line + 1 < chosen.count) {
                        dist = chosen.lines[line + 1] - m;
                        e = (dist * 7 + 4) / 8;
                    }
                }
            }
        }
    } catch (const CLocExc&) {
        // The table is full (or a query failed): the trials so far stand.
    }
    return trialCount;
}

} // namespace jx
