/*
 * Looks along a stem's column, outwards from its ends, for a blob of ink whose upper and lower
 * outlines wave in a set left-to-right pattern. Each search plants a start point in rect, walks
 * over ink and gaps, and traces every blob it meets into one black run per column. The runs give
 * turning points for both outlines; small ones are merged away and the rest are scored by number
 * and order. An accepted blob leaves its box in rect and its outcome in kind, where 3 means
 * nothing found. The list of examined boxes is shared between searches, so that no box is scored
 * twice until it is cleared.
 */
#include "Locator/StemEndShape.h"

#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace jx {

namespace {

// The run or gap of column x holding row y; false outside the page.
bool RunAt(const CRleImage& image, int x, int y, int& start, int& end, bool& black)
{
    if (x < 0 || x >= image.GetWidth() || y < 0 || y >= image.GetHeight())
        return false;
    // The start row is set to y before the call because GetColumnRun looks up the run from it. A
    // return of 0 means the run is black; start and end then bound it, with end exclusive.
    start = y;
    black = image.GetColumnRun(x, start, end) == 0;
    return true;
}

// The record of other that ends last at or before the record's start, and
// the first that starts at or after its end; -1 where there is none.
std::pair<int, int> Neighbours(const TStemEndShape::TExtremes& other, const TStemEndShape::TExtreme& record)
{
    int before = -1;
    int after = -1;
    for (int i = 0; i < static_cast<int>(other.size()); ++i) {
        const auto& o = other[static_cast<std::size_t>(i)];
        // Ends are exclusive, so a record that just touches this one still counts as a neighbour,
        // while one that overlaps it is neither before nor after.
        if (o.to <= record.from)
            before = i;
        if (after < 0 && o.from >= record.to)
            after = i;
    }
    return {before, after};
}

int Centre(const TStemEndShape::TExtreme& record) { return (record.from + record.to) / 2; }

// 100 for three turning points, 50 for two or four, else 0.
int CountScore(const TStemEndShape::TExtremes& list)
{
    const auto n = list.size();
    return n == 3 ? 100 : (n == 2 || n == 4) ? 50 : 0;
}

// Plateaus of values (page columns from left) whose neighbours are both
// larger go to lower, both smaller to higher; the first and last column
// count as either.
void FindPlateaus(const std::vector<int>& values, int left, TStemEndShape::TExtremes& lower,
                  TStemEndShape::TExtremes& higher)
{
    const int n = static_cast<int>(values.size());
    // For values 5 5 3 3 4 and left 100, columns [100, 102) and [104, 105) go to higher and [102,
    // 104) goes to lower. A step within a steady climb or fall goes to neither list, and a wholly
    // flat row of values goes to both.
    for (int a = 0; a < n;) {
        int b = a + 1;
        while (b < n && values[static_cast<std::size_t>(b)] == values[static_cast<std::size_t>(a)])
            ++b;
        const int v = values[static_cast<std::size_t>(a)];
        const bool leftEdge = a == 0;
        const bool rightEdge = b == n;
        const int before = leftEdge ? 0 : values[static_cast<std::size_t>(a - 1)];
        const int after = rightEdge ? 0 : values[static_cast<std::size_t>(b)];
        const TStemEndShape::TExtreme record{static_cast<std::int16_t>(left + a), static_cast<std::int16_t>(left + b), v};
        if ((leftEdge || before > v) && (rightEdge || after > v))
            lower.push_back(record);
        if ((leftEdge || before < v) && (rightEdge || after < v))
            higher.push_back(record);
        a = b;
    }
}

} // namespace

// Only the addresses are kept, so the image and the parameters must outlive this object.
TStemEndShape::TStemEndShape(const CRleImage& rle, const CStaveParams& stave) : image(&rle), params(&stave) {}

// Without stave information the spacing is 0, which shrinks the search window to the start row
// itself, so that every search fails.
int TStemEndShape::Spacing() const { return params->staveInfo != nullptr ? params->staveInfo->spacing : 0; }

// The start point travels in rect as an empty box, which the walk later overwrites with the blob's
// box. On failure the examined list stays, so a caller can try another start without scoring the
// same boxes again; the caller then clears it. With keep set it also survives a success, and a
// later search passes over the blob already accepted.
bool TStemEndShape::SearchFrom(int x, int y, int direction, int found, bool keep)
{
    rect.SetRect(x, y, x, y);
    if (!SearchFromEnd(direction))
        return false;
    directionFound = found;
    if (!keep)
        examined.clear();
    return true;
}

// A negative side searches only above the stem, a positive one only below, and 0 tries above first
// and then below. The result of the lower search is read from kind, which drops below 3 only when
// a blob is accepted.
bool TStemEndShape::SearchStemEnds(const CRect& stem, int side, bool keep)
{
    kind = 3;
    const int centre = (stem.left + stem.right) / 2;
    if (side <= 0 && SearchFrom(centre, stem.top, -1, 1, keep))
        return true;
    if (side >= 0)
        SearchFrom(centre, stem.bottom, 1, 0, keep);
    if (!keep)
        examined.clear();
    return kind < 3;
}

// Both ends of the stem are tried whatever the side; side only chooses which edge of the second
// rectangle is used for the last attempt. The attempts share the examined list, so the last one
// skips blobs already refused at the stem.
bool TStemEndShape::SearchStem(const CRect& stem, const CRect& second, int side)
{
    kind = 3;
    const int centre = (stem.left + stem.right) / 2;
    if (SearchFrom(centre, stem.top, -1, 1, false) || SearchFrom(centre, stem.bottom, 1, 0, false))
        return true;
    if (kind < 3) {
        examined.clear();
        return true;
    }
    // The ink crossing the middle row of the second rectangle moves its
    // edge out to where that ink ends.
    const int middle = (second.top + second.bottom) / 2;
    CRect widened = second;
    // The edge starts from the middle row, not from where the second rectangle had it, so ink
    // ending inside the rectangle puts the new start inside it too.
    if (side < 0)
        widened.top = middle;
    else
        widened.bottom = middle;
    for (int x = second.left; x < second.right; ++x) {
        int start = 0;
        int end = 0;
        bool black = false;
        if (!RunAt(*image, x, middle, start, end, black) || !black)
            continue;
        if (side < 0)
            widened.top = std::min<int>(widened.top, start);
        else
            widened.bottom = std::max<int>(widened.bottom, end);
    }
    if (widened == static_cast<const RECT&>(second)) {
        examined.clear();
        return false;
    }
    const int x = (widened.left + widened.right) / 2;
    if (side < 0 ? SearchFrom(x, widened.top, -1, 1, false) : SearchFrom(x, widened.bottom, 1, 0, false))
        return true;
    examined.clear();
    return kind < 3;
}

// Each round moves y to the first black row beyond the next white gap, then traces the blob there.
// A blob that is too large, too narrow, already examined or badly scored is passed over, and the
// walk goes on from its row until the window or the page ends.
bool TStemEndShape::SearchFromEnd(int direction)
{
    const int S = Spacing();
    const int x = rect.left;
    int y = rect.top;
    // With a spacing of 10 the walk may go 27 rows from the start. A run that reaches the window's
    // limit ends the walk.
    const int reach = static_cast<int>(S * 2.7);
    const int lo = y - reach;
    const int hi = y + reach;
    const int height = image->GetHeight();
    // Past the run at row r in the direction; false when it leaves the
    // window or the page.
    const auto stepPast = [&](int& r) {
        int start = 0;
        int end = 0;
        bool black = false;
        if (!RunAt(*image, x, r, start, end, black))
            return false;
        if (direction < 0) {
            if (start <= lo)
                return false;
            r = start - 1;
        } else {
            if (end > hi)
                return false;
            r = end;
        }
        return r >= 0 && r < height;
    };
    for (;;) {
        int r = y + direction;
        if (r < 0 || r >= height)
            return false;
        int start = 0;
        int end = 0;
        bool black = false;
        if (!RunAt(*image, x, r, start, end, black))
            return false;
        // The row next to y may still lie in the ink just left, so that ink is passed first; if it
        // is white already, only the gap is passed.
        if (black && !stepPast(r))
            return false;
        if (!stepPast(r))
            return false;
        y = r;
        // The blob whose run holds (x, y).
        if (!RunAt(*image, x, y, start, end, black) || !black)
            return false;
        rect.SetRect(x, start, x, end);
        // From here on runs[i] belongs to column rect.left + i. The tracing, the bridging and the
        // turning points all rely on this match.
        runs.assign(1, {static_cast<std::int16_t>(start), static_cast<std::int16_t>(end)});
        int left = x;
        int right = x;
        const bool traced = TraceColumns(left, -1, start, end) && TraceColumns(right, 1, start, end);
        if (traced && rect.right + 1 - rect.left >= S) {
            // While tracing, rect.right is the last column itself; from here it is exclusive, as
            // the bottom already is.
            ++rect.right;
            if (std::find(examined.begin(), examined.end(), rect) == examined.end()) {
                examined.push_back(rect);
                const bool bridged = BridgeMiddle();
                const double score = ScoreContours();
                runs.clear();
                // With three turning points in all four lists the arrangement must reach 80: (320
                // + 400) / 800 is 0.9, while 75 gives 0.875. With one list at half score it must
                // reach 95, since 90 gives only 0.8875.
                if (score >= 0.89) {
                    kind = bridged ? 2 : 0;
                    return lo <= y && y <= hi;
                }
            }
        }
        runs.clear();
        if (y < lo || y > hi)
            return false;
    }
}

// Follows the blob column by column from edge in one direction, each run leading to the next. True
// means the blob ended by itself, at white, at the page's side or at a bare stave line; false
// means it outgrew the size limits, and the caller drops it.
bool TStemEndShape::TraceColumns(int& edge, int direction, int top, int bottom)
{
    const int S = Spacing();
    const int maxWidth = static_cast<int>(S * 2.5);
    const int maxHeight = static_cast<int>(S * 2.1);
    const TStaveInfo* stave = params->staveInfo;
    const int lineCount = stave != nullptr ? std::max(1, stave->columns[0].lineCount) : 1;
    // A run no thicker than the average ink of one stave line plus a twentieth of the spacing may
    // be the stave line alone. If a line does cross it, the blob ends there; otherwise the trace
    // would run on along the stave.
    const int thinRun = (stave != nullptr ? stave->lineInk / lineCount : 0) + static_cast<int>(0.05 * S);
    while (edge + direction >= 0 && edge + direction < image->GetWidth()) {
        const int x = edge + direction;
        int start = 0;
        int end = 0;
        bool black = false;
        if (!RunAt(*image, x, (top + bottom) / 2, start, end, black))
            return true;
        if (!black) {
            // The white holding the middle row: ink above it or below it
            // that still overlaps the last run carries the blob on.
            int probe = 0;
            // For a last run [40, 50) the middle row is 45. If the white there is [43, 60), row 42
            // is probed and the ink above carries on. Ink above wins over ink below when both
            // overlap the last run.
            if (top < start && start <= bottom)
                probe = start - 1;
            else if (top <= end && end < bottom)
                probe = end;
            else
                return true;
            if (!RunAt(*image, x, probe, start, end, black) || !black)
                return true;
        }
        if (stave != nullptr && end - start <= thinRun) {
            TStaveLines lines;
            lines.x = x;
            lines.lineCount = lineCount;
            GetStaveLinesAt(lines, *stave);
            for (int i = 0; i < lineCount; ++i) {
                const int row = lines.y[static_cast<std::size_t>(i)];
                if (start <= row && row < end)
                    return true;
            }
        }
        const TColumnRun run{static_cast<std::int16_t>(start), static_cast<std::int16_t>(end)};
        if (direction < 0) {
            // Columns found to the left go in front, which keeps the runs in column order.
            runs.insert(runs.begin(), run);
            rect.left = x;
        } else {
            runs.push_back(run);
            rect.right = x;
        }
        rect.top = std::min<int>(rect.top, start);
        rect.bottom = std::max<int>(rect.bottom, end);
        edge = x;
        top = start;
        bottom = end;
        if (rect.right + 1 - rect.left > maxWidth || rect.bottom - rect.top > maxHeight)
            return false;
    }
    return true;
}

// Evens out a column near the middle that fills almost the whole height of the blob, such as a
// stroke crossing it, which would otherwise hide the turning points there. Only runs changes; rect
// keeps the full height.
bool TStemEndShape::BridgeMiddle()
{
    const int n = static_cast<int>(runs.size());
    const int T = rect.top;
    const int B = rect.bottom;
    const int h = static_cast<int>(0.05 * (B - T));
    const auto top = [this](int i) { return static_cast<int>(runs[static_cast<std::size_t>(i)].top); };
    const auto bottom = [this](int i) { return static_cast<int>(runs[static_cast<std::size_t>(i)].bottom); };
    const auto free = [&](int i) { return top(i) != T && bottom(i) != B; };
    // Only the middle part is searched: for 21 columns, columns 7 to 11. The column must touch the
    // top or bottom of the box and come within a twentieth of the height of the other.
    int c = static_cast<int>(0.35 * n);
    const int last = static_cast<int>(0.6 * n);
    while (c < last && !((top(c) == T && bottom(c) >= B - h) || (top(c) <= T + h && bottom(c) == B)))
        ++c;
    if (c >= last)
        return false;
    int j = c;
    // Leftwards, j stops where the upper outline is about to rise again in a column touching
    // neither limit of the box, or at the first column. The next loop returns to the end of that
    // level stretch nearest c, so that no more columns than needed are replaced.
    while (j > 0 && !(free(j - 1) && top(j - 1) < top(j)))
        --j;
    while (j < c && free(j + 1) && top(j + 1) == top(j))
        ++j;
    int k = c;
    // The mirror image to the right, but on the lower outline: k stops where the bottom is about
    // to drop again.
    while (k < n - 1 && !(free(k + 1) && bottom(k + 1) > bottom(k)))
        ++k;
    while (k > c && free(k - 1) && bottom(k - 1) == bottom(k))
        --k;
    // The columns strictly between j and k all get the mean of the two end runs; j and k keep
    // their own.
    const TColumnRun level{static_cast<std::int16_t>((top(j) + top(k)) / 2),
                           static_cast<std::int16_t>((bottom(j) + bottom(k)) / 2)};
    for (int i = j + 1; i < k; ++i)
        runs[static_cast<std::size_t>(i)] = level;
    return true;
}

// Rows grow downwards, so the smaller top values are the peaks and the larger ones the dips.
void TStemEndShape::FindUpperExtremes(TExtremes& peaks, TExtremes& dips) const
{
    std::vector<int> tops;
    for (const TColumnRun& run : runs)
        tops.push_back(run.top);
    FindPlateaus(tops, rect.left, peaks, dips);
}

// Here the smaller bottom values are the places where the lower outline rises highest, and the
// larger ones where it hangs lowest.
void TStemEndShape::FindLowerExtremes(TExtremes& highs, TExtremes& lows) const
{
    std::vector<int> bottoms;
    for (const TColumnRun& run : runs)
        bottoms.push_back(run.bottom);
    FindPlateaus(bottoms, rect.left, highs, lows);
}

// Removes records one column wide that the test finds too near a neighbour of the other kind.
// Wider records stay, and the list is not searched once it has fewer than two. A removal can
// change both lists, so the scan starts afresh after each; it ends because each removal shortens
// at least one list.
template <typename Test>
void TStemEndShape::DropExtremes(TExtremes& list, TExtremes& other, Test test) const
{
    for (bool removed = true; removed && list.size() >= 2;) {
        removed = false;
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            const TExtreme& record = list[static_cast<std::size_t>(i)];
            if (record.to - record.from >= 2)
                continue;
            const auto [before, after] = Neighbours(other, record);
            if ((before >= 0 && test(other[static_cast<std::size_t>(before)], record, true))
                || (after >= 0 && test(other[static_cast<std::size_t>(after)], record, false))) {
                RemoveExtreme(list, other, i);
                removed = true;
                break;
            }
        }
    }
}

void TStemEndShape::DropCloseExtremes(TExtremes& list, TExtremes& other) const
{
    // Below a spacing of 40 the limit is 1, so only records directly touching their neighbour are
    // dropped; at 60 it is 3, and gaps of up to two columns count as close.
    const int limit = std::max(1, static_cast<int>(0.05 * Spacing()));
    DropExtremes(list, other, [limit](const TExtreme& neighbour, const TExtreme& record, bool before) {
        return std::abs(before ? neighbour.to - record.from : neighbour.from - record.to) < limit;
    });
}

void TStemEndShape::DropShallowExtremes(TExtremes& list, TExtremes& other) const
{
    // Below a spacing of 20 this limit is 0 and nothing is dropped as shallow.
    const int limit = static_cast<int>(0.05 * Spacing());
    DropExtremes(list, other, [limit](const TExtreme& neighbour, const TExtreme& record, bool) {
        return std::abs(neighbour.value - record.value) < limit;
    });
}

// Taking out a turning point would leave two of the other kind side by side, so these are merged
// into one, which keeps the two lists alternating.
void TStemEndShape::RemoveExtreme(TExtremes& list, TExtremes& other, int index) const
{
    // A turning point one column in from the blob's edge, next to one of
    // the other kind on the edge column, takes that one with it instead.
    TExtremes* l = &list;
    TExtremes* o = &other;
    // After the swap the edge record is the one removed, and the record next to it survives,
    // widened over the edge column.
    if (index == 0 && l->front().from == rect.left + 1 && !o->empty() && o->front().to == l->front().from) {
        std::swap(l, o);
        index = 0;
    } else if (index == static_cast<int>(l->size()) - 1 && l->back().to == rect.right - 1 && !o->empty()
               && o->back().from == l->back().to) {
        std::swap(l, o);
        index = static_cast<int>(l->size()) - 1;
    }
    const TExtreme record = (*l)[static_cast<std::size_t>(index)];
    const auto [before, after] = Neighbours(*o, record);
    // The neighbour that differs more in value survives, the later one on a tie. With 10 before,
    // 12 removed and 9 after, the differences are 2 and 3, so the 9 stays and is widened over all
    // three.
    int keep = after;
    int drop = before;
    if (before >= 0 && after >= 0
        && std::abs((*o)[static_cast<std::size_t>(before)].value - record.value)
               > std::abs((*o)[static_cast<std::size_t>(after)].value - record.value))
        std::swap(keep, drop);
    if (keep < 0)
        std::swap(keep, drop);
    if (keep >= 0) {
        TExtreme& survivor = (*o)[static_cast<std::size_t>(keep)];
        survivor.from = std::min(survivor.from, record.from);
        survivor.to = std::max(survivor.to, record.to);
        if (drop >= 0) {
            const TExtreme& gone = (*o)[static_cast<std::size_t>(drop)];
            survivor.from = std::min(survivor.from, gone.from);
            survivor.to = std::max(survivor.to, gone.to);
            // The erase comes after the last use of survivor and gone, since it can invalidate
            // both references.
            o->erase(o->begin() + drop);
        }
    }
    l->erase(l->begin() + index);
}

double TStemEndShape::ScoreContours()
{
    TExtremes peaks;
    TExtremes dips;
    TExtremes highs;
    TExtremes lows;
    FindUpperExtremes(peaks, dips);
    FindLowerExtremes(highs, lows);
    // Close points go before shallow ones, and each pass works on what the one before it left, so
    // changing the order can change the counts.
    for (auto [a, b] : {std::pair{&peaks, &dips}, std::pair{&highs, &lows}}) {
        DropCloseExtremes(*a, *b);
        DropCloseExtremes(*b, *a);
        DropShallowExtremes(*a, *b);
        DropShallowExtremes(*b, *a);
    }
    int counts = 0;
    for (const TExtremes* list : {&peaks, &dips, &highs, &lows}) {
        // Besides refusing blobs with too few or too many turns, this makes sure each list holds
        // at least two records, which ScoreArrangement indexes without checking.
        if (CountScore(*list) < 50)
            return 0;
        counts += CountScore(*list);
    }
    const int arrangement = ScoreArrangement(peaks, dips, highs, lows);
    if (arrangement < 50)
        return 0;
    // Half the arrangement and half the mean count score, kept in whole
    // numbers so that the acceptance threshold is met exactly.
    return (4 * arrangement + counts) / 800.0;
}

// Adds up points for pairs standing in the expected order from left to right, 100 at most. Every
// list must hold at least two records. The third-record checks are worth 35 points together, so a
// blob with only two lows cannot get past 70.
int TStemEndShape::ScoreArrangement(const TExtremes& P, const TExtremes& Q, const TExtremes& R, const TExtremes& L)
{
    // A turning point lying in a span: its start within it, or its end
    // within it after its start.
    const auto within = [](const TExtreme& span, const TExtreme& record) {
        return (span.from <= record.from && record.from < span.to) || (span.from < record.to && record.to <= span.to);
    };
    // Before, else (half the weight) overlapping.
    const auto order = [&within](const TExtreme& first, const TExtreme& second, int weight) {
        return Centre(first) < Centre(second) ? weight : within(second, first) ? weight / 2 : 0;
    };
    int sum = 0;
    sum += Centre(Q[0]) < Centre(P[0]) ? 5 : 0;
    sum += Centre(L[0]) < Centre(R[0]) ? 10 : 0;
    sum += Centre(R[0]) < Centre(P[0]) ? 10 : 0;
    sum += order(P[0], L[1], 10);
    sum += Centre(L[1]) < Centre(Q[1]) ? 10 : 0;
    sum += Centre(Q[1]) < Centre(R[1]) ? 10 : 0;
    sum += Centre(R[1]) < Centre(P[1]) ? 10 : 0;
    if (L.size() >= 3) {
        sum += order(P[1], L[2], 10);
        if (Q.size() >= 3)
            sum += Centre(L[2]) < Centre(Q[2]) ? 10 : 0;
        // With four records the last one is compared here, not the third.
        if (R.size() >= 3)
            sum += Centre(L.back()) < Centre(R.back()) ? 10 : 0;
    }
    if (Q.size() >= 3 && P.size() >= 3)
        sum += Centre(Q.back()) < Centre(P.back()) ? 5 : 0;
    return sum;
}

} // namespace jx
