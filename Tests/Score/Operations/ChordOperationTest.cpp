/*
 * Checks that edits to chords and their notes can be undone and redone without a trace, and that
 * small edits within one step merge into few atoms. The fixture puts two chords into the score,
 * and the tests change them through the shared transaction, mostly inside Step, then move through
 * history and compare dumps, object ids or single values. Some tests also read the recorded calls
 * and instrument marks of the MIDI side, which have to follow the same edits. Chord pointers can
 * go stale when a deletion is undone, so they are fetched again from their event.
 */
#include "Support/TimingFixture.h"

#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpNote.h"
#include "Operations/COpStem.h"

#include <initializer_list>
#include <typeinfo>

namespace jx {
namespace {

// The tests add small step numbers to this base. Multiplied by 256 for handle positions it gives
// 0x8800000, which still fits 32 bits.
constexpr std::int32_t kChordOpStep0 = 0x88000;

// Two events of the first measure: a chord of three notes in voice 0 of
// the first, a chord of one note in voice 0 of the second.
class ChordOperations : public test::TimingFixture {
protected:
    ChordOperations()
    {
        first = &Event(0);
        second = &Event(0x4000);
        chord = &Chord(*first, 4, {2, 4, 6});
        other = &Chord(*second, 5, {3});
    }

    // Builds a chord in voice 0 of the event, one note for each step offset from kChordOpStep0.
    // The transaction must be usable already, as the constructor calls this.
    CStemChunk& Chord(CVerticalEventChunk& event, int code, std::initializer_list<int> steps)
    {
        auto* made = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *made, kChordOpStep0 + step);
        return *made;
    }

    // Looks the chords up again in voice 0 of their events, because a chord brought back by undo
    // need not be the object the pointer knew. An empty voice leaves the pointer null, which the
    // caller checks.
    void Refetch()
    {
        chord = dynamic_cast<CStemChunk*>(first->GetVoice(0));
        other = dynamic_cast<CStemChunk*>(second->GetVoice(0));
    }

    // The atoms of the latest step by class.
    int CountAtoms(const std::type_info& type) const
    {
        // Without a current step the loop does not run and the count is 0.
        const CMultiOperation* step = history.GetCurrentStep();
        int count = 0;
        for (int i = 0; step && i < step->GetCount(); ++i) {
            const CAtomOperation& atom = step->GetAt(i);
            // typeid on the reference compares the exact class of the atom, so one of a derived
            // class would not be counted.
            count += typeid(atom) == type ? 1 : 0;
        }
        return count;
    }

    CVerticalEventChunk* first = nullptr;
    CVerticalEventChunk* second = nullptr;
    // Valid only while the chord is in its event; Refetch renews both pointers.
    CStemChunk* chord = nullptr;
    CStemChunk* other = nullptr;
};

TEST_F(ChordOperations, EveryAtomUndoesAndRedoesExactly)
{
    // The lambdas capture this and not the pointers, so each reads chord and other when it runs
    // and sees what Refetch stored after the row before.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"insert note", [this] { CNoteChunk::Insert(transaction, *chord, kChordOpStep0 + 7); }},
        {"delete note", [this] { chord->GetNextNote(chord->GetFirstNote())->Delete(transaction, nullptr); }},
        {"accidental", [this] { chord->GetFirstNote()->SetAccidental(transaction, kAccidentalSharp); }},
        {"velocity", [this] { chord->GetLastNote()->SetVelocityFromMidi(transaction, 30); }},
        {"head kind", [this] { chord->GetLastNote()->SetHeadKind(transaction, 4); }},
        {"pitch", [this] { chord->GetFirstNote()->SetPitch(transaction, kChordOpStep0 + 5, false); }},
        {"move note", [this] { chord->GetFirstNote()->MoveToStem(transaction, *other); }},
        {"stem height", [this] { CStemChunk::SetStemHeight(*chord, transaction, -900); }},
        {"articulations", [this] { chord->ApplyArticulationTool(transaction, 13, false); }},
        {"insert chord", [this] { CStemChunk::Insert(transaction, *second, 2, 6); }},
        {"delete chord", [this] { chord->Delete(transaction, nullptr); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        // Takes the change back once more, so that each row starts from the same two chords.
        ASSERT_TRUE(history.Undo());
        Refetch();
        ASSERT_TRUE(chord && other);
    }
}

TEST_F(ChordOperations, AChordInsertedDraggedChangedAndDeletedComesBackUnderItsIds)
{
    const std::string empty = Dump();
    CStemChunk* made = nullptr;
    Step([&] {
        made = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *second, 1, 5));
        // Steps 4 and 5 are neighbours, so their heads cannot share one side of the stem; the
        // check for a displaced head below depends on this.
        for (int step : {0, 4, 5})
            CNoteChunk::Insert(transaction, *made, kChordOpStep0 + step);
    });
    ASSERT_NE(made, nullptr);
    // The ids are kept because the object itself will be deleted and brought back later, and only
    // they can tell that it is the same chord.
    const ScoreId id = made->GetObjectId();
    std::vector<ScoreId> noteIds;
    for (const auto& note : made->GetNotes())
        noteIds.push_back(note->GetObjectId());
    EXPECT_TRUE(made->HasDisplacedHead());
    const std::string inserted = Dump();

    // A drag: many small changes, another chord's change in between.
    Step([&] {
        // Seven heights from 1800 to 2400, with the other chord changed after the third. Two atoms
        // in the end mean that merging reaches past the other chord's atom.
        for (std::int32_t height = 1800; height <= 2400; height += 100) {
            CStemChunk::SetStemHeight(*made, transaction, height);
            if (height == 2000)
                CStemChunk::SetStemHeight(*chord, transaction, -500);
        }
    });
    EXPECT_EQ(CountAtoms(typeid(COpStemHeight)), 2) << "one for each chord";
    EXPECT_EQ(made->GetStemHeight(), 2400);
    ASSERT_TRUE(history.Undo());
    // One undo goes back to the height before the whole drag, not to 2300, so the merged atom must
    // have kept its first old value.
    EXPECT_EQ(made->GetStemHeight(), kDefaultStemHeight);
    EXPECT_EQ(Dump(), inserted);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(made->GetStemHeight(), 2400);

    Step([&] { made->ApplyArticulationTool(transaction, 3, true); });
    Step([&] { made->GetLastNote()->SetVelocity(transaction, 70); });
    const std::string changed = Dump();
    Step([&] { made->Delete(transaction, nullptr); });
    EXPECT_EQ(second->GetVoice(1), nullptr);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), changed);
    // The pointer from before the deletion must not be used any more; the chord is looked up in
    // its voice.
    made = dynamic_cast<CStemChunk*>(second->GetVoice(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectId(), id);
    std::vector<ScoreId> restored;
    for (const auto& note : made->GetNotes())
        restored.push_back(note->GetObjectId());
    // Compares the ids in order, so the notes must also come back in their old sequence.
    EXPECT_EQ(restored, noteIds);
    // All the way back and forth again.
    while (history.CanUndo() && history.GetUndoCount() > 1)
        ASSERT_TRUE(history.Undo());
    // With one step still left to undo, the score must equal the dump taken before this test's
    // first step.
    EXPECT_EQ(Dump(), empty);
    while (history.CanRedo())
        ASSERT_TRUE(history.Redo());
    // The last step redone is the deletion, so the voice ends up empty.
    EXPECT_EQ(second->GetVoice(1), nullptr);
}

TEST_F(ChordOperations, NoteParametersMergeOnlyForTheSameIndex)
{
    CNoteChunk* note = chord->GetFirstNote();
    // The velocity is set three times with a head kind in between, yet only two atoms result: the
    // 62 merges into the atom begun with 60, across the one for the head kind.
    Step([&] {
        note->SetVelocity(transaction, 60);
        note->SetVelocity(transaction, 61);
        note->SetHeadKind(transaction, 1);
        note->SetVelocity(transaction, 62);
    });
    EXPECT_EQ(CountAtoms(typeid(COpNoteParam)), 2);
    ASSERT_TRUE(history.Undo());
    // The default and not 61 shows that merging kept the value from before the step.
    EXPECT_EQ(note->GetVelocity(), kDefaultNoteVelocity);
    EXPECT_EQ(note->GetHeadKind(), 0);
}

TEST_F(ChordOperations, UndoOfAVelocityInAGraceChordRestoresTheStoredValue)
{
    first->SetGraceRaw(graceAcciaccatura);
    CNoteChunk* note = chord->GetFirstNote();
    // A grace chord sounds with 106, which is not what the note stores. Undo has to restore the
    // stored value, so the atom must not record the sounding one.
    ASSERT_EQ(note->GetSoundingVelocity(), 106);
    Step([&] { note->SetVelocity(transaction, 50); });
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(note->GetVelocity(), kDefaultNoteVelocity);
}

TEST_F(ChordOperations, NoteInsertionClearsOnlyTheInstrumentItMarkedWhileItExists)
{
    // Each pair is an instrument's identity and its mark; the insertion is expected to mark 7 and
    // leave 8 alone.
    midi->instruments = {{7, false}, {8, false}};
    CNoteChunk* note = nullptr;
    Step([&] { note = CNoteChunk::Insert(transaction, *other, kChordOpStep0 + 8); });
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(midi->instruments[0].second, true);
    EXPECT_EQ(midi->instruments[1].second, false);

    // Undo clears the mark of that instrument and no other.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(midi->instruments[0].second, false);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(midi->instruments[0].second, true);

    // The instrument goes away (its track deleted): undo asks for it by
    // identity, and the MIDI side finds nothing to clear.
    midi->instruments = {{8, true}};
    // Emptied so that an "unmark 7" found below can only come from the next undo. Instrument 8 now
    // stands at index 0, where an undo going by position would wrongly clear its mark.
    midi->calls.clear();
    ASSERT_TRUE(history.Undo());
    EXPECT_NE(std::find(midi->calls.begin(), midi->calls.end(), "unmark 7"), midi->calls.end());
    EXPECT_EQ(midi->instruments[0].second, true) << "another instrument keeps its mark";
}

TEST_F(ChordOperations, NotesMoveBetweenChordsAndBack)
{
    CNoteChunk* note = chord->GetLastNote();
    const ScoreId id = note->GetObjectId();
    Step([&] { note->MoveToStem(transaction, *other); });
    EXPECT_EQ(chord->GetNoteCount(), 2u);
    // Compares the pointer as well as the id, so a copy carrying the same id would fail.
    EXPECT_EQ(other->FindChild(id), note);
    EXPECT_EQ(note->GetChord(), other);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(chord->FindChild(id), note) << "the note itself moves, it is not made anew";
    EXPECT_EQ(other->GetNoteCount(), 1u);
}

TEST_F(ChordOperations, ADeletedChordTakesItsGroupsAndNotesOutOfTheRendition)
{
    // Taken out of its event and deleted, as a delete atom does, the chord
    // leaves nothing of itself in the MIDI rendition.
    const std::string id = std::to_string(other->GetObjectId());
    // Both ids are taken as text beforehand, since the chord and its note may not be touched once
    // they are deleted.
    const std::string note = std::to_string(other->GetFirstNote()->GetObjectId());
    midi->calls.clear();
    // Null is the answer because the chord is deleted and there is nothing to hand over; other
    // must not be used from here on.
    EXPECT_EQ(other->DetachFromEvent(true), nullptr);
    EXPECT_EQ(second->GetVoice(0), nullptr);
    EXPECT_NE(std::find(midi->calls.begin(), midi->calls.end(), "no groups " + id), midi->calls.end());
    EXPECT_NE(std::find(midi->calls.begin(), midi->calls.end(), "remove " + note), midi->calls.end());
}

TEST_F(ChordOperations, StemHandleAndArticulationBoxes)
{
    // Dragged above the top note the stem goes up from it; inside the chord nothing changes.
    CChunkHandle handle;
    handle.role = kStemEndHandleRole;
    // The height counts from the nearest outer note: the top note is at step 6, so dragging to
    // step 10 gives (10 - 6) * 256. Step 3 lies between the notes at 2 and 6 and leaves that
    // height alone.
    Step([&] { chord->OnHandleMoved(handle, 0, (kChordOpStep0 + 10) * 256, transaction); });
    EXPECT_EQ(chord->GetStemHeight(), 4 * 256);
    Step([&] { chord->OnHandleMoved(handle, 0, (kChordOpStep0 + 3) * 256, transaction); });
    EXPECT_EQ(chord->GetStemHeight(), 4 * 256);
    // Below the chord the bottom note at step 2 counts, so -2 gives (-2 - 2) * 256, and the
    // negative sign turns the stem down.
    Step([&] { chord->OnHandleMoved(handle, 0, (kChordOpStep0 - 2) * 256, transaction); });
    EXPECT_EQ(chord->GetStemHeight(), -4 * 256);

    Step([&] {
        chord->ApplyArticulationTool(transaction, 1, true);
        chord->ApplyArticulationTool(transaction, 2, false);
        chord->ApplyArticulationTool(transaction, 9, true);
        chord->SetFermata(transaction, -1);
    });
    CChunkBox above;
    above.partFlags = kMarksAboveBox;
    // With a box given, Delete removes only what that box covers, here the marks above and the
    // fermata, whereas null in the other tests deletes the whole chord.
    Step([&] { EXPECT_TRUE(chord->Delete(transaction, &above)); });
    EXPECT_FALSE(chord->GetArticulations().HasMarksAbove());
    EXPECT_TRUE(chord->GetArticulations().HasMarksBelow());
    EXPECT_EQ(chord->GetFermata(), 0);
    EXPECT_EQ(chord->GetNoteCount(), 3u) << "the notes stay";
}

} // namespace
} // namespace jx
