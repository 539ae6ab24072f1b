// A stem carrying two voices, one chord above and one below, cut into
// two stems: the upper part stays, the lower becomes a new stem.
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"

#include <algorithm>
#include <vector>

namespace jx {

// Cuts one stem into an upper part, which stays in this object, and a lower part written to
// another. Split chooses the way: stems mixing solid and open heads are divided by kind, others at
// a row found by FindSplitRow. Both ways then follow the same order: start the lower part from the
// uncut rectangle, trim both rectangles, hand over the bottom end's lines and beam, move the
// heads, and rebuild bounds, directions and note order. Starting the lower part after trimming
// would lose its bottom end.
void CLocStem::MoveLowerEndTo(CLocStem& lower)
{
    lower.endLines[1] = endLines[1];
    // Only the counts are cleared; the other fields of this end keep their values.
    endLines[1].leftCount = endLines[1].rightCount = 0;
    lower.beams[1] = beams[1];
    beams[1].Reset();
}

void CLocStem::MoveHeadsTo(CLocStem& lower, const std::function<bool(const CLocNote&)>& moves)
{
    for (int i = 0; i < noteCount;) {
        const CLocNote& head = notes[static_cast<std::size_t>(i)];
        if (!moves(head)) {
            ++i;
            continue;
        }
        // The lower stem takes at most one head fewer than its capacity. Heads moved before the
        // throw stay moved.
        if (lower.noteCount >= kMaxNotes - 1)
            throw CLocExc_NoEmptyNote();
        // The copy must come before RemoveNote, which overwrites the slot that head refers to.
        // Heads arrive in slot order, so the runs SortNotes relies on are kept.
        lower.notes[static_cast<std::size_t>(lower.noteCount++)] = head;
        RemoveNote(i, true);
    }
}

void CLocStem::FinishSplit(CLocStem& lower)
{
    ComputeNoteBounds();
    lower.ComputeNoteBounds();
    direction = 0;
    lower.direction = 1;
    // Needed on both sides: MoveHeadsTo fills the lower stem's slots without setting its order
    // list or side counts.
    SortNotes();
    lower.SortNotes();
}

CLocStem CLocStem::StartLowerPart() const
{
    CLocStem lower(page);
    lower.status = 1;
    lower.inserted = inserted;
    lower.rect = lower.bounds = rect;
    return lower;
}

// Returns the last row of the upper part. Two heads at one position decide first and set shared to
// that position; next comes a gap found between the heads, then the spacing of the head centres.
int CLocStem::FindSplitRow(int& shared) const
{
    shared = -1;
    for (int j = 1; j < noteCount; ++j)
        for (int k = 0; k < j; ++k) {
            const CLocNote& a = notes[static_cast<std::size_t>(k)];
            const CLocNote& b = notes[static_cast<std::size_t>(j)];
            if (a.position == b.position) {
                shared = a.position;
                return (a.rect.CenterPoint().y + b.rect.CenterPoint().y + 1) / 2;
            }
        }
    std::vector<int> rows;
    for (int i = 0; i < noteCount; ++i)
        rows.push_back(notes[static_cast<std::size_t>(i)].rect.CenterPoint().y);
    int first = -1, last = -1;
    if (FindGap(1, headBounds.top, headBounds.bottom, rect.left, rect.right, first, last) == 1) {
        const int a = (first + last) / 2;
        if (rows.empty())
            return headBounds.bottom + 1;
        // A gap above all centres would leave the upper part empty, so the row moves to just below
        // the topmost centre.
        if (std::none_of(rows.begin(), rows.end(), [a](int c) { return c <= a; }))
            return *std::min_element(rows.begin(), rows.end()) + 1;
        // The reverse case: with centres at 40 and 60 and a gap row of 70, the result is 59, so
        // the head at 60 still moves down.
        if (std::all_of(rows.begin(), rows.end(), [a](int c) { return c <= a; }))
            return *std::max_element(rows.begin(), rows.end()) - 1;
        return a;
    }
    if (rows.size() == 2)
        return (rows[1] + rows[0] + 1) / 2;
    if (rows.size() < 2)
        return headBounds.bottom + 1;
    // In the middle of the closest pair of neighbouring heads.
    std::sort(rows.begin(), rows.end());
    std::size_t best = 0;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i)
        if (rows[i + 1] - rows[i] < rows[best + 1] - rows[best])
            best = i;
    // Centres at 20, 52, 60 and 90 are 32, 8 and 30 apart, so the cut falls at 56. Equal distances
    // keep the upper pair.
    return (rows[best] + rows[best + 1]) / 2;
}

void CLocStem::Split(CLocStem& lower)
{
    const int solid = static_cast<int>(
        std::count_if(notes.begin(), notes.begin() + noteCount, [](const CLocNote& note) { return note.solid != 0; }));
    if (solid > 0 && solid < noteCount) {
        SplitByKind(lower);
        return;
    }
    int shared = -1;
    const int a = FindSplitRow(shared);
    lower = StartLowerPart();
    lower.rect.top = a + 1;
    rect.bottom = a;
    MoveLowerEndTo(lower);
    MoveHeadsTo(lower, [&](const CLocNote& head) {
        // Of two heads at the shared position, the right one moves even if its centre is not below
        // the cut, which parts the pair when they stand level.
        return head.rect.CenterPoint().y > a || (head.position == shared && head.side == 0);
    });
    FinishSplit(lower);
}

void CLocStem::SplitByKind(CLocStem& lower)
{
    const int n = noteCount;
    int heights = 0, solidLeft = 0, solidRight = 0;
    CRect solidRect, hollowRect;
    for (int i = 0; i < n; ++i) {
        const CLocNote& head = notes[static_cast<std::size_t>(i)];
        heights += head.rect.Height();
        CRect& kind = head.solid != 0 ? solidRect : hollowRect;
        if (kind.IsRectEmpty())
            kind = head.rect;
        else
            kind.UnionRect(&kind, &head.rect);
        if (head.solid != 0)
            (head.side != 0 ? solidLeft : solidRight) += 1;
    }
    // Leaves both stems untouched when either kind has no area; past this point n is above zero
    // for the division.
    if (heights <= 0 || solidRect.IsRectEmpty() || hollowRect.IsRectEmpty())
        return;
    const int hh = (heights + n / 2) / n;
    bool moveSolid = true;
    if (solidRight == 0 || solidLeft == leftHeadCount)
        moveSolid = false;
    // With a solid head on the left and an open one on the right, the heights decide, overriding
    // the test above: the solid heads move unless their lowest edge is above that of the open
    // ones.
    if (solidLeft > 0 && solidRight != rightHeadCount)
        moveSolid = !(solidRect.bottom < hollowRect.bottom);
    lower = StartLowerPart();
    if (moveSolid) {
        // Each part ends about half a head inside its own outermost head: with an average height
        // of 16 and a bottom edge at 120, the upper part ends at 112. The two parts may overlap,
        // unlike those cut at a row.
        rect.bottom = hollowRect.bottom - hh / 2;
        lower.rect.top = solidRect.top + hh / 2;
    } else {
        rect.bottom = solidRect.bottom - hh / 2;
        lower.rect.top = hollowRect.top + hh / 2;
    }
    MoveLowerEndTo(lower);
    MoveHeadsTo(lower, [&](const CLocNote& head) { return (head.solid != 0) == moveSolid; });
    FinishSplit(lower);
}

} // namespace jx
