/*
 * Single-event helpers behind the clipboard: which events stay out of a copy, how long a tie chain
 * sounds, which instrument an event takes and how a chain is deleted. The paste asks the first
 * three for the clipboard events it clones, and the last when it clears a span. Nothing is kept
 * between calls.
 */
#include "MidiEditServiceEvents.h"

#include "CMidiEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "IMidiEditOperations.h"

namespace jx {

bool IsNeverCopied(const CMidiTrackEvent& event)
{
    if (event.GetStatusValue() == midiNoteOff || event.GetGenerator() || dynamic_cast<const CMidiMetaEOT*>(&event))
        return true;
    const auto* note = dynamic_cast<const CMidiNote*>(&event);
    return note && note->GetTiedFrom();
}

int ChainLength(const CMidiNote& note)
{
    // GetTiedLength is not a const method, hence the cast.
    return const_cast<CMidiNote&>(note).GetTiedLength(0);
}

void MapEventInstrument(CMidiTrackEvent& event, const std::map<TListedInstrument*, TListedInstrument*>& map,
                        bool keepUnmapped)
{
    // An entry whose value is null clears the instrument even with keepUnmapped.
    const auto mapped = [&](TListedInstrument* instrument) -> TListedInstrument* {
        const auto found = map.find(instrument);
        return found != map.end() ? found->second : keepUnmapped ? instrument : nullptr;
    };
    if (auto* channel = dynamic_cast<CMidiEvent*>(&event))
        channel->SetInstrument(mapped(channel->GetInstrument()));
    else if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(&event))
        name->SetInstrument(mapped(name->GetInstrument()));
}

void DeleteNoteChain(CEditTransaction& transaction, CMidiNote& note)
{
    if (note.GetTiedTo())
        GetMidiEditOperations().ChangeNoteLength(transaction, note, note.GetDuration());
    GetMidiEditOperations().DeleteEvent(transaction, note);
}

} // namespace jx
