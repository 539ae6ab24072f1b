/*
 * Scales the velocity and length of selected notes by two factors. The part call passes each track
 * to the track call, which passes each measure to the measure call, and there the changes go
 * through the shared edit operations into the caller's transaction. A factor of exactly 1.0 leaves
 * its property untouched, and with both at 1.0 nothing is edited.
 */
#include "MidiNoteScaling.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEditServiceEvents.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

bool IsIdentity(double velocityFactor, double durationFactor)
{
    return velocityFactor == 1.0 && durationFactor == 1.0;
}

// The automatic drum track is the one track a user cannot edit.
bool IsScalable(const CMidiTrack& track)
{
    return track.IsEditable() && !track.IsDrumTrack();
}

} // namespace

void ScaleMeasureNotes(CEditTransaction& transaction, CMidiMeasure& measure, double velocityFactor,
                       double durationFactor)
{
    if (IsIdentity(velocityFactor, durationFactor))
        return;
    // The notes are chosen before any changes: a length change rebuilds
    // tie chains in this measure and the next ones.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        // A selected note tied from an earlier one is skipped, because the length of a chain is
        // changed through its first note; generated notes are skipped too.
        if (note && note->IsSelected() && !note->GetTiedFrom() && !note->GetGenerator())
            notes.push_back(note);
    }
    for (CMidiNote* note : notes) {
        if (velocityFactor != 1.0) {
            // Adding 0.5 before the cast rounds to the nearest integer: 65 * 1.5 = 97.5 becomes
            // 98. The clamp follows the rounding.
            const int velocity = ClampMidi7Bit(static_cast<int>(note->GetWrittenVelocity() * velocityFactor + 0.5));
            GetMidiEditOperations().ChangeNote(transaction, *note, note->GetPitch(), velocity);
        }
        if (durationFactor != 1.0) {
            // The length scaled is that of the whole chain, and it stays at least 1 tick: 1 * 0.25
            // + 0.5 is cut to 0 and raised to 1.
            const int length = std::max(1, static_cast<int>(ChainLength(*note) * durationFactor + 0.5));
            GetMidiEditOperations().ChangeNoteLength(transaction, *note, length);
        }
    }
}

bool ScaleTrackNotes(CEditTransaction& transaction, CMidiTrack& track, double velocityFactor, double durationFactor)
{
    if (IsIdentity(velocityFactor, durationFactor) || !IsScalable(track))
        return true;
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        ScaleMeasureNotes(transaction, *measure, velocityFactor, durationFactor);
    return true;
}

bool ScalePartNotes(CEditTransaction& transaction, CMidiPart& part, double velocityFactor, double durationFactor)
{
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        ScaleTrackNotes(transaction, *part.GetTrack(t), velocityFactor, durationFactor);
    return true;
}

} // namespace jx
