// The note list of a chord of either kind (standard or tablature): the ids
// its record writes, the lookup by id and the notes it takes back from the
// objects read from a file.
#pragma once

#include "Core/CReadObjects.h"
#include "Core/CScoreObject.h"
#include "Items/CDurationChunk.h"

#include <memory>
#include <vector>

namespace jx {

// The notes' ids in list order; with selectedOnly only the copy-marked ones.
template <class Note>
std::vector<ScoreId> ChordNoteIds(const std::vector<std::unique_ptr<Note>>& notes, bool selectedOnly)
{
    std::vector<ScoreId> ids;
    for (const auto& note : notes)
        if (!selectedOnly || note->IsCopyMarked())
            ids.push_back(note->GetId());
    return ids;
}

// The note of that id, or null.
template <class Note>
CChunk* FindChordNote(const std::vector<std::unique_ptr<Note>>& notes, ScoreId id)
{
    for (const auto& note : notes)
        if (note->GetId() == id)
            return note.get();
    return nullptr;
}

// Each listed note of the note kind that the chord does not hold yet leaves
// the read objects and joins the chord, in the order of the ids.
template <class Note>
void AdoptChordNotes(CDurationChunk& chord, const std::vector<ScoreId>& ids,
                     std::vector<std::unique_ptr<Note>>& notes, CReadObjects& objects)
{
    for (ScoreId id : ids) {
        if (id == kNoScoreId || chord.FindChild(id))
            continue;
        if (std::unique_ptr<Note> note = objects.Take<Note>(id, [](Note&) { return true; })) {
            note->SetStem(&chord);
            notes.push_back(std::move(note));
        }
    }
}

} // namespace jx
