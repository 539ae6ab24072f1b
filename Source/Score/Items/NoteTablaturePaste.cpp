// Pasting a standard note onto a tablature staff: it keeps what it sounds
// and takes the string and fret that play it.
#include "Items/CNoteChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Operations/CPasteAssociationsMap.h"

namespace jx {

void CNoteChunk::PasteConverted(CTabulatureStemChunk& target, CEditTransaction& transaction,
                                CPasteAssociationsMap& associations)
{
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::Insert(transaction, target, 0);
    if (!note)
        return;
    associations.Add(GetObjectId(), note);
    note->SetVelocity(transaction, GetVelocity());
    note->SetMidiKey(GetMidiKey(), transaction);
}

} // namespace jx
