// The decisions of the search for accidentals in front of note heads, apart
// from the image measurements that feed them: which accidental a note
// keeps, when a neighbour left of a flat joins it, which of two colliding
// accidentals of a chord loses, and where a window starts past a barline
// or stem.
#pragma once

#include "Keys/KeyTypes.h"

#include <array>
#include <functional>

namespace jx {

// One accidental found for a note.
struct TAccidentalSlot {
    TShortRect rect{};
    int code = 0;
    int score = 0;
};

// The slots of one note's search.
enum : int { kSlotSharpOrNatural = 0, kSlotFlat = 1, kSlotDoubleSharp = 2, kSlotLeftOfFlat = 3 };
using TAccidentalSlots = std::array<TAccidentalSlot, 4>;

// The slot whose accidental the note keeps: a double sharp before all, a
// flat only with a strictly higher score than the sharp or natural, else
// the sharp or natural (which may be none).
int ChooseNoteAccidentalSlot(const TAccidentalSlots& found);

// Whether an accidental found left of a flat stands close enough to belong
// to it: its right edge within a quarter of the flat's width of the flat's
// left edge.
bool StandsCloseLeftOfFlat(const TShortRect& flat, const TShortRect& left);

// The flat joined by what was found close left of it (StandsCloseLeftOfFlat):
// a second flat makes a double flat with the better of the two scores, a
// sharp or natural joins the flat's box with the mean score. The flat's box
// grows to hold it. False, the flat unchanged, when nothing was found there
// or it stands too far.
bool JoinLeftOfFlat(TAccidentalSlot& flat, const TAccidentalSlot& left, bool leftIsFlat);

// Whether two accidentals of a chord collide: both found, and the second
// covering more than half of the first's box.
bool AccidentalsCollide(const TAccidentalSlot& first, const TAccidentalSlot& second);

// Of two colliding accidentals, whether the first (the earlier note of the
// stem) loses: the lower score loses; on equal scores the one whose box's
// tallest column is not taller than the other's, the first on a tie.
bool FirstAccidentalLoses(const TAccidentalSlot& first, const TAccidentalSlot& second, int firstTallest,
                          int secondTallest);

// The search of one note of a stem: pending until its search is settled,
// its slots (slot 0 also holding the result) and the limit its accidental
// must end left of.
struct TNoteAccidentalSearch {
    bool pending = true;
    TAccidentalSlots kept{};
    int limit = 0;
    TAccidentalSlot& Result() { return kept[kSlotSharpOrNatural]; }
    const TAccidentalSlot& Result() const { return kept[kSlotSharpOrNatural]; }
};

// Colliding accidentals of a chord settled pair by pair (an earlier note
// against each later one): the loser (FirstAccidentalLoses, tallest giving
// a box's tallest column) has its result cleared and is searched again left
// of the winner's box.
void SettleChordCollisions(TNoteAccidentalSearch* notes, int count, const std::function<int(const TShortRect&)>& tallest);

// The limits handed on between neighbours of a chord (up to two places
// apart in the stem's order, staff position codes at most 5 apart) whose
// accidentals stand staggered leftwards: a note without a result passes its
// limit to a neighbour without one whose limit is right of it; a note with a
// result passes its box's left edge - 1 to a neighbour without one whose
// limit is not left of that. Every note given a limit becomes pending.
void PassLimitsToChordNeighbours(TNoteAccidentalSearch* notes, const int* codes, int count);

// A search window past a barline or stem standing in it, from the window's
// column profile (profile.count entries from column left) and the stave's
// height H.
// The sharp and natural search: when a column reaches H, the column two
// right of the tallest one nearest the head (it may come out at 0 or
// below, which the caller treats as none); -1 when no column is that tall.
int SharpWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H);
// The flat search: when a column comes within two of H, the window's left
// edge past it and past the columns darker than the profile's average right
// of it; otherwise (or when that edge is not right of column 0) left.
int FlatWindowLeftPastTallColumn(const std::int16_t* columns, const TKeyProfile& profile, int left, int H);

} // namespace jx
