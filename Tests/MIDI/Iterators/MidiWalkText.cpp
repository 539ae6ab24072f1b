/*
 * Writes iterator positions as short words so that a test can compare a whole walk with one
 * string. WalkText steps the iterator and adds the time to what PositionText says of each
 * position.
 */
#include "Iterators/MidiWalkText.h"

#include "CMidiDurationEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"

namespace jx::test {

std::string PositionText(const MidiPosition& position)
{
    const CMidiTrackEvent* event = position.event;
    if (!event)
        return "|";
    switch (event->GetStatusValue()) {
    // The cast to a reference throws if a note-on event is not a CMidiNote, so a wrong type cannot
    // pass as text.
    case midiNoteOn: return "on" + std::to_string(dynamic_cast<const CMidiNote&>(*event).GetPitch());
    case midiNoteOff: {
        const auto* start = dynamic_cast<const CMidiNote*>(dynamic_cast<const CMidiDurationEndEvent&>(*event).GetStart());
        // An end event whose start is not a note gives a bare "off".
        return "off" + (start ? std::to_string(start->GetPitch()) : std::string());
    }
    case midiProgramChange: return "pc";
    case midiControlChange: return "ctl" + std::to_string(event->GetSubType());
    case midiMeta: return event->GetSubType() == midiMetaEndOfTrack ? "eot" : "meta";
    default: return "?";
    }
}

std::string WalkText(IMidiIterator& iterator, int mode, int limit)
{
    std::string text;
    // The limit is tested before Next(), so a limited walk stops on its last printed position and
    // a later one goes on from there.
    for (int k = 0; k < limit && iterator.Next(); ++k) {
        if (!text.empty())
            text += " ";
        text += PositionText(iterator.GetPosition()) + "@" + std::to_string(iterator.GetTime(mode));
    }
    return text;
}

} // namespace jx::test
