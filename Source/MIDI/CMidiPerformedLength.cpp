/*
 * Sets how long a note sounds apart from how long it is written, marks the tied notes as a
 * performance group's own, and follows tie chains to their end.
 */
#include "CMidiPerformedLength.h"

#include "CMidiAddedEvents.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTrack.h"

namespace jx {

bool SetPlayedLength(CMidiNote& note, int length)
{
    CMidiMeasure* const measure = note.GetMeasure();
    CMidiTrack* const track = measure ? measure->GetTrack() : nullptr;
    if (!track || length <= 0)
        return false;
    // Read before SetNoteLength and put back after it, so the written length survives whatever
    // that call does.
    const int written = note.GetWrittenDuration();
    track->SetNoteLength(&note, length);
    note.SetWrittenDuration(written);
    return true;
}

void SetPerformedLength(CMidiNote& note, int length, CMidiNoteGroup& group, CMidiAddedEvents& added)
{
    if (!SetPlayedLength(note, length))
        return;
    for (CMidiNote* tied = note.GetTiedTo(); tied; tied = tied->GetTiedTo()) {
        tied->SetGenerator(&group);
        added.Adopt(tied);
    }
}

bool IsTiedOnward(const CMidiNote& note, const CMidiNoteGroup& group)
{
    const CMidiNote* const next = note.GetTiedTo();
    // A last note in the chain gives false.
    return next && next->GetGenerator() != &group;
}

long long ChainEnd(const CMidiNote& note)
{
    const CMidiNote* last = &note;
    while (last->GetTiedTo())
        last = last->GetTiedTo();
    return last->GetTime() + last->GetDuration();
}

} // namespace jx
