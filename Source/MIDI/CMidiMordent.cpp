/*
 * Plays a mordent by shortening the given note and placing the neighbour and the main pitch again
 * after it.
 */
#include "CMidiMordent.h"

#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"

namespace jx {

void CMidiMordent::Perform(CMidiNote& note)
{
    const int length = note.GetDuration();
    // A length of 480 gives 60, 60 and 360; below 8 the step is 0 and the note stays plain.
    const int step = length / 8;
    if (step <= 0)
        return;
    const int auxiliary = NeighbourPitch(note, m_bLower ? GetLowerInterval() : GetUpperInterval());
    const std::int64_t start = note.GetTime();
    CMidiNote* const tie = note.GetTiedTo();
    // The outgoing tie moves to the last placed note.
    note.SetTiedTo(nullptr);
    SetPlayedLength(note, step);
    CMidiNote* last = PlaceOrnamentNote(*this, *this, note, start + step, step, auxiliary, note);
    if (last)
        last = PlaceOrnamentNote(*this, *this, note, start + 2 * step, length - 2 * step, note.GetPitch(), *last);
    if (last)
        last->SetTiedTo(tie);
}

} // namespace jx
