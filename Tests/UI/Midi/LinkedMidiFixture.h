// A score behind the MIDI model, with the document's recorded history, and
// the dump of both that undo and redo must give back.
#pragma once

#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"
#include "Support/MidiScoreFixture.h"
#include "Support/ScoreDump.h"

#include <string>

namespace jx::test {

class LinkedMidiFixture : public MidiScoreFixture {
protected:
    LinkedMidiFixture()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
        views.editTransaction = &transaction;
        midi.SetDocument(&document, &views);
    }
    ~LinkedMidiFixture() override { transaction.SetHistory(nullptr); }

    // The rendition is made anew after undo and redo: its events get new ids.
    std::string Dumps()
    {
        midi.FlushAllParts(false);
        return MaskNumbersBetween(DumpMidiModel(midi), "event", "status") + "\n--- score\n" + DumpScoreModel(score);
    }

    COperationHistory history;
};

} // namespace jx::test
