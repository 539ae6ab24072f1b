// Each MIDI edit operation inside a recorded step on a MIDI-only document:
// undo gives back the document's dump from before the step, redo the dump
// from after it.
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiTimeSignature.h"
#include "COpMidiEventInsDel.h"
#include "COpMidiEventLinks.h"
#include "COpMidiEventTime.h"
#include "COpMidiEventValues.h"
#include "COpMidiInstrument.h"
#include "COpMidiStructure.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiEventFactory.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"
#include "Support/MidiEventFixture.h"

#include <functional>

namespace jx::test {
namespace {

// A recorded history; the table's makers build their target with the
// helpers here and return the atom to run.
class MidiOperationFixture : public MidiEventFixture {
public:
    // Both links are needed before a test opens a step. A transaction without a history makes its
    // changes directly and records nothing, as the direct transactions further down do, so there
    // would be no step to undo.
    MidiOperationFixture()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
    }

    // A new event of the status and kind at the offset of a measure.
    template <class Event>
    Event& AddEvent(int measure, int offset, int status, int kind = 0)
    {
        // The status picks the family of the event and kind its member: the controller number for
        // a control change, the meta type for a meta event. Statuses that need no second key leave
        // it at 0.
        CMidiTrackEvent* event = CreateMidiEvent(midi.NewObjectId(), status, kind);
        event->SetTimes(offset, offset);
        Measure(measure).AddEvent(event);
        // A cast to a reference throws std::bad_cast when the factory made another class than the
        // test named, so a wrong pair of status and Event stops the test here instead of handing
        // out a bad reference.
        return dynamic_cast<Event&>(*event);
    }
    CMidiNote& Note(int measure, int offset, int length) { return *AddNote(Measure(measure), offset, length); }
    // A free instrument of the document's list on a channel.
    TListedInstrument& AddInstrument(int channel, int program = 0)
    {
        // Ownership passes to the document's list. Tests hold only the reference, and links from
        // events point at the listed object.
        auto listed = std::make_unique<TListedInstrument>();
        listed->SetChannel(channel);
        listed->SetProgram(program);
        return document.GetMidiInstruments().Add(std::move(listed));
    }
    // A track of the part without measures.
    CMidiTrack& AddBareTrack()
    {
        // No measures are made for it, so the track has a gap in each column of the part. The
        // measure insertion needs such a gap, and the track deletion a track with nothing left to
        // remove first.
        auto* added = new CMidiTrack(midi.NewObjectId(), false);
        part.AppendTrack(added);
        return *added;
    }
    // The makers in kCases are lambdas outside the class, so what they need of the fixture is
    // offered through these public members.
    CMidiMeasure& MeasureAt(int index) { return Measure(index); }
    CMidiPart& Part() { return part; }
    CMidi& Midi() { return midi; }
    CScoreDocumentCore& Document() { return document; }

protected:
    // Runs the atom as one recorded step; checks that undo and redo give
    // the dumps from before and after it.
    void CheckUndoRedo(std::unique_ptr<CAtomOperation> atom)
    {
        // The atom arrives already built, and its maker has put the target into the model by then.
        // The setup is therefore part of this dump, and undo has to take back the atom's own
        // effect and no more.
        const std::string before = DumpMidiModel(midi);
        transaction.Begin(0);
        ASSERT_TRUE(transaction.Execute(std::move(atom)));
        transaction.End();
        const std::string after = DumpMidiModel(midi);
        // Guards the comparisons below: an atom that changed nothing the dump shows would pass
        // both of them. Each case therefore has to choose values that differ from the state its
        // maker sets up.
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpMidiModel(midi), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(DumpMidiModel(midi), after);
    }

    // As a member of the derived class it is destroyed before the base fixture's document and MIDI
    // model, so its recorded steps go while the model still exists.
    COperationHistory history;
};

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores. The maker runs inside the test body, because the target
// has to be built in that run's own fixture and none exists when the table is initialised.
struct OperationCase {
    const char* name;
    std::function<std::unique_ptr<CAtomOperation>(MidiOperationFixture&)> make;
};

// The parameter interface is mixed in alone, without ::testing::TestWithParam, because the fixture
// already derives from ::testing::Test and a second copy of that base would be ambiguous.
class MidiOperationTable : public MidiOperationFixture, public ::testing::WithParamInterface<OperationCase> {};

// Forwarding keeps an lvalue argument a reference, so the atom is given the model's object and not
// a copy. A braced list can't be deduced through Args, which is why the rows spell out types such
// as MidiTimeSignature.
template <class Atom, class... Args>
std::unique_ptr<CAtomOperation> Make(Args&&... args)
{
    return std::make_unique<Atom>(std::forward<Args>(args)...);
}

// A class appears twice where it has two forms to cover: the time signature atom takes a column or
// an event, and the instrument level atom is run for two controllers. What a maker does before its
// return is setup outside the recorded step.
const OperationCase kCases[] = {
    {"ChannelPressure",
     [](MidiOperationFixture& t) {
         return Make<COpMidiChannelPressureChg>(t.AddEvent<CMidiChannelPressure>(0, 10, midiChannelPressure), 99);
     }},
    {"KeyPressure",
     [](MidiOperationFixture& t) {
         return Make<COpMidiKeyPressureChg>(t.AddEvent<CMidiKeyPressure>(0, 10, midiKeyPressure), 50, 61);
     }},
    {"Control",
     [](MidiOperationFixture& t) {
         // Both the controller, 10 to 7, and the value change. 9000 is 70 * 128 + 40, which needs
         // the fourteen bits that controllers below 32 have.
         return Make<COpMidiControlChg>(t.AddEvent<CMidiControlEvent>(0, 10, midiControlChange, 10), 7, 9000);
     }},
    {"PitchBend",
     [](MidiOperationFixture& t) {
         return Make<COpMidiPitchBendChg>(t.AddEvent<CMidiPitchBend>(1, 0, midiPitchBend), -1000);
     }},
    {"Tempo",
     [](MidiOperationFixture& t) {
         return Make<COpMidiTempoChg>(t.AddEvent<CMidiTempo>(1, 0, midiMeta, midiMetaTempo), 400000);
     }},
    {"Note",
     [](MidiOperationFixture& t) {
         return Make<COpMidiNoteChg>(t.Note(0, 0, 120), 64, 90);
     }},
    {"EventChannel",
     [](MidiOperationFixture& t) {
         t.AddInstrument(0);
         t.AddInstrument(3);
         CMidiNote& note = t.Note(0, 0, 120);
         // The note starts with the instrument of channel 0, and channel 3 has a listed instrument
         // too, so the step has a link to leave and one to go to.
         note.SetInstrument(t.Document().GetMidiInstruments().FindFirstOnChannel(0));
         return Make<COpMidiEventChanChg>(note, 3);
     }},
    {"EventInstrument",
     [](MidiOperationFixture& t) {
         TListedInstrument& first = t.AddInstrument(0);
         TListedInstrument& second = t.AddInstrument(1);
         CMidiNote& note = t.Note(0, 0, 120);
         // Starting from a linked note makes undo restore a particular instrument and not just an
         // empty link.
         note.SetInstrument(&first);
         return Make<COpMidiEventInstrChg>(note, &second);
     }},
    {"TextInstrument",
     [](MidiOperationFixture& t) {
         TListedInstrument& instrument = t.AddInstrument(2);
         auto& text = t.AddEvent<CMidiInstrumentNameText>(0, 0, midiMeta, midiMetaInstrumentName);
         return Make<COpMidiTextInstrChg>(text, &instrument);
     }},
    {"EventDuration",
     [](MidiOperationFixture& t) {
         return Make<COpMidiEventDurationChg>(t.Note(0, 0, 120), 240);
     }},
    {"EventTime",
     [](MidiOperationFixture& t) {
         // Measures here are 480 ticks long, so 490 lies 10 ticks into the second one and the new
         // time crosses a bar line.
         return Make<COpMidiEventTimeChg>(t.AddEvent<CMidiControlEvent>(0, 10, midiControlChange, 64), 490, false);
     }},
    {"EventTimeDuration",
     [](MidiOperationFixture& t) {
         // The time and the length change in one atom. 965 is 2 * 480 + 5, so the new time lies in
         // the third measure, and 5 + 100 stays well within that measure.
         return Make<COpMidiEventTimeDurationChg>(t.Note(0, 0, 120), 965, 100);
     }},
    {"KeySignature",
     [](MidiOperationFixture& t) {
         return Make<COpMidiKeySignatureChg>(
             t.AddEvent<CMidiMetaKeySignature>(0, 0, midiMeta, midiMetaKeySignature), -3, 1);
     }},
    {"TimeSignature",
     [](MidiOperationFixture& t) {
         // The form that takes a column. The next row gives the same atom a time signature event
         // instead.
         return Make<COpMidiTimeSignatureChg>(*t.Part().GetSystem(1), MidiTimeSignature{3, 4, 24, 8});
     }},
    {"TimeSignatureEvent",
     [](MidiOperationFixture& t) {
         auto& event = t.AddEvent<CMidiTimeSignature>(2, 0, midiMeta, midiMetaTimeSignature);
         return Make<COpMidiTimeSignatureChg>(event, MidiTimeSignature{6, 8, 36, 8});
     }},
    {"MetaNumber",
     [](MidiOperationFixture& t) {
         return Make<COpMidiMetaNumberChg>(t.AddEvent<CMidiMetaNumber>(0, 0, midiMeta, midiMetaSequenceNumber), 7u);
     }},
    {"MetaData",
     [](MidiOperationFixture& t) {
         return Make<COpMidiMetaDataChg>(t.AddEvent<CMidiMetaData>(0, 0, midiMeta, 0x7F), MidiBytes{1, 2, 3});
     }},
    {"SysEx",
     [](MidiOperationFixture& t) {
         return Make<COpMidiSysExChg>(t.AddEvent<CMidiSysExEvent>(0, 0, midiSysEx), MidiBytes{0x7E, 0x7F, 0xF7});
     }},
    {"SMPTE",
     [](MidiOperationFixture& t) {
         return Make<COpMidiSMPTEChg>(t.AddEvent<CMidiMetaSMPTE>(0, 0, midiMeta, midiMetaSMPTE),
                                      MidiSmpteOffset{1, 2, 3, 4, 5});
     }},
    {"Text",
     [](MidiOperationFixture& t) {
         return Make<COpMidiTextChg>(t.AddEvent<CMidiMetaText>(0, 0, midiMeta, midiMetaText), CString("hello"));
     }},
    {"ProgramChange",
     [](MidiOperationFixture& t) {
         return Make<COpMidiPChChg>(t.AddEvent<CMidiProgramChange>(0, 0, midiProgramChange), 12, false);
     }},
    {"EventInsert",
     [](MidiOperationFixture& t) {
         // The id is drawn when the atom is built, not when it runs, so the event can come back
         // under the same id on redo. The key holds the offset, the status and the kind.
         return Make<COpMidiEventIns>(t.MeasureAt(1), t.Midi().NewObjectId(),
                                      MidiEventKey{10, midiControlChange, 7});
     }},
    {"EventDelete",
     [](MidiOperationFixture& t) {
         return Make<COpMidiEventDel>(t.AddEvent<CMidiControlEvent>(1, 20, midiControlChange, 7));
     }},
    {"MeasureInsert",
     [](MidiOperationFixture& t) {
         // A bare track has no measure in column 0, so there is a place to insert one. The
         // fixture's own track has that column filled.
         return Make<COpMidiMeasureIns>(t.AddBareTrack(), *t.Part().GetSystem(0), t.Midi().NewObjectId());
     }},
    {"MeasureDelete",
     [](MidiOperationFixture& t) {
         // Index 3 is the last of the track's four measures, and nothing has been put into it. A
         // measure that holds events goes through CMidiMeasure::Delete, which the composite tests
         // below cover.
         return Make<COpMidiMeasureDel>(t.MeasureAt(3));
     }},
    {"SystemInsert",
     [](MidiOperationFixture& t) {
         // The columns are numbered 0 to 3, so index 4 adds the new one at the end.
         return Make<COpMidiSystemIns>(t.Part(), t.Midi().NewObjectId(), 4);
     }},
    {"SystemDelete",
     [](MidiOperationFixture& t) {
         // The column to delete is inserted directly first, so the dump from before the step
         // already shows it and undo has to bring it back.
         return Make<COpMidiSystemDel>(*t.Part().InsertSystem(t.Midi().NewObjectId(), 4, false));
     }},
    {"TrackInsert",
     [](MidiOperationFixture& t) {
         return Make<COpMidiTrackIns>(t.Part(), t.Midi().NewObjectId(), 1, CString("Bass"));
     }},
    {"TrackDelete",
     [](MidiOperationFixture& t) {
         return Make<COpMidiTrackDel>(t.AddBareTrack());
     }},
    {"Division",
     [](MidiOperationFixture& t) {
         // The note puts an offset and a length other than 0 into the dump, so undo and redo are
         // checked on event times as well as on the division itself.
         t.Note(1, 60, 120);
         return Make<COpMidiDivisionChg>(&t.Midi(), 480);
     }},
    {"InstrumentProgram",
     [](MidiOperationFixture& t) {
         return Make<COpMidiInstrumentChg>(t.Document(), t.AddInstrument(0, 5), 40);
     }},
    {"InstrumentVolume",
     [](MidiOperationFixture& t) {
         // The third argument picks the level by its controller number: 7 for the volume here, 10
         // for the pan in the next row.
         return Make<COpMidiInstrumentLevel>(t.Document(), t.AddInstrument(0, 5), 7, 90);
     }},
    {"InstrumentPan",
     [](MidiOperationFixture& t) {
         return Make<COpMidiInstrumentLevel>(t.Document(), t.AddInstrument(0, 5), 10, 20);
     }},
    {"InstrumentInsert",
     [](MidiOperationFixture& t) {
         return Make<COpMidiInstrumentIns>(t.Document(), t.Document().NextObjectId(), 20, 0, 4, false, false);
     }},
    {"InstrumentDelete",
     [](MidiOperationFixture& t) {
         return Make<COpMidiInstrumentDel>(t.Document(), t.AddInstrument(6, 30));
     }},
};

TEST_P(MidiOperationTable, UndoGivesTheDumpBeforeAndRedoTheDumpAfter)
{
    CheckUndoRedo(GetParam().make(*this));
}

INSTANTIATE_TEST_SUITE_P(AllClasses, MidiOperationTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

using MidiOperationEdges = MidiOperationFixture;

TEST_F(MidiOperationEdges, AnEventMovedIntoTheNextMeasureGoesBackOnUndo)
{
    auto& event = AddEvent<CMidiControlEvent>(0, 100, midiControlChange, 7);
    const MidiId id = event.GetId();
    transaction.Begin(0);
    // The time counts from the start of the track: 510 is past the 480 ticks of the first measure,
    // which leaves an offset of 30 in the second.
    event.ChangeTime(transaction, 480 + 30);
    transaction.End();
    ASSERT_NE(Measure(1).FindEventById(id), nullptr);
    EXPECT_EQ(Measure(0).FindEventById(id), nullptr);
    EXPECT_EQ(Measure(1).FindEventById(id)->GetOffset(), 30);

    // The event is looked up by its id again after each move, in both measures, so a copy left
    // behind in the wrong one would be noticed.
    ASSERT_TRUE(history.Undo());
    ASSERT_NE(Measure(0).FindEventById(id), nullptr);
    EXPECT_EQ(Measure(1).FindEventById(id), nullptr);
    EXPECT_EQ(Measure(0).FindEventById(id)->GetOffset(), 100);
}

TEST_F(MidiOperationEdges, AnInsertIsUndoneAfterItsValuesAndRedoneWithTheSameId)
{
    TListedInstrument& instrument = AddInstrument(2);
    const std::string before = DumpMidiModel(midi);
    // No Begin comes before this call. Insert opens a step of its own, and the insertion together
    // with the instrument and value it sets must count as one step, as the undo count below
    // requires.
    CMidiControlEvent* event = CMidiControlEvent::Insert(transaction, Measure(1), &instrument, 40, 7, 9000);
    ASSERT_NE(event, nullptr);
    const MidiId id = event->GetId();
    const std::string after = DumpMidiModel(midi);
    ASSERT_EQ(history.GetUndoCount(), 1);

    // The step is undone from its end: the value changes have to find the event in its measure, so
    // they must be taken back before the insertion is.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Measure(1).FindEventById(id), nullptr);
    EXPECT_EQ(DumpMidiModel(midi), before);

    ASSERT_TRUE(history.Redo());
    // The pointer from before the undo is not used again, since redo may make another object. What
    // has to stay the same is the id, and the values set after the insertion must be there too.
    auto* again = dynamic_cast<CMidiControlEvent*>(Measure(1).FindEventById(id));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetValue(), 9000);
    EXPECT_EQ(again->GetInstrument(), &instrument);
    EXPECT_EQ(DumpMidiModel(midi), after);
}

TEST_F(MidiOperationEdges, UndoingANoteDeletionBringsTheNoteBackWithItsIdTimeAndValues)
{
    TListedInstrument& instrument = AddInstrument(4);
    CMidiNote& note = *AddNote(Measure(1), 60, 120, 67, &instrument);
    const MidiId id = note.GetId();
    transaction.Begin(kIdsDeleteMidiEvent);
    note.Delete(transaction);
    transaction.End();
    EXPECT_EQ(Measure(1).FindEventById(id), nullptr);

    ASSERT_TRUE(history.Undo());
    // The reference to the deleted note is left alone from here on. The restored one is found by
    // its id and compared value by value.
    auto* back = dynamic_cast<CMidiNote*>(Measure(1).FindEventById(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOffset(), 60);
    EXPECT_EQ(back->GetPitch(), 67);
    // AddNote was called without a velocity, so 100 is what the fixture gives a note by default.
    EXPECT_EQ(back->GetVelocity(), 100);
    EXPECT_EQ(back->GetDuration(), 120);
    EXPECT_EQ(back->GetInstrument(), &instrument);
}

TEST_F(MidiOperationEdges, ControllersBelow32KeepFourteenBitsTheOthersSeven)
{
    auto& sustain = AddEvent<CMidiControlEvent>(0, 0, midiControlChange, 64);
    auto& volume = AddEvent<CMidiControlEvent>(0, 10, midiControlChange, 7);
    transaction.Begin(0);
    EXPECT_TRUE(transaction.Execute(std::make_unique<COpMidiControlChg>(sustain, 64, 300)));
    EXPECT_TRUE(transaction.Execute(std::make_unique<COpMidiControlChg>(volume, 7, 9000)));
    transaction.End();
    // Controller 64 is above the limit of 32 and keeps the low seven bits: 300 is 2 * 128 + 44, so
    // 44 remains. Controller 7 holds values up to 16383, and 9000 passes unchanged.
    EXPECT_EQ(sustain.GetValue(), 300 & 0x7F);
    EXPECT_EQ(volume.GetValue(), 9000);
}

TEST_F(MidiOperationEdges, AKeyChangeReachesEveryNoteOfAMidiOnlyTieChainAndUndoRestoresIt)
{
    CMidiNote& note = *AddNote(Measure(0), 240, 120, 60);
    // The length of 820 starts at offset 240 and is cut at the bar lines: 240 ticks in the first
    // measure, 480 in the second and 100 in the third, which makes a chain of three tied notes.
    track.SetNoteLength(&note, 240 + 480 + 100);
    ASSERT_NE(note.GetTiedTo(), nullptr);
    ASSERT_NE(note.GetTiedTo()->GetTiedTo(), nullptr);
    CMidiNote* second = note.GetTiedTo();
    CMidiNote* third = second->GetTiedTo();

    transaction.Begin(0);
    // The change is made on the middle note, so it has to reach backwards to the start of the
    // chain as well as forwards to its end.
    ASSERT_TRUE(transaction.Execute(std::make_unique<COpMidiNoteChg>(*second, 72, 100)));
    transaction.End();
    EXPECT_EQ(note.GetPitch(), 72);
    EXPECT_EQ(second->GetPitch(), 72);
    EXPECT_EQ(third->GetPitch(), 72);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(note.GetPitch(), 60);
    EXPECT_EQ(second->GetPitch(), 60);
    EXPECT_EQ(third->GetPitch(), 60);
}

TEST_F(MidiOperationEdges, AChangeOnItsOwnIsAStepOfItsNameAndWithoutHistoryIsMadeDirectly)
{
    auto& event = AddEvent<CMidiControlEvent>(0, 0, midiControlChange, 7);
    // Called outside any Begin and End, the change opens and closes a step by itself, with a
    // single atom in it.
    event.ChangeController(transaction, 7, 100);
    ASSERT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), 44147u);
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);

    // With no history the same call changes the event at once, and the undo count below stays at
    // the one step made before.
    CEditTransaction direct{&document, nullptr, document.GetIdCounter()};
    event.ChangeController(direct, 7, 50);
    EXPECT_EQ(event.GetValue(), 50);
    EXPECT_EQ(history.GetUndoCount(), 1);
}

// Undo and redo of one step a model edit made give back the dumps from
// before and after it.
class MidiCompositeSteps : public MidiOperationFixture {
protected:
    // The edit is expected to open its own step, so this helper calls neither Begin nor End.
    // Requiring a count of 1 catches an edit split over several steps, but it also means a test
    // must do its setup without recording anything in the history.
    void CheckStep(const std::function<void()>& edit)
    {
        const std::string before = DumpMidiModel(midi);
        edit();
        ASSERT_EQ(history.GetUndoCount(), 1);
        const std::string after = DumpMidiModel(midi);
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpMidiModel(midi), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(DumpMidiModel(midi), after);
    }
};

TEST_F(MidiCompositeSteps, AMeasureGoesAfterItsEventsAndComesBackBeforeThem)
{
    AddNote(Measure(2), 10, 100, 64);
    AddEvent<CMidiControlEvent>(2, 50, midiControlChange, 7).SetRawValue(90);
    // The measure holds a note and a controller with a set value, so the step has to remove both
    // before the measure. On undo the measure must return first, or the events would have nowhere
    // to go.
    CheckStep([this] { Measure(2).Delete(transaction); });
}

TEST_F(MidiCompositeSteps, ATrackGoesAfterItsMeasures)
{
    // The track is made through a transaction without a history, because a recorded setup step
    // would bring the undo count in CheckStep to 2.
    CEditTransaction direct{&document, nullptr, document.GetIdCounter()};
    CMidiTrack* added = CMidiTrack::AddMidiTrack(direct, part, 1, "Bass");
    ASSERT_NE(added, nullptr);
    AddNote(*added->GetMeasure(1), 0, 240, 40);
    CheckStep([this, added] { added->Delete(transaction); });
}

TEST_F(MidiCompositeSteps, ANewTrackComesWithAMeasureInEveryColumn)
{
    // A failing ASSERT inside the lambda leaves only the lambda, so CheckStep carries on with its
    // own checks.
    CheckStep([this] { ASSERT_NE(CMidiTrack::AddMidiTrack(transaction, part, 1, "Bass"), nullptr); });
    // CheckStep ends with a redo, so this counts the measures of the redone track, one for each of
    // the four columns.
    EXPECT_EQ(part.GetTrack(1)->GetMeasureCount(), 4);
}

TEST_F(MidiCompositeSteps, ANewColumnComesWithAMeasureForEveryTrack)
{
    // Index 2 puts the column between existing ones, so the measures after it have to move along,
    // and back again on undo.
    CheckStep([this] { ASSERT_NE(part.InsertSystemWithUndo(transaction, 2), nullptr); });
    EXPECT_EQ(track.GetMeasureCount(), 5);
}

TEST_F(MidiCompositeSteps, DeletingAnEventRecordsOnlyItsDeletion)
{
    auto& event = AddEvent<CMidiControlEvent>(1, 50, midiControlChange, 7);
    // A later note keeps the track's end where it is.
    AddNote(Measure(3), 0, 120);
    CEditTransaction direct{&document, nullptr, document.GetIdCounter()};
    // The end of the track is brought up to date before the step and outside the history. An end
    // still to be corrected could add a change of its own to the deletion, and the step would no
    // longer hold one atom.
    track.UpdateEndOfTrack(direct, false);
    CheckStep([&event, this] { event.Delete(transaction); });
    ASSERT_EQ(history.GetCurrentStep()->GetCount(), 1);
    EXPECT_NE(dynamic_cast<const COpMidiEventDel*>(&history.GetCurrentStep()->GetAt(0)), nullptr);
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsDeleteMidiEvent);
}

TEST_F(MidiOperationEdges, ADivisionChangeWithoutAMidiDocumentFailsAndIsNotRecorded)
{
    transaction.Begin(0);
    // Do fails for want of a model, Execute passes that on, and End then finds a step with nothing
    // in it, which must not reach the history.
    EXPECT_FALSE(transaction.Execute(std::make_unique<COpMidiDivisionChg>(nullptr, 480)));
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), 0);
}

TEST_F(MidiOperationEdges, APathThatNoLongerResolvesChangesNothing)
{
    auto& event = AddEvent<CMidiPitchBend>(0, 0, midiPitchBend);
    // The atom is built while the event is still in its measure and keeps a path to it. Taking the
    // event out afterwards leaves that path leading nowhere, and Do has to notice this before it
    // changes anything.
    auto atom = std::make_unique<COpMidiPitchBendChg>(event, 500);
    Measure(0).RemoveEvent(&event, true);
    const std::string before = DumpMidiModel(midi);
    EXPECT_FALSE(atom->Do());
    EXPECT_EQ(DumpMidiModel(midi), before);
}

TEST_F(MidiOperationEdges, AnEventJoinsAMeasureNoPathLeadsToDirectly)
{
    // A part its document does not hold: no atom could find the measure
    // again, so the event the caller keeps must not go with a failed atom.
    CMidiPart loose(midi.NewObjectId(), &midi);
    loose.Reset();
    CMidiSystem& column = *loose.AppendSystem(true);
    CMidiMeasure& measure = *column.GetFirstMeasure();
    auto* endOfTrack = new CMidiMetaEOT(midi.NewObjectId());
    GetMidiEditOperations().InsertEvent(transaction, measure, endOfTrack);
    // Pointers are compared, not just ids: the caller's own object has to end up in the measure.
    // Nothing is recorded, as no atom ran.
    EXPECT_EQ(measure.FindEventById(endOfTrack->GetId()), endOfTrack);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

TEST_F(MidiOperationEdges, ANoteChangeWithoutHistoryKeepsKeyAndVelocityInRange)
{
    CMidiNote& note = *AddNote(Measure(0), 0, 120, 60);
    CEditTransaction direct{&document, nullptr, document.GetIdCounter()};
    // Out-of-range values are clamped, not refused or wrapped: 200 becomes 127 and -5 becomes 0.
    GetMidiEditOperations().ChangeNote(direct, note, 200, -5);
    EXPECT_EQ(note.GetPitch(), 127);
    EXPECT_EQ(note.GetVelocity(), 0);
    GetMidiEditOperations().ChangeNoteLength(direct, note, 300);
    EXPECT_EQ(note.GetTiedLength(0), 300);
}

TEST_F(MidiOperationEdges, InstrumentsAreFoundByIdAndIdZeroNamesNone)
{
    TListedInstrument& instrument = AddInstrument(1);
    auto& text = AddEvent<CMidiInstrumentNameText>(0, 0, midiMeta, midiMetaInstrumentName);
    text.SetInstrument(&instrument);
    transaction.Begin(0);
    // A null instrument is a valid choice that removes the link. Undo then has to find the earlier
    // instrument again from the id the atom kept.
    EXPECT_TRUE(transaction.Execute(std::make_unique<COpMidiTextInstrChg>(text, nullptr)));
    transaction.End();
    EXPECT_EQ(text.GetInstrument(), nullptr);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(text.GetInstrument(), &instrument);

    // A deleted instrument can no longer be named.
    TListedInstrument gone;
    // The object exists, but no entry in the document's list has this id, so the lookup fails. The
    // atom must then leave the text linked as it was and not fall back to no instrument.
    gone.id = 999;
    transaction.Begin(0);
    EXPECT_FALSE(transaction.Execute(std::make_unique<COpMidiTextInstrChg>(text, &gone)));
    transaction.End();
    EXPECT_EQ(text.GetInstrument(), &instrument);
}

} // namespace
} // namespace jx::test
