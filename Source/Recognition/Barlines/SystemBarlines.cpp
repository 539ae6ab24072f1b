// Barlines through whole systems: the candidates of all gaps of a system
// merged into one list ordered by x, each followed down through every stave
// of the system, and the join flags corrected from what was found.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

namespace {

// Barline candidates found in the gaps between staves become strokes recorded for whole systems. A
// merge pass takes the gap lists of a system in order of x, mapped into the frame of its first
// stave, and leaves the result in that stave's slot. A tracing pass looks for each merged
// candidate in the staves of the system and keeps it or drops it for all of them together. The
// merge has to run first, because the trace reads its list as well as the alignMode, shifts and
// topDrift it stores. Entry 0 of a slot is a header, not a stroke: its fields serve as count, read
// cursor and tallies of missing ink.
TStaveInfo& SystemBarStave(TStaveList& staves, int i)
{
    return staves.staves[static_cast<std::size_t>(i)];
}

// The end of the system starting at f: the first stave after f without
// joinFlags bit 8.
int SystemBarEnd(const TStaveList& staves, int f, int count)
{
    // Starting at f + 1 makes the result greater than f whatever the flags say, so the loops that
    // go on from it advance by at least one stave.
    int e = f + 1;
    while (e < count && (staves.staves[static_cast<std::size_t>(e)].joinFlags & 8))
        ++e;
    return e;
}

// Inverse slope of the stave's top line, rounded; 0 for a level line.
int SystemBarInverseSlope(const TStaveInfo& stave)
{
    const TStaveLines& first = stave.columns[0];
    // The std::max keeps the index at 0 for a stave without columns; first and last are then the
    // same record and the slope comes out as 0.
    const TStaveLines& last = stave.columns[static_cast<std::size_t>(std::max(1, stave.columnCount) - 1)];
    const int drop = last.y[0] - first.y[0];
    if (drop == 0)
        return 0;
    const int run = stave.rightX - stave.leftX;
    const int half = std::abs(drop) / 2;
    return (run >= 0) == (drop > 0) ? (run + half) / drop : (run - half) / drop;
}

// x of a stave mapped into the frame of its system's first stave.
int SystemBarMapX(const TStaveInfo& stave, int mode, int x, int top, int referenceTop)
{
    // Mode 1 corrects for skew: the height difference divided by the inverse slope is the sideways
    // shift. With slope 50, top 400 and referenceTop 100, (300 + 25) / 50 moves x by 6. Level
    // lines, stored as 0 or 0x7FFF, leave x alone.
    if (mode == 1) {
        const int slope = stave.topDrift;
        if (slope == 0 || slope == 0x7FFF)
            return x;
        return x + (top - referenceTop + std::abs(slope) / 2) / slope;
    }
    const int width = stave.rightX - stave.leftX;
    if (width <= 0)
        return x;
    // The shift is interpolated between the two ends of the stave. With leftX 100, rightX 1100,
    // leftShift 10 and rightShift 20, x = 600 gives (500 * 10 + 500 * 20) / 1000 = 15 and maps to
    // 585.
    return x - (std::max(0, stave.rightX - x) * stave.leftShift + std::max(0, x - stave.leftX) * stave.rightShift)
                   / width;
}

} // namespace

// Works as a merge of several sorted lists: the slots of staves f + 1 to e - 1 are read through
// one cursor each, and the smallest mapped x is taken next. The output goes to slot f, which is
// not among the inputs, so nothing unread is overwritten.
void CPageRecognizer::MergeGapBarlines()
{
    TStaveList& staves = *m_barStaves;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    const int t = m_tolerance;
    for (int f = 0; f < count - 1;) {
        const int e = SystemBarEnd(staves, f, count);
        const int n = e - f;
        TStaveInfo& first = SystemBarStave(staves, f);
        // The first stave is the frame of reference. Its shifts must be zero before the loop
        // below, which subtracts the previous stave's shifts from those of stave f + 1.
        first.leftShift = first.rightShift = 0;
        first.topDrift = SystemBarInverseSlope(first);
        // Mode 2 maps x by the shifts of the stave ends. A jump of 2 * t or more between
        // neighbouring staves makes the ends unfit for that, and follow switches to mode 1, which
        // uses the slope.
        first.alignMode = 2;
        struct ShiftTrack {
            int largest = 0, rises = 0, falls = 0;
        } leftTrack, rightTrack;
        const auto follow = [&](ShiftTrack& track, int change) {
            track.largest = std::max(track.largest, std::abs(change));
            track.rises += change > 0;
            track.falls += change < 0;
            if (std::abs(change) >= 2 * t)
                first.alignMode = 1;
        };
        for (int j = f + 1; j < e; ++j) {
            TStaveInfo& stave = SystemBarStave(staves, j);
            const TStaveInfo& previous = SystemBarStave(staves, j - 1);
            stave.leftShift = stave.leftX - first.leftX;
            stave.rightShift = stave.rightX - first.rightX;
            const int slope = SystemBarInverseSlope(stave);
            stave.topDrift = slope == 0 ? 0x7FFF : slope;
            // The top field of the header is borrowed as the read cursor of this slot; it starts
            // at 1 to pass over the header itself.
            m_spaceBarLines.Slot(j)[0].top = 1;
            follow(leftTrack, stave.leftShift - previous.leftShift);
            follow(rightTrack, stave.rightShift - previous.rightShift);
        }
        // The limit of direction changes uses the system's own stave count.
        const int c = std::max(1, n / 4);
        for (const ShiftTrack& track : {leftTrack, rightTrack}) {
            if (track.rises > c && track.falls > c && track.largest > 2 * t)
                first.alignMode = 1;
        }

        // Two sightings within m count as one barline. With t = 4 that is 4 for a system of two
        // staves and 6 from three staves on.
        const int m = t + (n >= 3 ? t / 2 : 0);
        const int v = first.columns[0].y[0] - t;
        TBarlineEntry* merged = m_spaceBarLines.Slot(f);
        int mergedCount = 0;
        int lastX = -0x7FFF;
        for (;;) {
            int best = -1, bestX = 0x7FFF;
            for (int j = f + 1; j < e; ++j) {
                const TStaveInfo& stave = SystemBarStave(staves, j);
                TBarlineEntry* slot = m_spaceBarLines.Slot(j);
                const int entries = m_spaceBarLines.Count(j);
                std::int16_t& cursor = slot[0].top;
                // Entries left of the stave, entries of kind 0 and repeats are used up here for
                // good. A usable entry ends the loop with the cursor still on it, so if another
                // gap wins this round it is looked at again in the next.
                while (cursor < entries) {
                    const TBarlineEntry& entry = slot[cursor];
                    if (entry.right < stave.leftX || entry.kind == 0) {
                        ++cursor;
                        continue;
                    }
                    const int x = SystemBarMapX(stave, first.alignMode, entry.left, entry.top, v);
                    // The entry is compared with the last one merged and with the best of this
                    // round. The first gap to show a barline keeps it: with m = 6 and a best of
                    // 500, an entry at 496 from a later gap is dropped, although it lies further
                    // left.
                    if ((mergedCount > 0 && std::abs(x - lastX) <= m) || (best >= 0 && std::abs(x - bestX) <= m)) {
                        ++cursor;   // the same barline seen in another gap
                        continue;
                    }
                    if (x < bestX) {
                        best = j;
                        bestX = x;
                    }
                    break;
                }
            }
            // One place of the slot belongs to the header, so at most kSlotEntries - 1 strokes
            // fit; the candidates left over at the right are not merged.
            if (best < 0 || mergedCount + 1 >= TBarlineLists::kSlotEntries)
                break;
            TBarlineEntry* slot = m_spaceBarLines.Slot(best);
            const TBarlineEntry taken = slot[slot[0].top++];
            // d is how far the mapping moved the stroke. Widening by its absolute value on both
            // sides covers the old and the new place: 500 to 506 with bestX 497 gives d = -3 and a
            // range of 497 to 509.
            const int d = bestX - taken.left;
            TBarlineEntry copy = taken;
            copy.top = static_cast<std::int16_t>(v);
            // Top and bottom move by the same amount, so the stroke keeps its height while its top
            // goes to the common level v.
            copy.bottom = static_cast<std::int16_t>(taken.bottom + (v - taken.top));
            copy.left = static_cast<std::int16_t>(taken.left - std::abs(d));
            copy.right = static_cast<std::int16_t>(taken.right + std::abs(d));
            copy.kind = kBarlineThick;
            if (mergedCount > 0 && copy.left - merged[mergedCount].left < 8 * t) {
                // Too close to tell apart along a skewed page: push them apart.
                TBarlineEntry& previous = merged[mergedCount];
                // The sign of d decides which one gives way: the earlier entry moves left or the
                // new one moves right, by t. With d = 0 both stay.
                if (d < 0) {
                    previous.left = static_cast<std::int16_t>(previous.left - t);
                    previous.right = static_cast<std::int16_t>(previous.right - t);
                } else if (d > 0) {
                    copy.left = static_cast<std::int16_t>(copy.left + t);
                    copy.right = static_cast<std::int16_t>(copy.right + t);
                }
            }
            merged[++mergedCount] = copy;
            // Repeats are judged by the mapped x, not by copy.left, which has been widened and
            // perhaps pushed aside.
            lastX = bestX;
        }
        // The first stave's slot now holds the system's list; its own gap
        // above belongs to no system.
        merged[0].left = static_cast<std::int16_t>(mergedCount + 1);
        merged[0].top = static_cast<std::int16_t>(mergedCount);
        f = e;
    }
}

// Chooses for each system whether it is traced with marking, by asking if any of its staves has
// bit 8 in barlineJoinFlags. The stroke lists are first cut back to the header, hence the count of
// 1.
void CPageRecognizer::FindSystemBarlines()
{
    TStaveList& staves = *m_barStaves;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    for (int f = 0; f < count - 1;) {
        const int e = SystemBarEnd(staves, f, count);
        bool crossed = false;
        for (int j = f; j < e; ++j) {
            m_barLines.SetCount(j, 1);
            crossed = crossed || (SystemBarStave(staves, j).barlineJoinFlags & 8);
        }
        if (!crossed) {
            for (int j = f; j < e; ++j) {
                SystemBarStave(staves, j).endJoinFlags &= ~0x1C;
                SystemBarStave(staves, j).barlineJoinFlags &= ~0x0E;
            }
            // Without a crossing barline, only a system that reaches the last stave is traced, and
            // bit 2 is not set in its staves. Other such systems keep lists holding nothing but
            // the header.
            if (e == count)
                TraceSystemBarlines(f, e, false);
        } else {
            TraceSystemBarlines(f, e, true);
            for (int j = f; j < e; ++j) {
                // The count includes the header, so fewer than 4 means at most two strokes; such a
                // stave loses the bit 2 that tracing with mark had set.
                if (m_barLines.Count(j) < 4)
                    SystemBarStave(staves, j).barlineJoinFlags &= ~2;
            }
        }
        f = e;
    }
}

void CPageRecognizer::TraceSystemBarlines(int first, int end, bool mark)
{
    TStaveList& staves = *m_barStaves;
    const TBarlineEntry* merged = m_spaceBarLines.Slot(first);
    const int candidates = m_spaceBarLines.Count(first);
    // The height of the first stave's top line at the first candidate is the level from which skew
    // is reckoned in all traces. Without candidates the 0 is not used.
    const int referenceY = candidates > 1 ? BarLinesAt(first, merged[1].left).y[0] : 0;
    for (int j = first; j < end; ++j) {
        TBarlineEntry& header = m_barLines.Slot(j)[0];
        // For the following traces, top and right of the header add up the strokes that do not run
        // on above and below the stave, while bottom and kind hold the finding for the current
        // stroke. The left field is the count and must stay untouched.
        header.top = header.right = header.bottom = header.kind = 0;
    }
    for (int c = 1; c < candidates; ++c) {
        if (merged[c].kind != 0)
            TraceSystemBarline(c, first, end, referenceY, mark);
    }
    if (SystemBarStave(staves, first).endJoinFlags & 0x10) {
        for (int j = first; j < end; ++j) {
            TStaveInfo& stave = SystemBarStave(staves, j);
            // n starts from the count with its header and loses one for each nonzero set of flags.
            // With a count of 7 and both sets present n is 5, so it takes three strokes without
            // ink beyond the stave to clear the joins on that side.
            int n = m_barLines.Count(j);
            if (stave.joinFlags != 0) {
                --n;
                stave.joinFlags |= 2;
            }
            if (stave.endJoinFlags != 0) {
                --n;
                stave.endJoinFlags |= 2;
            }
            if (n <= 0) {
                for (int i = first; i < end; ++i) {
                    SystemBarStave(staves, i).endJoinFlags &= ~0x1C;
                    SystemBarStave(staves, i).barlineJoinFlags &= ~0x0E;
                }
                break;
            }
            // The evidence speaks for the joins inside this system only: the
            // first stave has no ink above and the last none below by nature.
            const TBarlineEntry& header = m_barLines.Slot(j)[0];
            if (header.top > n / 2) {
                stave.barlineJoinFlags &= ~8;
                stave.endJoinFlags &= ~8;
                // Bit 8 of a stave's barlineJoinFlags and bit 4 of the stave above speak of the
                // same gap, so they are cleared together.
                if (j > first) {
                    SystemBarStave(staves, j - 1).barlineJoinFlags &= ~4;
                    SystemBarStave(staves, j - 1).endJoinFlags &= ~8;
                }
            }
            if (header.right > n / 2) {
                stave.barlineJoinFlags &= ~4;
                stave.endJoinFlags &= ~4;
                if (j + 1 < end) {
                    SystemBarStave(staves, j + 1).barlineJoinFlags &= ~8;
                    SystemBarStave(staves, j + 1).endJoinFlags &= ~4;
                }
            }
        }
    }
    ClassifyBarlineWidths(first, end);
}

// The profile must be the one filled for this window, since its columns are read directly. The
// core is the run of columns within 2 * t of the maximum; it then grows over columns that reach
// extension. With t = 4, a core of 3 growing to 8 is thick, but growing to 9 gives 2 * 6 >= 12 and
// returns 0, as a stroke with blurred or cluttered sides does.
int CPageRecognizer::MeasureStrokeWidth(const TBarProfile& window, int extension, const std::int16_t* profile) const
{
    const int t = m_tolerance;
    const int n = window.Width();
    if (n <= 0)
        return 0;
    const int b = window.maximum - 2 * t;
    const int middle = n / 2;
    int c = -1;
    // The search goes outward from the middle by a quarter of the width at most: in a window of 20
    // columns it sees 5 to 15. Ink near the edge of the window belongs to something else and gives
    // 0.
    for (int d = 0; d <= n / 4 && c < 0; ++d) {
        if (middle + d < n && profile[middle + d] >= b)
            c = middle + d;
        else if (middle - d >= 0 && profile[middle - d] >= b)
            c = middle - d;
    }
    if (c < 0)
        return 0;
    int from = c, to = c + 1;
    while (from > 0 && profile[from - 1] >= b)
        --from;
    while (to < n && profile[to] >= b)
        ++to;
    const int core = to - from;
    while (from > 0 && profile[from - 1] >= extension)
        --from;
    while (to < n && profile[to] >= extension)
        ++to;
    const int extended = to - from;
    if (2 * (extended - core) >= 3 * t)
        return 0;
    if (extended < 2 * t)
        return kBarlineThin;
    return extended < 4 * t ? kBarlineThick : 0;
}

// Entries are written provisionally at the index given by the count, one per stave, and become
// part of the lists only when the counts are raised at the end. An early return thus leaves the
// lists as they were, and the next candidate overwrites the entries.
void CPageRecognizer::TraceSystemBarline(int candidate, int first, int end, int referenceY, bool mark)
{
    TStaveList& staves = *m_barStaves;
    const int t = m_tolerance;
    const bool high = m_resolution > 192;
    const TBarlineEntry* merged = m_spaceBarLines.Slot(first);
    const int candidates = m_spaceBarLines.Count(first);
    const int u0 = merged[candidate].left, u1 = merged[candidate].right;
    const TStaveInfo& head = SystemBarStave(staves, first);
    const int mode = head.alignMode;
    const int n = end - first;
    std::int16_t* profile = m_barProfile.data();
    // A neighbour closer than 2 * t would disturb the look at the stroke's ends, so
    // CheckBarlineEnds is asked only when both sides are free. The first and last candidates count
    // as free on their outer side.
    const bool apartFromNeighbours = (candidate <= 1 || u0 - merged[candidate - 1].right >= 2 * t)
                                     && (candidate + 1 >= candidates || merged[candidate + 1].left - u1 >= 2 * t);

    struct TraceStep {
        bool standing = false;
        int offset = 0;
    };
    std::array<TraceStep, TStaveList::kMaxStaves> steps{};
    // Carries the deviation of the last accepted stroke from its expected place down to the next
    // stave, so the window follows a drift that the mapping does not know.
    int offset = 0;
    for (int d = first; d < end; ++d) {
        TStaveInfo& stave = SystemBarStave(staves, d);
        const int s = stave.spacing;
        if (mark)
            stave.barlineJoinFlags |= 2;
        int v;
        if (u0 < stave.leftX + s) {
            v = stave.leftX;
        } else if (mode == 1) {
            // This goes the opposite way to SystemBarMapX, from the first stave's frame to this
            // stave, which is why the shift is subtracted here and added in the other mode.
            const int slope = stave.topDrift;
            const int y0 = BarLinesAt(d, u0).y[0];
            v = slope == 0 || slope == 0x7FFF ? u0 : u0 - (y0 - referenceY + std::abs(slope) / 2) / slope;
        } else {
            const int width = stave.rightX - stave.leftX;
            v = width <= 0 ? u0
                           : u0 + (std::max(0, stave.rightX - u0) * stave.leftShift
                                   + std::max(0, u0 - stave.leftX) * stave.rightShift)
                                      / width;
        }
        // The window spans both the merged place and the expected one, with half a spacing to
        // spare around the latter.
        int left = std::max(0, std::min(u0, v + offset - s / 2));
        int right = std::min<int>(m_header.width, std::max(u1, v + offset + (u1 - u0) + s / 2));
        if (candidate + 1 < candidates && merged[candidate + 1].left < right) {
            // The whole window slides away by half the overlap and keeps its width. With right at
            // 520 and the next candidate at 510 it moves 5 to the left.
            const int overlap = (right - merged[candidate + 1].left) / 2;
            left -= overlap;
            right -= overlap;
        } else if (candidate > 1 && merged[candidate - 1].right > left) {
            const int overlap = (merged[candidate - 1].right - left) / 2;
            left += overlap;
            right += overlap;
        }
        const TStaveLines lines = BarLinesAt(d, v);
        // A stave of fewer than four lines gives too short a stroke to judge, so the window
        // reaches one spacing further at both ends.
        const int extra = lines.lineCount < 4 ? s : 0;
        const int top = lines.y[0] - t - extra;
        const int bottom = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)] + t + extra;
        const TBarProfile p = BarColumnProfile(left, top, right, bottom, profile);
        const int M = p.maximum;
        // A tall maximum sets its own threshold, otherwise 1.5 spacings are asked for. At high
        // resolution with s = 20 and t = 4, M = 88 gives 88 - 5 - 4 = 79, while M = 40 is not
        // above 2.5 spacings and gives 30.
        const int K = (high ? 2 * M > 5 * s : 2 * M > 3 * s) ? M - M / 16 - t : (3 * s) / 2;
        const int w = p.Width();
        int kind = 0, l = p.left + w / 2, N = 0;
        int c = -1;
        for (int dd = 0; w > 0 && dd <= w / 4 && c < 0; ++dd) {
            if (w / 2 + dd < w && profile[w / 2 + dd] >= K)
                c = w / 2 + dd;
            else if (w / 2 - dd >= 0 && profile[w / 2 - dd] >= K)
                c = w / 2 - dd;
        }
        if (c >= 0) {
            int from = c, to = c + 1;
            while (from > 0 && profile[from - 1] >= K)
                --from;
            while (to < w && profile[to] >= K)
                ++to;
            if (!high) {
                // At 192 dots per inch and below, side columns up to a sixteenth short of K still
                // count towards the width: for K = 80 the limit is 75.
                const int g = K - K / 16;
                while (from > 0 && profile[from - 1] >= g)
                    --from;
                while (to < w && profile[to] >= g)
                    ++to;
            }
            N = to - from;
            l = p.left + from;
            // With t = 4, X is 8: widths up to 8 are thin, up to 20 thick, and beyond that too
            // wide. For t below 3 the fixed values keep the limits from shrinking to a pixel or
            // two.
            const int X = t < 3 ? 4 : 2 * t;
            kind = N <= X ? kBarlineThin : N <= std::max(t, 3) + 2 * X ? kBarlineThick : kBarlineTooWide;
        }
        TBarlineEntry* slot = m_barLines.Slot(d);
        const int index = m_barLines.Count(d);
        if (index >= TBarlineLists::kSlotEntries)
            continue;
        TBarlineEntry& entry = slot[index];
        // A thick stroke must be at least 3.5 spacings tall, and a stroke less than t / 2 from the
        // previous one of this stave is taken as the same.
        bool standing = kind != 0 && !(kind == kBarlineThick && 2 * M < 8 * s - s)
                        && (index <= 1 || 2 * std::abs(l - slot[index - 1].left) >= t);
        // Ink clearly left of the stave is recorded as a thin stroke at the stave's own left end.
        if (standing && l + t < stave.leftX) {
            kind = kBarlineThin;
            N = std::max(t, 3);
            l = stave.leftX;
        }
        // The entry is written even when no stroke stands here, with kind 0: the connection checks
        // below still read its place to see whether ink reaches this stave.
        entry = TBarlineEntry{static_cast<std::int16_t>(l), static_cast<std::int16_t>(std::max(0, top)),
                              static_cast<std::int16_t>(l + N),
                              static_cast<std::int16_t>(std::min<int>(m_header.height, bottom)),
                              static_cast<std::int16_t>(standing ? kind : 0)};
        if (!standing)
            continue;
        // A stem under a chord of both staves lines up with its partner
        // and is traced through the gap like a barline; a note head hangs
        // at its end, never at a barline's.
        const int lastLine = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)];
        // Where the stroke runs on unbroken to the neighbouring stave of the
        // system it has no end on that side: a note head standing close
        // beside it there (or one at the neighbour's far line, where the
        // trace stopped) is a note next to a barline, not a stem's head.
        const auto runsOnTo = [&](int neighbour, int from, int to) {
            if (neighbour < first || neighbour >= end || to - from < s)
                return false;
            // A minimum above 0 means that no row between the staves lacks ink near the stroke.
            // Gaps lower than one spacing are too short to tell and count as not running on.
            return BarRowProfile(l - t, from, l + N + t, to, nullptr).minimum > 0;
        };
        const auto lastLineOf = [&](const TStaveLines& other) {
            return other.y[static_cast<std::size_t>(std::max(1, other.lineCount) - 1)];
        };
        const bool runsUp = d > first && runsOnTo(d - 1, lastLineOf(BarLinesAt(d - 1, l)), lines.y[0]);
        const bool runsDown = d + 1 < end && runsOnTo(d + 1, lastLine, BarLinesAt(d + 1, l).y[0]);
        // Bit 1 asks for a head check at the top and bit 2 at the bottom. The top of the first
        // stave and the bottom of the last are always open ends.
        const int ends = (runsUp ? 0 : 1) | (runsDown ? 0 : 2);
        if (ends != 0 && HasHeadAtStrokeEnd(l, l + N, lines.y[0], lastLine, s, ends)) {
            entry.kind = 0;
            continue;
        }
        if (l - stave.leftX >= s && stave.rightX - (l + N) >= s && !(stave.endJoinFlags & 12) && apartFromNeighbours) {
            const TShortRect stroke{entry.left, entry.top, entry.right, entry.bottom};
            const int ends = CheckBarlineEnds(stave, stroke);
            if (ends == 0 || ends == -1) {
                entry.kind = 0;
                continue;
            }
            // A -2 (sides between the line ink and 1.5 times it) passes
            // without adding kind bits.
            if (ends > 0)
                entry.kind = static_cast<std::int16_t>(entry.kind | ends);
        }
        // This replaces the kind, including bits just added from the end check, so it has to come
        // after it.
        if (l - 2 * t < stave.leftX)
            entry.kind = kBarlineAtStart;
        offset = l - v;
        steps[static_cast<std::size_t>(d - first)] = TraceStep{true, offset};
    }

    const auto resetEvidence = [&] {
        for (int d = first; d < end; ++d) {
            TBarlineEntry& header = m_barLines.Slot(d)[0];
            header.bottom = header.kind = 0;
        }
    };
    // The strokes must line up with the first stave's, up to the skew.
    if (n > 1) {
        int sum = 0;
        for (int d = first + 1; d < end; ++d)
            sum += steps[static_cast<std::size_t>(d - first)].offset;
        // The strokes are compared in the first stave's frame after taking out each one's own
        // drift relative to the mean. One stave that is off by three quarters of a spacing, 15 for
        // s = 20, drops the candidate for the whole system.
        const int headIndex = m_barLines.Count(first);
        if (steps[0].standing && headIndex < TBarlineLists::kSlotEntries) {
            const int headLeft = m_barLines.Slot(first)[headIndex].left;
            int largest = 0;
            for (int d = first + 1; d < end; ++d) {
                const TraceStep& step = steps[static_cast<std::size_t>(d - first)];
                const int index = m_barLines.Count(d);
                if (!step.standing || index >= TBarlineLists::kSlotEntries)
                    continue;
                const TBarlineEntry& entry = m_barLines.Slot(d)[index];
                const TStaveInfo& stave = SystemBarStave(staves, d);
                const int mapped = SystemBarMapX(stave, mode, entry.left, entry.top, referenceY - t);
                largest = std::max(largest, std::abs(mapped - headLeft - (step.offset - sum / n)));
            }
            const int s = head.spacing;
            if (largest >= s / 2 + s / 4) {
                resetEvidence();
                return;
            }
        }
    }

    // Connection checks: the stroke joins the staves it should and ends
    // where a stave stands alone.
    int misses = n / 4, weak = n / 4;
    bool allAgree = true;
    for (int d = first; d < end; ++d) {
        const TStaveInfo& stave = SystemBarStave(staves, d);
        const int s = stave.spacing, ink = stave.lineInk;
        // A column counts towards the stroke's width only a quarter above the stave's line ink, so
        // the lines crossing beside the stroke do not widen it.
        const int H1 = (5 * ink) / 4;
        TBarlineEntry* slot = m_barLines.Slot(d);
        const int index = m_barLines.Count(d);
        if (index >= TBarlineLists::kSlotEntries)
            continue;
        const TBarlineEntry& entry = slot[index];
        const int left = entry.left, right = entry.right, top = entry.top, bottom = entry.bottom;
        const int stripLeft = left - s / 2, stripRight = right + s / 2;
        // The strips share one profile buffer, and each call fills it anew. A strip must therefore
        // be measured before the next one is taken.
        const auto strip = [&](int y0, int y1) { return BarColumnProfile(stripLeft, y0, stripRight, y1, profile); };
        // The ink may fall short of the full height by less than 1.5 * t: with t = 4, a strip of
        // 100 rows needs a column of more than 94.
        const auto fills = [&](const TBarProfile& p) { return p.maximum > p.Height() - (t / 2 + t); };
        const auto excused = [&](const TBarProfile& p) {
            return MeasureStrokeWidth(p, H1, profile) != 0 || std::abs(stave.rightX - right) <= 4 * s
                   || (index > 2 && std::abs(left - slot[index - 1].right) <= t);
        };
        const auto filledAndExcused = [&](int y0, int y1) {
            const TBarProfile p = strip(y0, y1);
            return fills(p) && excused(p);
        };
        if (stave.endJoinFlags & 0x10) {
            misses = n / 2 + n / 4;
            const TBarProfile own = strip(top, bottom);
            if (own.Height() - own.maximum < 2 * t && MeasureStrokeWidth(own, H1, profile) == 0)
                --misses;
        }
        if (entry.kind == 0) {
            // A stave without the stroke is a miss; the staves that have it
            // may still all agree, but not with a stave the stroke does not
            // even reach: a stem from a head of one stave to a beam short of
            // the other lines up with no barline.
            --misses;
            const auto reaches = [&](int y0, int y1) {
                const TBarProfile p = BarColumnProfile(left - t, y0, right + t, y1, nullptr);
                return !p.IsEmpty() && p.maximum > p.Height() - (t / 2 + t);
            };
            allAgree = allAgree && (reaches(top - s, top) || reaches(bottom, bottom + s));
            continue;
        }
        // Strokes at the start of the stave are not tested and add nothing to the tallies.
        if (left - stave.leftX < 2 * s)
            continue;
        TBarlineEntry& header = slot[0];
        // These are 1 where the stroke does not run on for one spacing above or below the stave.
        // They are added to top and right of the header only if the candidate is accepted.
        header.bottom = filledAndExcused(top - s, bottom) ? 0 : 1;
        header.kind = filledAndExcused(top, bottom + s) ? 0 : 1;

        const int flags = stave.barlineJoinFlags;
        const auto thin = [&](int y0, int y1) { return strip(y0, y1).maximum < t; };
        bool accepted = false;
        // The tests follow the join flags: with both bits set the ink must run on at both ends,
        // and where a bit is missing the strip beyond that end must be nearly empty.
        if ((flags & 12) == 12) {
            const TBarProfile p = strip(top - t - s, bottom + t + s);
            accepted = p.maximum > p.Height() - t && MeasureStrokeWidth(p, H1, profile) != 0;
        }
        if (!accepted && !(flags & 8) && thin(top - t - s, top - t)) {
            if (flags & 4)
                accepted = filledAndExcused(top, bottom + s);
            else if (thin(bottom + t, bottom + t + s))
                accepted = filledAndExcused(top - t, bottom + t);
        }
        if (!accepted && !(flags & 4) && thin(bottom + t, bottom + t + s)) {
            if (flags & 8)
                accepted = filledAndExcused(top - s, bottom);
            else if (thin(top - t - s, top - t))
                accepted = filledAndExcused(top - t, bottom + t);
        }
        if (!accepted) {
            const TShortRect stroke{entry.left, entry.top, entry.right, entry.bottom};
            bool passes = true;
            // When the strips decide nothing, the ends without a join bit get a closer look; a
            // stave failing it costs a miss and breaks the agreement.
            if (!(flags & 8))
                passes = CheckBarlineTop(stave, stroke) != 0;
            if (passes && !(flags & 4))
                passes = CheckBarlineBottom(stave, stroke) != 0;
            if (!passes) {
                --misses;
                allAgree = false;
            }
        }
        // A stroke that does not fill a stave of the system is not its
        // barline, at every resolution: at 150 dpi an eighth rest and an
        // accidental's stem, lined up across two staves, were traced as one.
        const int lineCount = stave.columns[0].lineCount;
        // The height asked for grows with the number of lines: ink 10, s = 20 and five lines need
        // a column of more than 50. In a system of fewer than four staves weak starts at 0, so one
        // such stave rejects the candidate.
        if (BarColumnProfile(left - t, top, right + t, bottom, nullptr).maximum <= (ink + 2 * s) * lineCount / 5)
            --weak;
    }
    // Too many misses alone do not reject a candidate; a disagreement must come with them. Too
    // many weak staves do so by themselves.
    if ((!allAgree && misses < 0) || weak < 0) {
        resetEvidence();
        return;
    }
    // The count rises in all staves of the system, also where the entry has kind 0. The lists thus
    // grow in step, and one index means the same barline in each stave.
    for (int d = first; d < end; ++d) {
        TBarlineEntry& header = m_barLines.Slot(d)[0];
        if (header.left < TBarlineLists::kSlotEntries)
            ++header.left;
        header.top = static_cast<std::int16_t>(header.top + header.bottom);
        header.right = static_cast<std::int16_t>(header.right + header.kind);
    }
    resetEvidence();
}

} // namespace jx
