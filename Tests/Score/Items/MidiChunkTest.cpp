/*
 * Checks MIDI items in measures: pasting across a system boundary, edits as undoable steps, and
 * the payload length in their records. Changes go through Step, which runs them with the fixture's
 * transaction, and the tests then look at the measures, the undo count or the calls noted by the
 * MIDI double. Undo may bring an item back as another object, so the test that deletes one looks
 * its items up again by tag.
 */
#include "Items/DynamicsTempoMidiFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>

namespace jx {
namespace {

using test::DynamicsTempoMidiFixture;

TEST_F(DynamicsTempoMidiFixture, APastePastTheMeasureEndGoesOnIntoTheNextSystem)
{
    CChanPressureChunk* pressure = nullptr;
    CMetaEvChunk* trackName = nullptr;
    Step([&] {
        pressure = CChanPressureChunk::Insert(transaction, Measure(0), transaction.NextId(), 100, 1, 64);
        pressure->SetPositionRaw(0x7000);
        trackName = CMetaEvChunk::InsertText(&transaction, Measure(0), transaction.NextId(), kMidiMetaTrackName, 0,
                                             "Flute");
    });
    ASSERT_NE(pressure, nullptr);
    ASSERT_NE(trackName, nullptr);
    CPasteAssociationsMap associations;
    Step([&] {
        // The shift is added to the source position: 0x7000 + 0x3000 = 0xA000. That is 0x2000 past
        // the measure's right edge at 0x8000, so the copy lands at 0x2000 in the next system, and
        // its time is derived from that place.
        pressure->PasteInto(Measure(0), transaction, associations, nullptr, 0x3000);
        trackName->PasteInto(Measure(1), transaction, associations, nullptr, 0);
    });
    auto* pasted = dynamic_cast<CChanPressureChunk*>(Measure(1).FindChunkByTag(CChanPressureChunk::kTag));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(associations.Find(pressure->GetObjectId()), pasted);
    EXPECT_EQ(pasted->GetTime(), Measure(1).PositionToLinearTime(0x2000));
    EXPECT_EQ(pasted->GetPressure(), 64);
    EXPECT_EQ(pasted->GetVoice(), 1);
    // Track names stay with their staff.
    EXPECT_EQ(Measure(1).FindChunkByTag(CMetaEvChunk::kTag), nullptr);
    // From the last system there is nowhere to go.
    Step([&] { pressure->PasteInto(Measure(2), transaction, associations, nullptr, 0x3000); });
    EXPECT_EQ(Measure(2).FindChunkByTag(CChanPressureChunk::kTag), nullptr);
}

TEST_F(DynamicsTempoMidiFixture, AVoiceChangeIsOneUndoableChangeThatReroutesTheEvent)
{
    CControlEvChunk* controller = nullptr;
    Step([&] { controller = CControlEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0, -1, 7, 100); });
    ASSERT_NE(controller, nullptr);
    const int steps = history.GetUndoCount();
    // The insert has already produced calls of its own; clearing them leaves just what the voice
    // change sends.
    midi->calls.clear();
    Step([&] { controller->SetVoice(transaction, 2); });
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    const std::string id = std::to_string(controller->GetObjectId());
    EXPECT_EQ(midi->calls, (std::vector<std::string>{"midi " + id + " ctrl 0 2 0 7 100 0"}));
    EXPECT_EQ(controller->GetControlVoice(0), 2);
    ASSERT_TRUE(history.Undo());
    // The same pointer is used after the undo because a voice change alters the item in place.
    EXPECT_EQ(controller->GetVoice(), -1);
    // An unchanged voice records nothing.
    Step([&] { controller->SetVoice(transaction, -1); });
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(DynamicsTempoMidiFixture, MidiItemEditsUndoAndRedoExactly)
{
    CSysExEvChunk* sysex = nullptr;
    CControlEvChunk* controller = nullptr;
    CProgramChangeChunk* program = nullptr;
    Step([&] {
        sysex = CSysExEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 0xF0, 200, {0x7E, 0x7F, 9, 1});
        controller = CControlEvChunk::Insert(transaction, Measure(0), transaction.NextId(), 300, 0, 64, 127);
        program = CProgramChangeChunk::Insert(transaction, Measure(1), transaction.NextId(), 0, 2, 41);
    });
    // The cases capture these pointers by reference, so refreshing them here is enough for the
    // next case to act on the current objects. Finding all three in their first measures also
    // shows that a delete or a move was taken back.
    const auto refind = [&] {
        sysex = dynamic_cast<CSysExEvChunk*>(Measure(0).FindChunkByTag(CSysExEvChunk::kTag));
        controller = dynamic_cast<CControlEvChunk*>(Measure(0).FindChunkByTag(CControlEvChunk::kTag));
        program = dynamic_cast<CProgramChangeChunk*>(Measure(1).FindChunkByTag(CProgramChangeChunk::kTag));
        ASSERT_TRUE(sysex && controller && program);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"delete exclusive", [&] { sysex->Delete(transaction, nullptr); }},
        {"payload", [&] { sysex->SetData(transaction, {1, 2, 3}); }},
        {"controller value", [&] { controller->SetControlValue(transaction, 0, 5); }},
        {"moved into another system", [&] { controller->MoveTo(transaction, Manager().GetSystem(2), 999); }},
        {"program", [&] { program->SetProgram(transaction, 0x1FF); }},
        {"insert key pressure", [&] {
             CKeyPressureChunk::Insert(transaction, Measure(2), transaction.NextId(), 50, 3, 90, 60);
         }},
        {"insert bend", [&] { CPitchBendChunk::Insert(transaction, Measure(2), transaction.NextId(), 5, 0, 8192); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        // ExpectExactUndoRedo leaves the change applied, so one more undo is needed to start each
        // case from the same state. The payload and program checks after the loop rely on that.
        ASSERT_TRUE(history.Undo());
        refind();
    }
    EXPECT_EQ(sysex->GetData(), (std::vector<std::uint8_t>{0x7E, 0x7F, 9, 1}));
    EXPECT_EQ(program->GetProgram(), 41);
}

TEST(MidiChunkRecord, PayloadsWriteTheirLengthAndOversizedOnesFailTheWriter)
{
    CMetaEvChunk empty(1, 1);
    CLnfWriter writer;
    empty.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed());
    ASSERT_GE(writer.GetLength(), 2);
    // The record of an empty payload ends with its length, two zero bytes. The size check before
    // this keeps both indexes inside the buffer.
    EXPECT_EQ(writer.GetData()[writer.GetLength() - 1], 0);
    EXPECT_EQ(writer.GetData()[writer.GetLength() - 2], 0);

    CSysExEvChunk large(2, 0xF7);
    MidiChunkData data = large.GetMidiData();
    // 70000 is above 65535, the most a two-byte length can express, so the writer has to report
    // failure instead of storing a shortened count.
    data.data.assign(70000, 0x55);
    large.SetMidiData(data);
    CLnfWriter refused;
    large.Write(refused, false);
    EXPECT_TRUE(refused.HasFailed());
}

} // namespace
} // namespace jx
