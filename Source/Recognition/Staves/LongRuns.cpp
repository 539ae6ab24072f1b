// The row scan for line candidates and the following of their ends.
#include "Staves/LongRuns.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {

namespace {

struct LongRunPair {
    int start, end;
};

// The black run of the row at x with white gaps of at most gap columns
// bridged, as long as the bridged stretch stays at least three quarters black:
// a thin line that a scan's threshold broke every few pixels reads as the
// line it is. 1 when x is white (from and to untouched), else 0 with from
// and to the bridged run's ends.
int BridgedRowRun(const CRleImage& image, int& from, int& to, int row, int gap)
{
    int start = from, end = 0;
    if (image.GetRowRun(start, end, row) != 0)
        return 1;
    const int width = image.GetWidth();
    int black = end - start, first = start, last = end;
    // Rightwards: a gap, then the black run after it.
    for (int x = last; x < width;) {
        int gapStart = x, gapEnd = 0;
        if (image.GetRowRun(gapStart, gapEnd, row) == 0 || gapEnd - gapStart > gap || gapEnd >= width)
            break;
        int runStart = gapEnd, runEnd = 0;
        if (image.GetRowRun(runStart, runEnd, row) != 0 || runEnd <= runStart)
            break;
        if (4 * (black + runEnd - runStart) < 3 * (runEnd - first))
            break;
        black += runEnd - runStart;
        last = x = runEnd;
    }
    // Leftwards likewise.
    while (first > 0) {
        int gapStart = first - 1, gapEnd = 0;
        if (image.GetRowRun(gapStart, gapEnd, row) == 0 || gapEnd - gapStart > gap || gapStart <= 0)
            break;
        int runStart = gapStart - 1, runEnd = 0;
        if (image.GetRowRun(runStart, runEnd, row) != 0 || runEnd <= runStart)
            break;
        if (4 * (black + runEnd - runStart) < 3 * (last - runStart))
            break;
        black += runEnd - runStart;
        first = runStart;
    }
    from = first;
    to = last;
    return 0;
}

} // namespace

void TLongRunList::RecomputeMeanLength()
{
    int sum = 0;
    for (int i = 1; i < count; ++i)
        sum += runs[i].Length();
    meanLength = static_cast<std::int16_t>(count > 0 ? sum / count : 0);
}

int CPageRecognizer::RunLengthAt(const std::int16_t* rowRecord, int x, int& endX) const
{
    const int width = m_header.width;
    if (!rowRecord || x < 0 || x >= width)
        return 0;
    const int pairCount = (rowRecord[0] - 8) / 2;
    // Runs near x only: find the run at or after x by bisection first.
    int low = 0, high = pairCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowRecord[9 + 2 * middle] > x)
            high = middle;
        else
            low = middle + 1;
    }
    const auto runAt = [&](int i, LongRunPair& run) {
        if (i < 0 || i >= pairCount)
            return false;
        run = {rowRecord[8 + 2 * i], std::min<int>(rowRecord[9 + 2 * i], width)};
        return run.start < run.end;
    };
    const int k = low;
    LongRunPair run{};
    if (!runAt(k, run) && k >= pairCount)
        return 0;
    const int r = m_resolution;
    if (k < pairCount && x >= rowRecord[8 + 2 * k]) {
        if (!runAt(k, run))
            return 0;
        if (k <= 1 || run.end - run.start > r / 8) {
            endX = run.end;
            return run.end - run.start;
        }
        // A short run: join close neighbours when the joined runs hold more
        // black than the gaps between them.
        int first = run.start, last = run.end, black = run.end - run.start, gaps = 0;
        LongRunPair before{}, beforeThat{};
        if (runAt(k - 1, before)) {
            const int gap = run.start - before.end;
            const int beforeLength = before.end - before.start;
            if (gap < r / 16 && gap < 2 * (run.end - run.start) && gap < 2 * beforeLength) {
                first = before.start;
                black += beforeLength;
                gaps += gap;
                if (beforeLength >= r / 16 && runAt(k - 2, beforeThat)) {
                    const int gap2 = before.start - beforeThat.end;
                    if (gap2 < r / 16 && gap2 < 2 * beforeLength) {
                        first = beforeThat.start;
                        black += beforeThat.end - beforeThat.start;
                        gaps += gap2;
                    }
                }
            }
        }
        LongRunPair after{}, afterThat{};
        if (runAt(k + 1, after)) {
            const int gap = after.start - run.end;
            const int afterLength = after.end - after.start;
            if (gap < r / 32 && gap < 2 * (run.end - run.start) && gap < 2 * afterLength) {
                last = after.end;
                black += afterLength;
                gaps += gap;
                if (runAt(k + 2, afterThat)) {
                    const int gap2 = afterThat.start - after.end;
                    const int thatLength = afterThat.end - afterThat.start;
                    if (thatLength >= r / 16 && gap2 < r / 16 && gap2 < 2 * (last - first) && gap2 < 2 * thatLength) {
                        last = afterThat.end;
                        black += thatLength;
                        gaps += gap2;
                    }
                }
            }
        }
        if (black <= gaps) {
            endX = run.end;
            return run.end - run.start;
        }
        endX = last;
        return last - first;
    }
    // x in the white gap before run k: bridged only after the second run.
    LongRunPair left{}, right{};
    if (k < 2 || !runAt(k - 1, left) || !runAt(k, right))
        return 0;
    const int gap = right.start - left.end;
    if (gap >= r / 32 || left.end - left.start < 2 * gap || right.end - right.start < 2 * gap)
        return 0;
    const int span = right.end - left.start;
    if (span - gap < 3 * gap)
        return 0;
    endX = right.end;
    return span;
}

int CPageRecognizer::ScanLongRunRow(int y, TLongRunList& list, int a, int b) const
{
    const CRleImage& image = m_image;
    const std::int16_t* rows = image.RowData();
    const int height = m_header.height;
    const int sixth = m_sixth;
    int entry = 0;
    bool wide = false;
    int i = y;
    for (; i < height && i < y + sixth / 8; ++i) {
        const std::int16_t* record = image.GetRowRecord(i, rows);
        const int g = CRleImage::CountRecordBlack(b, b + 2 * a, record);
        const int s = g + CRleImage::CountRecordBlack(b - a, b, record)
                      + CRleImage::CountRecordBlack(b + 2 * a, b + 3 * a, record);
        int m;
        if (g > a) {
            m = g;
        } else if (s > a && (2 * g < s || wide)) {
            m = s / 2;
            wide = true;
        } else {
            break;
        }
        const int e = (2 * a - m) >> 1;
        const auto left = static_cast<std::int16_t>(b + e);
        const auto right = static_cast<std::int16_t>(b + 2 * a - e);
        const auto row = static_cast<std::int16_t>(i);
        if (entry == 0) {
            entry = list.count + 1;
            if (entry > TLongRunList::kMaxEntries) {
                list.count = 0;
                return -1;
            }
            list.count = static_cast<std::int16_t>(entry);
            list.runs[entry] = TLongRun{left, row, right, row, left, right, row, row, 0, 0};
        } else if (list.runs[entry].coreRight - list.runs[entry].coreLeft < m) {
            TLongRun& run = list.runs[entry];
            run.leftX = run.coreLeft = left;
            run.rightX = run.coreRight = right;
            run.leftRow = run.rightRow = run.centreRow = row;
        }
    }
    if (entry != 0) {
        TLongRun& run = list.runs[entry];
        const int t = m_tolerance;
        const auto longest = [&](const std::int16_t* record, const int (&xs)[3], int& end) {
            int kept = 0, keptEnd = 0;
            for (const int x : xs) {
                int runEnd = 0;
                const int length = RunLengthAt(record, x, runEnd);
                if (length > kept) {
                    kept = length;
                    keptEnd = runEnd;
                }
                if (kept >= a)
                    break;
            }
            end = keptEnd;
            return kept;
        };
        const int lastRow = std::min(run.centreRow + t, height - 1);
        for (int row = y; row <= lastRow; ++row) {
            const std::int16_t* record = image.GetRowRecord(row, rows);
            for (const bool leftSide : {true, false}) {
                const int base = leftSide ? b : b + 2 * a;
                const int xs[3] = {leftSide ? base - t : base + t, leftSide ? base - a / 4 : base + a / 4,
                                   leftSide ? base - a / 2 : base + a / 2};
                int end = 0;
                const int length = longest(record, xs, end);
                if (length > a) {
                    if (end - length < run.leftX) {
                        run.leftX = static_cast<std::int16_t>(end - length);
                        run.leftRow = static_cast<std::int16_t>(row);
                    }
                    if (end > run.rightX) {
                        run.rightX = static_cast<std::int16_t>(end);
                        run.rightRow = static_cast<std::int16_t>(row);
                    }
                }
            }
        }
        if ((run.rightRow - run.firstRow) * (run.leftRow - run.centreRow) >= t)
            run.centreRow = run.firstRow = static_cast<std::int16_t>((run.leftRow + run.rightRow) / 2);
    }
    // Rows i - 1 and before were taken; the caller goes on at row i. A band
    // as thick as a candidate may take can sit right above a stave line, and
    // that line's row must still be scanned.
    return entry == 0 ? 0 : i - y - 1;
}

int CPageRecognizer::FindLongRuns(TLongRunList& list) const
{
    const CRleImage& image = m_image;
    const std::int16_t* rows = image.RowData();
    const int t = m_tolerance, sixth = m_sixth;
    const int width = m_header.width, height = m_header.height;
    const auto blackOf = [&](int y) { return image.GetRowRecord(y, rows)[2]; };
    const int a = 2 * sixth;
    const int b = width / 2 - 2 * sixth;
    // A row that carries nothing in the middle may still hold the line of a
    // short stave, such as a last system ending before the page's middle:
    // the same windows a quarter of the page further left look for it, and
    // an eighth of the page in, for a last system of a measure or two whose
    // lines a thin scan broke into dashes, too few for the quarter's windows
    // where only the stave's end reaches them.
    const int leftB = std::max(a, width / 4 - a);
    const int farLeftB = std::max(a, width / 8 - a);
    const auto inkNear = [&](int row, int base, int least) {
        const int reach = m_resolution / 32;
        for (int yy = std::max(0, row - reach); yy < height && yy <= row + reach; ++yy) {
            if (CRleImage::CountRecordBlack(base, base + 2 * a, image.GetRowRecord(yy, rows)) > least)
                return true;
        }
        return false;
    };
    list = TLongRunList{};
    list.count = 0;   // the index of the last entry during the scan
    int y = 4 * t;
    while (y < height && y < sixth + 2 * t && blackOf(y) > width / 2 + width / 4)
        ++y;
    const auto scan = [&](int limit, bool skipSolid) {
        while (y < limit) {
            if (blackOf(y) < sixth) {
                ++y;
                continue;
            }
            if (skipSolid && blackOf(y) > width / 2 + width / 4) {
                ++y;
                continue;
            }
            const int before = list.count;
            int taken = ScanLongRunRow(y, list, a, b);
            // On a turned page a long line leaves the windows nearer the
            // middle a few rows from where it crosses those further left:
            // that line was taken there already. Far left, any ink in the
            // middle is a line across the page that a thin scan broke,
            // taken there at its own rows.
            for (const int base : {leftB, farLeftB}) {
                if (taken < 0 || list.count > before)
                    break;
                taken = ScanLongRunRow(y, list, a, base);
                if (taken >= 0 && list.count > before
                    && (inkNear(y, b, base == farLeftB ? a / 8 : a / 2) || (base == farLeftB && inkNear(y, leftB, a / 2)))) {
                    list.runs[list.count] = TLongRun{};
                    list.count = static_cast<std::int16_t>(before);
                    taken = 0;
                }
            }
            if (taken < 0)
                return false;
            y += taken + 1;
        }
        return true;
    };
    if (!scan(std::max(0, height - 2 * t - sixth), false) || !scan(height - t, true))
        return -1;
    if (list.runs[1].rightX != 0)
        ++list.count;
    list.RecomputeMeanLength();
    return list.count;
}

int CPageRecognizer::ExtendLongRunEnd(TLongRun& entry, int side) const
{
    const CRleImage& image = m_image;
    const int t = m_tolerance, sixth = m_sixth;
    const bool left = side == 0;
    // The breaks a thin line's threshold leaves: a pixel or two at 300 dpi.
    const int gap = std::max(2, m_resolution / 100);
    TLongRun passes[2] = {entry, entry};
    bool moved[2] = {false, false};
    for (int pass = 0; pass < 2; ++pass) {
        TLongRun& copy = passes[pass];
        const int step = pass == 0 ? -1 : 1;
        int row = left ? copy.leftRow : copy.rightRow;
        int moves = 0;
        while (row >= 0 && row < m_header.height) {
            const int x = left ? copy.leftX : copy.rightX;
            bool extended = false;
            for (const auto& probe : {std::pair{x, sixth / 2}, std::pair{left ? x - sixth / 2 : x + sixth / 2, sixth}}) {
                int from = probe.first, to = 0;
                // The line's own end is followed over its breaks; the probe
                // a step beyond it must find the line whole.
                const bool own = probe.first == x;
                if ((own ? BridgedRowRun(image, from, to, row, gap) : image.GetRowRun(from, to, row)) != 0
                    || to - from <= probe.second)
                    continue;
                if (left ? from < copy.leftX : to > copy.rightX) {
                    if (left) {
                        copy.leftX = static_cast<std::int16_t>(from);
                        copy.leftRow = static_cast<std::int16_t>(row);
                    } else {
                        copy.rightX = static_cast<std::int16_t>(to);
                        copy.rightRow = static_cast<std::int16_t>(row);
                    }
                    extended = moved[pass] = true;
                    break;
                }
            }
            if (extended)
                continue;
            if (moves == t)
                break;
            row += step;
            ++moves;
        }
    }
    if (!moved[0] && !moved[1])
        return 0;
    // The pass that got farther out; a tie goes to the downward pass.
    const bool upWins = left ? passes[0].leftX < passes[1].leftX : passes[0].rightX > passes[1].rightX;
    const TLongRun& best = passes[upWins ? 0 : 1];
    if (left) {
        entry.leftX = best.leftX;
        entry.leftRow = best.leftRow;
    } else {
        entry.rightX = best.rightX;
        entry.rightRow = best.rightRow;
    }
    return 1;
}

int CPageRecognizer::ExtendLongRuns(TLongRunList& list, int mode) const
{
    int changed = 0;
    for (int i = 1; i < list.count; ++i) {
        if (mode & 1)
            changed |= ExtendLongRunEnd(list.runs[i], 2);
        if (mode & 2)
            changed |= ExtendLongRunEnd(list.runs[i], 0);
    }
    if (changed)
        list.RecomputeMeanLength();
    return changed;
}

int CPageRecognizer::DropShortRuns(TLongRunList& list, int minimum)
{
    int kept = 0;
    for (int i = 1; i < list.count; ++i) {
        if (list.runs[i].Length() > minimum)
            list.runs[++kept] = list.runs[i];
    }
    list.count = static_cast<std::int16_t>(kept + 1);
    return list.count;
}

} // namespace jx
