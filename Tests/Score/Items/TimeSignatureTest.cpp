/*
 * Checks how a time signature sets the length of measures and how it governs a run of systems,
 * from the one where it starts up to the next signature. The plain tests build a chunk or a raw
 * record on its own; the fixture tests grow a score, place signatures with Meter, edit and then
 * read the result back through the systems. Equal pointers show that systems share one signature,
 * equal dumps show that undo and redo are exact, and the recorded MIDI calls show which systems
 * were sent a meter or timed again. Those calls are cleared just before an edit, so that the setup
 * is not counted.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpTimeSignature.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>
#include <functional>

namespace jx {
namespace {

// A whole note lasts 172032, so 6/8 gives 6 * 21504 = 129024. A denominator of 0 selects the
// symbol form: 4 then reads back from GetValues as 4/4 and 2 as 2/2, both a full 172032 long.
TEST(TimeSignature, LengthsBeatsValuesAndTools)
{
    struct Case {
        std::int32_t numerator, denominator;
        std::int32_t measure, beat, second;
        int tool;
    };
    // The last case is the longest measure of whole notes that still fits: 12483 * 172032 =
    // 2147475456, which is 8191 below the largest 32-bit int.
    for (const Case& c : {Case{6, 8, 129024, 21504, 8, timeSignatureTool68},
                          Case{4, 0, 172032, 43008, 4, timeSignatureToolCommon},
                          Case{2, 0, 172032, 86016, 2, timeSignatureToolCut},
                          Case{3, 4, 129024, 43008, 4, timeSignatureTool34},
                          Case{5, 4, 215040, 43008, 4, timeSignatureToolOther},
                          Case{12483, 1, 2147475456, 172032, 1, timeSignatureToolOther}}) {
        CTimeSignatureChunk meter(1);
        ASSERT_TRUE(meter.SetValues(c.numerator, c.denominator, true));
        EXPECT_EQ(meter.GetMeasureDuration(), c.measure) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(meter.GetBeatDuration(), c.beat);
        std::int32_t numerator = 0, second = 0;
        meter.GetValues(numerator, second);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(meter.GetToolId(nullptr), c.tool);
    }
    // No numerator, or a measure longer than an int holds, is refused.
    CTimeSignatureChunk meter(1);
    // One whole note more than the longest case, 12484 * 172032 = 2147647488, passes 2147483647. A
    // negative number on either side of the pair is refused too.
    for (const auto& [numerator, denominator] : {std::pair{0, 4}, {12484, 1}, {-3, 4}, {3, -4}})
        EXPECT_FALSE(meter.SetValues(numerator, denominator, false)) << numerator << "/" << denominator;
    // A refused call changes nothing, so the chunk still has the length it was made with, that of
    // a 4/4 measure.
    EXPECT_EQ(meter.GetMeasureDuration(), 172032);
}

TEST(TimeSignature, DamagedBodiesAreRefusedAndGoodOnesRead)
{
    // In a meter's body the first byte after the two words is the courtesy flag and the second the
    // hidden flag. The good case {0, 7} reads as no courtesy and hidden, so a hidden byte other
    // than 1 counts as set.
    struct Case {
        std::uint32_t tag;
        std::vector<std::uint32_t> words;   // written as 32-bit values
        std::vector<std::uint8_t> bytes;    // then these
        bool good;
    };
    const std::uint32_t rest = CRestChunk::kTag, meter = CTimeSignatureChunk::kTag;
    // A rest body: event id, then voice and permanent voice with the code's
    // high byte, the code's low byte with dots, display voice, fermata,
    // hold, hidden, page -1.
    auto restBody = [](std::uint16_t code, std::uint8_t dots) {
        return std::vector<std::uint8_t>{0, 0xFF, std::uint8_t(code >> 8), std::uint8_t(code), dots, 1, 0, 50, 0,
                                         0xFF, 0xFF, 0, 0, 0, 0};
    };
    // The bad meters have a zero numerator, a measure too long for an int and a numerator that is
    // negative once read as signed. Of the rests, codes 0 and 20 and a count of 7 dots are
    // refused, while code 19 with 6 dots still reads.
    for (const Case& c : {Case{meter, {0, 4}, {1, 0}, false}, Case{meter, {12484, 1}, {1, 0}, false},
                          Case{meter, {0x80000000u, 0}, {1, 0}, false}, Case{meter, {3, 4}, {0, 7}, true},
                          Case{rest, {9}, restBody(0, 0), false}, Case{rest, {9}, restBody(20, 0), false},
                          Case{rest, {9}, restBody(4, 7), false}, Case{rest, {9}, restBody(19, 6), true}}) {
        CLnfWriter writer;
        // The body is put together by hand because SetValues refuses such meters, so a chunk could
        // not be brought to write them itself.
        writer.BeginChunk(c.tag, 5);
        for (std::uint32_t word : c.words)
            writer.WriteU32(word);
        for (std::uint8_t byte : c.bytes)
            writer.WriteU8(byte);
        writer.EndChunk();
        CLnfReader reader(writer, nullptr);
        CScoreObjectList objects;
        EXPECT_EQ(CreateChunkFromStream(objects, reader) != FALSE, c.good) << ScoreTagText(c.tag);
        if (c.good && c.tag == meter) {
            const auto& read = dynamic_cast<const CTimeSignatureChunk&>(*objects.at(0));
            EXPECT_EQ(read.GetNumerator(), 3);
            EXPECT_FALSE(read.GetShowCourtesy());
            EXPECT_TRUE(read.IsHidden());
        }
    }
}

class TimeSignatures : public test::TimingFixture {};

// The 3/4 first governs systems 0 to 5. Inserting at system 2 splits that run: the old signature
// keeps systems 0 and 1, and the new one takes 2 to 5.
TEST_F(TimeSignatures, InsertingInTheMiddleOfARunGovernsTheRestAndUndoPutsTheOldOneBack)
{
    GrowTo(6);
    CTimeSignatureChunk& old = Meter(0, 3, 4);
    ASSERT_EQ(old.GetSystems().size(), 6u);
    const std::string before = Dump();
    CTimeSignatureChunk* inserted = nullptr;
    Step([&] { inserted = CTimeSignatureChunk::Insert(transaction, System(2), transaction.NextId()); });
    ASSERT_NE(inserted, &old);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(System(k).GetTimeSignature(), k < 2 ? &old : inserted) << k;
    EXPECT_EQ(old.GetSystems().size(), 2u);
    EXPECT_TRUE(System(2).TimeSignatureStartsHere());
    // The signature is looked up by its id after redo, not by the pointer, so the test also holds
    // when redo builds a new object.
    const ScoreId id = inserted->GetObjectId();
    const std::string after = Dump();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    // Undo has to hand the systems back to the very object that governed them before, not to an
    // equal copy.
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(System(k).GetTimeSignature(), &old);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Dump(), after);
    EXPECT_EQ(System(4).GetTimeSignature()->GetObjectId(), id);
}

// No earlier signature can take over here, so all three systems end up without one and a measure
// falls back to 172032, the length of 4/4.
TEST_F(TimeSignatures, DeletingTheFirstLeavesNoneInForceAndUndoBringsItsValuesBack)
{
    GrowTo(3);
    CTimeSignatureChunk& meter = Meter(0, 6, 8);
    // The flag is set before the dump is taken, so undo has to bring back the hidden state as well
    // as the 6/8.
    meter.SetHiddenFlag(true);
    const std::string before = Dump();
    ASSERT_TRUE(meter.Delete(transaction, nullptr));
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsChangeTimeSignature);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(System(k).GetTimeSignature(), nullptr);
    EXPECT_EQ(Measure(1).GetMeasureLength(), 172032);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    // From here the signature is read through its system and not through meter, since the deleted
    // object need not be the one that undo puts in place.
    ASSERT_TRUE(System(2).GetTimeSignature());
    EXPECT_EQ(System(2).GetTimeSignature()->GetMeasureDuration(), 129024);
    EXPECT_TRUE(System(2).GetTimeSignature()->IsHidden());
}

TEST_F(TimeSignatures, DeletingALaterOneHandsItsSystemsToTheOneBefore)
{
    GrowTo(4);
    CTimeSignatureChunk& first = Meter(0, 3, 4);
    Meter(2, 2, 2);
    // ExpectExactUndoRedo ends with the edit redone, so the loop below sees the state after the
    // deletion, with the 3/4 in force in all four systems.
    ExpectExactUndoRedo([&] { System(2).GetTimeSignature()->Delete(transaction, nullptr); });
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(System(k).GetTimeSignature(), &first);
}

TEST_F(TimeSignatures, ChangesReachTheMidiMeterOfEverySystemOfTheRun)
{
    GrowTo(2);
    CTimeSignatureChunk& meter = Meter(0, 3, 4);
    midi->calls.clear();
    // One change of the shared signature has to send a meter for both systems it governs, not just
    // for the one where it starts.
    Step([&] { EXPECT_TRUE(meter.ChangeValues(transaction, 4, 4, true)); });
    std::vector<std::string> meters;
    for (const std::string& call : midi->calls)
        if (call.rfind("meter", 0) == 0)
            meters.push_back(call);
    // A recorded call holds the word meter, the system's id and the fraction. Comparing the whole
    // list fixes the number of calls and their order, system 0 before system 1.
    EXPECT_EQ(meters, (std::vector<std::string>{"meter " + std::to_string(System(0).GetObjectId()) + " 4/4",
                                                "meter " + std::to_string(System(1).GetObjectId()) + " 4/4"}));
    // A refused value makes no step.
    const int steps = history.GetUndoCount();
    Step([&] { EXPECT_FALSE(meter.ChangeValues(transaction, 0, 4, true)); });
    EXPECT_EQ(history.GetUndoCount(), steps);
}

// Groups count in units of the denominator, so in 5/8 they must add up to 5. {5} is a single group
// and {3, 3} makes 6; {3, 0, 2} and {6, -1} do make 5, but with a part smaller than one beat.
TEST_F(TimeSignatures, BeatGroupsLastAsLongAsTheirSumAndComeBackOnUndo)
{
    CTimeSignatureChunk& meter = Meter(0, 5, 8);
    using Groups = std::vector<std::int32_t>;
    // Groups must be two or more, of a beat at least, and add up.
    for (const Groups& refused : {Groups{5}, Groups{3, 3}, Groups{3, 0, 2}, Groups{6, -1}})
        EXPECT_FALSE(meter.SetBeatGroups(refused)) << refused.size();
    EXPECT_TRUE(meter.GetBeatGroups().empty());
    ASSERT_TRUE(meter.SetBeatGroups({3, 2}));
    // Grouping does not alter the length: 3 + 2 eighths are 5 * 21504 = 107520, the same as a
    // plain 5/8.
    EXPECT_EQ(meter.GetMeasureDuration(), 5 * kQuarterNoteTime / 2);

    // Only the courtesy flag changes: the groups stay.
    Step([&] { EXPECT_TRUE(meter.ChangeValues(transaction, 5, 8, false)); });
    EXPECT_EQ(meter.GetBeatGroups(), (Groups{3, 2}));
    // A new numerator drops the groups, as 3 + 2 would not fill a measure of 6. The step therefore
    // has to carry the old groups for undo to restore.
    Step([&] { EXPECT_TRUE(meter.ChangeValues(transaction, 6, 8, true)); });
    EXPECT_TRUE(meter.GetBeatGroups().empty());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(meter.GetBeatGroups(), (Groups{3, 2}));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(meter.GetNumerator(), 6);
    EXPECT_TRUE(meter.GetBeatGroups().empty());
    // The symbol form has no groups.
    ASSERT_TRUE(meter.SetValues(4, 0, true));
    // {2, 2} would add up to the numerator 4, so it is the denominator of 0 alone that gets the
    // groups refused.
    EXPECT_FALSE(meter.SetBeatGroups({2, 2}));
}

TEST_F(TimeSignatures, SystemValuesReapplyAndReset)
{
    GrowTo(4);
    Meter(0, 3, 4);
    const int steps = history.GetUndoCount();
    // System 1 is already under a 3/4, so asking for the same values returns the signature in
    // force and records no step.
    Step([&] { EXPECT_EQ(System(1).SetTimeSignatureValues(transaction, 3, 4), System(0).GetTimeSignature()); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    const std::string before = Dump();
    // Different values start a new signature at system 2: system 3 follows it, while system 1
    // stays under the 3/4.
    Step([&] { System(2).SetTimeSignatureValues(transaction, 6, 8); });
    EXPECT_TRUE(System(2).TimeSignatureStartsHere());
    EXPECT_EQ(System(3).GetTimeSignature()->GetMeasureDuration(), 129024);
    EXPECT_EQ(System(1).GetTimeSignature()->GetNumerator(), 3);
    // A reset takes out the later signatures, so the run that starts at system 0 covers the whole
    // score again.
    Step([&] { Manager().ResetTimeSignatures(transaction); });
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(System(k).GetTimeSignature(), System(0).GetTimeSignature());
    // Two steps were recorded since the dump, the 6/8 and the reset, so it takes two undos to get
    // back to it.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    const std::string reset = Dump();
    Step([&] { Manager().ResetTimeSignatures(transaction); });   // nothing to do
    EXPECT_EQ(Dump(), reset);
    // Reapplying the signature at system 0 keeps its values: the measure still lasts 129024.
    Step([&] { System(0).ReapplyTimeSignature(transaction); });
    EXPECT_EQ(System(0).GetTimeSignature()->GetMeasureDuration(), 129024);
}

TEST_F(TimeSignatures, ResettingGivesTheDeletedSignaturesBackOnUndo)
{
    GrowTo(3);
    Meter(0, 3, 4);
    // The hidden 6/8 is deleted by the reset, so undo must restore its flag together with its
    // values and its starting system.
    Meter(1, 6, 8).SetHiddenFlag(true);
    ExpectExactUndoRedo([this] { Manager().ResetTimeSignatures(transaction); });
}

TEST_F(TimeSignatures, SystemsPutInJoinTheRunBeforeThemAndDeletedOnesPassTheirsOn)
{
    GrowTo(3);
    Meter(0, 2, 4);
    CTimeSignatureChunk& second = Meter(1, 3, 4);
    // The added system comes after the last one and joins the run that reaches the end: the 3/4
    // now has systems 1, 2 and 3.
    GrowTo(4);
    EXPECT_EQ(System(3).GetTimeSignature(), &second);
    EXPECT_EQ(second.GetSystems().size(), 3u);
    // The system where 3/4 starts goes; the next one starts a new 3/4.
    ExpectExactUndoRedo([this] { System(1).DeleteWithContents(transaction); });
    // The deletion shifts the numbers, so systems 1 and 2 here are the former 2 and 3. The 2/4
    // before them must not spread over them.
    ASSERT_TRUE(System(1).TimeSignatureStartsHere());
    EXPECT_EQ(System(1).GetTimeSignature()->GetMeasureDuration(), 129024);
    EXPECT_EQ(System(2).GetTimeSignature(), System(1).GetTimeSignature());
    EXPECT_EQ(System(0).GetTimeSignature()->GetMeasureDuration(), 86016);
}

// A system joining a run takes its meter; one that is in the run already
// is left as it is, with no second entry and no new meter sent.
TEST_F(TimeSignatures, ASystemJoinsARunOnceAndIsRetimedOnlyWhenItJoins)
{
    GrowTo(2);
    CTimeSignatureChunk& meter = Meter(0, 3, 4);
    // Taking system 1 out of the run leaves it with no signature at all, which gives the first
    // round below something to join.
    meter.RemoveSystem(System(1), false);
    ASSERT_EQ(System(1).GetTimeSignature(), nullptr);
    const auto meterCalls = [this] {
        return std::count_if(midi->calls.begin(), midi->calls.end(),
                             [](const std::string& call) { return call.rfind("meter", 0) == 0; });
    };
    // Both rounds make the same call. The first adds the system and sends one meter; the second
    // finds it in the run and must leave the list and the MIDI side alone.
    for (const bool joins : {true, false}) {
        SCOPED_TRACE(joins ? "joining" : "in the run already");
        midi->calls.clear();
        meter.AddSystem(System(1), true);
        EXPECT_EQ(System(1).GetTimeSignature(), &meter);
        EXPECT_EQ(meter.GetSystems(), (std::vector<CSystem*>{&System(0), &System(1)}));
        EXPECT_EQ(meterCalls(), joins ? 1 : 0);
    }
}

// A column moving from one run to another is timed once, under the meter
// it joins: no common time is sent for it on the way.
TEST_F(TimeSignatures, AColumnMovingToAnotherRunIsTimedOnceUnderItsNewMeter)
{
    GrowTo(2);
    CTimeSignatureChunk& duple = Meter(0, 2, 4);
    Meter(1, 3, 4);
    Rest(Event(0, 1), 3);   // a half rest: too short for 3/4, right for 2/4
    ASSERT_TRUE(Measure(1).HasDurationMismatch());
    midi->calls.clear();
    duple.AddSystem(System(1), true);
    EXPECT_EQ(System(1).GetTimeSignature(), &duple);
    EXPECT_EQ(duple.GetSystems(), (std::vector<CSystem*>{&System(0), &System(1)}));
    EXPECT_FALSE(Measure(1).HasDurationMismatch());
    std::vector<std::string> meters;
    int timings = 0;
    for (const std::string& call : midi->calls) {
        // The fraction is whatever follows the last space of the call, so a common time sent on
        // the way would show up as an extra 4/4 in the list.
        if (call.rfind("meter ", 0) == 0)
            meters.push_back(call.substr(call.rfind(' ') + 1));
        timings += call.rfind("invalidate ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(meters, (std::vector<std::string>{"2/4"}));
    EXPECT_EQ(timings, 1);
}

// Inserting and deleting a signature (what the editor's steps and their
// undo run) move columns between runs: each moving column is sent its new
// meter and timed once.
TEST_F(TimeSignatures, InsertingOrDeletingTimesEachMovingColumnOnce)
{
    GrowTo(4);
    Meter(0, 3, 4);
    // Runs an edit on a cleared call list and returns the meters sent, in order. It expects two
    // timings because in both edits below it is systems 2 and 3 that change runs.
    const auto moves = [this](const std::function<void()>& edit) {
        midi->calls.clear();
        edit();
        std::vector<std::string> meters;
        int timings = 0;
        for (const std::string& call : midi->calls) {
            if (call.rfind("meter ", 0) == 0)
                meters.push_back(call.substr(call.rfind(' ') + 1));
            timings += call.rfind("invalidate ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(timings, 2);
        return meters;
    };
    CTimeSignatureChunk* inserted = nullptr;
    // A newly inserted signature starts out as 4/4 and does not copy the 3/4 in force, so both
    // moving systems are sent 4/4.
    EXPECT_EQ(moves([&] { inserted = COpTimeSignatureIns::Apply(System(2), 77); }),
              (std::vector<std::string>{"4/4", "4/4"}));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(System(3).GetTimeSignature(), inserted);
    // Deleting through system 3 removes the signature that governs it, although that one starts at
    // system 2. Both systems then go back to the 3/4.
    EXPECT_EQ(moves([&] { EXPECT_TRUE(COpTimeSignatureDel::Apply(System(3))); }),
              (std::vector<std::string>{"3/4", "3/4"}));
    EXPECT_EQ(System(3).GetTimeSignature(), System(0).GetTimeSignature());
}

TEST_F(TimeSignatures, ResetPutsCommonTimeWhereNoneIsInForce)
{
    GrowTo(3);
    // With no signature anywhere, the reset creates one at system 0 that governs all three
    // systems. Its denominator of 0 means common time in the symbol form.
    Step([&] { Manager().ResetTimeSignatures(transaction); });
    ASSERT_TRUE(System(0).TimeSignatureStartsHere());
    EXPECT_EQ(System(0).GetTimeSignature()->GetSystems().size(), 3u);
    EXPECT_EQ(System(2).GetTimeSignature()->GetMeasureDuration(), 172032);
    EXPECT_EQ(System(0).GetTimeSignature()->GetDenominator(), 0);
}

TEST_F(TimeSignatures, PastingGivesTheTargetSystemASignatureStartingThere)
{
    GrowTo(3);
    CTimeSignatureChunk& source = Meter(0, 3, 4);
    source.SetValues(5, 8, false);
    CPasteAssociationsMap associations;
    // System 2 is still governed by the source here, so pasting must start a new signature there
    // instead of changing the shared one. The map then links the source's id to the new object.
    Step([&] { EXPECT_TRUE(source.PasteInto(System(2), transaction, associations)); });
    CTimeSignatureChunk* pasted = System(2).GetTimeSignature();
    ASSERT_NE(pasted, &source);
    EXPECT_TRUE(pasted->StartsAt(System(2)));
    EXPECT_EQ(pasted->GetNumerator(), 5);
    EXPECT_FALSE(pasted->GetShowCourtesy());
    EXPECT_EQ(associations.Find(source.GetObjectId()), pasted);
    // Where one starts already, it takes the values.
    Step([&] { EXPECT_TRUE(Meter(1, 2, 2).PasteInto(System(2), transaction, associations)); });
    EXPECT_EQ(System(2).GetTimeSignature(), pasted);
    EXPECT_EQ(pasted->GetMeasureDuration(), 172032);
}

TEST_F(TimeSignatures, LayoutDrawingAndToolsOfTheSignature)
{
    CTimeSignatureChunk& meter = Meter(0, 3, 8);
    CChunkBoxPool pool;
    std::vector<int> boxes;
    // The box starts at the given 500 and is 800 wide, twice the 400 passed in. The drawing is
    // recorded at 900, the middle between 500 and 1300.
    meter.Layout(pool, 500, 400, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    CChunkBox& box = pool.GetAt(boxes[0]);
    EXPECT_EQ(box.left, 500);
    EXPECT_EQ(box.right, 1300);
    EXPECT_EQ(meter.GetToolId(&box), timeSignatureTool38);
    EXPECT_TRUE(meter.AcceptsTool(&box, 0x10, timeSignatureToolOther, 0));
    EXPECT_FALSE(meter.AcceptsTool(&box, 0x10, restToolDot, 0));
    EXPECT_TRUE(meter.AcceptsTool(&box, 0x40, 0, 0));
    test::CRecordingDrawContext context;
    meter.Draw(context, box, 0, 0);
    EXPECT_EQ(context.items, (std::vector<std::string>{"begin 0 -1", "time 900 3/8 0", "end"}));
    context.items.clear();
    box.SetStrip(test::TestStrip(2));
    context.tablatureStrip = test::TestStrip(2);
    // On the tablature strip the signature is left out unless the flag for drawing on the strip is
    // passed, as in the next call.
    meter.Draw(context, box, 0, 0);
    EXPECT_TRUE(context.items.empty());
    meter.Draw(context, box, chunkDrawOnStrip, 0);
    EXPECT_EQ(context.items, (std::vector<std::string>{"begin 24 -1", "time 900 3/8 1", "end"}));
    // The pool is a local that ends before the fixture's score does, so the box is detached from
    // the signature first.
    meter.DetachBox(boxes[0], true);
}

TEST_F(TimeSignatures, RestsAndTimeSignaturesRoundTripThroughAFile)
{
    GrowTo(3);
    Meter(0, 3, 4).SetHiddenFlag(true);
    Meter(2, 6, 8);
    CVerticalEventChunk& event = Event(0x1000);
    CRestChunk& rest = Rest(event, 4, 2, 1);
    rest.SetParamRaw(durationParamFermata, 1);
    rest.SetBasePitch(0x208003);
    rest.SetRecogRect(CImageArea(CRect(1, 2, 3, 4), 0));
    Rest(Event(0x5000), 2);
    Rest(Event(0x1000, 2), 5, 1);

    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    // The dumps compare the values of the two scores; the checks below add that the loaded systems
    // 0 and 1 share one signature object again.
    EXPECT_EQ(test::DumpScoreModel(loaded), test::DumpScoreModel(score));
    const CSystemManager& manager = *loaded.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager.GetSystem(1)->GetTimeSignature(), manager.GetSystem(0)->GetTimeSignature());
    EXPECT_TRUE(manager.GetSystem(2)->TimeSignatureStartsHere());
}

TEST_F(TimeSignatures, AFileWithADamagedBodyFailsAndLoadsNothing)
{
    CRestChunk& rest = Rest(Event(0), 4);
    CLnfWriter writer;
    score.Write(writer, false);
    std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    // The rest's code: after the chunk head (10) and event id, voice and
    // permanent voice (6).
    const std::uint8_t tag[] = {'r', 'e', 's', 't'};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag));
    ASSERT_NE(at, bytes.end());
    const std::size_t code = static_cast<std::size_t>(at - bytes.begin()) + 16;
    // Confirms that the offset really hits the low byte of the rest's code before it is
    // overwritten. Code 0 is one that the reader refuses.
    ASSERT_EQ(bytes[code + 1], rest.GetCode());
    bytes[code + 1] = 0;
    CLnfWriter damaged;
    damaged.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(damaged, &loadedDocument);
    CString message;
    EXPECT_FALSE(loaded.LoadFile(loadedDocument, reader, &message));
    // The failed load must not leave a half-read score behind, so not even the part that holds the
    // damaged rest remains.
    EXPECT_EQ(loaded.GetPartCount(), 0u);
}

} // namespace
} // namespace jx
