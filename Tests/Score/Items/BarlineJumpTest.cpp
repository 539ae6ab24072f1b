/*
 * Exercises barlines with their endings, measure numbers and drag handles, and the jump signs
 * attached to them. The fixture lays out four columns in one staff and lends boxes and handles
 * from its own pools, so drawing and dragging work without a page layout. Setters without a
 * transaction prepare a state directly; those that take one go through the history, and
 * ExpectExactUndoRedo then compares the score across undo and redo. That helper leaves the edit in
 * force, so cases that need the old state back undo once more.
 */
#include "Support/ScoreEditSetup.h"

#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CJumpChunk.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpBarlineJump.h"

namespace jx {
namespace {

// Bits of a box's partFlags, combined with | by the cases below. They tell where on the line the
// box stands and which part of a barline it shows.
constexpr std::int32_t kBarlineTestBoxFlags = 0x20;
constexpr std::int32_t kBarlineTestLineStart = 0x04;
constexpr std::int32_t kBarlineTestLineEnd = 0x08;
constexpr std::int32_t kBarlineTestRepeatPart = 0x40;

// One part of one staff and four columns; barline k stands before column k.
class BarlineJumpFixture : public ::testing::Test, public test::ScoreEditSetup {
protected:
    BarlineJumpFixture() { BuildPart(1, 4); }

    CBarlineChunk& Barline(std::size_t k) { return *System(k).GetStartBarline(); }

    // A box of the barline (or sign) at x, with part flags.
    CChunkBox& Box(CChunk& owner, std::int32_t x, std::int32_t flags)
    {
        const int index = boxes.Allocate();
        CChunkBox& box = boxes.GetAt(index);
        // The box reaches 100 to either side of x, and x itself is passed as the anchor. Drawing
        // is expected at the anchor: for x = 700 the items say 700, not the left edge 600.
        box.SetGeometry(&owner, x - 100, 0x800000, x + 100, 0x801000, x);
        box.partFlags = flags;
        return box;
    }

    CJumpChunk* AddJump(CBarlineChunk& barline, std::int32_t kind)
    {
        // The id is fixed before the operation runs, so the new sign can be found by it
        // afterwards. The result is null if the barline has no such sign, which the callers check.
        const ScoreId id = transaction.NextId();
        Step([&] { transaction.Execute(std::make_unique<COpJumpSymbolIns>(score, barline, id, kind)); });
        return barline.FindJumpById(id);
    }

    CChunkBoxPool boxes;
    CChunkHandlePool handles;
};

TEST_F(BarlineJumpFixture, EndingsFitTheBarlineKind)
{
    // Closing an ending turns a single barline into an end repeat if it also begins endings,
    // otherwise into a final one; a double becomes final and a start repeat is left alone. Taking
    // the close away turns a final barline back to single but keeps a double.
    const struct {
        std::int32_t kind;
        std::uint32_t endings;
        bool ends;
        std::int32_t expected;
    } cases[] = {
        {barlineSingle, 0b1, true, barlineEndRepeat},
        {barlineSingle, 0, true, barlineFinal},
        {barlineDouble, 0, true, barlineFinal},
        {barlineStartRepeat, 0, true, barlineStartRepeat},
        {barlineFinal, 0b11, false, barlineSingle},
        {barlineDouble, 0, false, barlineDouble},
    };
    CBarlineChunk& barline = Barline(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 100 + static_cast<int>(c.endings) * 10 + c.ends);
        barline.SetParamRaw(barlineParamKind, c.kind);
        barline.SetEndingNumbers(c.endings);
        // The opposite value is set first so that the undoable call below really changes
        // something. These direct setters also wipe what the previous case left behind.
        barline.SetEndsEnding(!c.ends);
        ExpectExactUndoRedo([&] { barline.SetEndsEnding(transaction, c.ends); });
        EXPECT_EQ(barline.GetKind(), c.expected);
    }
    // Endings set on a barline make it single.
    barline.SetParamRaw(barlineParamKind, barlineDouble);
    barline.SetEndsEnding(false);
    // Bit n - 1 stands for ending n, so 0b100 is the third ending and 0b11 the first and second.
    ExpectExactUndoRedo([&] { barline.SetEndingNumbers(transaction, 0b100); });
    EXPECT_EQ(barline.GetKind(), barlineSingle);
    EXPECT_EQ(barline.GetEndingNumbers(), 0b100u);
}

TEST_F(BarlineJumpFixture, EndingsAreFoundFromEitherEnd)
{
    CBarlineChunk& start = Barline(1);
    CBarlineChunk& end = Barline(3);
    start.SetEndingNumbers(0b11);
    end.SetEndsEnding(true);
    EXPECT_EQ(start.FindEndingEnd(), &end);
    CBarlineChunk* found = nullptr;
    // Walks left from the closing barline; the return value is the set of endings and the pointer
    // receives the barline where they begin.
    EXPECT_EQ(end.FindEndingStart(&found), 0b11u);
    EXPECT_EQ(found, &start);
    EXPECT_EQ(Barline(2).FindEndingStart(&found), 0u) << "no ending ends there";
    // New endings beginning in between stop both walks.
    Barline(2).SetEndingNumbers(0b100);
    // From barline 1 the walk right meets new endings at 2 before any close, so its own endings
    // have no end. From barline 3 the walk left stops at 2, the nearest start.
    EXPECT_EQ(start.FindEndingEnd(), nullptr);
    EXPECT_EQ(end.FindEndingStart(&found), 0b100u);
    EXPECT_EQ(found, &Barline(2));
    Barline(2).SetEndingNumbers(0);
    Barline(2).SetEndsEnding(true);
    // Barline 2 now closes an ending, so the one begun at barline 1 is over there and nothing is
    // left for barline 3 to close.
    EXPECT_EQ(end.FindEndingStart(&found), 0u) << "an ending ends before";
}

TEST_F(BarlineJumpFixture, DrawingShowsTheKindEndingsAndNumberOfEachBox)
{
    CBarlineChunk& barline = Barline(2);
    barline.SetMeasureNumber(3);
    document.SetNumberedOption(8243, 2);
    // After the position, a barline item gives the kind and then 1 for a line start and 1 for a
    // line end; an endings item gives the same two marks, the ending numbers and whether an ending
    // closes. The last two cases show endings or a close that are set on the barline but not drawn
    // in that box.
    const struct {
        const char* name;
        std::int32_t kind;
        std::uint32_t endings;
        bool ends;
        std::int32_t flags;
        std::vector<std::string> items;
    } cases[] = {
        {"endings 1 and 3", barlineSingle, 0b101, false, kBarlineTestBoxFlags,
         {"barline 700 1 0 0", "endings 700 0 0  1. 3. close 0"}},
        {"number", barlineDouble, 0, true, kBarlineTestBoxFlags,
         {"barline 700 2 0 0", "number 700 3", "endings 700 0 0  close 1"}},
        {"no number at a line end", barlineDouble, 0, false, kBarlineTestBoxFlags | kBarlineTestLineEnd,
         {"barline 700 2 0 1", "endings 700 0 1  close 0"}},
        {"repeat opening a line has no endings", barlineEndAndStartRepeat, 0b1, false,
         kBarlineTestBoxFlags | kBarlineTestLineStart, {"barline 700 6 1 0", "endings 700 1 0  close 0"}},
        {"start-repeat part", barlineFinalThenStartRepeat, 0, true, kBarlineTestBoxFlags | kBarlineTestRepeatPart,
         {"barline 700 4 0 0", "endings 700 0 0  close 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        barline.SetParamRaw(barlineParamKind, c.kind);
        barline.SetEndingNumbers(c.endings);
        barline.SetEndsEnding(c.ends);
        test::CRecordingDrawContext context;
        barline.Draw(context, Box(barline, 700, c.flags), 0, 0);
        // The first and last recorded items are left out of the comparison. With fewer than two
        // items the range would run backwards, so the test stops before building it.
        ASSERT_GE(context.items.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(context.items.begin() + 1, context.items.end() - 1), c.items);
    }
    // Numbers only at line starts with option 1; the part's first barline only with its own option.
    document.SetNumberedOption(8243, 1);
    barline.SetEndsEnding(false);
    barline.SetParamRaw(barlineParamKind, barlineSingle);
    const auto numbered = [&](CBarlineChunk& b, std::int32_t flags) {
        test::CRecordingDrawContext context;
        b.Draw(context, Box(b, 0, flags), 0, 0);
        return std::any_of(context.items.begin(), context.items.end(),
                           [](const std::string& item) { return item.rfind("number", 0) == 0; });
    };
    EXPECT_FALSE(numbered(barline, kBarlineTestBoxFlags));
    EXPECT_TRUE(numbered(barline, kBarlineTestBoxFlags | kBarlineTestLineStart));
    Barline(0).SetMeasureNumber(1);
    // Being at a line start is not enough for the part's first barline; its number appears once
    // option 8241 is set as well.
    EXPECT_FALSE(numbered(Barline(0), kBarlineTestBoxFlags | kBarlineTestLineStart));
    document.SetNumberedOption(8241, 1);
    EXPECT_TRUE(numbered(Barline(0), kBarlineTestBoxFlags | kBarlineTestLineStart));
}

TEST_F(BarlineJumpFixture, DraggingABarlineResizesTheNeighbouringColumns)
{
    CBarlineChunk& barline = Barline(2);
    std::vector<int> built;
    barline.BuildHandles(handles, built, Box(barline, 5000, kBarlineTestBoxFlags | kBarlineTestLineStart));
    EXPECT_TRUE(built.empty()) << "no handle at a line start";
    barline.BuildHandles(handles, built, Box(barline, 5000, kBarlineTestBoxFlags));
    // The list is only appended to. It was still empty after the call for the line start, so the
    // single entry belongs to this box.
    ASSERT_EQ(built.size(), 1u);
    CChunkHandle& handle = handles.GetAt(built.front());
    EXPECT_EQ(handle.role, 4);
    const std::int32_t left = System(1).GetWidth();
    const std::int32_t right = System(2).GetWidth();
    // The two widths always add up to the same sum and neither falls below 1. Dragging by right +
    // 3000 would make the right column -3000 wide, so it stops at 1 and the left one gets left +
    // right - 1.
    const struct {
        std::int32_t delta, left, right;
    } cases[] = {
        {500, left + 500, right - 500},
        {-700, left - 700, right + 700},
        {right + 3000, left + right - 1, 1},
        {-(left + 3000), 1, left + right - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // The handle was built from a box at 5000, so moving it to 5000 + delta is a drag by
        // delta.
        ExpectExactUndoRedo([&] { barline.OnHandleMoved(handle, 5000 + c.delta, 0, transaction); });
        EXPECT_EQ(System(1).GetWidth(), c.left);
        EXPECT_EQ(System(2).GetWidth(), c.right);
        // Puts the columns back to their first widths, from which the next case's expected values
        // are reckoned.
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(BarlineJumpFixture, ManySmallJumpDragsLeaveOneStep)
{
    CJumpChunk* jump = AddJump(Barline(2), jumpSegno);
    ASSERT_NE(jump, nullptr);
    std::vector<int> built;
    jump->BuildHandles(handles, built, Box(*jump, 2000, 0));
    ASSERT_EQ(built.size(), 1u);
    CChunkHandle& handle = handles.GetAt(built.front());
    EXPECT_EQ(handle.y, CJumpChunk::kDefaultPitch);
    // All twenty drags happen inside one open step, as during a single pull with the mouse.
    transaction.Begin(1);
    for (int k = 1; k <= 20; ++k) {
        // The horizontal move is taken relative to the handle, so the handle is advanced by hand
        // after each drag: twenty times 10 makes the offset 200. The pitch is given as an absolute
        // height.
        jump->OnHandleMoved(handle, handle.x + 10, CJumpChunk::kDefaultPitch + k * 0x100, transaction);
        handle.x += 10;
    }
    transaction.End();
    ASSERT_NE(history.GetCurrentStep(), nullptr);
    // The twenty position changes must melt into a single operation that still knows the very
    // first position; the undo goes back to offset 0, not to 190.
    ASSERT_EQ(history.GetCurrentStep()->GetCount(), 1);
    EXPECT_NE(dynamic_cast<const COpJumpSymbolPos*>(&history.GetCurrentStep()->GetAt(0)), nullptr);
    EXPECT_EQ(jump->GetOffsetX(), 200);
    EXPECT_EQ(jump->GetPitch(), CJumpChunk::kDefaultPitch + 20 * 0x100);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(jump->GetOffsetX(), 0);
}

TEST_F(BarlineJumpFixture, JumpSignsLayOutByKindAndLineEnd)
{
    // The staff space, in which the widths are measured: a da capo al coda reaches nine spaces to
    // the left of its anchor and one to the right.
    const std::int32_t s = 100;
    const struct {
        std::int32_t kind;
        bool lineStart, lineEnd;
        std::int32_t left, right;   // 0, 0: not laid out
    } cases[] = {
        {jumpDaCapoAlCoda, false, false, 1000 - 900, 1000 + 100},
        {jumpFine, false, false, 1000 - 200, 1000 + 200},
        {jumpToCoda, false, false, 1000 - 700, 1000 + 300},
        {jumpSegno, false, false, 1000 - 100, 1000 + 100},
        {jumpSegno, false, true, 0, 0},
        {jumpCoda, true, false, 1000 - 100, 1000 + 100},
        {jumpFine, true, false, 0, 0},
        {jumpRepeatLastMeasure, true, false, 1000 - 100, 1000 + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.lineStart * 2 + c.lineEnd);
        CJumpChunk jump(1, c.kind);
        jump.SetOffsetX(50);
        std::vector<int> laid;
        // The position 950 plus the sign's offset of 50 gives the anchor 1000 that the expected
        // edges are reckoned from.
        jump.Layout(boxes, 950, laid, s, c.lineStart, c.lineEnd);
        // Zero marks a sign that is not laid out at this end of the line; the smallest real left
        // edge in the table is 100.
        if (c.left == 0) {
            EXPECT_TRUE(laid.empty());
            continue;
        }
        ASSERT_EQ(laid.size(), 1u);
        const CChunkBox& box = boxes.GetAt(laid.front());
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.right, c.right);
        EXPECT_EQ(box.anchorX, 1000);
        EXPECT_EQ(box.top, CJumpChunk::kDefaultPitch - 0x100);
        EXPECT_EQ(box.bottom, CJumpChunk::kDefaultPitch + 0x400);
    }
}

TEST_F(BarlineJumpFixture, BarlineAndJumpEditsUndoAndRedoToIdenticalDumps)
{
    CJumpChunk* coda = AddJump(Barline(1), jumpCoda);
    CJumpChunk* fine = AddJump(Barline(1), jumpFine);
    ASSERT_TRUE(coda && fine);
    Step([&] { fine->SetHidden(transaction, true); });
    Step([&] { Barline(1).SetEndingNumbers(transaction, 0b10); });
    ExpectExactUndoRedo([&] { coda->SetHidden(transaction, true); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(coda->Delete(transaction, nullptr)); });
    ExpectExactUndoRedo([&] { Barline(1).CopyTo(Barline(3), transaction); });
    ASSERT_EQ(Barline(3).GetJumpCount(), 1u) << "the deleted coda is not copied";
    EXPECT_TRUE(Barline(3).GetJump(0)->IsHidden()) << "the copy keeps the visibility";
    EXPECT_EQ(Barline(3).GetEndingNumbers(), 0b10u);
    // Deleting a moved, hidden sign and undoing brings it back as it was.
    Step([&] { transaction.Execute(std::make_unique<COpJumpSymbolPos>(score, *fine, 0x08800400, 77)); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(fine->Delete(transaction, nullptr)); });
    ASSERT_TRUE(history.Undo());
    // Looked up again by kind, since the pointer from before the deletion is not to be relied on
    // after the undo.
    fine = Barline(1).FindJumpOfKind(jumpFine);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetOffsetX(), 77);
    EXPECT_TRUE(fine->IsHidden());
}

// The ids of the barline's signs, in list order.
std::vector<ScoreId> BarlineJumpIds(const CBarlineChunk& barline)
{
    std::vector<ScoreId> ids;
    for (std::size_t j = 0; j < barline.GetJumpCount(); ++j)
        ids.push_back(barline.GetJump(j)->GetObjectId());
    return ids;
}

TEST_F(BarlineJumpFixture, SignsAttachAndDetachAndTheBarlinesIdListFollowsUndo)
{
    CBarlineChunk& barline = Barline(1);
    CJumpChunk* segno = AddJump(barline, jumpSegno);
    CJumpChunk* coda = AddJump(barline, jumpCoda);
    ASSERT_TRUE(segno && coda);
    const ScoreId segnoId = segno->GetObjectId(), codaId = coda->GetObjectId();
    EXPECT_EQ(segno->GetBarline(), &barline);
    EXPECT_EQ(BarlineJumpIds(barline), (std::vector<ScoreId>{segnoId, codaId}));

    Step([&] { segno->Delete(transaction, nullptr); });
    EXPECT_EQ(BarlineJumpIds(barline), (std::vector<ScoreId>{codaId}));
    ASSERT_TRUE(history.Undo());
    // Undo returns the sign to its old place ahead of the coda, not to the end of the list.
    EXPECT_EQ(BarlineJumpIds(barline), (std::vector<ScoreId>{segnoId, codaId}));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(BarlineJumpIds(barline), (std::vector<ScoreId>{codaId}));
    // The history holds two insertions and the deletion, all in force after the redo, so three
    // undos empty the list.
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(BarlineJumpIds(barline).empty());

    // Directly: a detached sign comes back unlinked and can go to another barline.
    CJumpChunk& fine = CJumpChunk::AttachToBarline(std::make_unique<CJumpChunk>(transaction.NextId(), jumpFine),
                                                   barline);
    EXPECT_EQ(fine.GetBarline(), &barline);
    // With false the caller becomes the sign's owner, which keeps the reference valid; with true,
    // further down, nothing is handed back.
    std::unique_ptr<CJumpChunk> taken = fine.DetachFromBarline(false);
    ASSERT_EQ(taken.get(), &fine);
    EXPECT_EQ(taken->GetBarline(), nullptr);
    EXPECT_TRUE(BarlineJumpIds(barline).empty());
    CJumpChunk& moved = CJumpChunk::AttachToBarline(std::move(taken), Barline(2));
    EXPECT_EQ(moved.GetBarline(), &Barline(2));
    EXPECT_EQ(moved.DetachFromBarline(true), nullptr);
    EXPECT_EQ(Barline(2).GetJumpCount(), 0u);
}

TEST_F(BarlineJumpFixture, MergingColumnsRemovesTheBarlineBetweenThem)
{
    CBarlineChunk& barline = Barline(2);
    // The sign and the ending give the barline something to lose, so the exact undo below must
    // restore them along with the column.
    ASSERT_NE(AddJump(barline, jumpSegno), nullptr);
    Step([&] { barline.SetEndingNumbers(transaction, 0b1); });
    const std::int32_t width = System(1).GetWidth() + System(2).GetWidth();
    EXPECT_FALSE(Barline(0).MergeColumns(transaction, true)) << "no column on its left";
    ExpectExactUndoRedo([&] { EXPECT_TRUE(barline.MergeColumns(transaction, true)); });
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    EXPECT_EQ(System(1).GetWidth(), width);
    // What was column 3 is now column 2, and the merged column ends at the barline where it
    // starts.
    EXPECT_EQ(System(1).GetEndBarline(), System(2).GetStartBarline());
}

// What closes stays, a repeat opens after it; a kind that opens one already
// keeps it.
TEST(BarlineKindTest, ARepeatStartJoinsTheClosingKind)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {barlineNone, barlineStartRepeat},          {barlineSingle, barlineStartRepeat},
        {barlineDouble, barlineDoubleThenStartRepeat}, {barlineFinal, barlineFinalThenStartRepeat},
        {barlineEndRepeat, barlineEndAndStartRepeat},  {barlineStartRepeat, barlineStartRepeat},
        {barlineEndAndStartRepeat, barlineEndAndStartRepeat},
        {barlineFinalThenStartRepeat, barlineFinalThenStartRepeat},
    };
    for (const auto& [kind, joined] : cases) {
        EXPECT_EQ(BarlineWithStartRepeat(kind), joined) << kind;
        EXPECT_TRUE(BarlineOpensRepeat(joined)) << joined;
        // A kind comes back unchanged exactly when it already opens a repeat, so comparing it with
        // the joined kind gives the expected answer for each row.
        EXPECT_EQ(BarlineOpensRepeat(kind), kind == joined) << kind;
    }
}

} // namespace
} // namespace jx
