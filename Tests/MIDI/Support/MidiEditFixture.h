// A MIDI-only part for the editing commands: the initial track and two
// tracks over six 4/4 columns (480 ticks each), a recorded history behind
// the document's edit transaction, notes placed at absolute ticks (tie
// chains across barlines) and read back as text, and the check that a
// command made exactly one named undo step whose undo and redo give back
// the document's dumps.
#pragma once

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTrack.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"
#include "Support/MidiFixture.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace jx::test {

class MidiEditFixture : public MidiFixture {
protected:
    MidiEditFixture()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
        views.editTransaction = &transaction;
        part = midi.InsertNewPart(0);
        for (int t = 0; t < 2; ++t)
            part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < 6; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    }
    ~MidiEditFixture() override { transaction.SetHistory(nullptr); }

    CMidiTrack& Track(int index) { return *part->GetTrack(index); }

    // A note of the track from the tick, a tie chain when it crosses barlines.
    CMidiNote* AddNote(int track, int tick, int length, int pitch)
    {
        auto* note = new CMidiNote(midi.NewObjectId(), pitch, 100, 0, 0);
        Track(track).PlaceEvent(note, tick, false);
        Track(track).SetNoteLength(note, length);
        return note;
    }

    // "start+length:pitch" of every tie chain, by start and pitch.
    std::string Notes(int track)
    {
        std::vector<std::tuple<std::int64_t, int, int>> chains;
        for (CMidiMeasure* m = Track(track).GetFirstMeasure(); m; m = m->GetNext())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event); note && !note->GetTiedFrom() &&
                                                                  event->GetStatusValue() == midiNoteOn)
                    chains.emplace_back(note->GetTime(), note->GetPitch(), note->GetTiedLength(0));
        std::sort(chains.begin(), chains.end());
        std::string text;
        for (const auto& [start, pitch, length] : chains)
            text += (text.empty() ? "" : " ") + std::to_string(start) + "+" + std::to_string(length) + ":" +
                    std::to_string(pitch);
        return text;
    }

    CMidiNote* FirstNote(int track) { return Track(track).GetFirstNote(); }

    void DeselectAll() { midi.DeselectAll(true); }

    // A free instrument of the document's list on a channel.
    TListedInstrument& AddInstrument(int channel, int program)
    {
        auto listed = std::make_unique<TListedInstrument>();
        listed->SetChannel(channel);
        listed->SetProgram(program);
        return document.GetMidiInstruments().Add(std::move(listed));
    }

    // The command makes one step of the name; undo and redo give back the
    // dumps from before and after it.
    void ExpectOneUndoableStep(unsigned name, const std::function<void()>& command)
    {
        const std::string before = DumpMidiModel(midi);
        const int steps = history.GetUndoCount();
        command();
        const std::string after = DumpMidiModel(midi);
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        ASSERT_NE(history.GetCurrentStep(), nullptr);
        EXPECT_EQ(history.GetCurrentStep()->GetNameId(), name);
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpMidiModel(midi), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(DumpMidiModel(midi), after);
    }

    COperationHistory history;
    CMidiPart* part = nullptr;
};

} // namespace jx::test
