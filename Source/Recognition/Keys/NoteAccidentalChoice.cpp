/*
 * Settles which accidental a note carries and sorts out signs contested within a chord. Candidates
 * are compared by score, and a flat may absorb a sign standing close on its left. A note that
 * loses its sign, or whose limit is moved left, is marked pending. Two further helpers move a
 * window's left edge past a tall column.
 */
#include "Keys/NoteAccidentalChoice.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

int ChooseNoteAccidentalSlot(const TAccidentalSlots& found)
{
    // A double sharp wins with any positive score, whatever the others have. A flat must beat the
    // remaining slot outright, so a tie, even at zero, falls to the last return.
    if (found[kSlotDoubleSharp].score >= 1)
        return kSlotDoubleSharp;
    if (found[kSlotFlat].score > found[kSlotSharpOrNatural].score)
        return kSlotFlat;
    return kSlotSharpOrNatural;
}

bool StandsCloseLeftOfFlat(const TShortRect& flat, const TShortRect& left)
{
    // A flat 20 wide at left 100 accepts a neighbour whose right edge is 95 or more; an overlap
    // makes the gap negative and passes too.
    return flat.left - left.right <= (flat.right - flat.left) / 4;
}

bool JoinLeftOfFlat(TAccidentalSlot& flat, const TAccidentalSlot& left, bool leftIsFlat)
{
    if (left.score <= 0 || !StandsCloseLeftOfFlat(flat.rect, left.rect))
        return false;
    if (leftIsFlat) {
        flat.code = kNoteDoubleFlat;
        flat.score = std::max(flat.score, left.score);
    } else {
        flat.score = (flat.score + left.score) / 2;
    }
    CPageRecognizer::BoundingShortRect(flat.rect, flat.rect, left.rect);
    return true;
}

bool AccidentalsCollide(const TAccidentalSlot& first, const TAccidentalSlot& second)
{
    return first.score != 0 && second.score != 0 && CPageRecognizer::OverlapPermille(first.rect, second.rect) > 500;
}

bool FirstAccidentalLoses(const TAccidentalSlot& first, const TAccidentalSlot& second, int firstTallest,
                          int secondTallest)
{
    if (first.score != second.score)
        return first.score < second.score;
    return firstTallest <= secondTallest;
}

void SettleChordCollisions(TNoteAccidentalSearch* notes, int count, const std::function<int(const TShortRect&)>& tallest)
{
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < i; ++j) {
            TAccidentalSlot& a = notes[j].Result();
            TAccidentalSlot& b = notes[i].Result();
            if (!AccidentalsCollide(a, b))
                continue;
            // The columns are measured only when the scores tie.
            const bool tie = a.score == b.score;
            const int loser = FirstAccidentalLoses(a, b, tie ? tallest(a.rect) : 0, tie ? tallest(b.rect) : 0) ? j : i;
            const int winner = loser == i ? j : i;
            notes[loser].Result() = {};
            notes[loser].pending = true;
            notes[loser].limit = notes[winner].Result().rect.left;
        }
}

void PassLimitsToChordNeighbours(TNoteAccidentalSearch* notes, const int* codes, int count)
{
    for (int i = 0; i < count; ++i)
        for (int j = std::max(i - 2, 0); j <= std::min(i + 2, count - 1); ++j) {
            if (j == i || notes[j].Result().score != 0 || std::abs(codes[j] - codes[i]) > 5)
                continue;
            const bool found = notes[i].Result().score != 0;
            const int edge = found ? notes[i].Result().rect.left - 1 : notes[i].limit;
            int& other = notes[j].limit;
            // A sign found at left 80 pulls an empty neighbour's limit from 90 to 79. Between two
            // empty notes only a strictly smaller limit is passed on, so equal limits do not set
            // pending again. Rising i lets a limit travel to later notes within one call.
            if (found ? other >= edge : other > edge) {
                other = edge;
                notes[j].pending = true;
            }
        }
}

int SharpWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H)
{
    if (profile.maximum < H)
        return -1;
    return left + FindLastPeak(columns, profile.count - 1, profile.maximum, 1) + 2;
}

int FlatWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H)
{
    if (profile.maximum < H - 2)
        return left;
    // With columns 2 9 8 3 1, average 5 and the peak at index 1, k stops at 3, the first column no
    // longer above average.
    int k = std::max(FindLastPeak(columns, profile.count - 1, profile.maximum, 2), 0);
    while (k < profile.count && columns[k] > profile.average)
        ++k;
    return left + k > 0 ? left + k : left;
}

} // namespace jx
