// Flags found by tracing the ink that leaves a stem's end and named by the
// flag net.
#include "Locator/ExtentCleanup.h"
#include "Locator/FlagHooks.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The flag net's answers: one to five flags, nothing.
constexpr int kOneFlagCode = 202;
constexpr int kFiveFlagsCode = 206;
constexpr int kNoFlagCode = 171;
constexpr int kMaxTracedFlags = 6;
constexpr int kFineSpacing = CStaveParams::kFineSpacing;

int LineCountOf(const CStaveParams& params)
{
    return params.staveInfo != nullptr ? params.staveInfo->columns[0].lineCount : 0;
}

// The black run of row y that overlaps [from, to) most, clipped on the left
// at floor: false when none does.
bool RunNear(const CRleImage& image, int y, int from, int to, int floor, int& start, int& end)
{
    int best = 0;
    for (int x = std::max(from, 0); x < to && x < image.GetWidth();) {
        int runStart = x, runEnd = 0;
        const int white = image.GetRowRun(runStart, runEnd, y);
        if (runEnd <= x)
            break;
        if (white == 0) {
            const int s = std::max(runStart, floor);
            const int overlap = std::min(runEnd, to) - std::max(s, from);
            if (overlap > best) {
                best = overlap;
                start = s;
                end = runEnd;
            }
        }
        x = runEnd;
    }
    return best > 0;
}

} // namespace

bool CPageRecognizer::TraceFlagStroke(CRect& rect, int startRow, int startWidth, int stemWidth,
                                      const CStaveParams& params, bool flagsAtTop) const
{
    if (params.staveInfo == nullptr || startWidth <= 0)
        return false;
    const int s = params.staveInfo->spacing, hs = params.staveHeight;
    const int lines = LineCountOf(params);
    const int step = flagsAtTop ? 1 : -1;
    // The traced rows may reach this far beyond the stem's ends.
    const int reach = lines < 4 ? s : hs / std::max(1, lines - 1);
    const int lowest = rect.top - reach, highest = rect.bottom - 1 + reach;
    const int startX = rect.right - 1;
    int pos = startX, width = startWidth, drift = 0, slack = std::max(2, stemWidth);
    int misses = 0, failed = 0, first = startRow, last = startRow, rightmost = startX + startWidth;
    // Rows of one line: the ink of a column through the empty stave shared
    // among its lines.
    const int lineRows = std::max(1, params.staveInfo->lineInk / std::max(1, lines));
    int crossing = 0;
    for (int y = startRow + step; y >= 0 && y < m_image.GetHeight(); y += step) {
        if (y < lowest || y > highest)
            return false;
        int from = 0, to = 0;
        const bool found = RunNear(m_image, y, pos - slack, pos + width + slack, rect.right, from, to);
        // A run far wider than the stroke is a stave line or a beam it
        // crosses: the row tells nothing.
        const bool crossed = found && to - from > 2 * width + 2 * slack + 2;
        if (found && !crossed) {
            // A run over twice the stroke's width is the stroke joined by a
            // piece of something else, such as the line of a turned scan
            // stepping a row beside it: only its part within the stroke's
            // reach is followed, and it does not turn the stroke's course.
            const bool joined = to - from > 2 * width;
            if (joined) {
                from = std::max(from, pos - slack);
                to = std::min(to, pos + width + slack);
            }
            const int moved = (3 * from + pos) / 4;
            if (!joined)
                drift = moved - pos;
            pos = moved;
            width = std::max(1, ((to - from) * 3 + width) / 4);
            rightmost = std::max(rightmost, to);
            last = y;
            failed = 0;
            crossing = 0;
            continue;
        }
        ++misses;
        // A line crossing the tail is no failed probe: on a fine page its
        // rows alone outnumber the failures a trace may have in a row. A
        // wide run thicker than a line is a beam, where the flag ends.
        if (!crossed || ++crossing > lineRows)
            ++failed;
        if (failed >= 3 || misses > params.staveInfo->lineInk)
            break;
        if (misses % 3 == 0)
            ++slack;
        else
            pos += drift;
    }
    const int top = std::min(first, last), bottom = std::max(first, last) + 1;
    const int length = bottom - top, widest = rightmost - startX;
    const bool accepted = lines < 4 ? length * 5 > 4 * s && misses * 2 <= length && widest * 2 >= s
                                    : length * lines > hs && misses * 2 <= length && widest * (2 * lines - 2) >= hs;
    if (!accepted)
        return false;
    rect = CRect(rect.right, top, rightmost, bottom);
    return true;
}

int CPageRecognizer::InkedStemEnd(const CRect& stem, bool flagsAtTop, int depth) const
{
    const int step = flagsAtTop ? 1 : -1, h = stem.Height();
    const int end = flagsAtTop ? stem.top : stem.bottom - 1;
    // A row white across the stem's columns.
    auto white = [&](int y) {
        int x = stem.left, to = 0;
        return m_image.GetRowRun(x, to, y) != 0 && to >= stem.right;
    };
    int k = 0;
    while (k < depth && k < h && !white(end + step * k))
        ++k;
    if (k >= depth || k >= h)
        return end;
    while (k < h && white(end + step * k))
        ++k;
    return k < h ? end + step * k : end;
}

int CPageRecognizer::FindFlagBumps(const CRect& stem, bool flagsAtTop, CRect& region, const CStaveParams& params,
                                   const std::int16_t* extents) const
{
    const int h = stem.Height();
    // Rows are walked from the flag end towards the head.
    auto at = [&](int k) { return static_cast<int>(extents[flagsAtTop ? k : h - 1 - k]); };
    auto rowOf = [&](int k) { return flagsAtTop ? stem.top + k : stem.bottom - 1 - k; };
    int flags = 0;
    CRect found;
    for (int k = 0; k < h && flags < kMaxTracedFlags;) {
        const int start = k;
        while (k + 1 < h && at(k + 1) >= at(k))
            ++k;
        int peak = at(k), peakK = k;
        bool fallen = false;
        for (++k; k < h; ++k) {
            const int e = at(k);
            if (fallen && e > at(k - 1))
                break;
            if (!fallen && e > peak) {
                peak = e;
                peakK = k;
            }
            if (e <= peak / 3 + 1 || e < 2)
                fallen = true;
        }
        if (peak < 2 || k - start < 2)
            continue;
        // Towards the flag end the stroke thins without a step.
        bool smooth = true;
        for (int j = peakK - 1, current = peak; j >= start; --j) {
            const int e = at(j);
            if (e > current || current * 2 <= peak)
                break;
            if (current - e > std::max(1, current / 2)) {
                smooth = false;
                break;
            }
            current = e;
        }
        if (!smooth)
            continue;
        CRect stroke = stem;
        if (TraceFlagStroke(stroke, rowOf(peakK), peak, stem.Width(), params, flagsAtTop)) {
            ++flags;
            if (found.IsRectEmpty())
                found = stroke;
            else
                found |= stroke;
        }
    }
    if (flags > 0)
        region = found;
    return flags;
}

bool CPageRecognizer::FindFlagRegion(const CRect& stem, bool flagsAtTop, CRect& region,
                                     const CStaveParams& params) const
{
    if (params.staveInfo == nullptr || m_pLocator == nullptr)
        return false;
    const int s = params.staveInfo->spacing, h = stem.Height();
    const int width = (5 * s + 2) / 4;
    if (s <= 0 || h <= 0 || !m_pLocator->IsRectInPage(stem.right, stem.top, width, h))
        return false;
    std::int16_t* ends = params.GetTrBuf(4);
    std::int16_t* starts = params.GetTrBuf(5);
    const int from = stem.right + (s + 2) / 4, limit = stem.right + width;
    for (int k = 0; k < h; ++k) {
        int x = from, to = 0;
        starts[k] = ends[k] = 0;
        if (m_image.GetRowRun(x, to, stem.top + k) != 0 && to < limit) {
            x = to;
            m_image.GetRowRun(x, to, stem.top + k);
        }
        if (x < limit && to > x) {
            starts[k] = static_cast<std::int16_t>(std::max(x, from));
            ends[k] = static_cast<std::int16_t>(std::min(to, limit));
        }
    }
    // Rows counted from the flag end.
    auto index = [&](int k) { return flagsAtTop ? k : h - 1 - k; };
    auto shortRun = [&](int k) {
        const int i = index(k);
        return ends[i] > starts[i] && ends[i] - starts[i] < s;
    };
    const int rows = std::min(2 * s, h);
    for (int move = 0; move <= 3; ++move) {
        const int first = move * s / 2;
        if (first + rows > h)
            break;
        int holding = 0;
        for (int k = first; k < first + rows; ++k)
            holding += shortRun(k) ? 1 : 0;
        if (holding * 3 < rows)
            continue;
        int end = first + rows, gaps = 0;
        for (; end < h && end - first < 3 * s; ++end) {
            const int i = index(end);
            gaps = ends[i] > starts[i] ? 0 : gaps + 1;
            if (gaps >= 2)
                break;
        }
        const int a = flagsAtTop ? stem.top + first : stem.bottom - end;
        const int b = flagsAtTop ? stem.top + end : stem.bottom - first;
        region = CRect(stem.right, a, stem.right + width, b);
        return true;
    }
    return false;
}

bool CPageRecognizer::InkRightOfFlag(const CRect& flag, int cx, int cy, const CStaveParams& params) const
{
    const int s = params.staveInfo->spacing, hs = params.staveHeight;
    const int left = flag.right + s / 4, right = cx + hs / 2, top = cy - hs / 2;
    if (right - left < 2 || !m_pLocator->IsRectInPage(left, top, right - left, hs))
        return false;
    std::int16_t* profile = params.GetTrBuf(5);
    std::fill(profile, profile + hs, 0);
    int minimum = 0, maximum = 0, average = 0;
    const TShortRect strip{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                           static_cast<std::int16_t>(right), static_cast<std::int16_t>(top + hs)};
    m_image.GetRowProfile(strip, minimum, maximum, average, profile, m_image.RowData());
    // Rows a stave line crosses are filled nearly across the strip; they
    // neither end nor lengthen a sign's rows. A sign inks only part of its
    // rows, in one piece a spacing high at least; a small mark beside the
    // flag (a staccato wedge) or the foot of a head above the strip inks
    // fewer.
    int run = 0, longest = 0;
    for (int r = 0; r < hs; ++r) {
        if (profile[r] == 0)
            run = 0;
        else if (profile[r] * 4 < (right - left) * 3)
            longest = std::max(longest, ++run);
    }
    return longest >= s;
}

int CPageRecognizer::ClassifyStemFlags(const CRect& stem, bool flagsAtTop, CRect& region,
                                       const CStaveParams& params) const
{
    const int h = stem.Height(), hs = params.staveHeight;
    if (params.staveInfo == nullptr || m_pLocator == nullptr || h <= 0 || hs <= 0)
        return 0;
    std::int16_t* extents = params.GetTrBuf(4);
    for (int k = 0; k < h; ++k) {
        int x = stem.right - 1, to = 0;
        const int white = m_image.GetRowRun(x, to, stem.top + k);
        extents[k] = static_cast<std::int16_t>(white == 0 ? to - std::max(x, stem.right - 1) : 0);
    }
    // Heads and beams are wider than any flag's attachment.
    const int c = LineCountOf(params) == 5 ? hs * 2 / 5 : params.staveInfo->spacing * 8 / 5;
    CleanExtentArray(extents, h, c / 2, true);
    CRect found;
    const int traced = FindFlagBumps(stem, flagsAtTop, found, params, extents);
    if (traced == 0 && !FindFlagRegion(stem, flagsAtTop, found, params))
        return 0;
    // A flag starts at the stem's end; the net was shown squares centred on
    // the whole flag, stem column to flag tip.
    if (flagsAtTop)
        found.top = stem.top;
    else
        found.bottom = stem.bottom;
    const int cx = (stem.left + found.right) / 2, cy = (found.top + found.bottom) / 2;
    if (!m_pLocator->IsRectInPage(cx - hs / 2, cy - hs / 2, hs, hs))
        return 0;
    vantor::Vantor* front = m_pLocator->GetFront();
    if (front == nullptr)
        return 0;
    // A trace that ran on into a head or a beam puts the flag off centre:
    // then the square where a flag of the stem stands is seen too. A down
    // stem's flag curls up towards its heads and its trace can run on into
    // a chord's lowest heads: a region taller than the square (by more than
    // a trace's end strays) then has its centred square take the heads in
    // as hooks, so on a fine page the flag's own square is seen first. On a
    // coarse page a long flag's hooks run together past that square, which
    // would see too few.
    const int s = params.staveInfo->spacing;
    const int inked = InkedStemEnd(stem, flagsAtTop, hs / 8);
    const int tipY = flagsAtTop ? inked + 3 * s / 2 : inked - 3 * s / 2;
    const CPoint centred(cx, cy), atTip(stem.right + s / 2, tipY);
    const bool ranOn = !flagsAtTop && s >= kFineSpacing && found.Height() > hs + s / 4;
    int code = kNoFlagCode;
    for (const CPoint centre : {ranOn ? atTip : centred, ranOn ? centred : atTip}) {
        const int x = centre.x - hs / 2, y = centre.y - hs / 2;
        if (!m_pLocator->IsRectInPage(x, y, hs, hs))
            break;
        code = front->ClassifyFlag({x, y, hs, hs}).code;
        if (code >= kOneFlagCode && code <= kFiveFlagsCode)
            break;
    }
    if (code < kOneFlagCode || code > kFiveFlagsCode)
        return 0;
    // On a coarse page the hooks run together and are left to the net; a
    // down stem's hooks are counted where they leave its foot.
    TFlagReading reading;
    reading.named = code - kOneFlagCode + 1;
    reading.traced = traced;
    reading.flagsAtTop = flagsAtTop;
    reading.fine = s >= kFineSpacing;
    reading.stemHeight = h;
    reading.spacing = s;
    // Only a lone traced stroke against more named hooks asks about the ink
    // beside it; two strokes traced apart stand on their own.
    reading.inkRight = flagsAtTop && reading.fine && traced == 1 && reading.named > 1
                       && InkRightOfFlag(found, cx, cy, params);
    reading.crossed = reading.inkRight ? StrokesAcrossFlag(stem, found) : 0;
    reading.alongFoot = !flagsAtTop && reading.fine ? HooksAlongFoot(stem, s) : 0;
    reading.outFromFoot = !flagsAtTop && reading.fine && reading.named > 1 ? HooksOutFromFoot(stem, s) : 0;
    reading.alongTop = flagsAtTop && reading.fine && traced != reading.named && traced > 1 ? HooksAlongTop(stem, s) : 0;
    region = found;
    return FlagHooks(reading);
}

} // namespace jx
