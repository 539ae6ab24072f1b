// The parameter rows of the event classes: captions, texts, the parameter
// objects they make, and how an applied parameter changes the event: on
// the MIDI side for an event of its own, through the score item for one
// that an item stands behind. The event dialog's confirmation is one step.
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiListParams.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiTextParams.h"
#include "CMidiTimeParam.h"
#include "CMidiTimeSignature.h"
#include "Items/CMidiChunk.h"
#include "MidiEventDialogConfirm.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiParamFixture.h"
#include "Support/MidiScoreFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Builds events straight into the measures of a document without a score and works on their rows
// through parameter objects. A test adds an event with Add, gets a loaded parameter from Make, or
// lets ApplyText do the whole round of create, load, set text and apply. The fixture's operations
// object carries the change out and also writes it to a log, so a test can compare both the logged
// call and the event's new state. The second fixture further down attaches a score and an undo
// history instead, and there the checks look at the score items and the recorded steps.
class MidiEventRows : public MidiParamFixture {
protected:
    // Channels are counted from zero here, so an instrument made with Free(2) shows as "3" in the
    // channel row. The instrument belongs to the document's list, and the returned reference is
    // only borrowed.
    TListedInstrument& Free(int channel, int program = 0)
    {
        TListedInstrument& made = *document.GetMidiInstruments().NewInstrument();
        made.SetChannel(channel);
        made.SetProgram(program);
        return made;
    }

    // Takes an event made with new and gives it to the measure; the tests keep the returned
    // pointer for access and do not delete it. The same offset goes in for both times, and it is
    // set before the measure receives the event. Measures are counted from zero, so measure 2
    // reads as "3:" in the time text.
    template <class Event>
    Event* Add(Event* event, int offset = 30, int measure = 0)
    {
        event->SetTimes(offset, offset);
        Measure(measure).AddEvent(event);
        return event;
    }

    // Creates the row's parameter, checks its class and loads the event's value into it. A missing
    // parameter or one of another class fails the test and gives null, so callers that go on to
    // use the result have to expect null.
    template <class Param = CMidiNumericParam>
    std::unique_ptr<Param> Make(CMidiTrackEvent& event, int index)
    {
        std::unique_ptr<CMidiParam> made = event.CreateParam(index);
        auto* typed = dynamic_cast<Param*>(made.get());
        EXPECT_NE(typed, nullptr) << "row " << index;
        if (!typed)
            return nullptr;
        // Ownership is given up only after the cast has succeeded: on the early return above, made
        // still deletes the object, and from here on the typed pointer below is the only owner.
        // Without the release both pointers would delete it.
        made.release();
        typed->Reload();
        return std::unique_ptr<Param>(typed);
    }

    // Sets the row's value by its text, applies it; the operations' log.
    std::string ApplyText(CMidiTrackEvent& event, int index, const char* text, bool applied = true)
    {
        // Cleared first, so that the returned log holds the calls of this one apply and nothing
        // from earlier rows.
        operations.log.clear();
        std::unique_ptr<CMidiParam> param = Make<CMidiParam>(event, index);
        if (!param)
            return "no parameter";
        EXPECT_TRUE(param->SetText(text)) << text;
        EXPECT_EQ(param->Apply(transaction), applied) << text;
        // Whatever step the apply opened has to be closed again, also when it answers false; a
        // nesting left above 0 would pull later changes into the same step.
        EXPECT_EQ(transaction.GetNesting(), 0);
        return operations.log;
    }
};

// Turns the text into a std::string, so that the comparisons in the table compare characters and a
// failure prints them.
std::string Std(const CString& text)
{
    return static_cast<const char*>(text);
}

// Walks one table over an instance of every event class listed, comparing row counts, captions and
// texts, and then looks at which rows give a parameter object at all.
TEST_F(MidiEventRows, CaptionsAndTextsOfEveryEventClass)
{
    TListedInstrument& instrument = Free(2, 40);
    // Controller 7 carries a 14-bit value: 100 << 7 | 5 is 12805, shown as MSB 100 and LSB 5. That
    // is why volume has seven rows, while the pedal with its single 7-bit value has six.
    auto* volume = Add(new CMidiControlEvent(midi.NewObjectId(), 7, 100 << 7 | 5));
    auto* pedal = Add(new CMidiControlEvent(midi.NewObjectId(), 64, 127));
    auto* program = Add(new CMidiProgramChange(midi.NewObjectId()));
    auto* bend = Add(new CMidiPitchBend(midi.NewObjectId(), -200));
    // Key 61 is 5 * 12 + 1, hence the text "C#-5"; the hyphen separates name and octave and is no
    // minus sign. The note's key 67 is 5 * 12 + 7 and reads "G-5".
    auto* key = Add(new CMidiKeyPressure(midi.NewObjectId(), 33, 61));
    // Start and length are written differently: tick 120 of the second measure is "2:2:0000", as
    // measures and beats of a time count from 1, but 360 ticks are "0:3:0000", as a length counts
    // whole measures and beats from 0.
    CMidiNote* note = AddNote(Measure(1), 120, 360, 67);
    for (CMidiEvent* event : std::initializer_list<CMidiEvent*>{volume, pedal, program, bend, key, note})
        event->SetInstrument(&instrument);
    program->SetProgram(40);
    // The event stores microseconds per quarter note, the row shows beats per minute: 60000000 /
    // 500000 = 120.
    auto* tempo = Add(new CMidiTempo(midi.NewObjectId(), 500000));
    auto* meter = Add(new CMidiTimeSignature(midi.NewObjectId()), 0, 2);
    auto* signature = Add(new CMidiMetaKeySignature(midi.NewObjectId(), -3, 1));
    auto* smpte = Add(new CMidiMetaSMPTE(midi.NewObjectId()));
    smpte->SetOffset({1, 2, 3, 4, 5});
    auto* number = Add(new CMidiMetaNumber(midi.NewObjectId(), 1, midiMetaPortPrefix));
    number->SetValue(5);
    auto* data = Add(new CMidiMetaData(midi.NewObjectId(), 0x7F));
    data->AssignData({0x43, 0x10});
    auto* marker = Add(new CMidiMetaText(midi.NewObjectId(), midiMetaMarker));
    marker->SetText("Coda");
    auto* sysex = Add(new CMidiSysExEvent(midi.NewObjectId()));
    sysex->AssignData({0x7E, 0x7F});

    // An empty pair {} leaves its row unchecked. A caption with an empty text is a check of its
    // own: the row exists and has to show nothing, as with the channel of the tempo.
    const struct {
        const char* name;
        CMidiTrackEvent* event;
        int count;
        std::vector<std::pair<std::string, std::string>> rows;   // caption, text of rows 0 ...
    } cases[] = {
        {"volume", volume, 7,
         {{"Status", "@ Volume"}, {"Channel", "3"}, {"Time", "1:1:0030"}, {"Duration", ""}, {"Pitch", ""},
          {"MSB", "100"}, {"LSB", "5"}}},
        {"pedal", pedal, 6, {{"Status", "@ Damper pedal"}, {"Channel", "3"}, {"Time", "1:1:0030"}, {"Duration", ""},
                             {"Pitch", ""}, {"Value", "127"}}},
        {"program", program, 6, {{"Status", "Program Change"}, {"Channel", "3"}, {}, {}, {},
                                 {"Instrument", Std(program->GetDescription())}}},
        {"bend", bend, 6, {{"Status", "Pitch Bend Change"}, {}, {}, {}, {}, {"Pitch bend", "-200"}}},
        {"key pressure", key, 6,
         {{"Status", "Poly. key press."}, {}, {}, {}, {"Pitch", "C#-5"}, {"Pressure", "33"}}},
        {"note", note, 6,
         {{"Status", "Note On"}, {"Channel", "3"}, {"Time", "2:2:0000"}, {"Duration", "0:3:0000"}, {"Pitch", "G-5"},
          {"Velocity", "100"}}},
        {"tempo", tempo, 6, {{"Status", "# Tempo"}, {"Channel", ""}, {}, {}, {}, {"Tempo", "120"}}},
        {"meter", meter, 9,
         {{"Status", "# Time Signature"}, {}, {"Time", "3:1:0000"}, {}, {}, {"Numerator", "4"}, {"Denominator", "4"},
          {"MIDI clocks", "120"}, {"Notated 32nds", "8"}}},
        {"key signature", signature, 7,
         {{"Status", "# Key Signature"}, {}, {}, {}, {}, {"Key", "3 b"}, {"Tonality", "minor"}}},
        {"smpte", smpte, 10,
         {{"Status", "# SMPTE Offset"}, {}, {}, {}, {}, {"Hr.", "1"}, {"Min.", "2"}, {"Sec.", "3"}, {"Fr.", "4"},
          {"Ff.", "5"}}},
        {"number", number, 6, {{"Status", "# Port Prefix"}, {}, {}, {}, {}, {"Value", "5"}}},
        {"data", data, 6, {{"Status", "# Sequencer Specyfic"}, {}, {}, {}, {}, {"Value", "43 10 "}}},
        {"marker", marker, 6, {{"Status", "# Marker"}, {}, {}, {}, {}, {"Value", "Coda"}}},
        {"sysex", sysex, 6, {{"Status", "System Exclusive"}, {}, {}, {}, {}, {"SysEx data", "7E 7F "}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event->GetParamCount(), c.count) << c.name;
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            const auto& [caption, text] = c.rows[row];
            if (!caption.empty())
                EXPECT_EQ(Std(c.event->GetParamName(static_cast<int>(row))), caption) << c.name << " row " << row;
            // The text is compared as soon as either half of the pair is given, so {"Duration",
            // ""} demands an empty text and only {} skips it.
            if (!caption.empty() || !text.empty())
                EXPECT_EQ(Std(c.event->GetParamText(static_cast<int>(row), 1)), text) << c.name << " row " << row;
        }
        // The longest event here, the SMPTE offset, has ten rows, 0 to 9, so row 10 lies past the
        // end for every case and must give an empty caption rather than fail.
        EXPECT_TRUE(c.event->GetParamName(10).IsEmpty()) << c.name;
    }
    // A caption can also be asked for past the event's own row count: the note has six rows, yet
    // row 9 answers with the general name "P5", counted from P1 at row 5.
    EXPECT_STREQ(note->GetParamName(9), "P5");
    EXPECT_FALSE(program->GetParamText(5, 1).IsEmpty()) << "the program's name";

    // Parameter objects: meta events have no channel, every event in a
    // measure its time.
    EXPECT_EQ(tempo->CreateParam(midiParamChannel), nullptr);
    EXPECT_EQ(pedal->CreateParam(midiParamP2), nullptr) << "a 7-bit controller has one value";
    EXPECT_NE(dynamic_cast<CMidiTimeParam*>(tempo->CreateParam(midiParamTime).get()), nullptr);
    // Never added to a measure, so it has no position a time could be worked out from; both the
    // parameter and the text have to cope with that.
    CMidiPitchBend loose(midi.NewObjectId());
    EXPECT_EQ(loose.CreateParam(midiParamTime), nullptr) << "no time outside a measure";
    EXPECT_TRUE(loose.GetParamText(midiParamTime, 1).IsEmpty());
}

// Loading must bring in the event's present value and leave the parameter unmodified, since an
// unmodified parameter is not applied.
TEST_F(MidiEventRows, ParametersLoadTheEventsValues)
{
    TListedInstrument& instrument = Free(4, 19);
    CMidiNote* note = AddNote(Measure(0), 60, 300, 64, &instrument);
    // The two velocities differ on purpose, so the percentage shows which one the row reads: 64 of
    // 127 is 50 %, whereas 90 would give about 70 %.
    note->SetVelocities(90, 64, false);
    // With this option at 0 velocities show as percentages, at 1 as plain values.
    SetProgramOption(kOptionVelocityDisplay, 0);
    EXPECT_STREQ(note->GetParamText(midiParamP1, 1), "50 %") << "the written velocity in percent";
    auto velocity = Make<CMidiNumericBoundParam>(*note, midiParamP1);
    ASSERT_NE(velocity, nullptr);
    EXPECT_STREQ(velocity->GetText(), "50 %");
    EXPECT_FALSE(velocity->IsModified());

    auto channel = Make<CMidiChannelParam>(*note, midiParamChannel);
    ASSERT_NE(channel, nullptr);
    // The parameter holds the channel counted from zero, as the instrument does; only the
    // displayed text adds one.
    EXPECT_EQ(channel->GetValue(), 4);
    EXPECT_FALSE(channel->IsVoiceMode());
    auto pitch = Make<CMidiPitchParam>(*note, midiParamPitch);
    EXPECT_EQ(pitch->GetValue(), 64);
    auto length = Make<CMidiDurationParam>(*note, midiParamDuration);
    EXPECT_EQ(length->GetValue(), 300);
    auto program = Make<CMidiInstrumentParam>(*Add(new CMidiProgramChange(midi.NewObjectId())), midiParamP1);
    EXPECT_EQ(program->GetValue(), 0);

    auto* signature = Add(new CMidiMetaKeySignature(midi.NewObjectId(), -3, 1));
    auto key = Make<CMidiKeySignatureParam>(*signature, midiParamP1);
    // The key goes through its text on loading, so the formatted text and the parser have to agree
    // for flats as well as sharps.
    EXPECT_EQ(key->GetValue(), -3) << "read back from the text \"3 b\"";
    auto tonality = Make<CMidiTonalityParam>(*signature, midiParamP2);
    EXPECT_EQ(tonality->GetValue(), 1);
    auto* sysex = Add(new CMidiSysExEvent(midi.NewObjectId()));
    sysex->AssignData({0xF0, 0x01});
    auto data = Make<CMidiHexDataParam>(*sysex, midiParamP1);
    EXPECT_EQ(data->GetLoadedBytes(), (Bytes{0xF0, 0x01}));
    EXPECT_FALSE(data->IsModified());
    EXPECT_FALSE(data->Apply(transaction)) << "nothing changed, nothing applied";
}

// Each apply is checked by the call it writes to the log. The calls also change the event, so
// later rows of the same event build on the earlier ones.
TEST_F(MidiEventRows, AppliedRowsRunTheMidiChangesOfEventsWithoutPartner)
{
    TListedInstrument& instrument = Free(2);
    auto* bend = Add(new CMidiPitchBend(midi.NewObjectId(), 0));
    bend->SetInstrument(&instrument);
    // Typed channel text is taken as the zero-based value, although the row displays one more: "9"
    // gives channel 9, which would be shown as "10".
    EXPECT_EQ(ApplyText(*bend, midiParamChannel, "9"), "channel 9 ") << "the row's value is the channel";
    // 9000 is beyond the pitch bend range of -8192 to 8191 and is cut to its upper end before the
    // change runs.
    EXPECT_EQ(ApplyText(*bend, midiParamP1, "9000"), "bend 8191 ");

    auto* volume = Add(new CMidiControlEvent(midi.NewObjectId(), 7, 100 << 7 | 5));
    // Only the upper seven bits are replaced: 64 << 7 | 5 = 8197. The next line then replaces the
    // lower ones and keeps the new MSB: 64 << 7 | 3 = 8195.
    EXPECT_EQ(ApplyText(*volume, midiParamP1, "64"), "control 7=8197 ") << "MSB 64, LSB kept";
    EXPECT_EQ(ApplyText(*volume, midiParamP2, "3"), "control 7=8195 ");
    auto* pedal = Add(new CMidiControlEvent(midi.NewObjectId(), 64, 0));
    EXPECT_EQ(ApplyText(*pedal, midiParamP1, "127"), "control 64=127 ");

    auto* pressure = Add(new CMidiKeyPressure(midi.NewObjectId(), 10, 60));
    EXPECT_EQ(ApplyText(*pressure, midiParamP1, "20"), "pressure 20 ");
    // Only the new key is looked for in the log, not the exact wording of the call.
    EXPECT_NE(ApplyText(*pressure, midiParamPitch, "62").find("62"), std::string::npos);

    auto* program = Add(new CMidiProgramChange(midi.NewObjectId()));
    EXPECT_EQ(ApplyText(*program, midiParamP1, "12"), "program 12 ");
    EXPECT_EQ(program->GetProgram(), 12);

    auto* tempo = Add(new CMidiTempo(midi.NewObjectId(), 500000));
    // 60000000 / 7 is 8571428.57, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(ApplyText(*tempo, midiParamP1, "7"), "tempo 8571428 ");
    auto* signature = Add(new CMidiMetaKeySignature(midi.NewObjectId(), 0, 0));
    // A key signature event holds key and tonality together, and either row changes its own half:
    // the first apply keeps major (0), the second keeps the two sharps.
    EXPECT_EQ(ApplyText(*signature, midiParamP1, "2 #"), "key 2/0 ");
    EXPECT_EQ(ApplyText(*signature, midiParamP2, "minor"), "key 2/1 ");
    auto* smpte = Add(new CMidiMetaSMPTE(midi.NewObjectId()));
    EXPECT_EQ(ApplyText(*smpte, midiParamP2, "75"), "smpte 0 ");
    // The second value row is the minutes, which is byte 1 of the offset bytes; 75 is brought down
    // to the highest minute instead of being refused.
    EXPECT_EQ(smpte->GetOffsetBytes()[1], 59) << "minutes kept to 59";
    auto* number = Add(new CMidiMetaNumber(midi.NewObjectId(), 1, midiMetaPortPrefix));
    EXPECT_EQ(ApplyText(*number, midiParamP1, "3"), "number 3 ");
    auto* data = Add(new CMidiMetaData(midi.NewObjectId(), 0x7F));
    // The log gives the number of bytes for data, here 2, and 3 for the system exclusive bytes
    // below.
    EXPECT_EQ(ApplyText(*data, midiParamP1, "01 02"), "data 2 ");
    auto* sysex = Add(new CMidiSysExEvent(midi.NewObjectId()));
    EXPECT_EQ(ApplyText(*sysex, midiParamP1, "F0 7E 7F"), "sysex 3 ");
    auto* marker = Add(new CMidiMetaText(midi.NewObjectId(), midiMetaMarker));
    marker->SetText("A");
    EXPECT_EQ(ApplyText(*marker, midiParamP1, "B"), "text B ");

    // Applying a row's unchanged value through the event: a text changes
    // nothing and answers false, data opens its step and runs nothing.
    operations.log.clear();
    // Built directly with the text the marker already has and passed to ApplyParam, so the event
    // itself has to notice that nothing changes; Apply with its check for modification is not
    // involved.
    CMidiStringParam sameText(marker, midiParamP1, "B");
    EXPECT_FALSE(marker->ApplyParam(transaction, sameText));
    CMidiHexDataParam sameData(sysex, midiParamP1, {0xF0, 0x7E, 0x7F});
    EXPECT_TRUE(sysex->ApplyParam(transaction, sameData));
    EXPECT_EQ(operations.log, "");
    // The bounds 0 to 10 let the 0 through, so the refusal has to come from the tempo event and
    // not from the parameter. At 0 beats per minute there is no length of a quarter note to store.
    CMidiNumericBoundParam refused(tempo, midiParamP1, 0, 0, 10);
    EXPECT_FALSE(tempo->ApplyParam(transaction, refused)) << "a tempo below 1 BPM";
}

// A new time may lie in another measure, and then the event has to change its measure as well as
// its offset.
TEST_F(MidiEventRows, TheTimeRowMovesTheEvent)
{
    auto* bend = Add(new CMidiPitchBend(midi.NewObjectId(), 5), 30, 0);
    std::unique_ptr<CMidiParam> time = bend->CreateParam(midiParamTime);
    ASSERT_NE(time, nullptr);
    time->Reload();
    // The second measure begins at tick 480 and its second beat 120 ticks later; with 10 more
    // ticks that makes 610, so the event lands in Measure(1) at offset 130.
    ASSERT_TRUE(time->SetText("2:2:10"));
    EXPECT_TRUE(time->Apply(transaction));
    EXPECT_EQ(bend->GetMeasure(), &Measure(1));
    EXPECT_EQ(bend->GetOffset(), 130);
    EXPECT_FALSE(time->IsModified()) << "reloaded after the apply";
}

// Slots with controls: the confirmation reads the text back from each control into its parameter
// and applies what differs from the loaded value.
TEST_F(MidiEventRows, TheDialogsConfirmationReadsTheControlsAndAppliesTheParameters)
{
    auto* bend = Add(new CMidiPitchBend(midi.NewObjectId(), 5));
    auto* sysex = Add(new CMidiSysExEvent(midi.NewObjectId()));
    sysex->AssignData({0xF0, 0x7E});
    std::vector<MidiEventParamSlot> entries;
    for (auto [event, index] : {std::pair<CMidiTrackEvent*, int>{bend, midiParamP1}, {sysex, midiParamP1}}) {
        MidiEventParamSlot slot;
        slot.param = event->CreateParam(index);
        // Loaded before the editor is made, so the control starts out with the event's value;
        // otherwise an untouched control could count as an edit.
        slot.param->Reload();
        // The slot takes over the created control, next to the parameter it belongs to, and both
        // move into the list together.
        slot.control.reset(slot.param->CreateEditor(CRect(), nullptr, 1));
        entries.push_back(std::move(slot));
    }
    ASSERT_EQ(editors.controls.size(), 2u);
    // The controls are listed in the order they were created, so entry 0 is the pitch bend's.
    editors.controls[0]->text = "-100";
    operations.log.clear();
    EXPECT_TRUE(ConfirmMidiEventParams(transaction, entries));
    EXPECT_EQ(operations.log, "bend -100 ") << "the unchanged data runs nothing";
    // A successful confirmation empties the list, so parameters and controls must not be used
    // after it.
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(transaction.GetNesting(), 0);
}

// ---- Events that a score item stands behind ----------------------------------------------------

class MidiScoreEventRows : public MidiScoreFixture {
protected:
    // The document and the transaction both need the history before a test edits something; the
    // undo counts and step names checked below come from it.
    MidiScoreEventRows()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
    }

    // Borrowed by the transaction as a pointer, so the tests read steps and undo them here
    // directly.
    COperationHistory history;
};

// For an event with a score item behind it the channel row becomes a voice row, and applying it
// changes the item, not a MIDI channel.
TEST_F(MidiScoreEventRows, AVoiceRowMovesTheScoreItemToTheVoice)
{
    BuildPart(1, 1);
    CPitchBendChunk* item = CPitchBendChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 300);
    // The item is inserted first and the score attached afterwards; from then on the item has a
    // MIDI partner to take rows from.
    midi.AttachScore(&score);
    auto* bend = dynamic_cast<CMidiPitchBend*>(item->GetMidiPartner());
    ASSERT_NE(bend, nullptr);
    EXPECT_STREQ(bend->GetParamName(midiParamChannel), "Voice");
    EXPECT_STREQ(bend->GetParamText(midiParamChannel, 1), "1");
    std::unique_ptr<CMidiParam> made = bend->CreateParam(midiParamChannel);
    // The unique_ptr stays the owner, and voice only looks at the same object through its own
    // class.
    auto* voice = dynamic_cast<CMidiChannelParam*>(made.get());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->IsVoiceMode()) << "the track stands for a staff";
    voice->Reload();
    voice->SetValue(2);
    // The count is compared with the one taken here, as the setup above may have recorded steps
    // itself.
    const int steps = history.GetUndoCount();
    EXPECT_TRUE(voice->Apply(transaction));
    EXPECT_EQ(item->GetVoice(), 2);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    // Stops the test before front() would be called on an empty list.
    ASSERT_FALSE(history.GetStepNames(kIdEditUndo).empty());
    EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), "Change voice");
}

// Covers both ways a note can change its voice: one that shares its chord leaves it for a new
// chord, one that is alone takes its chord along.
TEST_F(MidiScoreEventRows, AVoiceRowMovesAScoreNoteToTheChordOfTheVoice)
{
    BuildPart(1, 1);
    CNoteChunk& lower = AddChord(Measure(0), kQuarterNote, 0x88000);
    CStemChunk& chord = *lower.GetChord();
    // Put into the chord of the lower note, so the two share one stem, while the third note gets a
    // chord of its own.
    CNoteChunk& upper = *CNoteChunk::Insert(transaction, chord, 0x88004);
    CNoteChunk& alone = AddChord(Measure(0), kQuarterNote, 0x88002);
    midi.AttachScore(&score);
    CMidiNote* note = NoteOf(upper);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->GetParamName(midiParamChannel), "Voice");

    auto apply = [&](CMidiNote& midiNote, int voice) {
        std::unique_ptr<CMidiParam> made = midiNote.CreateParam(midiParamChannel);
        auto* param = dynamic_cast<CMidiChannelParam*>(made.get());
        ASSERT_NE(param, nullptr);
        param->Reload();
        // Both notes start in voice 0, so the value set next is a real change and the apply has
        // something to do.
        EXPECT_EQ(param->GetValue(), 0);
        param->SetValue(voice);
        EXPECT_TRUE(param->Apply(transaction));
    };
    const int steps = history.GetUndoCount();
    apply(*note, 1);
    ASSERT_NE(upper.GetChord(), nullptr);
    EXPECT_NE(upper.GetChord(), &chord) << "a new chord in the voice";
    // The new chord stays at the same vertical event, which means the note changes its voice but
    // not its time.
    EXPECT_EQ(upper.GetChord()->GetVerticalEvent(), chord.GetVerticalEvent());
    EXPECT_EQ(lower.GetChord(), &chord);
    // The measure orders the two voices of the event afresh.
    EXPECT_EQ(upper.GetChord()->GetVoice() + chord.GetVoice(), 1);
    // Voice 1 was asked for, but the note ends up in voice 0 and the old chord in voice 1, because
    // the measure sorts the voices by height. A caller cannot rely on the requested number once
    // several chords share the event.
    EXPECT_EQ(upper.GetChord()->GetVoice(), 0) << "the higher chord goes first";
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(upper.GetChord(), &chord) << "undo brings the note back";

    // Remembered before the move, so the check can tell the old chord from a newly made one.
    CStemChunk* own = alone.GetChord();
    CMidiNote* single = NoteOf(alone);
    ASSERT_NE(single, nullptr);
    apply(*single, 2);
    EXPECT_EQ(alone.GetChord(), own) << "a note alone takes its chord along";
    EXPECT_EQ(own->GetVoice(), 2);
}

// Pitch and velocity are edited on the MIDI note but stored in the score note, and the MIDI side
// gets them back from there.
TEST_F(MidiScoreEventRows, PitchAndVelocityRowsOfAScoreNoteGoToTheScoreNote)
{
    BuildPart(1, 1);
    CNoteChunk& scoreNote = AddChord(Measure(0), kQuarterNote);
    midi.AttachScore(&score);
    CMidiNote* note = NoteOf(scoreNote);
    ASSERT_NE(note, nullptr);
    const int key = note->GetPitch();
    // The MIDI note is looked up again on every call rather than kept, so the second edit does not
    // depend on the note object from before the first one.
    auto apply = [&](int index, int value) {
        std::unique_ptr<CMidiParam> made = NoteOf(scoreNote)->CreateParam(index);
        auto* param = dynamic_cast<CMidiNumericParam*>(made.get());
        ASSERT_NE(param, nullptr);
        param->Reload();
        param->SetValue(value);
        EXPECT_TRUE(param->Apply(transaction));
    };
    const int steps = history.GetUndoCount();
    apply(midiParamPitch, key + 2);
    EXPECT_EQ(scoreNote.GetMidiKey(), key + 2) << "the score note sounds the key";
    EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), "Edit note's MIDI pitch");
    apply(midiParamP1, 40);
    EXPECT_EQ(history.GetUndoCount(), steps + 2);
    EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), "Change note velocity");
    // Brings the part's MIDI notes up to date with the score; pitch and velocity are compared on
    // the note looked up after it.
    midi.GetPart(0)->Flush(false);
    ASSERT_NE(NoteOf(scoreNote), nullptr);
    EXPECT_EQ(NoteOf(scoreNote)->GetPitch(), key + 2) << "the rendition follows the score";
    EXPECT_EQ(NoteOf(scoreNote)->GetWrittenVelocity(), 40);
    // Two applies made two steps: the first undo takes back the velocity, the second the pitch.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(scoreNote.GetMidiKey(), key);
}

// Two rows changed in one confirmation share a single step, so one undo restores both of them.
TEST_F(MidiScoreEventRows, OneConfirmationOfTheDialogIsOneUndoStep)
{
    BuildPart(1, 1);
    CPitchBendChunk* item = CPitchBendChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, 0, 300);
    midi.AttachScore(&score);
    auto* bend = dynamic_cast<CMidiPitchBend*>(item->GetMidiPartner());
    ASSERT_NE(bend, nullptr);
    std::vector<MidiEventParamSlot> entries;
    // These slots get no control, so the confirmation has nothing to read back and uses the values
    // set on the parameters.
    for (int index : {midiParamChannel, midiParamP1}) {
        MidiEventParamSlot slot;
        slot.param = bend->CreateParam(index);
        slot.param->Reload();
        entries.push_back(std::move(slot));
    }
    // A cast to a reference throws if the row gives another class, so no null check is needed
    // here.
    dynamic_cast<CMidiNumericParam&>(*entries[0].param).SetValue(1);
    dynamic_cast<CMidiNumericParam&>(*entries[1].param).SetValue(-4000);
    const int steps = history.GetUndoCount();
    EXPECT_TRUE(ConfirmMidiEventParams(transaction, entries));
    EXPECT_EQ(item->GetVoice(), 1);
    EXPECT_EQ(item->GetParam1(), -4000);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), "Change midi event");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(item->GetVoice(), 0);
    EXPECT_EQ(item->GetParam1(), 300);
}

} // namespace
} // namespace jx::test
