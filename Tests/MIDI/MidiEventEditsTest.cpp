// The edits every event class makes of itself on the MIDI side: inserts as
// one step, copies into another measure, changes that record nothing when
// nothing changes, deletes, the places of tempo and time signature events
// in their column, and the document's default tempo event.
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiFileBuffer.h"
#include "CMidiLyricText.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiTimeSignature.h"
#include "Skeleton/CScore.h"
#include "Support/MidiEventFixture.h"

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace jx::test {
namespace {

// Runs the edits that MIDI events make of themselves and checks them from up to three sides: the
// state of the event and its measure, the text that the edit leaves in operations.log, and a
// transaction nesting of 0 once the edit is done. Events come into a measure in two ways: through
// a class's Insert or InsertCopy with the transaction, when the insert is itself under test, or
// through Add without it, when they are mere set-up. The log keeps growing until it is cleared, so
// a test that compares log text clears it just before the edit in question. Instruments come from
// the document's own list, and several tests go on to check which of them an event ends up with.
class MidiEventEdits : public MidiEventFixture {
protected:
    // Channels count from 0 and end up in the low half of the status byte: an event of Free(2)
    // writes 0xD2 for pressure or 0xC2 for a program change.
    TListedInstrument& Free(int channel, int program = 0)
    {
        TListedInstrument& made = *document.GetMidiInstruments().NewInstrument();
        made.SetChannel(channel);
        made.SetProgram(program);
        return made;
    }

    // A second track with a measure in every column.
    CMidiTrack& AddTrack()
    {
        auto* second = new CMidiTrack(midi.NewObjectId(), false);
        part.AppendTrack(second);
        // One measure goes into each column, so GetMeasure(n) of this track lies in the same
        // column as Measure(n) of the first. The tests on column placement rely on that match.
        for (CMidiSystem* column = part.GetFirstSystem(); column; column = column->GetNext())
            IMidiEditOperations().InsertMeasure(transaction, *second, *column, midi.NewObjectId());
        return *second;
    }

    // Gives back the pointer in its own class, so a test can go on setting values after the event
    // is in its measure. Without an offset several events share tick 30 of the measure, which the
    // tests using it so do not mind.
    template <class Event>
    Event* Add(CMidiMeasure& measure, Event* event, int offset = 30)
    {
        event->SetTimes(offset, offset);
        measure.AddEvent(event);
        return event;
    }
};

TEST_F(MidiEventEdits, InsertsTakeTheMidiSideAsOneStep)
{
    TListedInstrument& instrument = Free(2);
    // The flag has to be set before the log is cleared: the insert then has a repetition to end,
    // and the log starts with the insert's own first entry.
    Measure(1).SetRepeatPreviousFlag(true);
    operations.log.clear();
    CMidiControlEvent* pan = CMidiControlEvent::Insert(transaction, Measure(1), &instrument, 60, 10, 0x2345);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(transaction.GetNesting(), 0);
    EXPECT_EQ(pan->GetMeasure(), &Measure(1));
    EXPECT_EQ(pan->GetOffset(), 60);
    EXPECT_EQ(pan->GetValue(), 0x2345);
    EXPECT_EQ(pan->GetInstrument(), &instrument);
    EXPECT_FALSE(Measure(1).IsRepeatPrevious()) << "an inserted event ends the repetition";
    // A find backwards from position 0 matches only at the very start, so this demands that the
    // repetition ends before the event goes in. 176 is 0xB0, the control change status without its
    // channel.
    EXPECT_EQ(operations.log.rfind("repeat 0 insert 176/10@60 ", 0), 0u) << operations.log;
    // 9029 is 0x2345 in decimal: the whole 14-bit value goes on record, not just its upper or
    // lower seven bits.
    EXPECT_NE(operations.log.find("control 10=9029"), std::string::npos) << operations.log;
    ASSERT_NE(track.GetEndOfTrack(), nullptr) << "the track's end follows";

    // Each class with its values, and the bytes it then writes.
    const struct {
        const char* name;
        // The inserts are wrapped in functions so that they run one by one in the loop below, each
        // followed by its own checks. The wrapper also turns the different event pointers into one
        // common type.
        std::function<CMidiTrackEvent*()> insert;
        // Some bytes differ from the arguments. Key pressure takes pressure 20 before key 61 but
        // writes the key first. Bend -8192 is written as -8192 + 8192 = 0, low seven bits first.
        // Tempo 500000 is 0x07A120 in three bytes, and key -3 is the signed byte 0xFD.
        Bytes bytes;
    } cases[] = {
        {"pressure", [&] { return CMidiChannelPressure::Insert(transaction, Measure(0), &instrument, 10, 70); },
         {0xD2, 70}},
        {"key pressure", [&] { return CMidiKeyPressure::Insert(transaction, Measure(0), &instrument, 10, 20, 61); },
         {0xA2, 61, 20}},
        {"bend", [&] { return CMidiPitchBend::Insert(transaction, Measure(0), &instrument, 10, -8192); },
         {0xE2, 0, 0}},
        {"tempo", [&] { return CMidiTempo::Insert(transaction, Measure(0), 10, 500000); },
         {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
        {"key", [&] { return CMidiMetaKeySignature::Insert(transaction, Measure(0), 10, -3, 1); },
         {0xFF, 0x59, 0x02, 0xFD, 0x01}},
        {"number", [&] { return CMidiMetaNumber::Insert(transaction, midiMetaPortPrefix, Measure(0), 10, 5); },
         {0xFF, 0x21, 0x01, 0x05}},
        {"smpte", [&] { return CMidiMetaSMPTE::Insert(transaction, Measure(0), 10, {1, 2, 3, 4, 5}); },
         {0xFF, 0x54, 0x05, 1, 2, 3, 4, 5}},
        {"data", [&] { return CMidiMetaData::Insert(transaction, 0x7F, Measure(0), 10, {0, 1, 2}); },
         {0xFF, 0x7F, 0x03, 0, 1, 2}},
        {"marker", [&] { return CMidiMetaText::Insert(transaction, midiMetaMarker, Measure(0), 10, "A1"); },
         {0xFF, 0x06, 0x02, 'A', '1'}},
        {"lyric", [&] { return CMidiLyricText::Insert(transaction, Measure(0), 10, "la "); },
         {0xFF, 0x05, 0x03, 'l', 'a', ' '}},
        {"end of track", [&] { return CMidiMetaEOT::Insert(transaction, Measure(0), 10); }, {0xFF, 0x2F, 0x00}},
    };
    for (const auto& c : cases) {
        CMidiTrackEvent* event = c.insert();
        ASSERT_NE(event, nullptr) << c.name;
        EXPECT_EQ(event->GetMeasure(), &Measure(0)) << c.name;
        EXPECT_EQ(event->GetOffset(), 10) << c.name;
        EXPECT_EQ(Written(*event), c.bytes) << c.name;
        // Checked inside the loop, so a step left open is reported under the class that left it
        // and not hidden by a later insert.
        EXPECT_EQ(transaction.GetNesting(), 0) << c.name;
    }

    // The program is set on the instrument before the insert, and 41 is the number that must come
    // out in the bytes; the 3 handed to Insert does not appear there.
    instrument.SetProgram(41);
    CMidiProgramChange* program = CMidiProgramChange::Insert(transaction, Measure(0), &instrument, 0, true, 3);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->FollowsInstrument());
    EXPECT_EQ(Written(*program), (Bytes{0xC2, 41})) << "a change on the MIDI side carries its instrument's program";
    EXPECT_FALSE(program->GetDescription().IsEmpty()) << "the program's name";
    EXPECT_TRUE(CMidiProgramChange(midi.NewObjectId()).GetDescription().IsEmpty()) << "no instrument, no name";

    TListedInstrument& drums = Free(9);
    drums.name = "Kit";
    CMidiInstrumentNameText* named = CMidiInstrumentNameText::Insert(transaction, Measure(0), 0, &drums);
    ASSERT_NE(named, nullptr);
    // The name is written as two meta events: a channel prefix with channel 9, then a zero delta
    // time, then the instrument name with its length of 3. The prefix is what ties the name to a
    // channel.
    EXPECT_EQ(Written(*named), (Bytes{0xFF, 0x20, 0x01, 0x09, 0x00, 0xFF, 0x04, 0x03, 'K', 'i', 't'}));
}

TEST_F(MidiEventEdits, TempoAndTimeSignatureSitInTheColumnsFirstMeasure)
{
    CMidiTrack& second = AddTrack();
    CMidiMeasure& other = *second.GetMeasure(1);
    // The insert asks for a measure of the second track on purpose; the event has to land in the
    // first track's measure of that column and leave the requested one empty.
    CMidiTempo* tempo = CMidiTempo::Insert(transaction, other, 40, 400000);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetMeasure(), &Measure(1)) << "the first track's measure of the column";
    EXPECT_EQ(other.GetEventCount(), 0);

    // Both the track and the offset of 200 are overruled here: the event goes to the first track
    // and to offset 0.
    CMidiTimeSignature* meter = CMidiTimeSignature::Insert(transaction, *second.GetMeasure(2), 200, {3, 4, 24, 8});
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetMeasure(), &Measure(2));
    EXPECT_EQ(meter->GetOffset(), 0) << "a time signature stays at its column's start";
    EXPECT_EQ(Measure(2).GetSystem()->GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}));
    EXPECT_EQ(Measure(3).GetSystem()->GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}))
        << "later columns follow";
    // ChangeTime takes a tick of the whole piece, not an offset in the measure, hence the column's
    // start in the sum. A target inside the same column must leave the event where it is.
    meter->ChangeTime(transaction, Measure(2).GetSystem()->GetStart() + 100);
    EXPECT_EQ(meter->GetOffset(), 0) << "moved within its column it keeps offset 0";

    // The id is read before the delete, so the search afterwards does not have to touch the
    // deleted event.
    const MidiId id = meter->GetId();
    meter->Delete(transaction);
    EXPECT_EQ(Measure(2).FindEventById(id), nullptr);
    EXPECT_FALSE(Measure(2).HasTimeSignatureEvent());
    EXPECT_EQ(Measure(2).GetSystem()->GetTimeSignature().numerator, 4) << "the column takes the meter before it again";
    EXPECT_EQ(Measure(3).GetSystem()->GetTimeSignature().numerator, 4);
    EXPECT_EQ(transaction.GetNesting(), 0);
}

TEST_F(MidiEventEdits, ATimeSignatureMovedToAnotherColumnTakesItsMeterThere)
{
    CMidiTimeSignature* meter = CMidiTimeSignature::Insert(transaction, Measure(1), 0, {3, 4, 24, 8});
    ASSERT_NE(meter, nullptr);
    // The target tick is read while the 3/4 still stands in column 1. The checks after the move
    // therefore go by measure and column and not by that tick.
    meter->ChangeTime(transaction, Measure(2).GetSystem()->GetStart());
    EXPECT_EQ(meter->GetMeasure(), &Measure(2));
    EXPECT_EQ(Measure(1).GetSystem()->GetTimeSignature().numerator, 4) << "the column it left takes the meter before";
    EXPECT_EQ(Measure(2).GetSystem()->GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}));
    EXPECT_EQ(Measure(3).GetSystem()->GetTimeSignature().numerator, 3) << "later columns follow";
    EXPECT_TRUE(Measure(2).HasTimeSignatureEvent());
    EXPECT_FALSE(Measure(1).HasTimeSignatureEvent());
    EXPECT_EQ(transaction.GetNesting(), 0);
}

TEST_F(MidiEventEdits, CopiesKeepClassValuesAndInstrument)
{
    TListedInstrument& instrument = Free(3, 41);
    // The time signature event added below is built without values, so the 3/4 is set on the
    // column it is put into. Its copy has to bring that meter to column 2.
    part.GetFirstSystem()->SetMeter(3, 4, 24, 8);
    std::vector<CMidiTrackEvent*> sources;
    const auto channel = [&](CMidiEvent* event) {
        event->SetInstrument(&instrument);
        sources.push_back(Add(Measure(0), event));
    };
    // 100 << 7 is 12800, a 14-bit controller value with 100 in the upper seven bits and 0 in the
    // lower.
    channel(new CMidiControlEvent(midi.NewObjectId(), 7, 100 << 7));
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    program->SetProgram(41);
    channel(program);
    channel(new CMidiPitchBend(midi.NewObjectId(), -300));
    channel(new CMidiChannelPressure(midi.NewObjectId(), 70));
    channel(new CMidiKeyPressure(midi.NewObjectId(), 20, 61));
    sources.push_back(Add(Measure(0), new CMidiTempo(midi.NewObjectId(), 400000)));
    sources.push_back(Add(Measure(0), new CMidiMetaKeySignature(midi.NewObjectId(), -4, 1)));
    sources.push_back(Add(Measure(0), new CMidiTimeSignature(midi.NewObjectId())));
    auto* number = new CMidiMetaNumber(midi.NewObjectId(), -1, midiMetaSequenceNumber);
    // 513 is 0x0201 and fills both bytes of a sequence number with different values, so a copy
    // that lost or swapped a byte would show.
    number->SetValue(513);
    sources.push_back(Add(Measure(0), number));
    auto* smpte = new CMidiMetaSMPTE(midi.NewObjectId());
    smpte->SetOffset({1, 2, 3, 4, 5});
    sources.push_back(Add(Measure(0), smpte));
    auto* data = new CMidiMetaData(midi.NewObjectId(), 0x7F);
    data->AssignData({9, 8, 7});
    sources.push_back(Add(Measure(0), data));
    auto* sysEx = new CMidiSysExEvent(midi.NewObjectId());
    sysEx->AssignData({0x7E, 0x7F, 0xF7});
    sources.push_back(Add(Measure(0), sysEx));
    auto* common = new CMidiSysCommon(midi.NewObjectId(), 0xF3);
    common->AssignData({5});
    sources.push_back(Add(Measure(0), common));
    // The pairs hold the texts under their base class; their real classes differ, and the type
    // check on the copies below depends on that.
    const std::pair<CMidiMetaText*, const char*> texts[] = {
        {new CMidiMetaText(midi.NewObjectId(), midiMetaCuePoint), "Cue"},
        {new CMidiCopyrightText(midi.NewObjectId()), "(c)"},
        {new CMidiLyricText(midi.NewObjectId()), "lu-"},
        {new CMidiTrackNameText(midi.NewObjectId()), "Horn"},
    };
    for (const auto& [text, value] : texts) {
        text->SetText(value);
        sources.push_back(Add(Measure(0), text));
    }
    auto* named = new CMidiInstrumentNameText(midi.NewObjectId());
    named->SetInstrument(&instrument);
    sources.push_back(Add(Measure(0), named));

    for (const CMidiTrackEvent* source : sources) {
        CMidiTrackEvent* copy = source->InsertCopy(transaction, Measure(2), 90);
        ASSERT_NE(copy, nullptr) << source->GetId();
        // Dereferencing compares the real classes of the objects, not the pointer types. A class
        // that fell back on its base's copy would fail here even if its bytes were right.
        EXPECT_EQ(typeid(*copy), typeid(*source)) << source->GetId();
        EXPECT_NE(copy->GetId(), source->GetId());
        EXPECT_EQ(copy->GetMeasure(), &Measure(2)) << source->GetId();
        // The time signature is the one exception to the requested offset of 90: its copy goes to
        // the start of the column.
        const bool atStart = dynamic_cast<const CMidiTimeSignature*>(source) != nullptr;
        EXPECT_EQ(copy->GetOffset(), atStart ? 0 : 90) << source->GetId();
        EXPECT_EQ(Written(*copy), Written(*source)) << "the values, for event " << source->GetId();
        // The instrument is compared on its own because a channel message carries only the
        // channel, and two instruments can share one. The cast to a reference throws if the copy
        // is not a channel event.
        if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(source))
            EXPECT_EQ(dynamic_cast<CMidiEvent&>(*copy).GetInstrument(), channelEvent->GetInstrument());
        EXPECT_EQ(transaction.GetNesting(), 0);
    }
    EXPECT_EQ(Measure(2).GetSystem()->GetTimeSignature(), (MidiTimeSignature{3, 4, 24, 8}));
    EXPECT_STREQ(static_cast<const char*>(track.GetName()), "Horn") << "the copied second name renames nothing";
}

TEST_F(MidiEventEdits, ChangesRecordOnlyWhatChanges)
{
    TListedInstrument& instrument = Free(1);
    auto* control = Add(Measure(0), new CMidiControlEvent(midi.NewObjectId(), 7, 90));
    auto* pressure = Add(Measure(0), new CMidiKeyPressure(midi.NewObjectId(), 20, 61));
    auto* bend = Add(Measure(0), new CMidiPitchBend(midi.NewObjectId(), 100));
    auto* tempo = Add(Measure(0), new CMidiTempo(midi.NewObjectId(), 500000));
    auto* key = Add(Measure(0), new CMidiMetaKeySignature(midi.NewObjectId(), 2, 0));
    auto* number = Add(Measure(0), new CMidiMetaNumber(midi.NewObjectId(), -1, midiMetaChannelPrefix));
    auto* smpte = Add(Measure(0), new CMidiMetaSMPTE(midi.NewObjectId()));
    auto* data = Add(Measure(0), new CMidiMetaData(midi.NewObjectId(), 0x7F));
    auto* sysEx = Add(Measure(0), new CMidiSysExEvent(midi.NewObjectId()));
    control->SetInstrument(&instrument);

    const struct {
        // The first function passes the values the event already has, the second differs in one of
        // them. The cases build on each other: the key pressure is already 21 when its key
        // changes, hence "keypressure 21/62", and the mode change keeps key 2, hence "key 2/1".
        std::function<void()> same, changed;
        const char* logged;
    } cases[] = {
        {[&] { control->ChangeController(transaction, 7, 90); }, [&] { control->ChangeController(transaction, 7, 91); },
         "control 7=91 "},
        {[&] { pressure->ChangePressure(transaction, 20); }, [&] { pressure->ChangePressure(transaction, 21); },
         "pressure 21 "},
        {[&] { pressure->ChangeKey(transaction, 61); }, [&] { pressure->ChangeKey(transaction, 62); },
         "keypressure 21/62 "},
        {[&] { bend->ChangeBend(transaction, 100); }, [&] { bend->ChangeBend(transaction, -1); }, "bend -1 "},
        {[&] { tempo->ChangeTempo(transaction, 500000); }, [&] { tempo->ChangeTempo(transaction, 8571428); },
         "tempo 8571428 "},
        {[&] { key->ChangeKey(transaction, 2, 0); }, [&] { key->ChangeMode(transaction, 1); }, "key 2/1 "},
        {[&] { number->ChangeValue(transaction, 0); }, [&] { number->ChangeValue(transaction, 9); }, "number 9 "},
        {[&] { smpte->ChangeOffset(transaction, {}); }, [&] { smpte->ChangeOffset(transaction, {1, 0, 0, 0, 0}); },
         "smpte 1 "},
        {[&] { data->ChangeData(transaction, {}); }, [&] { data->ChangeData(transaction, {1, 2}); }, "data 2 "},
        {[&] { sysEx->ChangeData(transaction, {}); }, [&] { sysEx->ChangeData(transaction, {0xF7}); }, "sysex 1 "},
    };
    for (const auto& c : cases) {
        operations.log.clear();
        c.same();
        EXPECT_EQ(operations.log, "") << c.logged;
        c.changed();
        // The whole log is compared, not just a part, so a change that recorded itself twice or
        // added another entry would fail.
        EXPECT_EQ(operations.log, c.logged);
    }
    EXPECT_EQ(control->GetValue(), 91);
    EXPECT_EQ(pressure->GetKey(), 62);
    // 60000000 / 8571428 is a hair above 7, so the beats per minute come out as 7.
    EXPECT_EQ(tempo->GetBPM(), 7);
    EXPECT_EQ(key->GetMode(), 1);
    // In a file the 0xF0 is followed by the length of the data, here 1 for the closing 0xF7.
    EXPECT_EQ(Written(*sysEx), (Bytes{0xF0, 0x01, 0xF7}));

    CMidiMetaKeySignature loose(midi.NewObjectId(), 0, 0);
    operations.log.clear();
    loose.ChangeKey(transaction, 3, 0);
    EXPECT_EQ(operations.log, "") << "a key signature outside any measure keeps its key";
}

TEST_F(MidiEventEdits, DeletesReleaseWhatTheEventHeld)
{
    TListedInstrument& instrument = Free(4);
    auto* control = Add(Measure(0), new CMidiControlEvent(midi.NewObjectId(), 7, 90));
    control->SetInstrument(&instrument);
    // The use count is how the test sees the link from the instrument's side: setting the
    // instrument adds one, and the delete has to take it back.
    EXPECT_EQ(instrument.eventUses, 1);
    control->Delete(transaction);
    EXPECT_EQ(instrument.eventUses, 0);

    auto* program = Add(Measure(0), new CMidiProgramChange(midi.NewObjectId()));
    program->SetProgram(12);
    auto* named = Add(Measure(0), new CMidiInstrumentNameText(midi.NewObjectId()));
    named->SetText("Kit");
    named->SetInstrument(&instrument);
    auto* marker = Add(Measure(0), new CMidiMetaText(midi.NewObjectId(), midiMetaMarker));
    marker->SetText("Coda");
    auto* sysEx = Add(Measure(0), new CMidiSysExEvent(midi.NewObjectId()));
    operations.log.clear();
    // The list names its element type because the four pointers belong to different classes and
    // the braces alone would give no common one.
    for (CMidiTrackEvent* event : std::initializer_list<CMidiTrackEvent*>{program, named, marker, sysEx}) {
        const MidiId id = event->GetId();
        event->Delete(transaction);
        EXPECT_EQ(Measure(0).FindEventById(id), nullptr) << id;
        EXPECT_EQ(transaction.GetNesting(), 0) << id;
    }
    // The values go on record before the event, so that an undo brings
    // them back.
    EXPECT_EQ(operations.log.rfind("program 12 delete", 0), 0u) << operations.log;
    // The named event lets go of its instrument first, and its text follows in the record.
    EXPECT_NE(operations.log.find("names none text Kit"), std::string::npos) << operations.log;
    EXPECT_NE(operations.log.find("text Coda delete"), std::string::npos) << operations.log;
}

TEST_F(MidiEventEdits, NotesAreInsertedCopiedAndChangedAsSteps)
{
    TListedInstrument& instrument = Free(4);
    // Measures here are 480 ticks long, so 960 ticks from offset 120 make a chain of three notes:
    // 360 up to the first bar line, 480 in the next measure and 120 in the third.
    CMidiNote* note = CMidiNote::Insert(transaction, Measure(0), &instrument, 120, 960, 64, 90);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(transaction.GetNesting(), 0);
    EXPECT_EQ(note->GetMeasure(), &Measure(0));
    EXPECT_EQ(note->GetPitch(), 64);
    EXPECT_EQ(note->GetVelocity(), 90);
    EXPECT_EQ(note->GetInstrument(), &instrument);
    EXPECT_EQ(note->GetTiedLength(0), 960);
    EXPECT_NE(note->GetTiedTo(), nullptr) << "a chain over the bar lines";

    operations.log.clear();
    // Three ways to change a note, each called with the values it already has. The length is that
    // of the whole chain, 960, and not the 360 of this note.
    note->ChangePitchVelocity(transaction, 64, 90);
    note->SetTiedLength(transaction, 960);
    note->ChangeTimeAndLength(transaction, 120, 960);
    EXPECT_EQ(operations.log, "") << "unchanged values record nothing";
    note->ChangePitch(transaction, 70);
    EXPECT_EQ(note->GetPitch(), 70);
    EXPECT_EQ(note->GetVelocity(), 90);

    note->SetVoiceIndex(2);
    // The given length of 60 replaces that of the chain, while pitch, instrument and voice come
    // from the note. The pitch is 70 by now, after the change above.
    CMidiNote* copy = note->InsertCopyWithLength(transaction, Measure(1), 0, 60);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeasure(), &Measure(1));
    EXPECT_EQ(copy->GetPitch(), 70);
    EXPECT_EQ(copy->GetInstrument(), &instrument);
    EXPECT_EQ(copy->GetTiedLength(0), 60);
    EXPECT_EQ(copy->GetVoice(), 2);
    const CMidiTrackEvent& asEvent = *note;
    // The copy without a length takes 480 - 120 = 360 ticks, the part of the chain that sounds in
    // the note's own measure.
    auto* plain = dynamic_cast<CMidiNote*>(asEvent.InsertCopy(transaction, Measure(2), 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTiedLength(0), 360) << "the note's own played length, not its chain's";

    // A chain running past the last column appends columns first.
    const int columns = part.GetSystemCount();
    // The note starts at 400 with no length; 200 ticks take it to 600, which is 120 past the bar
    // line, so exactly one more column is needed.
    CMidiNote* last = CMidiNote::Insert(transaction, Measure(columns - 1), &instrument, 400, 0, 60, 80);
    ASSERT_NE(last, nullptr);
    last->SetTiedLength(transaction, 200);
    EXPECT_EQ(part.GetSystemCount(), columns + 1);
    EXPECT_EQ(last->GetTiedLength(0), 200);

    // From 0 to 240 the note ends before the bar line, so the ties to the later measures have to
    // go.
    note->ChangeTimeAndLength(transaction, 0, 240);
    EXPECT_EQ(note->GetTime(), 0);
    EXPECT_EQ(note->GetTiedLength(0), 240);
    EXPECT_EQ(note->GetTiedTo(), nullptr);
}

TEST_F(MidiEventEdits, ChannelChangeTakesTheChannelsInstrument)
{
    TListedInstrument& first = Free(2);
    auto* bend = Add(Measure(0), new CMidiPitchBend(midi.NewObjectId(), 5));
    bend->SetInstrument(&first);
    bend->ChangeChannel(transaction, 9);
    ASSERT_NE(bend->GetInstrument(), nullptr);
    EXPECT_NE(bend->GetInstrument(), &first) << "a new instrument for a channel without one";
    EXPECT_EQ(bend->GetChannel(), 9);
    EXPECT_EQ(first.eventUses, 0);
    // The instrument is found again by its channel although no event uses it any more; losing its
    // last event does not take it out of the document's list.
    bend->ChangeChannel(transaction, first.GetChannel());
    EXPECT_EQ(bend->GetInstrument(), &first);
}

TEST_F(MidiEventEdits, ChannelEventsTakeTheInstrumentOfTheProgramChangeInForce)
{
    // Piano and organ share channel 2, so the channel alone cannot tell which one applies; only
    // the program change before the event can. The flute on channel 3 is there to show that other
    // channels stay untouched.
    TListedInstrument& piano = Free(2, 0);
    TListedInstrument& organ = Free(2, 19);
    TListedInstrument& flute = Free(3, 73);
    auto* toPiano = Add(Measure(0), new CMidiProgramChange(midi.NewObjectId()), 0);
    toPiano->SetInstrument(&piano);
    auto* toOrgan = Add(Measure(1), new CMidiProgramChange(midi.NewObjectId()), 0);
    toOrgan->SetInstrument(&organ);
    auto* bend = Add(Measure(0), new CMidiPitchBend(midi.NewObjectId(), 100), 100);
    bend->SetInstrument(&piano);
    auto* otherChannel = Add(Measure(1), new CMidiPitchBend(midi.NewObjectId(), 100), 100);
    otherChannel->SetInstrument(&flute);

    // Tick 580 is offset 100 of the second measure, behind the organ's change at 480. The move
    // alone is not relied on to change the instrument; UpdateInstrument does that afterwards.
    ASSERT_TRUE(track.MoveEvent(bend, 480 + 100));
    bend->UpdateInstrument(transaction);
    EXPECT_EQ(bend->GetInstrument(), &organ) << "moved past the change to the organ";

    // A program change moved after the event gives it the earlier one back.
    ASSERT_TRUE(track.MoveEvent(toOrgan, 480 + 200));
    // Called on the program change, the update reaches other events: the change now stands at 680,
    // behind the bend at 580, so the piano's change at 0 is in force for the bend again.
    toOrgan->UpdateInstrument(transaction);
    EXPECT_EQ(bend->GetInstrument(), &piano);
    EXPECT_EQ(otherChannel->GetInstrument(), &flute) << "another channel keeps its instrument";
    EXPECT_EQ(transaction.GetNesting(), 0);

    // A track without program changes takes the part's latest; its own
    // program change comes first, even an earlier one.
    CMidiTrack& second = AddTrack();
    // The event stands in the third measure of a track with no program change of its own, so the
    // organ's change at 680 in the first track is the latest before it.
    auto* lone = Add(*second.GetMeasure(2), new CMidiPitchBend(midi.NewObjectId(), 0), 0);
    lone->SetInstrument(&piano);
    lone->UpdateInstrument(transaction);
    EXPECT_EQ(lone->GetInstrument(), &organ);
    // This change at tick 0 is older than the organ's at 680 and still wins, because it is in the
    // event's own track.
    Add(*second.GetMeasure(0), new CMidiProgramChange(midi.NewObjectId()), 0)->SetInstrument(&piano);
    lone->UpdateInstrument(transaction);
    EXPECT_EQ(lone->GetInstrument(), &piano);
}

TEST_F(MidiEventEdits, DefaultTempoIsAnEventTheDocumentForgetsWhenDeleted)
{
    midi.EnsureDefaultTempo();
    CMidiTempo* tempo = midi.GetDefaultTempoEvent();
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(midi.GetDefaultTempo(), 600000);
    // At 600000 microseconds a quarter note, 120 ticks are one quarter and so last 600 ms.
    EXPECT_EQ(midi.TicksToMs(120), 600);
    midi.SetDefaultTempo(500000);
    // The pointer from before the change shows the new value: the existing event is edited, not
    // replaced by another.
    EXPECT_EQ(tempo->GetTempo(), 500000);

    // The event is put into a measure first, so that the delete takes it out of one and the
    // document has to drop its own pointer as well.
    Measure(0).AddEvent(tempo);
    tempo->Delete(transaction);
    EXPECT_EQ(midi.GetDefaultTempoEvent(), nullptr) << "a deleted default tempo is forgotten";
    midi.EnsureDefaultTempo();
    ASSERT_NE(midi.GetDefaultTempoEvent(), nullptr);
    EXPECT_EQ(midi.GetDefaultTempo(), 600000);
    midi.ForgetDefaultTempo();
    EXPECT_EQ(midi.GetDefaultTempo(), 0) << "one that no measure held is gone";

    // With a score, the score's default tempo at the start of the first track.
    CScore score;
    score.ApplyDefaultTempo(4, 0, 90);
    score.SetMidiPartner(&midi);
    // This event starts the second measure. It serves at the end to show that the measure's first
    // event is still this one after the tempo has passed through.
    auto* early = Add(Measure(1), new CMidiControlEvent(midi.NewObjectId(), 7, 90), 0);
    midi.EnsureDefaultTempo();
    CMidiTempo* linked = midi.GetDefaultTempoEvent();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetMeasure(), &Measure(0));
    EXPECT_EQ(linked->GetOffset(), 0);
    EXPECT_EQ(linked->GetBPM(), 90);
    // The tempo is moved to offset 10 of the second measure to give the next call something to
    // repair. The same event must come back to tick 0, as the checks on the old pointer show.
    track.PlaceEvent(linked, Measure(1).GetSystem()->GetStart() + 10, false);
    midi.EnsureDefaultTempo();
    EXPECT_EQ(linked->GetMeasure(), &Measure(0)) << "put back at tick 0";
    EXPECT_EQ(linked->GetOffset(), 0);
    EXPECT_EQ(Measure(1).GetEvents().front(), early);
    // The score is local to this test and is destroyed before the fixture's document, so the link
    // between them is cut while both still exist.
    score.DetachPartner();
}

} // namespace
} // namespace jx::test
