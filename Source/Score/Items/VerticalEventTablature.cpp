#include "Items/CTabStringAssigner.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

void CVerticalEventChunk::RefreshTablature(CEditTransaction& transaction)
{
    if (!HoldsTablatureChord())
        return;
    // A preferred fret below 0 follows the event before.
    CTabStringAssigner().Run(transaction, *this, -1);
    UpdateAllPitches();
}

void CVerticalEventChunk::DescribeChord(ChordDescriptionList& out) const
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CDurationChunk* chunk = GetDurationVoice(slot);
        if (!chunk)
            continue;
        ChordDescription chord;
        chord.chunk = chunk;
        if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chunk)) {
            for (const auto& note : tab->GetNotes())
                chord.keys.push_back(note->GetMidiKey());
        } else {
            NoteKeyList notes;
            chunk->CollectNotesWithKeys(notes);
            for (const NoteKey& note : notes)
                chord.keys.push_back(note.key);
        }
        if (!chord.keys.empty())
            out.push_back(std::move(chord));
    }
}

} // namespace jx
