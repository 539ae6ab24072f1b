// Objects at a measure's start: runs of dark columns in each of its three
// zones, merged into one list and refined into objects with their columns
// and rows; and the tall objects above a system's first stave.
#include "Keys/KeyTypes.h"
#include "Locator/MeasureZones.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

bool IsZoneEmpty(const TShortRect& zone) { return zone.left >= zone.right || zone.top >= zone.bottom; }

} // namespace

// Entries are made as (x, width, peak, 0), and profile[0] belongs to column zone.left. With
// threshold 5, zone.left 100 and columns 2 6 9 5 1, the one run is x 101, width 3, peak 9. A full
// list ends the search.
int CPageRecognizer::FindColumnRuns(int threshold, const TShortRect& zone, const std::int16_t* profile,
                                    TObjectList& list)
{
    const int width = zone.right - zone.left;
    for (int j = 0; j < width && !list.IsFull();) {
        if (profile[j] < threshold) {
            ++j;
            continue;
        }
        const int first = j;
        int peak = 0;
        for (; j < width && profile[j] >= threshold; ++j)
            peak = std::max<int>(peak, profile[j]);
        list.Append({ToShort(zone.left + first), ToShort(j - first), ToShort(peak), 0});
    }
    return list.Count();
}

// A three-way merge by x that starts at each list's mark, so older runs are not read again. On
// equal x the stave's run goes first, then the lower, then the upper one. It relies on
// FindColumnRuns having listed the runs from left to right.
int CPageRecognizer::MergeRunLists(TObjectList& upper, TObjectList& stave, TObjectList& lower,
                                   TObjectList& merged) const
{
    const int tol = m_tolerance;
    int iu = upper.MarkIndex(), id = stave.MarkIndex(), il = lower.MarkIndex();
    // An exhausted list reads as a run at the far right.
    const auto xOf = [](const TObjectList& list, int i) { return i < list.Count() ? list.Get(i).x : 32767; };
    while ((iu < upper.Count() || id < stave.Count() || il < lower.Count()) && !merged.IsFull()) {
        const int U = xOf(upper, iu), D = xOf(stave, id), L = xOf(lower, il);
        TObjectList::TEntry e;
        if (U < D && U < L)
            e = upper.Get(iu++);
        else if (U < D && L <= U)
            e = lower.Get(il++);
        else if (L < D)
            e = lower.Get(il++);
        else
            e = stave.Get(id++);
        if (merged.Count() > 0) {
            TObjectList::TEntry last = merged.Get(merged.Count() - 1);
            // The last entry already carries its padding. With tol 4 a run at 100, 10 wide, is
            // stored as x 98, width 14, ending at 112; a run at 110 then gives 2 and joins, one at
            // 111 gives 3 and stays apart.
            if (e.x - (last.x + last.width) + tol <= std::max(2, tol >> 1)) {
                last.x = ToShort(std::min(last.x, ToShort(e.x - (tol >> 1))));
                last.width = ToShort(std::max<int>(last.width, e.x + e.width + (tol & ~1) - last.x));
                last.third = ToShort(std::max<int>(last.third, e.third >> 2));
                merged.Set(merged.Count() - 1, last);
                continue;
            }
        }
        // The third value is a quarter of the peak but at least twice the tolerance: with tol 4,
        // peak 40 gives 10 and peak 20 gives 8.
        merged.Append({ToShort(e.x - (tol >> 1)), ToShort(e.width + (tol & ~1)), ToShort(std::max(e.third >> 2, 2 * tol)),
                       e.fourth});
    }
    return merged.Count();
}

void CPageRecognizer::RefineObjects(const TStaveInfo& stave, TMeasureLists& lists, const TMeasureZones& zones)
{
    const int S = stave.spacing, W = stave.lineInk;
    TObjectList objects(lists.objects);
    const TShortRect area{zones.upper.left, zones.upper.top, zones.upper.right, zones.lower.bottom};
    const TKeyProfile p = KeyColumns(area.left, area.top, area.right, area.bottom, lists.profile);
    // The limit lies a quarter of the way from average to maximum, but not below one space plus a
    // line's ink: spacing 20, lineInk 3, average 15 and maximum 95 give 35.
    const int T = std::max(W + S, p.average + ((p.maximum - p.average) >> 2));
    const auto dark = [&](int x) { return x >= area.left && x < area.right && lists.profile[x - area.left] >= T; };

    // Widen every new object over the dark columns beside it; one that
    // then reaches into the object before it joins that one.
    for (int i = objects.MarkIndex(); i < objects.Count();) {
        TObjectList::TEntry e = objects.Get(i);
        int end = e.x + e.width;
        while (dark(end))
            ++end;
        int x = e.x;
        while (x >= area.left && dark(x))
            --x;
        if (i > 0) {
            TObjectList::TEntry before = objects.Get(i - 1);
            const int beforeEnd = before.x + before.width;
            const auto within = [&](int c) { return before.x <= c && c < beforeEnd; };
            // After a join i stays put, so the next object is compared with the grown one. An
            // object from 100 to 120 and a new one widened to 118 to 130 become x 100, width 30.
            if (within(x) || within(end)) {
                const int left = std::min<int>(x, before.x);
                before.width = ToShort(std::max(end, beforeEnd) - left);
                before.x = ToShort(left);
                objects.Set(i - 1, before);
                objects.Remove(i);
                continue;
            }
        }
        objects.Set(i, {ToShort(x), ToShort(end - x), e.third, e.fourth});
        ++i;
    }

    // Split each object into its vertical parts: ink that single empty rows
    // interrupt stays one part, two empty rows end it.
    const int minimum = S - (S >> 1);
    // Each part is inserted before its object and i steps past it, so the object is still at i
    // when it is removed at the end. An object without a long enough part disappears.
    for (int i = objects.MarkIndex(); i < objects.Count();) {
        const TObjectList::TEntry e = objects.Get(i);
        const TKeyProfile rows = KeyRows(e.x, area.top, e.x + e.width, area.bottom, lists.scratch);
        int first = -1, lastBlack = -1, gap = 0;
        const auto close = [&] {
            const int length = lastBlack + 1 - first;
            // From here on the third and fourth values are the top row and the height. With
            // spacing 20 a part needs at least 11 rows.
            if (length > minimum && objects.Insert(i, {e.x, e.width, ToShort(area.top + first), ToShort(length)}))
                ++i;
            first = -1;
        };
        // Ink in rows 3 to 9 and 11 to 20 makes one part of 18 rows; empty rows 21 and 22 close it
        // and do not count, as the length ends at lastBlack.
        for (int r = 0; r < rows.count; ++r) {
            if (lists.scratch[r] > 0) {
                if (first < 0)
                    first = r;
                lastBlack = r;
                gap = 0;
            } else if (first >= 0 && ++gap >= 2) {
                close();
            }
        }
        if (first >= 0)
            close();
        objects.Remove(i);
    }
}

int CPageRecognizer::LocateInMeasure(const TStaveNeighbours& neighbours, TMeasureLists& lists,
                                     const TMeasureZones& zones)
{
    if (IsZoneEmpty(zones.upper))
        return 0;
    const TStaveInfo& stave = *neighbours.cur;
    const int S = stave.spacing;
    const TShortRect* areas[3] = {&zones.upper, &zones.stave, &zones.lower};
    TObjectList runs[3] = {TObjectList(lists.upperRuns), TObjectList(lists.staveRuns), TObjectList(lists.lowerRuns)};
    for (int k = 0; k < 3; ++k) {
        const TShortRect& zone = *areas[k];
        const TKeyProfile p = KeyColumns(zone.left, zone.top, zone.right, zone.bottom, lists.profile);
        // The stave zone's columns carry the lines' ink besides.
        const int threshold = S + (S >> 1) + (k == 1 ? stave.lineInk : p.average);
        // Set even for a zone without columns, since the merge would otherwise read that list's
        // older runs.
        runs[k].SetMarkToEnd();
        if (zone.left >= zone.right)
            continue;
        FindColumnRuns(threshold, zone, lists.profile, runs[k]);
        for (int i = runs[k].MarkIndex(); i < runs[k].Count(); ++i) {
            TObjectList::TEntry e = runs[k].Get(i);
            e.fourth = ToShort((zone.top + zone.bottom) >> 1);
            runs[k].Set(i, e);
        }
    }
    TObjectList objects(lists.objects);
    // RefineObjects starts at this mark, so it has to be set before the merge appends the new
    // objects.
    objects.SetMarkToEnd();
    MergeRunLists(runs[0], runs[1], runs[2], objects);
    RefineObjects(stave, lists, zones);
    return 1;
}

// list[0] is the offset of the first free place, list[1] receives the offset of the new entry, and
// entries of four values start at 4. They ascend by x, then by width. With x 10 and 30 at offsets
// 4 and 8, a new x 20 moves 30 to 12 and takes 8, and list[0] goes from 12 to 16. At the limit it
// returns 0 and changes nothing.
int CPageRecognizer::InsertRunSorted(const TObjectList::TEntry& entry, std::int16_t* list)
{
    if (list[0] >= TObjectList::kSortedLimit)
        return 0;
    int at = list[0];
    while (at > 4 && (list[at - 4] > entry.x || (list[at - 4] == entry.x && list[at - 3] >= entry.width))) {
        std::copy_n(list + at - 4, 4, list + at);
        at -= 4;
    }
    list[at] = entry.x;
    list[at + 1] = entry.width;
    list[at + 2] = entry.third;
    list[at + 3] = entry.fourth;
    list[1] = static_cast<std::int16_t>(at);
    list[0] = static_cast<std::int16_t>(list[0] + 4);
    return 1;
}

} // namespace jx
