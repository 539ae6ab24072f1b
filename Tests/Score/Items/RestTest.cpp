/*
 * Covers rests from their glyph extents and layout to drawing, palette tools, dragging, deleting
 * and pasting. Rests are put into events by the timing fixture, and LayOut then gives them boxes
 * from a fixed event box, so positions can be checked as plain numbers. Pitches count in whole
 * steps, while box and handle coordinates hold the same value shifted left by eight bits. Tests
 * that edit compare a dump of the model taken before with one taken after Undo.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/CMultiOperation.h"

namespace jx {
namespace {

// Keeps a box pool for the whole test, so indices returned by LayOut stay usable after the call.
class Rests : public test::TimingFixture {
protected:
    // Lays the rest out from an event box at x 1000 with staff space 400.
    std::vector<int> LayOut(CRestChunk& rest)
    {
        // Each call allocates a new event box, so a second layout does not start from edges
        // widened by the first.
        eventBox = pool.Allocate();
        pool.GetAt(eventBox).anchorX = 1000;
        // The box starts with no width at its anchor. Any spread seen later was therefore caused
        // by the rest.
        pool.GetAt(eventBox).left = pool.GetAt(eventBox).right = 1000;
        ChunkLayoutArgs args;
        args.staffSpace = 400;
        args.eventBox = eventBox;
        std::vector<int> boxes;
        rest.Layout(pool, args, boxes);
        return boxes;
    }

    CChunkBoxPool pool;
    int eventBox = -1;
};

TEST_F(Rests, GlyphExtentsFollowTheCodeFromTheBasePitch)
{
    CVerticalEventChunk& event = Event(0);
    CRestChunk& quarter = Rest(event, 4, 0, 0);
    // The value is 0x80000 for the own staff plus 0x8004. The quarter rest then reaches three
    // steps above this base and two below it.
    EXPECT_EQ(quarter.GetBasePitch(), 0x88004);
    EXPECT_EQ(quarter.GetTopPitchWord() >> 8, 0x88007);
    EXPECT_EQ(quarter.GetBottomPitchWord() >> 8, 0x88002);
    CRestChunk& whole = Rest(event, 2, 0, 1);
    // A whole rest has no extent below its base, unlike the quarter.
    EXPECT_EQ(whole.GetBottomPitchWord() >> 8, whole.GetBasePitch());
    EXPECT_TRUE(whole.IsOnOwnStaff());
    // Replacing the 0x80000 part by 0x200000 moves the anchor to the staff above while the step
    // 0x8004 stays the same.
    whole.SetBasePitch(0x208004);
    EXPECT_TRUE(whole.IsOnStaffAbove());
    EXPECT_FALSE(whole.IsOnOwnStaff());
    EXPECT_EQ(CRestChunk(1, 9, 0).GetRightExtent(), 6);
    // A base pitch read from a damaged file lays out without overflowing.
    whole.SetBasePitch(INT32_MAX);
    whole.SetParamRaw(durationParamFermata, -1);
    // This local pool hides the fixture's. The rest outlives it, so its boxes are detached before
    // the scope ends.
    CChunkBoxPool pool;
    std::vector<int> boxes;
    whole.Layout(pool, ChunkLayoutArgs(), boxes);
    // One box is for the glyph and one for the fermata.
    EXPECT_EQ(boxes.size(), 2u);
    for (int box : boxes)
        whole.DetachBox(box, true);
}

TEST_F(Rests, ALoneWholeRestStandsLeftOfItsEvent)
{
    CVerticalEventChunk& event = Event(0);
    CRestChunk& whole = Rest(event, 2);
    // u = 400 x 9 / 8 = 450; the glyph is 8 quarters of u wide.
    std::vector<int> boxes = LayOut(whole);
    ASSERT_EQ(boxes.size(), 1u);
    // The glyph is 900 wide and centred on the anchor: 1000 - 450 = 550 and 1000 + 450 = 1450. The
    // event box has to grow to the left with it.
    EXPECT_EQ(pool.GetAt(boxes[0]).left, 550);
    EXPECT_EQ(pool.GetAt(boxes[0]).right, 1450);
    EXPECT_EQ(pool.GetAt(eventBox).left, 550);
    // With a second rest in the event the whole rest is no longer alone, so its left edge falls
    // back to the anchor at 1000.
    Rest(event, 4);
    boxes = LayOut(whole);
    EXPECT_EQ(pool.GetAt(boxes[0]).left, 1000);
}

TEST_F(Rests, AFermataHasABoxOfItsOwnThatTheRestDrawsWith)
{
    CRestChunk& rest = Rest(Event(0), 4, 3);
    // The sign gives the side: -1 puts the fermata above and 1 puts it below.
    rest.SetParamRaw(durationParamFermata, -1);
    const std::vector<int> boxes = LayOut(rest);
    ASSERT_EQ(boxes.size(), 2u);
    CChunkBox& glyph = pool.GetAt(boxes[0]);
    CChunkBox& fermata = pool.GetAt(boxes[1]);
    EXPECT_EQ(fermata.partFlags, kFermataAboveBox);
    EXPECT_EQ(rest.GetToolId(&fermata), restToolFermata);
    // The tools follow the value code, starting with code 1 at restToolBreve, so code 4 is three
    // further on.
    EXPECT_EQ(rest.GetToolId(&glyph), restToolBreve + 3);
    EXPECT_EQ(rest.GetExtraToolId1(&glyph), restToolDot);

    test::CRecordingDrawContext context;
    // A call with the fermata box draws nothing. The call with the glyph box draws rest, dots and
    // fermata together, so the sign is not drawn twice.
    rest.Draw(context, fermata, 0, 1);
    EXPECT_TRUE(context.items.empty());
    rest.Draw(context, glyph, chunkDrawOnStrip, 1);
    // Dots after the glyph plus half a staff space, a row above the base;
    // the fermata above the top step.
    EXPECT_EQ(context.items,
              (std::vector<std::string>{"begin 8 0", "rest 1000 4 " + std::to_string(0x88004),
                                        "dots " + std::to_string(glyph.right + 200) + " 3 " +
                                            std::to_string(0x88005),
                                        "fermata 1225 " + std::to_string(0x88009) + " " + std::to_string(0x87FFE) +
                                            " -1",
                                        "end"}));
    // On a tablature staff only for the strip being drawn, greyed.
    context.items.clear();
    glyph.SetStrip(test::TestStrip(1));
    context.tablatureStrip = test::TestStrip(1);
    rest.Draw(context, glyph, 0, 1);
    EXPECT_TRUE(context.items.empty());
    rest.Draw(context, glyph, chunkDrawOnStrip, 1);
    // The tablature form packs code 4 and the three dots into one item and leaves the fermata out.
    // The opening flags rise from 8 to 24, which adds 16.
    EXPECT_EQ(context.items, (std::vector<std::string>{"begin 24 0", "tab rest 1000 4 3 1", "end"}));
}

TEST_F(Rests, PaletteToolsDependOnCodeDotsAndFermata)
{
    CRestChunk& rest = Rest(Event(0), 5, 2);
    EXPECT_EQ(rest.GetExtraToolId1(nullptr), restToolDoubleDot);
    // The same tool is refused with 0x10 and accepted with 0x40 on the next line, so the answer
    // depends on the second argument as well as on the rest.
    EXPECT_FALSE(rest.AcceptsTool(nullptr, 0x10, restToolBreve + 4, 0));   // its own value
    EXPECT_TRUE(rest.AcceptsTool(nullptr, 0x40, restToolBreve + 4, 0));
    EXPECT_TRUE(rest.AcceptsTool(nullptr, 0x10, restToolBreve + 3, 0));
    EXPECT_TRUE(rest.AcceptsTool(nullptr, 0x10, restToolDot, 0));
    EXPECT_FALSE(rest.AcceptsTool(nullptr, 0x40, restToolFermata, 0));
    EXPECT_TRUE(rest.AcceptsTool(nullptr, 0x10, restToolSeptuplet, 0));
    EXPECT_FALSE(rest.AcceptsTool(nullptr, 0x10, 16474, 0));
    EXPECT_TRUE(rest.AcceptsTool(nullptr, 0, 16474, 1));
    // With this dots value the rest reports the single dot as its tool, and that tool is then
    // refused in the same way as its own value was.
    rest.SetParamRaw(durationParamDots, 6);
    EXPECT_FALSE(rest.AcceptsTool(nullptr, 0x10, restToolDot, 0));
    EXPECT_EQ(rest.GetExtraToolId1(nullptr), restToolDot);
}

TEST_F(Rests, DraggingTheHandleChangesTheBasePitchInOneAtom)
{
    CRestChunk& rest = Rest(Event(0), 4);
    CChunkBoxPool boxes;
    CChunkHandlePool handles;
    const int box = boxes.Allocate();
    // The box is set by hand from 100 to 300, which puts the handle at the middle, x 200. Its y
    // comes from the base pitch and not from the box.
    boxes.GetAt(box).SetGeometry(&rest, 100, 0, 300, 0, 100);
    std::vector<int> made;
    rest.BuildHandles(handles, made, boxes.GetAt(box));
    ASSERT_EQ(made.size(), 1u);
    CChunkHandle& handle = handles.GetAt(made[0]);
    EXPECT_EQ(handle.x, 200);
    EXPECT_EQ(handle.y, 0x88004 << 8);
    EXPECT_EQ(handle.role, kRestPitchHandleRole);
    const std::string before = Dump();
    // Both moves share one transaction, so a single Undo must return to the pitch before the first
    // move, not to the one in between.
    transaction.Begin(1);
    // The low bits 0x7F are a part of a step, just under half of 256. Only the pitch after the
    // second move is checked.
    rest.OnHandleMoved(handle, 0, (0x88006 << 8) | 0x7F, transaction);
    rest.OnHandleMoved(handle, 0, 0x88008 << 8, transaction);
    transaction.End();
    EXPECT_EQ(rest.GetBasePitch(), 0x88008);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    // The handle pool is local and ends before the rest does, so the rest has to let go of the
    // handle first.
    rest.DetachHandle(made[0], true);
}

TEST_F(Rests, DeletingIsOneStepWhoseUndoBringsEveryValueBack)
{
    CVerticalEventChunk& event = Event(0);
    CRestChunk& rest = Rest(event, 3, 3, 1);
    // These values are set directly, without the transaction. They belong to the starting state in
    // the dump and add no undo step.
    rest.SetParamRaw(durationParamFermata, -1);
    rest.SetParamRaw(durationParamFermataHold, 70);
    rest.SetBasePitch(0x88006);
    rest.SetHiddenFlag(true);
    const ScoreId id = rest.GetObjectId();
    const std::string before = Dump();
    const int steps = history.GetUndoCount();
    // Delete opens its own undo step, as the count rising by one shows, so the call is not wrapped
    // in Step. Without a box it removes the entire rest.
    ASSERT_TRUE(rest.Delete(transaction, nullptr));
    EXPECT_EQ(event.GetVoice(1), nullptr);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsDeleteRest);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    // The rest is looked up by id again, since the old reference cannot be relied on after the
    // deletion.
    auto* back = dynamic_cast<CRestChunk*>(event.FindChild(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDots(), 3);
    EXPECT_EQ(back->GetFermata(), -1);
    EXPECT_EQ(back->GetFermataHold(), 70);
    EXPECT_EQ(back->GetBasePitch(), 0x88006);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(event.GetVoice(1), nullptr);

    // The fermata box takes only the fermata away.
    CRestChunk& other = Rest(event, 4);
    other.SetParamRaw(durationParamFermata, 1);
    // Only the part flags of the box matter here, so it needs no pool and no geometry. The step is
    // named after an articulation, not after a rest.
    CChunkBox fermata;
    fermata.partFlags = kFermataBelowBox;
    ASSERT_TRUE(other.Delete(transaction, &fermata));
    EXPECT_EQ(other.GetFermata(), 0);
    EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsDeleteArticulation);
}

TEST_F(Rests, PastingCopiesTheValuesIntoANewRest)
{
    CRestChunk& source = Rest(Event(0), 6, 1);
    source.SetParamRaw(durationParamFermata, 1);
    source.SetBasePitch(0x88002);
    CVerticalEventChunk& target = Event(0x4000);
    CPasteAssociationsMap associations;
    CDurationChunk* pasted = nullptr;
    Step([&] { pasted = source.PasteInto(target, 2, transaction, associations); });
    auto* rest = dynamic_cast<CRestChunk*>(pasted);
    ASSERT_NE(rest, nullptr);
    // The copy gets an id of its own, and the map leads from the source id to it, so later parts
    // of a paste can find the new rest.
    EXPECT_NE(rest->GetObjectId(), source.GetObjectId());
    EXPECT_EQ(target.GetVoice(2), rest);
    EXPECT_EQ(rest->GetCode(), 6);
    EXPECT_EQ(rest->GetDots(), 1);
    EXPECT_EQ(rest->GetFermata(), 1);
    EXPECT_EQ(rest->GetBasePitch(), 0x88002);
    EXPECT_EQ(associations.Find(source.GetObjectId()), rest);
}

} // namespace
} // namespace jx
