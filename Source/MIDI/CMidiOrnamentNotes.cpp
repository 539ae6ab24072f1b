/*
 * Puts an ornament's notes into the model note's measure, taking a note the run already holds
 * before making a new one, and links each behind the previous note.
 */
#include "CMidiOrnamentNotes.h"

#include "CMidi.h"
#include "CMidiAddedEvents.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTrack.h"

#include <algorithm>

namespace jx {

CMidiNote* PlaceOrnamentNote(CMidiNoteGroup& group, CMidiAddedEvents& added, const CMidiNote& model,
                             std::int64_t tick, int length, int pitch, CMidiNote& previous)
{
    CMidiMeasure* const measure = model.GetMeasure();
    CMidiTrack* const track = measure ? measure->GetTrack() : nullptr;
    // Without a measure and track nothing is changed, so the caller must expect null.
    if (!track)
        return nullptr;
    auto* note = dynamic_cast<CMidiNote*>(added.NextInRun());
    if (note) {
        note->CopyValues(model);
    } else {
        CMidi* const midi = measure->GetMidi();
        note = new CMidiNote(midi ? midi->NewObjectId() : 0, model);
        note->SetInstrument(model.GetInstrument());
        added.AppendToRun(note);
        measure->AddEvent(note);
    }
    note->SetGenerator(&group);
    note->SetPitch(std::clamp(pitch, 0, 127));
    track->MoveNote(note, tick, length);
    previous.SetNextOrnament(note);
    return note;
}

// Stops at the ends of the MIDI range: pitch 126 with interval 3 gives 127.
int NeighbourPitch(const CMidiNote& note, int interval)
{
    return std::clamp(note.GetPitch() + interval, 0, 127);
}

} // namespace jx
