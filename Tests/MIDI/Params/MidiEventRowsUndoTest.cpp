// Applied rows of MIDI-only events record MIDI edit operations: each is one
// undo step that gives the document back as it was, and the dialog's
// confirmation of several rows is one step.
#include "CMidiListParams.h"
#include "CMidiPitchBend.h"
#include "CMidiSysExEvent.h"
#include "CMidiTextParams.h"
#include "CMidiTimeParam.h"
#include "MidiEventDialogConfirm.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"
#include "Support/MidiParamFixture.h"

#include <memory>
#include <string>

namespace jx::test {
namespace {

// Runs rows of MIDI-only events against a real undo history and compares text dumps of the whole
// MIDI model. Edited makes a loaded parameter with a new value, and ApplyAndUndo applies it and
// goes once through undo and redo. Comparing full dumps also catches side effects outside the
// edited event. The history has to be joined to the document and the transaction before the first
// edit, which the constructor does.
class MidiEventRowsUndo : public MidiParamFixture {
protected:
    MidiEventRowsUndo()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
    }

    // The row's parameter of the event, loaded, with a new value.
    std::unique_ptr<CMidiParam> Edited(CMidiTrackEvent& event, int index, int value)
    {
        std::unique_ptr<CMidiParam> param = event.CreateParam(index);
        EXPECT_NE(param, nullptr) << "row " << index;
        if (!param)
            return nullptr;
        param->Reload();
        // Throws for a row without a numeric value, so this helper is for number rows only; text
        // and data rows are changed through their controls.
        dynamic_cast<CMidiNumericParam&>(*param).SetValue(value);
        return param;
    }

    // Applies the row as one step; undo gives back the dump from before,
    // redo the one after (but for the ids of notes a redo makes anew).
    void ApplyAndUndo(CMidiTrackEvent& event, int index, int value, const char* step, bool sameIds = true)
    {
        // Dump and step count are both taken before the parameter is applied, so they describe the
        // state that undo has to restore.
        const std::string before = DumpMidiModel(midi);
        const int steps = history.GetUndoCount();
        std::unique_ptr<CMidiParam> param = Edited(event, index, value);
        ASSERT_NE(param, nullptr);
        EXPECT_TRUE(param->Apply(transaction));
        const std::string after = DumpMidiModel(midi);
        // Guards the undo check below: if the apply changed nothing, the dumps would match without
        // proving anything.
        EXPECT_NE(after, before) << step;
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << step;
        EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), step);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(DumpMidiModel(midi), before) << step;
        // The change is left redone on return, so the next call in a test starts from the edited
        // event, not from the original one.
        ASSERT_TRUE(history.Redo());
        if (sameIds)
            EXPECT_EQ(DumpMidiModel(midi), after) << step;
    }

    // Makes an instrument on the zero-based channel; a channel row looks for one like it before a
    // new one is made.
    TListedInstrument& Free(int channel)
    {
        TListedInstrument& made = *document.GetMidiInstruments().NewInstrument();
        made.SetChannel(channel);
        return made;
    }

    COperationHistory history;
};

TEST_F(MidiEventRowsUndo, EachRowOfAMidiOnlyEventIsOneUndoableStep)
{
    TListedInstrument& instrument = Free(2);
    Free(9);   // the channel's instrument the channel row finds
    auto* bend = new CMidiPitchBend(midi.NewObjectId(), 100);
    bend->SetTimes(30, 30);
    Measure(0).AddEvent(bend);
    bend->SetInstrument(&instrument);
    ApplyAndUndo(*bend, midiParamChannel, 9, "Change midi channel");
    // 9000 is cut to 8191 on the way, which the check after it confirms.
    ApplyAndUndo(*bend, midiParamP1, 9000, "Change pitch bend");
    EXPECT_EQ(bend->GetBend(), 8191);
    // The time is an absolute tick. Measures have 480 ticks, so 680 is offset 200 in the second
    // one.
    ApplyAndUndo(*bend, midiParamTime, 480 + 200, "Change note start time");
    EXPECT_EQ(bend->GetMeasure(), &Measure(1)) << "moved into the next measure";

    CMidiNote* note = AddNote(Measure(0), 120, 240, 60, &instrument);
    ApplyAndUndo(*note, midiParamPitch, 67, "Edit note's MIDI pitch");
    EXPECT_EQ(note->GetPitch(), 67);
    ApplyAndUndo(*note, midiParamP1, 30, "Change note velocity");
    EXPECT_EQ(note->GetWrittenVelocity(), 30);
    // From 120 a length of 600 reaches tick 720: 360 ticks fill the first measure and 240 go to a
    // tied note in the next. Redo makes that note anew with another id, so the dump after redo is
    // not compared.
    ApplyAndUndo(*note, midiParamDuration, 480 + 120, "Change note duration", false);
    EXPECT_EQ(note->GetTiedLength(0), 600) << "the note ties into the next measure";
}

// The end of a note can be edited as an event of its own, but what changes is the length of the
// note it closes.
TEST_F(MidiEventRowsUndo, TheTimeOfANotesEndSetsTheLengthOfItsChain)
{
    CMidiNote* note = AddNote(Measure(0), 120, 240);
    CMidiDurationEndEvent* end = note->GetEndEvent();
    ASSERT_NE(end, nullptr);
    CMidiTimeParam time(end);
    // An end at 400 with the start at 120 gives a length of 280.
    time.SetValue(400);
    EXPECT_TRUE(end->ApplyParam(transaction, time));
    EXPECT_EQ(note->GetTiedLength(0), 280);
    time.SetValue(50);
    // The end event is fetched from the note again instead of using the earlier pointer, since the
    // first change may have replaced it.
    EXPECT_TRUE(note->GetEndEvent()->ApplyParam(transaction, time));
    EXPECT_EQ(note->GetTiedLength(0), 0) << "an end before the start is no length";
    EXPECT_EQ(history.GetUndoCount(), 2);
    // A value row passed to the end event reaches the note it belongs to, so the velocity arrives
    // there.
    CMidiNumericBoundParam velocity(note, midiParamP1, 5, 0, 127);
    EXPECT_TRUE(note->GetEndEvent()->ApplyParam(transaction, velocity)) << "other rows go to the note";
    EXPECT_EQ(note->GetVelocity(), 5);
}

// With an instrument already on the new channel, the event moves to that instrument, and undo
// restores the old one along with the channel.
TEST_F(MidiEventRowsUndo, TheChannelRowRecordsTheChannelChange)
{
    TListedInstrument& instrument = Free(2);
    TListedInstrument& nine = Free(9);
    auto* bend = new CMidiPitchBend(midi.NewObjectId(), 0);
    Measure(0).AddEvent(bend);
    bend->SetInstrument(&instrument);
    std::unique_ptr<CMidiParam> channel = Edited(*bend, midiParamChannel, 9);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->Apply(transaction));
    EXPECT_EQ(bend->GetChannel(), 9);
    EXPECT_EQ(bend->GetInstrument(), &nine);
    // The channel is 9 inside and "10" in the row.
    EXPECT_STREQ(bend->GetParamText(midiParamChannel, 1), "10");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(bend->GetInstrument(), &instrument);
    EXPECT_EQ(bend->GetChannel(), 2);
}

// A channel no instrument plays on gets one made for it, inside the step:
// undo takes it away again, redo brings it back.
TEST_F(MidiEventRowsUndo, AnInstrumentMadeForANewChannelGoesWithTheUndo)
{
    TListedInstrument& instrument = Free(2);
    auto* bend = new CMidiPitchBend(midi.NewObjectId(), 0);
    Measure(0).AddEvent(bend);
    bend->SetInstrument(&instrument);
    // Counted before the edit, as the apply adds an instrument for channel 11 that the final undo
    // has to remove again.
    const std::size_t instruments = document.GetMidiInstruments().GetCount();
    ApplyAndUndo(*bend, midiParamChannel, 11, "Change midi channel");
    EXPECT_EQ(bend->GetChannel(), 11) << "redone";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(document.GetMidiInstruments().GetCount(), instruments);
    EXPECT_EQ(bend->GetInstrument(), &instrument);
}

// First a confirmation without changes, then one with three rows of two events, on the same
// history, so the final count of 1 also shows that the first left nothing behind.
TEST_F(MidiEventRowsUndo, OneConfirmationIsOneStepAndUnchangedDataNone)
{
    auto* bend = new CMidiPitchBend(midi.NewObjectId(), 0);
    Measure(0).AddEvent(bend);
    auto* sysex = new CMidiSysExEvent(midi.NewObjectId());
    sysex->AssignData({0xF0, 0x7E});
    Measure(0).AddEvent(sysex);

    std::vector<MidiEventParamSlot> unchanged(1);
    unchanged[0].param = sysex->CreateParam(midiParamP1);
    unchanged[0].param->Reload();
    // The control is created with the loaded bytes and not touched, so reading it back gives the
    // same bytes and the parameter stays unmodified.
    unchanged[0].control.reset(unchanged[0].param->CreateEditor(CRect(), nullptr, 1));
    ASSERT_NE(unchanged[0].control, nullptr);
    EXPECT_FALSE(ConfirmMidiEventParams(transaction, unchanged));
    EXPECT_EQ(history.GetUndoCount(), 0) << "the step \"Change midi event\" stays empty";

    std::vector<MidiEventParamSlot> edited(3);
    // Two kinds of slots are mixed: the first two carry their new values in the parameter and have
    // no control, the third gets its new value only when its control is read.
    edited[0].param = Edited(*bend, midiParamP1, -300);
    edited[1].param = Edited(*bend, midiParamTime, 240);
    edited[2].param = sysex->CreateParam(midiParamP1);
    edited[2].param->Reload();
    edited[2].control.reset(edited[2].param->CreateEditor(CRect(), nullptr, 1));
    // Last() is the control created just before, the one for the system exclusive bytes.
    editors.Last().text = "F0 7E 7F";
    const std::string before = DumpMidiModel(midi);
    EXPECT_TRUE(ConfirmMidiEventParams(transaction, edited));
    EXPECT_EQ(bend->GetBend(), -300);
    EXPECT_EQ(bend->GetOffset(), 240);
    EXPECT_EQ(sysex->GetDataBytes(), (Bytes{0xF0, 0x7E, 0x7F}));
    ASSERT_EQ(history.GetUndoCount(), 1);
    EXPECT_STREQ(history.GetStepNames(kIdEditUndo).front(), "Change midi event");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(DumpMidiModel(midi), before);
}

} // namespace
} // namespace jx::test
