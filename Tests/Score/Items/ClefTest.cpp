/*
 * Checks clef chunks from their pitch tables up to their place in a whole staff. A measure links
 * to the clef it starts with and the clef it ends with; chaining passes an end clef on as the
 * start clef of the next measure, so one clef object can serve many measures. The cases edit clefs
 * through transactions, then look at these links, at the clefs a measure holds, and at exact undo
 * and redo. Undoing a deletion makes a new clef object, so such cases fetch the clef again from
 * its measure.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CLayoutRecordPool.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CStaff.h"

#include <set>

namespace jx {
namespace {

class Clefs : public test::TimingFixture {
protected:
    CStaff& Staff() { return *Manager().GetStaff(0); }
    // Without a step: a clef of the kind, the staff chained again.
    CClefChunk& Clef(std::size_t system, std::int32_t position, int kind)
    {
        CClefChunk* clef = CClefChunk::Insert(transaction, Measure(system), position, transaction.NextId());
        clef->SetKind(transaction, kind);
        Staff().PropagateClefs();
        return *clef;
    }
    std::vector<std::pair<std::int32_t, int>> ClefsOf(std::size_t system)
    {
        std::vector<std::pair<std::int32_t, int>> clefs;
        for (std::size_t i = 0; i < Measure(system).GetChunkCount(); ++i)
            if (auto* clef = dynamic_cast<CClefChunk*>(Measure(system).GetChunk(i)))
                clefs.emplace_back(clef->GetPosition(), clef->GetKind());
        return clefs;
    }
    using Clefs_ = std::vector<std::pair<std::int32_t, int>>;
};

TEST(ClefKinds, PitchMappingKeyStepsToolsAndWidths)
{
    CClefChunk clef(1);
    // Notes count 7 to the octave, so 35 is 0 + 7 * 5, the C of octave 5. A new clef puts it at
    // step 32766; the bass clef puts the same note 12 steps higher, at 32778.
    EXPECT_EQ(clef.StepToNote(32766), 35);
    clef.SetKindRaw(clefBass);
    EXPECT_EQ(clef.NoteToStep(0, 5), 32778);
    EXPECT_EQ(clef.StepToNote(clef.NoteToStep(4, 3)), 4 + 7 * 3);
    struct Case {
        int kind, tool;
        std::int32_t middleC;
    };
    // For kinds 1, 4 and 9 the tool is 16446 plus the kind, while 10 and 12 have tools outside
    // that run. Kinds 10 and 11 report 0 for middle C. Kinds 0 and 40 answer as kind 1, the treble
    // clef, does.
    for (const Case& c : {Case{1, 16447, 32766}, Case{4, 16450, 32772}, Case{9, 16455, 32785},
                          Case{10, 16553, 0}, Case{11, 16447, 0}, Case{12, 16578, 32768}, Case{0, 16447, 32766},
                          Case{40, 16447, 32766}}) {
        clef.SetKindRaw(c.kind);
        EXPECT_EQ(clef.GetToolId(nullptr), c.tool) << c.kind;
        EXPECT_EQ(clef.GetMiddleCStep(), c.middleC) << c.kind;
    }
    // Steps count from 0x8000, the bottom line of a five-line staff. The first sharp in treble, F,
    // is on the top line, 8 steps up at 32776; the seventh flat of the bass clef lies one step
    // under the bottom line. A tablature clef gives 0.
    EXPECT_EQ(CClefChunk::GetKeySignatureSteps(clefTreble, false)[0], 32776);
    EXPECT_EQ(CClefChunk::GetKeySignatureSteps(clefBassOttavaBassa, true)[6], 0x8000 - 1);
    EXPECT_EQ(CClefChunk::GetKeySignatureSteps(clefSoprano, false)[1], 0x8000);
    EXPECT_EQ(CClefChunk::GetKeySignatureSteps(clefTablature, true)[3], 0);
    // A clef is 3.5 staff spaces wide, 600 * 3.5 = 2100, and half that at the reduced size.
    EXPECT_EQ(CClefChunk::GetWidth(600, false), 2100);
    EXPECT_EQ(CClefChunk::GetWidth(600, true), 1050);
    // Percussion and tablature clefs take no tool.
    clef.SetKindRaw(clefAlto);
    EXPECT_TRUE(clef.AcceptsTool(nullptr, 0x10, 16578, 0));
    EXPECT_FALSE(clef.AcceptsTool(nullptr, 0x10, 16553, 0));
    clef.SetKindRaw(clefPercussion);
    EXPECT_FALSE(clef.AcceptsTool(nullptr, 0x100, 0, 1));
}

TEST(ClefKinds, StringPitchesDefaultByLineCountAndGrow)
{
    CClefChunk clef(1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CClefChunk::GetDefaultStringPitch(4, i), 40 + 5 * i);
    const std::int32_t six[] = {52, 57, 62, 67, 71, 76};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CClefChunk::GetDefaultStringPitch(6, i), six[i]);
    EXPECT_EQ(CClefChunk::GetDefaultStringPitch(6, 6), 0);
    EXPECT_EQ(clef.GetStringPitch(1), 45);   // detached: five lines
    clef.SetStringPitchRaw(2, 64);
    EXPECT_EQ(clef.GetStringPitches(), (std::vector<std::int32_t>{0, 0, 64}));
    // String 3 is past the three stored entries, so the default 40 + 5 * 3 = 55 answers.
    EXPECT_EQ(clef.GetStringPitch(3), 55);
}

TEST(ClefKinds, BodiesBeforeAndAfterStringPitchesWereStored)
{
    for (const std::uint16_t version : {std::uint16_t{584}, kLnfVersionClefStrings}) {
        CLnfWriter writer;
        writer.BeginChunk(CClefChunk::kTag, 5);
        writer.WriteU32(0);
        writer.WriteU32(0x100);
        // The bytes are kind, hidden, string count and three pitches. A nonzero hidden byte, here
        // 3, reads as true. Under the older version the chunk must still load, with no pitches
        // taken from the bytes at the end.
        for (std::uint8_t byte : {11, 3, 3, 40, 45, 50})
            writer.WriteU8(byte);
        writer.EndChunk();
        CLnfReader reader(writer, nullptr);
        reader.SetVersion(version);
        CScoreObjectList objects;
        ASSERT_TRUE(CreateChunkFromStream(objects, reader));
        const auto& clef = dynamic_cast<const CClefChunk&>(*objects.at(0));
        EXPECT_EQ(clef.GetKind(), clefTablature);
        EXPECT_TRUE(clef.IsHidden());
        EXPECT_EQ(clef.GetPosition(), 0x100);
        if (version < kLnfVersionClefStrings) {
            EXPECT_TRUE(clef.GetStringPitches().empty());
            // Drawn as a glyph, with no string names.
            CChunkBox box;
            test::CRecordingDrawContext context;
            const_cast<CClefChunk&>(clef).Draw(context, box, 0, 0);
            EXPECT_EQ(context.items.at(1), "clef 11 0 32774 1");
        } else {
            EXPECT_EQ(clef.GetStringPitches(), (std::vector<std::int32_t>{40, 45, 50}));
        }
    }
    // Writing: kind, hidden, count, then the low bytes.
    CClefChunk clef(7);
    clef.SetKindRaw(clefTablature);
    for (int i = 0; i < 3; ++i)
        clef.SetStringPitchRaw(i, 0x140 + i);
    CLnfWriter writer;
    clef.Write(writer, false);
    const std::uint8_t* data = writer.GetData();
    const int body = kLnfChunkHeadSize + 8;
    ASSERT_EQ(writer.GetLength(), body + 6);
    EXPECT_EQ(std::vector<int>(data + body, data + body + 6), (std::vector<int>{11, 0, 3, 0x40, 0x41, 0x42}));
}

TEST_F(Clefs, ChainCarriesClefsAlongTheStaffAndChangesReachEveryMeasure)
{
    GrowTo(3);
    EXPECT_EQ(Staff().GetNextMeasure(nullptr), &Measure(0));
    EXPECT_EQ(Staff().GetNextMeasure(&Measure(1)), &Measure(2));
    EXPECT_EQ(Staff().GetNextMeasure(&Measure(2)), nullptr);
    // Measure 0 starts with treble and ends with bass. Measures 1 and 2 hold no clef, so both
    // start and end with the bass clef object: two start links and, counting measure 0, three end
    // links.
    CClefChunk& treble = Clef(0, 0, clefTreble);
    CClefChunk& change = Clef(0, 0x6000, clefBass);
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_EQ(Measure(k).GetStartClef(), &change);
    EXPECT_EQ(Measure(0).GetStartClef(), &treble);
    EXPECT_EQ(Measure(0).ClefAt(0x5000), &change);   // the first item past it counts
    EXPECT_EQ(change.GetStartMeasures(), (std::vector<CMeasure*>{&Measure(1), &Measure(2)}));
    EXPECT_EQ(change.GetEndMeasures().size(), 3u);

    ExpectExactUndoRedo([&] { change.SetKind(transaction, clefAlto); });
    EXPECT_EQ(Measure(2).GetStartClef()->GetKind(), clefAlto);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Measure(2).GetStartClef()->GetKind(), clefBass);

    // A clef like another put at a measure's start starts it.
    CClefChunk* like = Measure(2).InsertStartClefLike(change, transaction.NextId());
    EXPECT_EQ(like->GetKind(), clefBass);
    EXPECT_EQ(Measure(2).GetStartClef(), like);
    EXPECT_EQ(Measure(2).GetEndClef(), like);
    // Removal clears the links to the clef but puts no other in their place; the measure has no
    // start clef until the staff is chained again.
    Measure(2).RemoveChunk(*like, true, nullptr);
    EXPECT_EQ(Measure(2).GetStartClef(), nullptr);
    Staff().PropagateClefs();

    // While chaining is off nothing is linked anew.
    Manager().EnableClefChaining(false);
    Staff().UpdateClefChain();
    EXPECT_EQ(Measure(1).GetStartClef(), &change);
    Manager().EnableClefChaining(true);
}

TEST_F(Clefs, SetClefGivesARangeItsKindAndRestoresTheKindAfterIt)
{
    GrowTo(2);
    Clef(0, 0, clefTreble);
    Step([&] { Measure(0).SetClef(transaction, clefMezzoSoprano, 8000, 16000); });
    EXPECT_EQ(ClefsOf(0), (Clefs_{{0, 1}, {8000, 3}, {16000, 1}}));

    const std::string before = Dump();
    CClefChunk* inserted = nullptr;
    // Treble is already in force here, carried over from the clef at 16000, so the call inserts
    // nothing and returns null.
    Step([&] { inserted = Measure(1).SetClef(transaction, clefTreble, -1, -1); });
    EXPECT_EQ(inserted, nullptr);
    EXPECT_EQ(Dump(), before);

    // In the last measure nothing comes after the range.
    Step([&] { inserted = Measure(1).SetClef(transaction, clefMezzoSoprano, 0, -1); });
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(ClefsOf(1), (Clefs_{{0, 3}}));
    // A next measure with a clef of its own at its start keeps it, alone.
    Step([&] { Measure(0).SetClef(transaction, clefBass, 20000, -1); });
    EXPECT_EQ(ClefsOf(0), (Clefs_{{0, 1}, {8000, 3}, {16000, 1}, {20000, 2}}));
    EXPECT_EQ(ClefsOf(1), (Clefs_{{0, 3}}));
    // Before the last measure the next one gets back the kind it had.
    ExpectExactUndoRedo([&] { dynamic_cast<CClefChunk&>(*Measure(1).GetChunk(0)).Delete(transaction, nullptr); });
    ExpectExactUndoRedo([&] { Measure(0).SetClef(transaction, clefTenor, 0x7000, -1); });
    EXPECT_EQ(ClefsOf(1), (Clefs_{{0, 2}}));
}

TEST_F(Clefs, RedundantClefsAtTheStartGoAndStartClefKindsAndWidths)
{
    GrowTo(2);
    EXPECT_EQ(Measure(0).GetStartClefWidth(600), 0);
    Clef(0, 0, clefTreble);
    Clef(1, 0, clefTreble);
    Clef(1, 9000, clefBass);
    // This repeat of bass inside the measure stays; the treble at 0, repeating what measure 0 ends
    // with, is the one removed.
    Clef(1, 12000, clefBass);
    Step([&] { Measure(1).RemoveRedundantClefs(transaction); });
    EXPECT_EQ(ClefsOf(1), (Clefs_{{9000, 2}, {12000, 2}}));
    // The width counts though the measure now holds no clef at its start, since its start clef is
    // the linked one from measure 0.
    EXPECT_EQ(Measure(1).GetStartClefWidth(600), 2100);
    document.SetNumberedOption(8254, 1);
    EXPECT_EQ(Measure(1).GetStartClefWidth(600), 0);
    EXPECT_EQ(Measure(0).GetStartClefWidth(600), 2100);

    // The first measure's own clef takes the kind, and so does a clef that
    // continues from the measure before; a measure whose start clef comes
    // from elsewhere gets one of its own.
    Step([&] { Measure(0).SetStartClefKind(transaction, clefAlto); });
    EXPECT_EQ(ClefsOf(0), (Clefs_{{0, 4}}));
    // Measure 1 starts with the clef measure 0 ends with, so that one object is changed, over in
    // measure 0, and nothing is added here.
    Step([&] { Measure(1).SetStartClefKind(transaction, clefTenor); });
    EXPECT_EQ(ClefsOf(0), (Clefs_{{0, 5}}));
    EXPECT_EQ(Measure(1).GetStartClef(), Measure(0).GetEndClef());
    Manager().EnableClefChaining(false);
    // Without this link measure 1's start clef is no longer the one the measure before ends with,
    // which forces a clef of its own. Chaining is off so that the link isn't made again first.
    Measure(0).SetEndClefLink(nullptr);
    Step([&] { Measure(1).SetStartClefKind(transaction, clefSoprano); });
    Manager().EnableClefChaining(true);
    EXPECT_EQ(ClefsOf(1), (Clefs_{{0, 12}, {9000, 2}, {12000, 2}}));
}

// Clearing a staff of repeated clefs relinks every measure, but spells
// again only the measure that lost one: elsewhere the kind in force stays.
TEST_F(Clefs, AStaffLosingARepeatedClefRelinksAllAndRespellsOnlyWhereOneWent)
{
    GrowTo(3);
    Clef(0, 0, clefTreble);
    Clef(1, 0, clefTreble);
    for (std::size_t k = 0; k < 3; ++k)
        Event(0x1000, k);
    midi->calls.clear();
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    Staff().RemoveRedundantClefs(direct);
    EXPECT_EQ(ClefsOf(1), Clefs_{});
    ASSERT_NE(Measure(0).GetEndClef(), nullptr);
    for (std::size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(Measure(k).GetStartClef(), Measure(0).GetEndClef()) << k;
        EXPECT_EQ(Measure(k).GetEndClef(), Measure(0).GetEndClef()) << k;
    }
    // The text after the 11 characters of "invalidate " is the measure's object id; the set merges
    // repeated calls for one measure.
    std::set<std::string> spelled;
    for (const std::string& call : midi->calls)
        if (call.rfind("invalidate ", 0) == 0)
            spelled.insert(call.substr(11));
    EXPECT_EQ(spelled, (std::set<std::string>{std::to_string(Measure(1).GetObjectId())}));
}

TEST_F(Clefs, PositionsAreKeptClearOfTheStartAndOfTheNeighbours)
{
    CClefChunk& start = Clef(0, 0, clefTreble);
    CClefChunk& middle = Clef(0, 8000, clefBass);
    Event(12000);
    // Position 0 is kept for the clef that starts the measure, so a request for 0 ends at 1.
    Step([&] { middle.SetPosition(&transaction, 0); });
    EXPECT_EQ(middle.GetPosition(), 1);
    start.SetPosition(nullptr, 0);
    EXPECT_EQ(start.GetPosition(), 0);
    middle.SetPosition(nullptr, 8000);
    // A clef keeps one and a quarter notehead widths from its neighbours and from the measure's
    // start.
    const std::int32_t gap = Measure().GetNoteheadWidth() + Measure().GetNoteheadWidth() / 4;
    std::int32_t corrected = 0;
    // The event at 12000 bounds the clef, so 13000 comes back as the last place before it; a
    // refused position still yields a usable one in corrected.
    EXPECT_FALSE(middle.AdjustPosition(13000, &corrected, 0));
    EXPECT_EQ(corrected, 12000 - gap);
    EXPECT_FALSE(middle.AdjustPosition(100, &corrected, 0));
    EXPECT_EQ(corrected, gap);
    EXPECT_TRUE(middle.AdjustPosition(9000, &corrected, 0));
}

TEST_F(Clefs, DeletingATablatureClefAndUndoingRestoresIt)
{
    CClefChunk& clef = Clef(0, 0, clefTablature);
    clef.SetHiddenFlag(true);
    clef.SetStringPitchRaw(1, 47);
    clef.SetStringPitchRaw(0, 41);
    ExpectExactUndoRedo([&] { clef.Delete(transaction, nullptr); });
    EXPECT_TRUE(ClefsOf(0).empty());
    EXPECT_EQ(Measure().GetStartClef(), nullptr);
    // The deletion stands redone here, and the undo puts back a new object, so clef must not be
    // used from here on.
    ASSERT_TRUE(history.Undo());
    const auto* restored = dynamic_cast<CClefChunk*>(Measure().GetChunk(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetKind(), clefTablature);
    EXPECT_TRUE(restored->IsHidden());
    EXPECT_EQ(restored->GetStringPitches(), (std::vector<std::int32_t>{41, 47}));
    EXPECT_EQ(Measure().GetStartClef(), restored);
    // String 1 is stored as 47, and the second argument adds 2 to it.
    EXPECT_EQ(Measure().GetStringPitch(1, 2), 49);
}

TEST_F(Clefs, EachClefStepUndoesAndRedoesExactly)
{
    GrowTo(2);
    CClefChunk& clef = Clef(0, 0, clefTablature);
    Measure().SetStaffLineCount(6);
    ExpectExactUndoRedo([&] { CClefChunk::Insert(transaction, Measure(1), 5000, transaction.NextId()); });
    ExpectExactUndoRedo([&] { clef.SetKind(transaction, clefBass); });
    // This gives the table six entries, so the step on string 5 needs no growth, which an undo
    // would not take back.
    clef.SetStringPitchRaw(5, 70);
    ExpectExactUndoRedo([&] { clef.SetStringPitch(transaction, 5, 33); });
    ExpectExactUndoRedo([&] { clef.Delete(transaction, nullptr); });
    ASSERT_TRUE(history.Undo());
    // A string past the table grows it; undo keeps it grown with the old
    // (default) pitch.
    // Undo made the clef anew.
    CClefChunk& again = *Measure().GetStartClef();
    EXPECT_EQ(again.GetStringPitches().size(), 6u);
    Step([&] { again.SetStringPitch(transaction, 8, 33); });
    EXPECT_EQ(again.GetStringPitches().size(), 9u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(again.GetStringPitches().size(), 9u);
    EXPECT_EQ(again.GetStringPitch(8), 0);
}

TEST_F(Clefs, LayoutDrawingAndPasting)
{
    GrowTo(2);
    CClefChunk& clef = Clef(0, 0x4000, clefTrebleOttavaBassa);
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.xOffset = 100;
    args.staffSpace = 400;
    clef.Layout(pool, args, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    CChunkBox& box = pool.GetAt(boxes[0]);
    // Positions run to 0x8000 over the measure's inner width, so 0x4000 falls in the middle.
    const std::int32_t x = 100 + CMeasureChunk::GetMeasureInnerWidth(Measure()) / 2;
    EXPECT_EQ(box.left, x);
    EXPECT_EQ(box.right, x + 700);
    test::CRecordingDrawContext context;
    clef.Draw(context, box, 0, 0);
    EXPECT_EQ(context.items.at(1), "clef 7 " + std::to_string(x) + " 32770 1");
    clef.DetachBox(boxes[0], true);
    // A line-start clef is full size at the given x.
    boxes.clear();
    args.parameter = 1;
    clef.Layout(pool, args, boxes);
    EXPECT_EQ(pool.GetAt(boxes.at(0)).right, 100 + 1400);
    clef.DetachBox(boxes[0], true);
    // The start clef of a line start is laid out by the line.
    CClefChunk& start = Clef(0, 0, clefTablature);
    boxes.clear();
    args.parameter = 2;
    start.Layout(pool, args, boxes);
    EXPECT_TRUE(boxes.empty());
    start.SetStringPitchRaw(0, 40);
    Measure().SetStaffLineCount(4);
    CChunkBox textBox;
    context.items.clear();
    start.Draw(context, textBox, 0, 0);
    // String 0 is stored as 40, an E; string 3 isn't stored and takes the four-line default 55, a
    // G. The names sit two steps apart, one per line: 32769 + 2 * 3 = 32775.
    EXPECT_EQ(context.items.at(1), "clef text 0 32769 E");
    EXPECT_EQ(context.items.at(4), "clef text 0 32775 G");

    // Pasting past the measure's end lands in the next system's measure;
    // past the last one nothing is pasted.
    CPasteAssociationsMap associations;
    // 0x9000 is 0x1000 past the measure's full 0x8000, and that rest becomes the place in the next
    // measure. The string pitches go along.
    Step([&] { start.PasteInto(Measure(0), transaction, associations, nullptr, 0x9000); });
    EXPECT_EQ(ClefsOf(1), (Clefs_{{0x1000, clefTablature}}));
    EXPECT_EQ(dynamic_cast<CClefChunk&>(*Measure(1).GetChunk(0)).GetStringPitches(), (std::vector<std::int32_t>{40}));
    Step([&] { start.PasteInto(Measure(1), transaction, associations, nullptr, 0x9000); });
    EXPECT_EQ(ClefsOf(1).size(), 1u);
}

TEST_F(Clefs, ClefsRoundTripThroughAFile)
{
    GrowTo(2);
    Clef(0, 0, clefBass);
    CClefChunk& tab = Clef(1, 0x2000, clefTablature);
    // Writing string 3 leaves zeros in strings 0 to 2, so the trip also covers a partly filled
    // table.
    tab.SetStringPitchRaw(3, 60);
    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    EXPECT_EQ(test::DumpScoreModel(loaded), test::DumpScoreModel(score));
}

} // namespace
} // namespace jx
