// Systems of the page: strokes at the staves' left ends and across the gaps
// between them join staves into systems, barlines at their right ends mark
// the joins there, and staves joined in pairs become grand staves.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"
#include "Locator/ProfileFitting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

TShortRect SystemsRect(int left, int top, int right, int bottom)
{
    // The rectangle keeps 16-bit coordinates, so sums that run past that range are held at its
    // ends; a plain narrowing would wrap them to the opposite side.
    const auto clip = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    return {clip(left), clip(top), clip(right), clip(bottom)};
}

const TStaveLines& SystemsFirstColumn(const TStaveInfo& stave) { return stave.columns[0]; }

// A stave without columns gives column 0, so the index cannot go negative; SystemsBottomLine does
// the same for a column without lines.
const TStaveLines& SystemsLastColumn(const TStaveInfo& stave)
{
    return stave.columns[std::max(0, stave.columnCount - 1)];
}

int SystemsBottomLine(const TStaveLines& column) { return column.y[std::max(0, column.lineCount - 1)]; }

// The stroke at a stave's start: the first stretch of columns reaching
// the level, which must begin by the x where the lines begin plus t (a clef
// standing a little after the start is no stroke). Its last column and its
// tallest count, or false.
bool SystemsStartStroke(const TShortRect& window, const std::int16_t* profile, int level, int start, int t,
                        int& last, int& tallest)
{
    // The profile is indexed from window.left, so window must be the rectangle as
    // StaveColumnProfile clamped it, not as the caller first built it.
    int x = window.left;
    while (x < window.right && profile[x - window.left] < level)
        ++x;
    if (x >= window.right || x > start + t)
        return false;
    tallest = 0;
    for (last = x; last < window.right && profile[last - window.left] >= level; ++last)
        tallest = std::max<int>(tallest, profile[last - window.left]);
    // The loop stops one column past the stroke, either on a weaker column or on the window's
    // edge.
    --last;
    return true;
}

// The first column's x and leftX are two copies of the same start. Moving both together keeps the
// line interpolation, which treats x up to leftX as level, in step with the column.
void SystemsSetStart(TStaveInfo& stave, int x)
{
    stave.columns[0].x = x;
    stave.leftX = x;
}

} // namespace

// Column counts of the part of rect that lies on the page. The rectangle is clamped in place, so
// callers take their offsets from the changed one. With nothing left of it the result is false and
// the three figures are 0, but the buffer still holds the counts of an earlier window.
bool CPageRecognizer::StaveColumnProfile(TShortRect& rect, std::vector<std::int16_t>& buffer, int& minimum,
                                         int& maximum, int& average) const
{
    minimum = maximum = average = 0;
    m_image.ClampShortRect(rect);
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (buffer.size() < static_cast<std::size_t>(rect.right - rect.left))
        buffer.resize(static_cast<std::size_t>(rect.right - rect.left));
    m_image.GetColumnProfile(rect, minimum, maximum, average, buffer.data(), m_image.ColumnData());
    return true;
}

// The passes build on each other: the left ends give provisional join bits, the gaps between
// staves settle them, the right ends are read only where the left is joined, and the groups are
// then formed from the left joins. Returns 1, or 0 with a report when a window does not fit the
// profile; staves already handled keep their changes.
int CPageRecognizer::GetSystems(TStaveList& staves)
{
    const int t = m_tolerance, width = m_header.width;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    // One counter per page column; windows are never wider than the page.
    std::vector<std::int16_t> profile(static_cast<std::size_t>(std::max(1, width)));
    const auto fits = [&](const TShortRect& rect) {
        return 2 * (rect.right - rect.left) < static_cast<int>(2 * profile.size());
    };
    const auto outOfMemory = [&] {
        m_reports.push_back(CString("Get systems: Not enough memory."));
        return 0;
    };
    int minimum = 0, maximum = 0, average = 0;

    // Left ends: a stroke at the start of a stave, and one reaching below it.
    for (int k = 0; k < count; ++k) {
        TStaveInfo& stave = staves.staves[k];
        stave.joinFlags = stave.endJoinFlags = stave.barlineJoinFlags = 0;
        const int s = stave.spacing;
        const TStaveLines& first = SystemsFirstColumn(stave);
        // Copied, because SystemsSetStart below moves the column that first refers to.
        const int x0 = first.x;
        // From two spaces above the top line to the fourth line, about five spaces. A stroke must
        // ink half of that: with a spacing of 10, 25 of 50 rows, far more than the stave lines
        // alone give.
        TShortRect w1 = SystemsRect(x0 - s, first.y[0] - 2 * s, x0 + s, first.GetLineY(3));
        const bool measured = StaveColumnProfile(w1, profile, minimum, maximum, average);
        int last = 0, tallest = 0;
        if (measured && maximum >= 2 * s + 2 * s / 4
            && SystemsStartStroke(w1, profile.data(), 2 * s + 2 * s / 4, x0, t, last, tallest)) {
            // More than four of the five spaces inked means the stroke rises above the top line,
            // so 8 (joined above) is set along with 2.
            stave.joinFlags = tallest > 4 * s ? 10 : 2;
            SystemsSetStart(stave, last - t);
        } else if (measured) {
            // Where the lines begin; ink left of them above the stave (a
            // measure number, a tempo mark) does not move the start.
            const int begin = FindLastBelow(std::max(2, t), w1, profile.data());
            // Only a small correction is taken: with x0 at 100 and t at 4, a begin from 98 to 104.
            // It moves leftX alone; the first column stays where it was measured.
            if (begin >= x0 - t / 2 && begin <= x0 + t)
                stave.leftX = begin;
        }
        // The mirror of the first window, from the second line to two spaces below the bottom line
        // and centred on the start just found. More than four spaces of ink here means the stroke
        // runs on below the stave.
        TShortRect w2 = SystemsRect(stave.leftX - s, first.GetLineY(1), stave.leftX + s,
                                    SystemsBottomLine(first) + 2 * s);
        if (StaveColumnProfile(w2, profile, minimum, maximum, average) && maximum > 4 * s
            && SystemsStartStroke(w2, profile.data(), 4 * s, stave.leftX, t, last, tallest)) {
            // A start already set by the upper stroke is kept; this one places it only when the
            // first window showed none.
            if (stave.joinFlags == 0)
                SystemsSetStart(stave, last - t);
            stave.joinFlags |= 4;
        }
    }
    // Nothing stands above the first stave or below the last. The gap pass never touches these two
    // bits, so they have to be cleared here.
    if (count > 0) {
        staves.staves[0].joinFlags &= ~8;
        staves.staves[count - 1].joinFlags &= ~4;
    }

    // Strokes across the gaps between neighbouring staves.
    int chain = 1;
    // The x of the last two joins in the present run of joined staves, -1 for none; chain counts
    // the staves of that run.
    int lastJoin = -1, joinBefore = -1;
    const int near = std::max(4, 2 * t);
    for (int k = 1; k < count; ++k) {
        TStaveInfo& upper = staves.staves[k - 1];
        TStaveInfo& lower = staves.staves[k];
        const int s = std::max(upper.spacing, lower.spacing);
        const int leftMost = std::min(upper.leftX, lower.leftX), leftLast = std::max(upper.leftX, lower.leftX);
        const int upperBottom = SystemsBottomLine(SystemsFirstColumn(upper));
        const int lowerTop = SystemsFirstColumn(lower).y[0];
        // Only the gap beyond two spaces is trimmed, a quarter of it at each side. With a spacing
        // of 10 and a gap of 100 rows, e is 80 and the window keeps the middle 60; a gap of 20 or
        // less is used whole.
        const int e = std::max(0, lowerTop - upperBottom - 2 * s);
        TShortRect window = SystemsRect(std::max(t, leftMost - 2 * s), upperBottom + e / 4,
                                        std::min(width, leftLast + 2 * s), lowerTop - e / 4);
        if (!fits(window))
            return outOfMemory();
        const bool inPage = StaveColumnProfile(window, profile, minimum, maximum, average);
        const int h = window.bottom - window.top;
        int x = FindLastAtLeast(3 * h / 4, window, profile.data()) - t;
        // The x above is worked out even for an empty window, where the counts are stale, so
        // inPage has to be tested before it is used.
        if (inPage && maximum > h / 2 + h / 8 && x > window.left + t && x - window.left < 4 * h) {
            ++chain;
            // A stroke well left of both starts is looked for again at a lower level, which can
            // only bring in columns further right. In the opposite case below, a higher level
            // drops weak columns on the right. For h of 80 the levels are 40 and 70 instead of 60.
            if (x + 2 * t < leftMost) {
                const int wider = FindLastAtLeast(h / 2, window, profile.data()) - t;
                if (wider < window.right - 2 * t)
                    x = wider;
            } else if (leftLast < x - 2 * t) {
                const int taller = FindLastAtLeast(h - h / 8, window, profile.data()) - t;
                if (taller > window.left + 2 * t)
                    x = taller;
            }
            // Compared before the starts are overwritten below, since afterwards both staves stand
            // at x. With h of 60, a start more than 8 pixels right of the join sets the bits.
            if (upper.leftX - x > (h + 4) / 8 || lower.leftX - x > (h + 4) / 8) {
                upper.alignFlags |= 8;
                lower.alignFlags |= 4;
            }
            SystemsSetStart(upper, x);
            SystemsSetStart(lower, x);
            // A third stave whose join landed apart from the last one is
            // lined up with the new start when it does not reach left of it.
            if (chain > 2 && lastJoin >= 0 && std::abs(x - lastJoin) > near
                && (chain == 3 || (joinBefore >= 0 && std::abs(x - joinBefore) <= near))) {
                TStaveInfo& above = staves.staves[k - 2];
                if (above.leftX >= x - 2 * t) {
                    SystemsSetStart(above, x);
                    above.alignFlags = 4;
                }
            }
            upper.joinFlags |= 4;
            lower.joinFlags |= 8;
            // Each stave's own start, measured again beside the join.
            const auto restart = [&](TStaveInfo& stave, int top, int bottom) {
                // This measures into the shared profile and figures, so the gap's counts are lost
                // from here on; every choice made from them has to come earlier. The band is four
                // spaces high and three must be inked, and a start 2t or more away from the
                // present one is ignored.
                const int own = stave.spacing;
                TShortRect band = SystemsRect(x - own / 2, top, x + own / 2, bottom);
                if (!StaveColumnProfile(band, profile, minimum, maximum, average))
                    return;
                const int start = FindLastAtLeast(3 * own, band, profile.data()) - t;
                if (std::abs(stave.leftX - start) < 2 * t)
                    SystemsSetStart(stave, start);
            };
            const TStaveLines& upperFirst = SystemsFirstColumn(upper);
            restart(upper, upperFirst.GetLineY(2), SystemsBottomLine(upperFirst) + 2 * upper.spacing);
            const TStaveLines& lowerFirst = SystemsFirstColumn(lower);
            restart(lower, lowerFirst.y[0] - 2 * lower.spacing, lowerFirst.GetLineY(2));
            joinBefore = lastJoin;
            lastJoin = x;
        } else {
            // Withdraws what the left-end pass assumed from strokes near one stave alone. After
            // this loop the lower bit of a stave and the upper bit of the next one agree, which
            // the grouping below relies on.
            upper.joinFlags &= ~4;
            lower.joinFlags &= ~8;
            chain = 1;
            lastJoin = joinBefore = -1;
        }
    }

    // Barlines crossing the gaps at the right ends.
    TStaveList* list = &staves;
    for (int k = 1; k < count; ++k) {
        TStaveInfo& upper = staves.staves[k - 1];
        TStaveInfo& lower = staves.staves[k];
        const int s = std::max(upper.spacing, lower.spacing);
        int right = std::min(width, std::max(upper.rightX, lower.rightX) + s / 2);
        // Where a stave has an end zone, the search stops at the middle of it: between 880 and 900
        // that is 890.
        if (upper.endOuterX > 0 || lower.endOuterX > 0) {
            for (const TStaveInfo* stave : {&upper, &lower})
                if (stave->endOuterX > 0)
                    right = std::min(right, (stave->endOuterX + stave->endInnerX + 1) / 2);
        }
        const TStaveLines& upperLast = SystemsLastColumn(upper);
        const TStaveLines& lowerLast = SystemsLastColumn(lower);
        const int left = std::max(0, std::min(upper.rightX, lower.rightX) - 4 * s);
        const int sk = lower.spacing;
        const bool joinedAtLeft = (upper.joinFlags & 4) != 0 && (lower.joinFlags & 8) != 0;
        // The stroke across the gap in a window from `from`: 1 with its
        // columns [l, i] at b, 2 when the gap holds ink but no stroke is
        // taken, 0 when the window shows none (the wider window is tried).
        constexpr int kNoStroke = 2;
        int strokeLeft = 0, strokeRight = 0, strokeAt = 0;
        // Also gives -1 when a window does not fit the profile, which ends the whole search.
        const auto findStroke = [&](int from, bool wide) {
            for (int band = 0; band < 2; ++band) {
                // Each band covers one space inside its stave and two spaces of the gap, if the
                // stave has five lines. Some column must ink more than half of both bands before
                // the gap itself is measured.
                const int top = band == 0 ? upperLast.GetLineY(3) : lowerLast.GetLineY(1) - 3 * sk;
                const int height = band == 0 ? 3 * upper.spacing : 3 * sk;
                TShortRect side = SystemsRect(from, top, right, top + height);
                if (!fits(side))
                    return -1;
                if (!StaveColumnProfile(side, profile, minimum, maximum, average)
                    || maximum <= (side.bottom - side.top) / 2)
                    return 0;
            }
            TShortRect gap = SystemsRect(from, SystemsBottomLine(upperLast), right, lowerLast.y[0]);
            if (!fits(gap))
                return -1;
            if (!StaveColumnProfile(gap, profile, minimum, maximum, average))
                return 0;
            const int hc = gap.bottom - gap.top;
            // For a gap of 80 rows the level is 40, or 45 above a resolution of 192; the wide
            // search asks for 40, or 60.
            int level = hc / 2 + (m_resolution > 192 ? hc / 16 : 0);
            if (wide)
                level = m_resolution > 192 ? hc - hc / 4 : hc - hc / 2;
            if (maximum <= level)
                return 0;
            // Three quarters of the level are enough here, so a weaker column at the right edge of
            // the stroke still belongs to it: a level of 45 gives 33.
            const int b = FindLastAtLeast(level / 4 + level / 2, gap, profile.data());
            // Answering 2 rather than 0 keeps the wider search from being tried for staves that
            // are not joined at the left.
            if (!joinedAtLeft || b < gap.left)
                return kNoStroke;
            const auto at = [&](int x) { return x >= gap.left && x < gap.right ? profile[x - gap.left] : 0; };
            int i = b;
            while (i + 1 < gap.right && at(i + 1) >= sk)
                ++i;
            const int leftLevel = wide ? 2 * sk : std::max(maximum - (maximum - minimum) / 3, 2 * sk);
            int l = b;
            // Looking two columns ahead steps over a single weak column, so a stroke broken by one
            // thin gap stays whole; at() gives 0 outside the window.
            while (l - 1 >= gap.left && (at(l - 1) >= leftLevel || at(l - 2) >= leftLevel))
                --l;
            if (i - l >= sk + t)
                return kNoStroke;
            // A lower stave that overshoots the stroke a little is cut back to it: with t of 4 and
            // a spacing of 20, by 5 to 23 pixels. This happens before the stroke is confirmed.
            if (t < lower.rightX - i && lower.rightX - i < sk + t)
                lower.rightX = lower.columns[lower.columnCount - 1].x = i;
            strokeLeft = l;
            strokeRight = i;
            strokeAt = b;
            return 1;
        };
        int found = findStroke(left, false);
        if (found == 0)
            found = findStroke(std::max(0, left - 8 * s), true);
        if (found < 0)
            return outOfMemory();
        if (found != 1)
            continue;
        // Starts at 1, so the test for more than 2 below needs both staves to confirm the stroke.
        // One alone keeps its own bit 2 but gets no join bit.
        int confirmed = 1;
        for (const int index : {k - 1, k}) {
            TStaveInfo& stave = staves.staves[index];
            // GetLinesAt reads the list's current stave, so the index must be set before the call;
            // it stays on the last stave checked.
            staves.current = index;
            TStaveLines lines;
            lines.x = strokeAt;
            TStaveList::GetLinesAt(list, lines);
            const TShortRect window
                = SystemsRect(std::min(strokeLeft - t / 2, strokeAt - 2 * t), lines.y[0],
                              std::max(strokeRight + t / 2, strokeAt + 2 * t) + 1, SystemsBottomLine(lines));
            if (CheckGapStroke(stave, window, stave.lineInk / 8 + stave.spacing) > 0) {
                stave.endJoinFlags |= 2;
                ++confirmed;
            }
        }
        if (confirmed > 2) {
            upper.endJoinFlags |= 4;
            lower.endJoinFlags |= 8;
        }
        // Lines stopping short of the barline are followed up to it.
        for (TStaveInfo* stave : {&upper, &lower}) {
            // From the second pair on, the upper stave was already the lower one of the pair
            // before, so it is followed only in the first pair.
            if ((stave == &upper && k != 1) || stave->rightX >= strokeAt)
                continue;
            const TStaveLines& last = SystemsLastColumn(*stave);
            TShortRect reach = SystemsRect(stave->rightX - t, last.y[0], stave->rightX + 2 * s,
                                           SystemsBottomLine(last) + 1);
            if (!StaveColumnProfile(reach, profile, minimum, maximum, average))
                continue;
            const int h = reach.bottom - reach.top;
            // Seven eighths of the stave's height must be inked, which the lines alone do not
            // reach; the end thus moves to an upright stroke and not merely along the lines.
            const int x = FindLastAtLeast(h - h / 8, reach, profile.data());
            if (x > stave->rightX)
                stave->rightX = stave->columns[stave->columnCount - 1].x = x;
        }
    }

    // Groups whose right ends are not all confirmed are taken as joined
    // there; a group of more than two staves joined all along is marked.
    for (int a = 0; a < count; ++a) {
        // A stave joined above belongs to a group that began earlier, so each group is handled
        // once, from its top stave.
        if (staves.staves[a].joinFlags & 8)
            continue;
        int b = a;
        while (b < count - 1 && (staves.staves[b].joinFlags & 4))
            ++b;
        // The lowest stave's end counts too: its lines broken at the
        // closing barline leave the stroke unconfirmed there alone.
        bool unconfirmed = false, allJoined = true;
        // A stave on its own is never unconfirmed, since it has no neighbour to share a barline
        // with.
        for (int k = a; k <= b; ++k)
            unconfirmed |= b > a && (staves.staves[k].endJoinFlags & 2) == 0;
        for (int k = a; k < b; ++k)
            allJoined &= (staves.staves[k].endJoinFlags & 4) != 0;
        if (unconfirmed) {
            // The two loops overlap on the inner staves: in a group of three the top gets 0x14,
            // the bottom 0x18 and the middle one both, 0x1c.
            for (int k = a; k < b; ++k)
                staves.staves[k].endJoinFlags |= 0x14;
            for (int k = a + 1; k <= b; ++k)
                staves.staves[k].endJoinFlags |= 0x18;
        }
        if (b - a + 1 > 2 && allJoined)
            for (int k = a; k <= b; ++k)
                staves.staves[k].endJoinFlags |= 0x10;
    }

    if (count % 2 == 0)
        PairGrandStaves(staves);
    return 1;
}

// Takes the staves as pairs 0 and 1, 2 and 3, and so on, and marks the right ends of all pairs as
// joined when most already are.
void CPageRecognizer::PairGrandStaves(TStaveList& staves) const
{
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    int joined = 0, endJoined = 0;
    bool all = count > 0;
    for (int k = 0; k + 1 < count; k += 2) {
        const TStaveInfo& upper = staves.staves[k];
        const TStaveInfo& lower = staves.staves[k + 1];
        staves.current = k + 1;
        // Each stave must be joined to its partner and to nothing else, so a group of three or a
        // lone stave anywhere ends the pairing for the whole page.
        if ((upper.joinFlags & 12) != 4 || (lower.joinFlags & 12) != 8) {
            all = false;
            break;
        }
        joined += 2;
        endJoined += ((upper.endJoinFlags & 12) == 4) + ((lower.endJoinFlags & 12) == 8);
    }
    // More than half of the ends must be joined. With three pairs, 4 of 6 leave 2 missing, below
    // 3, and the rest are filled in; 3 of 6 change nothing.
    if (!all || joined - endJoined >= joined / 2)
        return;
    for (int k = 0; k + 1 < count; k += 2) {
        staves.staves[k].endJoinFlags |= 4;
        staves.staves[k + 1].endJoinFlags |= 8;
    }
}

} // namespace jx
