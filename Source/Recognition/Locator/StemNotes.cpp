// The note list of a stem: slots kept in order, the list ordered by staff
// position, and the questions the stave passes ask of a stem's heads.
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

// Keeps a stem's heads in the fixed slots of notes, of which the first noteCount are in use, and
// mirrors them in order, a list of pointers into those slots running from the highest staff
// position down. SortNotes rebuilds that list and the side counts from the slots, and SettleHeads
// adds the solid flag, the bounds and the direction. RemoveNote repairs the list in place, since
// its pointers go stale when slots shift. The later methods read this state to give heads staff
// positions, compare them with another stem's heads and class where they sit along the stem.
void CLocStem::CheckNoteIndex(int i, int limit) const
{
    // The cast turns a negative index into a huge unsigned value, so one comparison refuses both
    // ends of the range.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(limit))
        throw CLocExc_BadNumNote(i);
}

CLocNote* CLocStem::GetNote(int i)
{
    // Checked against the capacity, not noteCount, so a slot that holds no head yet can be fetched
    // too.
    CheckNoteIndex(i, kMaxNotes);
    return &notes[static_cast<std::size_t>(i)];
}

bool CLocStem::HasNoteAt(int position) const
{
    for (int i = 0; i < noteCount; ++i) {
        CheckNoteIndex(i, kMaxNotes);
        if (notes[static_cast<std::size_t>(i)].position == position)
            return true;
    }
    return false;
}

void CLocStem::AddStemlessNote(int position, const CRect& head)
{
    // Thrown before anything is written, so a full stem stays as it was.
    if (noteCount >= kMaxNotes)
        throw CLocExc_NoEmptyNote();
    notes[static_cast<std::size_t>(noteCount)].Init(position, head, 1);
    ++noteCount;
    notesChanged = status = 1;
    CRect all = notes[0].rect;
    for (int i = 1; i < noteCount; ++i)
        all.UnionRect(&all, &notes[static_cast<std::size_t>(i)].rect);
    // The union of the heads becomes the stem's own rectangle as well. The order list and side
    // counts are not touched here; SortNotes rebuilds both.
    headBounds = bounds = rect = all;
}

// Closes the hole in the slots and, with fromList, in order. Take four heads and the order 2, 1,
// 0, 3, with slot 1 removed: its entry drops out, giving 2, 0, 3, null, then pointers past slot 1
// step back, giving 1, 0, 2, null, which fits the slots once they have moved. Without fromList the
// order list keeps its old pointers, so SortNotes must run before it is read.
void CLocStem::RemoveNote(int i, bool fromList)
{
    CheckNoteIndex(i, noteCount);
    CLocNote* removed = &notes[static_cast<std::size_t>(i)];
    if (fromList) {
        auto at = std::find(order.begin(), order.end(), removed);
        if (at != order.end()) {
            std::copy(at + 1, order.end(), at);
            order.back() = nullptr;
        }
        // The notes after the removed one move down a slot; so do their
        // pointers.
        for (CLocNote*& entry : order)
            if (entry != nullptr && entry > removed && entry < notes.data() + noteCount)
                --entry;
    }
    // The side is read before the copy below, which overwrites this slot with the next head.
    if (removed->side != 0)
        --leftHeadCount;
    else
        --rightHeadCount;
    std::copy(notes.begin() + i + 1, notes.begin() + noteCount, notes.begin() + i);
    --noteCount;
    notes[static_cast<std::size_t>(noteCount)].Reset();
}

// A nonzero argument keeps the solid heads, zero the open ones. The stem may end up with no heads
// at all.
void CLocStem::KeepHeadsOfKind(int solid)
{
    bool removed = false;
    for (int i = 0; i < noteCount;) {
        if ((notes[static_cast<std::size_t>(i)].solid != 0) != (solid != 0)) {
            // The index stays put after a removal, because the next head has slid into this slot.
            RemoveNote(i, true);
            removed = true;
        } else {
            ++i;
        }
    }
    if (!removed)
        return;
    if (noteCount > 0)
        ComputeNoteBounds();
    // The rectangle is built afresh from here, so dots, marks and flag each have to be joined
    // again below or they would fall outside it.
    bounds.UnionRect(&rect, &fullBounds);
    if (dotCount > 0)
        bounds.right = std::max<int>(bounds.right, dotRight);
    if (marks != 0xFFFFFFFFu)
        bounds.UnionRect(&bounds, &markRects[0]);
    if (flagCount > 0)
        bounds.UnionRect(&bounds, &flagRect);
}

// Works only when every head is open, and records the change in headsFilledForBeam so that
// ReopenUnbeamedHeads can take it back.
void CLocStem::FillBeamedHeads()
{
    const bool beamed = std::any_of(endLines.begin(), endLines.end(), [](const TStemEndLines& lines) {
        return lines.HasLines();
    });
    // A chord's open head beside filled ones is left to the checks: it is
    // more often a stroke of another sign than a worn head.
    if (!beamed || noteCount == 0
        || std::any_of(notes.begin(), notes.begin() + noteCount, [](const CLocNote& n) { return n.solid != 0; }))
        return;
    for (int i = 0; i < noteCount; ++i)
        notes[static_cast<std::size_t>(i)].solid = 1;
    hasSolidHead = 1;
    headsFilledForBeam = 1;
}

// Looks only at the end it is given, clamped to 0 or 1. All heads can be reopened together, since
// the filling took place only when none was solid.
void CLocStem::ReopenUnbeamedHeads(int end)
{
    if (headsFilledForBeam == 0 || endLines[static_cast<std::size_t>(std::clamp(end, 0, 1))].HasLines())
        return;
    for (int i = 0; i < noteCount; ++i)
        notes[static_cast<std::size_t>(i)].solid = 0;
    hasSolidHead = 0;
    headsFilledForBeam = 0;
}

// Merges the two runs by falling position and does not sort within a run, so the slots must
// already keep that order. With left heads at 134 and 130 and right heads at 132 and 130, the list
// becomes 134 left, 132 right, 130 right, 130 left: on a tie the right head comes first.
void CLocStem::SortNotes()
{
    leftHeadCount = static_cast<int>(
        std::count_if(notes.begin(), notes.begin() + noteCount, [](const CLocNote& n) { return n.side != 0; }));
    rightHeadCount = noteCount - leftHeadCount;
    // Two runs, each already top to bottom: the left heads' slots first.
    int a = 0, b = leftHeadCount, k = 0;
    while (a < leftHeadCount || b < noteCount) {
        const bool takeSecond = a >= leftHeadCount
                                || (b < noteCount
                                    && notes[static_cast<std::size_t>(b)].position
                                           >= notes[static_cast<std::size_t>(a)].position);
        order[static_cast<std::size_t>(k++)] = &notes[static_cast<std::size_t>(takeSecond ? b++ : a++)];
    }
    // Unused entries are nulled so that no pointer from a longer list survives.
    std::fill(order.begin() + k, order.end(), nullptr);
}

void CLocStem::SettleHeads()
{
    SortNotes();
    hasSolidHead = std::any_of(notes.begin(), notes.begin() + noteCount, [](const CLocNote& n) { return n.solid != 0; })
                       ? 1
                       : 0;
    ComputeNoteBounds();
    UpdateDirection();
}

void CLocStem::AssignStaffPositions(const CStaveParams& params, const CLocStem& other, const CStaveParams&,
                                    int reverse)
{
    inserted = 0;
    if (noteCount < 2 || params.staveInfo == nullptr)
        return;
    const TStaveInfo& stave = *params.staveInfo;
    const int H = params.staveHeight;
    // The top line's row at this stem's column: the row at the stave's left end, shifted by the
    // skew over the distance between.
    const int top = static_cast<int>((rect.left - stave.leftX) * params.skew) + stave.columns[0].y[0];
    const int bottom = top + H;
    SortNotes();
    const int first = reverse != 0 ? 0 : noteCount - 1;
    // One head is left out of the walk, the one at its far end. With three heads, the reverse walk
    // visits entries 0 and 1, the other visits 2 and 1.
    const int last = reverse != 0 ? noteCount - 2 : 1;
    const int step = reverse != 0 ? 1 : -1;
    for (int k = first; reverse != 0 ? k <= last : k >= last; k += step) {
        CLocNote& head = *order[static_cast<std::size_t>(k)];
        const int height = head.rect.Height();
        const int c = (head.rect.top + head.rect.bottom) / 2;
        // Heads centred more than half their height outside the stave keep the position they have.
        if (c < top - height / 2 || c > bottom + height / 2)
            continue;
        head.walkMark = reverse != 0 ? -1 : 1;
        int best = -1, bestSize = -1;
        for (int j = 0; j + 1 < other.noteCount; ++j) {
            CRect common;
            if (!common.IntersectRect(&head.rect, &other.notes[static_cast<std::size_t>(j)].rect))
                continue;
            // Overlap is measured as width plus height; on a tie the earlier slot of the other
            // stem wins.
            if (common.Width() + common.Height() > bestSize) {
                bestSize = common.Width() + common.Height();
                best = j;
            }
        }
        if (best >= 0) {
            head.position = other.notes[static_cast<std::size_t>(best)].position;
        } else {
            // A step is an eighth of the stave height, rounded, and at least 1 to keep the
            // division valid. For a height of 64 a step is 8 rows, so a head centred on the bottom
            // line gets 128 and one on the top line, 64 rows higher, gets 136.
            const int g = std::max(1, (H + 4) / 8);
            head.position = (g / 2 + bottom - c) / g + 128;
        }
    }
}

// Marks each head 0 for no overlap, 1 for an overlap at the same position, 2 for an overlap at
// different positions only. With no match, minCode stays 255 and maxCode 0, so the range is empty.
// The result is true for any sufficient overlap, matched or not.
bool CLocStem::MatchSharedHeads(CLocStem& other, const CRect& area, int marksA[kMaxNotes], int marksB[kMaxNotes],
                                int& matched, int& unmatched, int& minCode, int& maxCode)
{
    std::fill(marksA, marksA + kMaxNotes, 0);
    std::fill(marksB, marksB + kMaxNotes, 0);
    matched = unmatched = 0;
    minCode = 255;
    maxCode = 0;
    bool gotAccidental = false, otherGotAccidental = false;
    for (int a = 0; a < noteCount; ++a) {
        CLocNote& na = notes[static_cast<std::size_t>(a)];
        CRect inside;
        if (!inside.IntersectRect(&na.rect, &area))
            continue;
        for (int b = 0; b < other.noteCount; ++b) {
            CLocNote& nb = other.notes[static_cast<std::size_t>(b)];
            CRect common;
            if (!common.IntersectRect(&na.rect, &nb.rect) || common.Width() < na.rect.Width() / 5
                || common.Height() < na.rect.Height() / 6)
                continue;
            if (na.position == nb.position) {
                ++matched;
                marksA[a] = marksB[b] = 1;
                minCode = std::min(minCode, na.position);
                maxCode = std::max(maxCode, na.position);
                // Exactly one of the pair has an accidental, so the other head gets a copy; the
                // bounds of the receiving stem are updated after the loops.
                if ((na.accidental == -1) != (nb.accidental == -1)) {
                    CLocNote& to = na.accidental == -1 ? na : nb;
                    const CLocNote& from = na.accidental == -1 ? nb : na;
                    to.accidental = from.accidental;
                    to.accidentalRect = from.accidentalRect;
                    to.accidentalValue = from.accidentalValue;
                    (&to == &na ? gotAccidental : otherGotAccidental) = true;
                }
                break;
            }
            if (marksA[a] == 0) {
                marksA[a] = 2;
                ++unmatched;
            }
            if (marksB[b] == 0)
                marksB[b] = 2;
        }
    }
    if (gotAccidental)
        UpdateBounds(true);
    if (otherGotAccidental)
        other.UpdateBounds(true);
    return matched > 0 || unmatched > 0;
}

int CLocStem::HasTwoSidedPattern(const CStaveParams& params) const
{
    if (noteCount <= 1)
        return 0;
    if (endLines[0].HasLines() && endLines[1].HasLines())
        return 1;
    if (leftHeadCount > 0 && rightHeadCount > 0) {
        // One and a half stave spaces: the stem must stick out at least this far both above and
        // below its heads.
        const int a = 3 * params.staveHeight / 8;
        if (headBounds.top - rect.top >= a && rect.bottom - headBounds.bottom >= a)
            return 1;
    }
    return 0;
}

// Returns 0 to 2: one point when the placement is not open, one when the stem is long. A result of
// 1 can therefore mean either. For a stave height of 64, c is 16 and a stem is long above 37 rows;
// with 4 rows above the heads, 50 below and no fewer right heads than left, the result is 2.
int CLocStem::ClassifyHeadPlacement(const CStaveParams& params, const CLocStem& other) const
{
    const int H = params.staveHeight;
    const int c = (H + 2) / 4;
    const int up = headBounds.top - rect.top;
    const int down = rect.bottom - headBounds.bottom;
    const int isLong = rect.Height() > (4 * H + 6) / 7 ? 1 : 0;
    int open = 0;
    if (up <= c) {
        if (up < c && c < down && rightHeadCount >= leftHeadCount)
            return 1 + isLong;
        open = 1;
    } else {
        open = 1;
        if (down < c)
            open = leftHeadCount < rightHeadCount ? 1 : 0;
        if (open == 0)
            return 1 + isLong;
    }
    // A flag of the other stem crossing this one overrides the choice above, leaving only the
    // length below the heads to decide.
    if (direction == 0 && other.direction == 1 && other.flagCount > 0) {
        CRect common;
        if (common.IntersectRect(&rect, &other.flagRect))
            open = down <= c ? 1 : 0;
    }
    return (open != 0 ? 0 : 1) + isLong;
}

} // namespace jx
