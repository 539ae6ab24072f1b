/*
 * Tests edits of whole system columns: splitting, merging, swapping, reordering staves, scaling,
 * deleting and regrouping staff brackets. A test builds a small grid of staves and columns,
 * prepares it in one recorded step, makes the edit in another and compares cells, dumps or undo
 * counts. Cells are looked up by index at the moment of use, so a pointer taken before an edit
 * shows where that very object went. Edits that change nothing must leave no entry in the history,
 * even when a step was opened for them.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CClefChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Skeleton/CStaffBracketEditor.h"

#include <algorithm>
#include <vector>

namespace jx {
namespace {

class SystemEdits : public test::ColumnEditFixture {};

TEST_F(SystemEdits, SplittingAColumnSharesWidthAndTheRestGoesWithTheLeftHalf)
{
    struct Case {
        std::int32_t x;
        std::int32_t firstRest;
        std::int32_t secondRest;
    };
    // The column is 12000 wide. Cut at 4000, the right half is the wider one with 8000 and takes
    // the rest of 5; cut at 6000 or 7000, the left half keeps it. The wider half wins, and a tie
    // goes to the left.
    for (const Case& c : {Case{4000, 0, 5}, Case{6000, 5, 0}, Case{7000, 5, 0}}) {
        SCOPED_TRACE(c.x);
        Build(2, 1);
        Step([&] {
            System(0).Resize(&transaction, 12000);
            System(0).SetMultiRest(transaction, 5);
            System(0).SetLeftIndent(transaction, 77);
            Measure(0, 1).SetGeometry(&transaction, 10, 20, 30);
            // This symbol ends up in the right half at all three cuts.
            Symbol(Measure(0, 0), 30000);
        });
        ExpectExactUndoRedo([&] { ASSERT_NE(System(0).Split(c.x, transaction), nullptr); });
        ASSERT_EQ(Manager().GetSystemCount(), 2u);
        EXPECT_EQ(System(0).GetWidth(), c.x);
        EXPECT_EQ(System(1).GetWidth(), 12000 - c.x);
        EXPECT_EQ(System(0).GetMultiRestCount(), c.firstRest);
        EXPECT_EQ(System(1).GetMultiRestCount(), c.secondRest);
        EXPECT_EQ(Measure(1, 0).GetChunkCount(), 1u);
        // The new column takes over the indent of the one it was cut from, and its measures take
        // over their geometry.
        EXPECT_EQ(System(1).GetParam(systemParamLeftIndent), 77);
        EXPECT_EQ(Measure(1, 1).GetParam(measureParamSpaceBelow), 20);
        // Removes the part of this round, so that index 0 is the newly built part in the next.
        score.DeletePart(transaction, 0);
    }
}

TEST_F(SystemEdits, MergingIntoAColumnWithoutRoomChangesNothing)
{
    // One free slot below the target's visible measure, two visible
    // measures to place: the first would fit, the second not.
    Build(2, 2);
    Step([&] {
        Symbol(Measure(1, 0), 10);
        Measure(0, 1).SetVisible(transaction, false);
    });
    const std::string before = Dump();
    const int steps = history.GetUndoCount();
    // The refusal has to come before the first measure is moved. The step is opened and closed
    // with nothing in it, and such a step adds no history entry.
    Step([&] { EXPECT_FALSE(System(1).MergeInto(System(0), transaction)); });
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(SystemEdits, MergingStacksTheVisibleMeasuresUnderTheTarget)
{
    Build(2, 2);
    Step([&] {
        // With the source's lower measure hidden as well, only one measure needs a place, and the
        // hidden cell under the target provides it.
        Measure(0, 1).SetVisible(transaction, false);
        Measure(1, 1).SetVisible(transaction, false);
        Symbol(Measure(1, 0), 10);
    });
    CMeasure* moving = &Measure(1, 0);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(System(1).MergeInto(System(0), transaction)); });
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    // Compared by pointer after an undo and a redo: the measure itself moves, it is not replaced
    // by a copy.
    EXPECT_EQ(System(0).GetMeasure(1), moving);
    EXPECT_TRUE(moving->IsShown());
}

TEST_F(SystemEdits, MergingInAOneStaffPartAddsAStaff)
{
    Build(1, 2);
    // With a single staff there is no cell below to take the second visible measure, so a staff is
    // created for it in the same step as the merge.
    ExpectExactUndoRedo([&] { EXPECT_TRUE(CSystem::MergeFrom(System(0), System(1), transaction)); });
    EXPECT_EQ(Manager().GetSystemCount(), 1u);
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_TRUE(Measure(0, 1).IsShown());
}

TEST_F(SystemEdits, SwappingTwiceRestoresAndOnlyRegularStavesExchangeMidi)
{
    Build(2, 2);
    auto link = std::make_unique<test::CRecordingMidiLink>();
    test::CRecordingMidiLink& midi = *link;
    document.SetMidiLink(std::move(link));
    Step([&] {
        Manager().CreateStaff(transaction, ossiaBelow, 2);
        Symbol(Measure(0, 0), 1);
    });
    const std::string before = Dump();
    // Drops whatever the preparation logged, so that the count below covers the swap alone.
    midi.calls.clear();
    Step([&] {
        transaction.Execute(std::make_unique<COpSwapMeasures>(score, Staff(0), System(0), Staff(1), System(1)));
    });
    EXPECT_EQ(Measure(1, 1).GetChunkCount(), 1u);
    EXPECT_EQ(std::count_if(midi.calls.begin(), midi.calls.end(),
                            [](const std::string& call) { return call.rfind("exchange", 0) == 0; }),
              1);
    Step([&] {
        transaction.Execute(std::make_unique<COpSwapMeasures>(score, Staff(0), System(0), Staff(1), System(1)));
    });
    EXPECT_EQ(Dump(), before);
    midi.calls.clear();
    Step([&] {
        // Staff 2 is the ossia created above, and a swap with it must send the link no call of any
        // kind.
        transaction.Execute(std::make_unique<COpSwapMeasures>(score, Staff(0), System(0), Staff(2), System(0)));
    });
    EXPECT_TRUE(midi.calls.empty());
}

TEST_F(SystemEdits, ReorderingStavesFollowsThePermutation)
{
    Build(3, 2);
    Step([&] {
        // A different symbol on each staff lets the dump tell the measures apart.
        for (std::size_t s = 0; s < 3; ++s)
            Symbol(Measure(0, s), static_cast<std::int32_t>(s));
    });
    const std::string before = Dump();
    // Two entries for three staves are no full permutation, so the call must leave the column as
    // it is.
    Step([&] { System(0).ReorderStaves({1, 0}, transaction, 0); });
    EXPECT_EQ(Dump(), before);
    CMeasure* first = &Measure(0, 0);
    CMeasure* second = &Measure(0, 1);
    CMeasure* third = &Measure(0, 2);
    // Entry i is the new place of staff i: {2, 0, 1} sends the first measure to the bottom, the
    // second to the top and the third to the middle.
    ExpectExactUndoRedo([&] { System(0).ReorderStaves({2, 0, 1}, transaction, CSystem::kReorderRestOfPart); });
    EXPECT_EQ(System(0).GetMeasure(2), first);
    EXPECT_EQ(System(0).GetMeasure(0), second);
    EXPECT_EQ(System(0).GetMeasure(1), third);
    EXPECT_EQ(Measure(1, 2).GetStaff(), &Staff(2));
}

TEST_F(SystemEdits, LayoutValuesAndRests)
{
    Build(1, 2);
    Step([&] {
        System(0).SetLeftIndent(transaction, 3);
        System(0).SetMultiRest(transaction, 3);
        Symbol(Measure(0), 7);
    });
    // Scaling to 50 percent cuts fractions off: the indent of 3 becomes 1.5 and is stored as 1.
    ExpectExactUndoRedo([&] { System(0).ScaleLayout(transaction, 50); });
    EXPECT_EQ(System(0).GetWidth(), 5334);
    EXPECT_EQ(System(0).GetParam(systemParamLeftIndent), 1);
    EXPECT_EQ(Measure(0).GetParam(measureParamLineSpacing), 304);
    const int steps = history.GetUndoCount();
    // Called with no step open, and yet it adds one history entry. Clearing the rest must not cost
    // the measure its symbol.
    System(0).SetMultiRest(transaction, 0);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(System(0).GetMultiRestCount(), 0);
    EXPECT_EQ(Measure(0).GetChunkCount(), 1u);
    ExpectExactUndoRedo([&] { System(0).CopyLayoutTo(System(1), transaction, false, false); });
    EXPECT_EQ(System(1).GetParam(systemParamLeftIndent), 1);
    ExpectExactUndoRedo([&] { System(0).MergeContentFrom(System(1), transaction, false); });
    Step([&] { Measure(1).SetVisible(transaction, false); });
    ExpectExactUndoRedo([&] { System(1).ShowRegularMeasures(transaction); });
    EXPECT_TRUE(Measure(1).IsShown());
}

TEST_F(SystemEdits, TimeSignaturesGoOnWhenTheirColumnGoes)
{
    Build(1, 3);
    Step([&] {
        CTimeSignatureChunk::Insert(transaction, System(1), transaction.NextId())->ChangeValues(transaction, 3, 4, true);
    });
    const int steps = history.GetUndoCount();
    // The first column has no signature of its own to hand over, so this step stays empty and is
    // not recorded.
    Step([&] { System(0).HandOverTo(transaction, System(2)); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    // Kept as a pointer, because deleting the middle column shifts the last one from index 2 to
    // index 1.
    CSystem* last = &System(2);
    ExpectExactUndoRedo([&] { System(1).DeleteWithContents(transaction); });
    ASSERT_TRUE(last->TimeSignatureStartsHere());
    EXPECT_EQ(last->GetTimeSignature()->GetNumerator(), 3);
    EXPECT_EQ(last->GetTimeSignature()->GetDenominator(), 4);
    std::map<std::uint32_t, int> counts;
    last->CountItemKinds(counts);
    // The signature must arrive exactly once, not as a second one beside it.
    EXPECT_EQ(counts[CTimeSignatureChunk::kTag], 1);
}

TEST_F(SystemEdits, DeletingAColumnKeepsTheClefInForceAfterIt)
{
    Build(1, 2);
    Step([&] {
        CClefChunk::Insert(transaction, Measure(0), 0, transaction.NextId())->SetKind(transaction, clefTreble);
        // The bass clef comes later in the measure, so it and not the treble one is in force where
        // the next column begins.
        CClefChunk::Insert(transaction, Measure(0), 0x4000, transaction.NextId())->SetKind(transaction, clefBass);
    });
    CMeasure& after = Measure(1);
    ASSERT_EQ(after.GetStartClef()->GetKind(), clefBass);
    ExpectExactUndoRedo([&] { System(0).DeleteWithContents(transaction); });
    ASSERT_NE(after.GetStartClef(), nullptr);
    EXPECT_EQ(after.GetStartClef()->GetKind(), clefBass);
    // The clef has to belong to the remaining measure itself; the one it relied on before went
    // with the deleted column.
    EXPECT_EQ(after.GetStartClef()->GetMeasure(), &after);
}

TEST_F(SystemEdits, BracketGroupsNormalise)
{
    // As the cases show, 1 marks a member, 2 the first and 4 the last, so 3 opens a group, 5
    // closes it and 7 is a group of one. The second group uses 16, 32 and 64 alike: 48 opens it
    // and 80 closes it.
    struct Case {
        std::vector<std::uint32_t> flags;
        std::vector<std::uint32_t> expected;
    };
    // A staff of flags 7 is a closed group: the members after it start a
    // group of their own.
    for (const Case& c : {Case{{7, 1, 1, 1}, {7, 3, 1, 5}}, Case{{1, 1}, {3, 5}}, Case{{0, 16, 16}, {0, 48, 80}}}) {
        Build(static_cast<int>(c.flags.size()), 1);
        Step([&] {
            for (std::size_t i = 0; i < c.flags.size(); ++i)
                Staff(static_cast<int>(i)).SetBracketing(transaction, c.flags[i]);
        });
        CStaffBracketEditor editor(*score.GetPart(0));
        // Normalize works on the editor's own flags; the staves change only when Apply writes them
        // back through the transaction.
        editor.Normalize();
        ExpectExactUndoRedo([&] { editor.Apply(transaction); });
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(Staff(static_cast<int>(i)).GetBracketing(), c.expected[i]);
        const int steps = history.GetUndoCount();
        // A new editor reads flags that are already in order, so its Apply finds nothing to write
        // and records no step.
        CStaffBracketEditor(*score.GetPart(0)).Apply(transaction);
        EXPECT_EQ(history.GetUndoCount(), steps);
        score.DeletePart(transaction, 0);
    }
}

TEST_F(SystemEdits, InsertedStavesJoinTheGroupsBesideThem)
{
    Build(3, 1);
    Step([&] {
        // Staves 1 and 2 form one brace group of two, with 16 | 32 on the first and 16 | 64 on the
        // last.
        Staff(1).SetBracketing(transaction, 7 | 16 | 32);
        Staff(2).SetBracketing(transaction, 7 | 16 | 64);
    });
    // A regular staff before a brace group's first staff becomes its start.
    CStaffBracketEditor editor(*score.GetPart(0));
    Step([&] {
        CStaff& added = *Manager().CreateStaff(transaction, ossiaNone, 1);
        // The editor read the staves before this one existed, so it has to be told. The former
        // staff 1 is now at index 2, which is why that one is passed as the reference.
        editor.InsertStaff(1, added, &Staff(2));
        editor.Apply(transaction);
    });
    // The mask 0x70 keeps only the bits 16, 32 and 64. The old first staff has lost 32 and is now
    // in the middle.
    EXPECT_EQ(Staff(1).GetBracketing() & 0x70u, 16u | 32u);
    EXPECT_EQ(Staff(2).GetBracketing() & 0x70u, 16u);
    // An ossia before the start of groups: its own barline group, no brace.
    CStaffBracketEditor ossia(*score.GetPart(0));
    Step([&] {
        CStaff& added = *Manager().CreateStaff(transaction, ossiaAbove, 1);
        ossia.InsertStaff(1, added, &Staff(2));
        ossia.Apply(transaction);
    });
    EXPECT_EQ(Staff(1).GetBracketing(), 7u);
    // After a group's last staff, with the reference above: the new end.
    CStaffBracketEditor after(*score.GetPart(0));
    Step([&] {
        CStaff& added = *Manager().CreateStaff(transaction, ossiaNone, 5);
        // The part has five staves by now and the group ends at index 4. With that staff as
        // reference the new one joins its group and takes over the 64.
        after.InsertStaff(5, added, &Staff(4));
        after.Apply(transaction);
    });
    EXPECT_EQ(Staff(5).GetBracketing() & 0x70u, 16u | 64u);
    EXPECT_EQ(Staff(4).GetBracketing() & 0x70u, 16u);
}

} // namespace
} // namespace jx

namespace jx {
namespace {

class SystemEditNames : public test::ColumnEditFixture {};

TEST_F(SystemEditNames, TrackNamesStayWithTheirStavesWhenMeasuresSwap)
{
    Build(2, 2);
    CMeasureChunk* names[2] = {};
    Step([&] {
        for (int staff = 0; staff < 2; ++staff)
            names[staff] = CMetaEvChunk::InsertText(&transaction, Measure(0, static_cast<std::size_t>(staff)),
                                                    transaction.NextId(), kMidiMetaTrackName, 0,
                                                    staff == 0 ? "Upper" : "Lower");
        Symbol(Measure(0, 0), 0x1000);
    });
    ASSERT_TRUE(names[0] && names[1]);
    CMeasure* upper = &Measure(0, 0);
    const std::string before = Dump();
    Step([&] {
        // The swap exchanges the two measures of one column, but the name events have to change
        // measures in the opposite sense to stay with their staves.
        transaction.Execute(std::make_unique<COpSwapMeasures>(score, Staff(0), System(0), Staff(1), System(0)));
    });
    // The symbol went down with its measure; each staff kept its name.
    EXPECT_EQ(upper->GetStaff(), &Staff(1));
    EXPECT_EQ(names[0]->GetMeasure()->GetStaff(), &Staff(0));
    EXPECT_EQ(names[1]->GetMeasure()->GetStaff(), &Staff(1));
    // The symbol that came along, and the name "Lower" taken over from the other measure.
    EXPECT_EQ(upper->GetChunkCount(), 2u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
}

TEST_F(SystemEditNames, TheBracketEditorNamesEachStaffAsItIsShown)
{
    Build(2, 1);
    Step([&] {
        Staff(0).SetName("Violin");
        // Inserted at the top, so the staff named above moves to index 1 and the unnamed one to
        // index 2.
        Manager().CreateStaff(transaction, ossiaAbove, 0);
    });
    CStaffBracketEditor editor(*score.GetPart(0));
    ASSERT_EQ(editor.GetCount(), 3u);
    EXPECT_EQ(editor.GetStaffName(0), CString("Ossia (top)"));
    EXPECT_EQ(editor.GetStaffName(1), CString("Violin"));
    EXPECT_EQ(editor.GetStaffName(2), Staff(2).GetName());
    // This staff was given no name here, yet the editor must still have a text to show for it.
    EXPECT_FALSE(editor.GetStaffName(2).IsEmpty());
}

} // namespace
} // namespace jx
