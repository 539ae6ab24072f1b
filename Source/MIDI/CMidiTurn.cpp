/*
 * Cuts a note into fifths, keeping the first as the note itself, and moves its outgoing tie to the
 * last added note.
 */
#include "CMidiTurn.h"

#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"

namespace jx {

void CMidiTurn::Perform(CMidiNote& note)
{
    // A note under 5 ticks stays whole. Of 482 ticks each part gets 96, and the last 2 stay
    // unused.
    const int step = note.GetDuration() / 5;
    if (step <= 0)
        return;
    const int pitches[] = {NeighbourPitch(note, GetLowerInterval()), note.GetPitch(),
                           NeighbourPitch(note, GetUpperInterval()), note.GetPitch()};
    const std::int64_t start = note.GetTime();
    CMidiNote* const tie = note.GetTiedTo();
    note.SetTiedTo(nullptr);
    SetPlayedLength(note, step);
    CMidiNote* last = &note;
    for (int k = 0; k < 4 && last; ++k)
        last = PlaceOrnamentNote(*this, *this, note, start + (k + 1) * step, step, pitches[k], *last);
    if (last)
        last->SetTiedTo(tie);
}

} // namespace jx
