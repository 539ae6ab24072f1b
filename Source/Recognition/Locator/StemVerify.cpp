// The single-stem checks: which heads belong to a stem, whether the stem
// stands at all, trimming it to its heads, and small clean-ups of dots
// and marks that neighbouring symbols took.
#include "Locator/LocStem.h"
#include "Locator/StaveParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A head's normal side: left of a stem up, right of a stem down.
int NormalSide(int direction)
{
    // Any direction other than 0, undecided ones included, gives the right side, so callers deal
    // with a direction above 1 before relying on this.
    return direction == 0 ? 1 : 0;
}

} // namespace

void CLocStem::RemoveUntakenHeads()
{
    // Goes from the last head down, so that a removal cannot shift a head that is still to be
    // looked at.
    for (int i = noteCount - 1; i >= 0; --i)
        if (notes[static_cast<std::size_t>(i)].taken == 0)
            RemoveNote(i, true);
}

// Picks greedily by score which heads the stem keeps, with taken as the keep mark. Duplicates and
// hollow-solid-hollow runs are settled first, because the majority kind found afterwards decides
// close calls between heads.
void CLocStem::SelectHeads(const CStaveParams& params)
{
    UpdateDirection();
    for (int i = 0; i < noteCount; ++i)
        notes[static_cast<std::size_t>(i)].taken = 0;

    // One place taken twice: near an end the head on the wrong side goes.
    for (bool again = true; again;) {
        // Each removal changes the indices and noteCount, so the pair search starts over until a
        // full pass drops nothing.
        again = false;
        for (int l = 1; l < noteCount && !again; ++l)
            for (int k = 0; k < l && !again; ++k) {
                const CLocNote& a = notes[static_cast<std::size_t>(k)];
                const CLocNote& b = notes[static_cast<std::size_t>(l)];
                // With three or more heads, two of one kind at one place are left to the clash
                // test below; here only a hollow and a solid one compete.
                if (a.position != b.position || (a.solid == b.solid && noteCount != 2))
                    continue;
                const int y = a.rect.CenterPoint().y;
                const int h = a.rect.Height();
                int drop = -1;
                // Near the top the left head goes, near the bottom the right one. With the stem's
                // top at 100 and a head 20 high, a centre at row 115 counts as near the top. A
                // pair in the middle of the stem is left alone.
                if (y < rect.top + h)
                    drop = a.side == 1 ? k : l;
                else if (y > rect.bottom - h)
                    drop = a.side == 1 ? l : k;
                if (drop >= 0) {
                    RemoveNote(drop, true);
                    again = true;
                }
            }
    }

    int n = noteCount;
    int solid = static_cast<int>(
        std::count_if(notes.begin(), notes.begin() + n, [](const CLocNote& note) { return note.solid != 0; }));
    // Hollow, solid, hollow at three neighbouring places on one side: the
    // solid one is the ink of its neighbours.
    if (solid <= n - solid && n > 2)
        for (int m = 2; m < n; ++m) {
            const CLocNote& a = notes[static_cast<std::size_t>(m - 2)];
            const CLocNote& b = notes[static_cast<std::size_t>(m - 1)];
            const CLocNote& c = notes[static_cast<std::size_t>(m)];
            if (a.solid == 0 && b.solid != 0 && c.solid == 0 && a.side == b.side && b.side == c.side
                && std::abs(c.position - b.position) == 1 && std::abs(b.position - a.position) == 1) {
                KeepHeadsOfKind(0);
                break;
            }
        }

    // Counted again because the step above may have removed heads. On a tie, such as two solid and
    // two hollow, the solid kind is preferred.
    n = noteCount;
    solid = static_cast<int>(
        std::count_if(notes.begin(), notes.begin() + n, [](const CLocNote& note) { return note.solid != 0; }));
    const bool preferSolid = n - solid <= solid;
    // Whether head i is a better pick than head best.
    const auto better = [&](int i, int best) {
        const CLocNote& a = notes[static_cast<std::size_t>(i)];
        const CLocNote& b = notes[static_cast<std::size_t>(best)];
        // Scores less than 0.001 apart count as equal. Then the majority kind wins, and among
        // solid heads the one further towards the stem's free end; among hollow ones the earlier
        // index stays.
        if (std::abs(a.score - b.score) >= 0.001)
            return a.score > b.score;
        if ((a.solid != 0) == (b.solid != 0)) {
            if (a.solid == 0)
                return false;
            return direction == 0 ? a.position > b.position : a.position < b.position;
        }
        return (a.solid != 0) == preferSolid;
    };
    const int H = params.staveHeight;
    std::array<bool, kMaxNotes> picked{};
    int accepted = 0;
    for (int round = 0; round < n; ++round) {
        int best = -1;
        for (int i = 0; i < n; ++i)
            if (!picked[static_cast<std::size_t>(i)] && (best < 0 || better(i, best)))
                best = i;
        picked[static_cast<std::size_t>(best)] = true;
        CLocNote& head = notes[static_cast<std::size_t>(best)];
        // Only heads already taken can clash. With heads at places 4, 5 and 6 on one side scoring
        // 0.95, 0.9 and 0.8, 4 is taken, 5 clashes with it, and 6 is kept because 5 was never
        // taken.
        bool clash = false;
        for (int i = 0; i < n && !clash; ++i) {
            const CLocNote& other = notes[static_cast<std::size_t>(i)];
            if (i == best || other.taken == 0)
                continue;
            // Heads on opposite sides may share a place only on a long stem: for a stave height of
            // 40, one of at least 70 rows.
            clash = other.side == head.side ? std::abs(other.position - head.position) <= 1
                                            : other.position == head.position && rect.Height() < (H * 7 + 2) / 4;
        }
        if (!clash) {
            head.taken = 1;
            ++accepted;
        }
    }
    if (accepted < noteCount)
        RemoveUntakenHeads();
    hasSolidHead = std::any_of(notes.begin(), notes.begin() + noteCount, [](const CLocNote& note) {
        return note.solid != 0;
    }) ? 1 : 0;

    // A hollow lowest head under a solid highest one, both right of the
    // stem, close to the stem's bottom: the lower is the stem's end.
    if (noteCount < 2)
        return;
    int highest = 0, lowest = 0, solidNow = 0;
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        solidNow += note.solid != 0 ? 1 : 0;
        if (note.position > notes[static_cast<std::size_t>(highest)].position)
            highest = i;
        if (note.position < notes[static_cast<std::size_t>(lowest)].position)
            lowest = i;
    }
    const CLocNote& top = notes[static_cast<std::size_t>(highest)];
    const CLocNote& low = notes[static_cast<std::size_t>(lowest)];
    // The head removed here is hollow, so hasSolidHead set above stays right. For a stem of 60
    // rows and a head of 20 the limit is 30 rows from the stem's bottom.
    if (solidNow > 0 && solidNow < noteCount && top.solid != 0 && low.solid == 0 && top.side == 0 && low.side == 0
        && rect.bottom - low.rect.bottom < std::min(rect.Height() / 2, 2 * low.rect.Height()))
        RemoveNote(lowest, true);
}

// Drops heads that break the side rule and returns true only if some went. A null removable lets
// any head go; otherwise it needs an entry for each head, indexed like notes and not like order.
// Direction and the side counts must be current on entry.
bool CLocStem::RemoveMisplacedHeads(const int* removable)
{
    const int n = noteCount;
    if (n == 0)
        return false;
    if (n == 1) {
        const bool normal = direction == 1 ? rightHeadCount == 1 : leftHeadCount == 1;
        if (normal)
            return false;
        RemoveNote(0, true);
        return true;
    }
    SortNotes();
    // Without a clear up or down there is no normal side to measure against.
    if (direction > 1)
        return false;
    for (int i = 0; i < n; ++i)
        notes[static_cast<std::size_t>(i)].taken = 1;
    const int normal = NormalSide(direction);
    bool leading = true;
    bool misplaced = false;
    int lastPosition = 0;
    int lastSide = 0;
    // From the head end of the stem towards its free end.
    for (int step = 0; step < n; ++step) {
        CLocNote& head = *order[static_cast<std::size_t>(direction == 1 ? step : n - 1 - step)];
        // For a stem up, going from the bottom: place 2 left is kept, 3 right and 4 left are kept
        // as neighbours that alternate, a second head at 4 is dropped, and 6 right is dropped
        // because it has no neighbour to push it over.
        const bool wrong = head.side != normal;
        bool drop;
        if (leading)
            drop = wrong;
        else if (head.position == lastPosition)
            drop = true;
        else if (std::abs(head.position - lastPosition) == 1)
            drop = head.side == lastSide;
        else
            drop = wrong;
        if (drop) {
            head.taken = 0;
            misplaced = true;
            continue;
        }
        // Only kept heads move the reference, so a dropped head never excuses the next one's side.
        leading = false;
        lastPosition = head.position;
        lastSide = head.side;
    }
    if (!misplaced)
        return false;
    // A zero entry pins its head, which gets its keep mark back.
    if (removable != nullptr)
        for (int i = 0; i < n; ++i)
            if (removable[i] == 0)
                notes[static_cast<std::size_t>(i)].taken = 1;
    const int before = noteCount;
    RemoveUntakenHeads();
    // All the misplaced heads may have been pinned; then nothing went and the bounds still hold.
    if (noteCount == before)
        return false;
    UpdateBounds(true);
    UpdateDirection();
    return true;
}

// Returns 0 if the stem stands and 1 if it is to be rejected. It edits heads, marks and extent as
// it goes, so a rejected stem may already be changed.
int CLocStem::Validate(const CStaveParams& params)
{
    const int H = params.staveHeight;
    ComputeNoteBounds();
    UpdateDirection();
    RemoveMisplacedHeads(nullptr);
    if (noteCount == 0)
        return 1;
    const int solid = static_cast<int>(
        std::count_if(notes.begin(), notes.begin() + noteCount, [](const CLocNote& note) { return note.solid != 0; }));
    // In a mixed chord the solid heads win, however few they are.
    if (solid > 0 && solid < noteCount)
        KeepHeadsOfKind(1);
    // Removals leave the order pointers stale, so the heads are sorted again before the top and
    // bottom ones are read.
    SortNotes();
    const CLocNote& top = *order[0];
    const CLocNote& bottom = *order[static_cast<std::size_t>(noteCount - 1)];
    // For a stave height of 40 this means under 30 rows. With a stem over rows 100 to 128 and its
    // only head over 102 to 112, 2 rows are free above and 16 below, so it fails as a stem up and
    // passes as a stem down. Equal gaps pass.
    if (rect.Height() < (H * 3 + 2) / 4) {
        // A short stem carries its heads at its head end.
        const int a = top.rect.top - rect.top;
        const int b = rect.bottom - bottom.rect.bottom;
        if ((a < b && direction == 0) || (b < a && direction == 1))
            return 1;
    }
    if (noteCount == 1) {
        // A lone head must leave a quarter of the stave height of stem free at the far end, 10
        // rows for a height of 40.
        const int q = (H + 2) / 4;
        if ((direction == 0 && top.rect.top < rect.top + q) || (direction == 1 && rect.bottom - q < top.rect.bottom))
            return 1;
    }
    hasSolidHead = solid > 0 ? 1 : 0;
    if (rect.Height() <= (H * 3 + 4) / 8)
        return 1;
    SetDominantDots();

    RemoveHeadsUnderFlags();
    if (noteCount == 0)
        return 1;

    // The stem ends at its heads.
    ComputeNoteBounds();
    bool trimmed = false;
    // The trim only shortens; a stem ending inside its heads is not lengthened, and one without a
    // clear direction keeps both ends.
    if (direction == 0 && headBounds.bottom < rect.bottom) {
        rect.bottom = headBounds.bottom;
        trimmed = true;
    } else if (direction == 1 && rect.top < headBounds.top) {
        rect.top = headBounds.top;
        trimmed = true;
    }
    if (trimmed)
        UpdateBounds(false);
    if (ledgerCount > 0)
        ClearLedgerMarks(ledgerRect, params);
    return 0;
}

// Removes solid heads that are really flag ink: those more than half covered in height by the flag
// and lying near the stem's free end. Without a clear direction the cover alone decides.
void CLocStem::RemoveHeadsUnderFlags()
{
    const auto solid =
        std::count_if(notes.begin(), notes.begin() + noteCount, [](const CLocNote& note) { return note.solid != 0; });
    if (solid <= 1 || flagCount <= 0)
        return;
    // The index moves on only when a head stays, since a removal brings the next one into its
    // slot. j counts the heads left, and the loop stops at one so that the stem is never emptied
    // here.
    for (int k = 0, j = noteCount; k < noteCount;) {
        const CLocNote& head = notes[static_cast<std::size_t>(k)];
        CRect overlap;
        const bool under = head.solid != 0 && overlap.IntersectRect(&head.rect, &flagRect)
                           && overlap.Height() > head.rect.Height() / 2;
        const int e = head.rect.Height() * 3 / 2;
        if (under
            && ((direction == 0 && rect.top + e >= head.rect.top)
                || (direction == 1 && head.rect.bottom >= rect.bottom - e) || direction > 1)) {
            RemoveNote(k, true);
            if (j == 2)
                break;
            --j;
            continue;
        }
        ++k;
    }
}

// Cuts the stem to the given rows and drops heads left outside. The result tells whether heads
// went, not whether the stem was shortened; the caller has to look for a stem left with none.
bool CLocStem::ClampToRows(int top, int bottom)
{
    bool changed = false;
    if (rect.top < top) {
        rect.top = top;
        changed = true;
    }
    if (bottom < rect.bottom)
        rect.bottom = bottom;
    else if (!changed)
        return false;
    bool removed = false;
    for (int i = 0; i < noteCount;) {
        const CRect& head = notes[static_cast<std::size_t>(i)].rect;
        // A head must reach more than about a sixth of its height into the stem's rows. For 20
        // rows c is 3, so with the stem ending at 100 a head starting at 96 stays and one at 97
        // goes.
        const int c = (head.Height() + 3) / 6;
        if (head.top + c >= rect.bottom || rect.top >= head.bottom - c) {
            RemoveNote(i, true);
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed && noteCount > 0)
        UpdateBounds(true);
    return removed;
}

// Takes away the dots whose ink lies in the region, head by head, and returns whether any head's
// dots changed.
bool CLocStem::TrimDots(const CRect& region)
{
    if (dotCount == 0 || noteCount == 0)
        return false;
    bool changed = false;
    for (int i = 0; i < noteCount; ++i) {
        CLocNote& head = notes[static_cast<std::size_t>(i)];
        CRect covered;
        if (head.dotCount <= 0 || !covered.IntersectRect(&head.dotRect, &region))
            continue;
        CRect rest;
        // The subtraction comes last and fills rest, so rest is set whenever the dots are not
        // cleared outright. For dots 20 wide, a covered width of 16 clears them and 15 does not.
        const bool clear = head.dotCount == 1 || (head.dotRect.Width() * 3 + 2) / 4 < covered.Width()
                           || !rest.SubtractRect(&head.dotRect, &region);
        if (clear) {
            head.dotCount = 0;
            head.dotRect = CRect();
            changed = true;
            continue;
        }
        // The dots left beside the region, counted from its shape.
        const int c = ((rest.Height() / 4 + rest.Width()) / std::max(1, (rest.Height() + 1) / 2) + 2) / 3;
        // A rest 8 high and 14 wide gives 16 / 4 = 4, then 6 / 3 = 2 dots. The count can only
        // fall; if it would not, the old rectangle stays too.
        if (c < head.dotCount) {
            head.dotCount = c;
            head.dotRect = rest;
            changed = true;
        }
    }
    if (changed)
        SetDominantDots();
    return changed;
}

bool CLocStem::ClearLedgerMarks(const CRect& region, const CStaveParams& params)
{
    if ((marks & (kMarkTenutoAbove | kMarkTenutoBelow)) == 0)
        return false;
    // A tenuto stroke found over a ledger line is the ledger line.
    CRect grown = region;
    // The region grows up and down only, by a tenth of the stave height, 4 rows for 40, so a
    // stroke beside the ledger line is not caught.
    const int g = (params.staveHeight + 5) / 10;
    grown.InflateRect(0, g);
    bool cleared = false;
    CRect meet;
    for (const auto& [bit, index] : {std::pair{kMarkTenutoBelow, 9}, std::pair{kMarkTenutoAbove, 8}})
        if ((marks & bit) != 0 && meet.IntersectRect(&grown, &markRects[static_cast<std::size_t>(index)])) {
            marks &= ~bit;
            cleared = true;
        }
    return cleared;
}

void CLocStem::RecountBeamLines(int end, const CStaveParams& params)
{
    // An end outside 0 and 1 is taken as the nearer of the two. Beams with a single line are not
    // recounted.
    TLocBeam& beam = beams[static_cast<std::size_t>(std::clamp(end, 0, 1))];
    if (beam.present != 0 && beam.lines > 1)
        beam.RecountLines(params);
}

// Sets the stem's dot count to the one most of its heads share, and widens the bounds to take
// those dots in. headBounds must be current, as the right edge starts from it.
void CLocStem::SetDominantDots()
{
    std::array<int, 4> counts{};
    for (int i = 0; i < noteCount; ++i)
        ++counts[static_cast<std::size_t>(std::clamp(notes[static_cast<std::size_t>(i)].dotCount, 0, 3))];
    // The first of equal counts wins, so a tie goes to fewer dots: one plain and one dotted head
    // give 0, two dotted and one plain give 1. No heads give 0.
    dotCount = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    if (dotCount < 1)
        return;
    dotRight = headBounds.right;
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        if (note.dotCount == dotCount)
            dotRight = std::max<int>(dotRight, note.dotRect.right);
    }
    bounds.right = std::max<int>(bounds.right, dotRight);
}

} // namespace jx
