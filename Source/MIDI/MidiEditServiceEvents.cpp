#include "MidiEditServiceEvents.h"

#include "CMidiMetaEvent.h"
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
    return const_cast<CMidiNote&>(note).GetTiedLength(0);
}

void DeleteNoteChain(CEditTransaction& transaction, CMidiNote& note)
{
    if (note.GetTiedTo())
        GetMidiEditOperations().ChangeNoteLength(transaction, note, note.GetDuration());
    GetMidiEditOperations().DeleteEvent(transaction, note);
}

} // namespace jx
