/*
 * Tests barlines, the jump signs they hold and the columns on either side of them. The first tests
 * work on free-standing barlines: parameters set by number, merging, and tool ids. The
 * BarlineColumns tests use a real part, where neighbouring systems share one barline as the end of
 * the left and the start of the right. That sharing decides when a barline is deleted, how a
 * system finds its neighbours and which systems form a chain.
 */
#include "SkeletonFixture.h"

#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"

#include <climits>

namespace jx {
namespace {

TEST(Barline, NumberedParameters)
{
    CBarlineChunk barline(1);
    EXPECT_EQ(barline.GetKind(), barlineSingle);
    EXPECT_EQ(barline.GetRepeatCount(), 2);
    // The rows are applied to the same barline one after another, so their effects add up. A
    // hidden value of 7 reads back as 1, and the unknown index 4 takes nothing and reads back as
    // 0.
    const struct {
        int index;
        std::int32_t value;
        std::int32_t readBack;
    } cases[] = {
        {barlineParamKind, barlineEndRepeat, barlineEndRepeat},
        {barlineParamHidden, 7, 1},
        {barlineParamBreakMode, 2, 2},
        {barlineParamRepeatCount, 5, 5},
        {4, 9, 0},
    };
    for (const auto& c : cases) {
        barline.SetParamRaw(c.index, c.value);
        EXPECT_EQ(barline.GetParam(c.index), c.readBack) << "parameter " << c.index;
    }
    EXPECT_TRUE(barline.IsHidden());
    EXPECT_EQ(barline.GetToolId(nullptr), 16460);
}

TEST(Barline, MergeFromTakesEndingsRepeatsAndJumps)
{
    CBarlineChunk target(1);
    target.SetEndingNumbers(0b001);
    target.SetParamRaw(barlineParamKind, barlineDouble);
    target.SetParamRaw(barlineParamBreakMode, 1);
    target.AddJump(std::make_unique<CJumpChunk>(2, jumpSegno));

    CBarlineChunk other(3);
    other.SetEndingNumbers(0b100);
    other.SetEndsEnding(true);
    other.SetParamRaw(barlineParamRepeatCount, 4);
    other.SetParamRaw(barlineParamKind, barlineFinal);
    CJumpChunk& coda = other.AddJump(std::make_unique<CJumpChunk>(4, jumpCoda));
    other.AddJump(std::make_unique<CJumpChunk>(5, jumpFine));

    // Ending numbers are joined bit by bit, 0b001 with 0b100 giving 0b101, and the repeat count
    // comes from the other barline. Kind and break mode stay the target's own.
    target.MergeFrom(other);
    EXPECT_EQ(target.GetEndingNumbers(), 0b101u);
    EXPECT_TRUE(target.EndsEnding());
    EXPECT_EQ(target.GetRepeatCount(), 4);
    EXPECT_EQ(target.GetKind(), barlineDouble);
    EXPECT_EQ(target.GetBreakMode(), 1);
    ASSERT_EQ(target.GetJumpCount(), 3u);
    // Jumps are moved, not copied: the same object now follows the target's own jump, points back
    // to the target and has left the other barline.
    EXPECT_EQ(target.GetJump(1), &coda);
    EXPECT_EQ(coda.GetBarline(), &target);
    EXPECT_EQ(other.GetJumpCount(), 0u);
    EXPECT_EQ(target.FindChild(5)->GetObjectId(), 5u);
    EXPECT_TRUE(target.HasJumpOfKind(jumpFine));
    EXPECT_EQ(target.FindJumpOfKind(jumpDaCapo), nullptr);

    std::uint8_t kinds[13] = {};
    // The array is indexed by jump kind, and its size is passed along as the bound.
    target.MarkJumpKinds(kinds, sizeof kinds);
    EXPECT_EQ(kinds[jumpSegno] + kinds[jumpCoda] + kinds[jumpFine], 3);
    EXPECT_EQ(kinds[jumpDaCapo], 0);

    // Removal hands ownership to the caller. Keeping it in taken is what leaves coda valid for the
    // checks below, including the second removal, which finds nothing and returns null.
    std::unique_ptr<CJumpChunk> taken = target.RemoveJump(coda);
    EXPECT_EQ(taken.get(), &coda);
    EXPECT_EQ(coda.GetBarline(), nullptr);
    EXPECT_EQ(target.RemoveJump(coda), nullptr);

    std::vector<CScoreObject*> objects;
    target.Collect(objects);
    // The two jumps left come first and the barline itself last.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects.back(), &target);
}

TEST(Barline, JumpToolIdsByKind)
{
    const std::pair<std::int32_t, int> cases[] = {
        {jumpDaCapoAlCoda, 16462}, {jumpDaCapoAlFine, 16463}, {jumpToCoda, 16472},
        {jumpDalSegno, 16560},     {0, 16467},                 {99, 16467},
    };
    // Kinds without a tool of their own, such as 0 and 99, share 16467.
    for (const auto& [kind, tool] : cases)
        EXPECT_EQ(CJumpChunk(1, kind).GetToolId(nullptr), tool) << "kind " << kind;
}

class BarlineColumns : public test::SkeletonFixture {};

TEST_F(BarlineColumns, AttachAndDetachKeepBothSidesInStep)
{
    GrowTo(2);
    CSystem& left = System(0);
    CSystem& right = System(1);
    CBarlineChunk* shared = left.GetEndBarline();
    ASSERT_EQ(shared, right.GetStartBarline());
    shared->AddJump(std::make_unique<CJumpChunk>(Manager().NextId(), jumpSegno));

    // Detaching one side leaves the barline with the other column.
    CScoreRemovedList removed;
    shared->DetachColumn(left, &removed);
    EXPECT_EQ(left.GetEndBarline(), nullptr);
    EXPECT_EQ(shared->GetLeft(), nullptr);
    EXPECT_EQ(shared->GetRight(), &right);
    EXPECT_TRUE(removed.empty());

    // Attaching a new barline in its place lets the old one go; losing its
    // last column deletes it with its jump.
    auto* replacement = new CBarlineChunk(Manager().NextId(), &Part(), barlineDouble);
    replacement->AttachColumn(right, true);
    // The old barline is gone by now, so shared must not be used from here on.
    EXPECT_EQ(right.GetStartBarline(), replacement);
    EXPECT_EQ(replacement->GetRight(), &right);
    replacement->AttachColumn(left, false);
    EXPECT_EQ(left.GetNextSystem(), &right);
    EXPECT_EQ(right.GetPreviousSystem(), &left);

    // A column that holds a barline on neither side changes nothing.
    System(0).GetStartBarline()->DetachColumn(right, &removed);
    EXPECT_NE(System(0).GetStartBarline(), nullptr);
}

TEST_F(BarlineColumns, ChainWidthFollowsKeepTogetherBarlines)
{
    GrowTo(3);
    // Widths below 1 are raised to 1.
    System(0).SetWidth(0);
    EXPECT_EQ(System(0).GetWidth(), 1);
    System(0).SetWidth(-5);
    EXPECT_EQ(System(0).GetWidth(), 1);
    System(0).SetWidth(1000);
    System(1).SetWidth(2000);
    System(2).SetWidth(4000);
    // Break mode 2 on the barline between two systems keeps them together, so the chain grows from
    // 1000 + 2000 = 3000 to 7000 once the second barline has it too.
    System(0).GetEndBarline()->SetParamRaw(barlineParamBreakMode, 2);
    EXPECT_EQ(System(0).GetChainWidth(), 3000);
    EXPECT_TRUE(System(1).KeepsWithPrevious());
    System(1).GetEndBarline()->SetParamRaw(barlineParamBreakMode, 2);
    EXPECT_EQ(System(0).GetChainWidth(), 7000);
    System(0).GetStartBarline()->SetParamRaw(barlineParamBreakMode, 1);
    EXPECT_TRUE(System(0).StartsNewPage());
    // Widths come from files: a chain of huge ones stops at the top.
    System(0).SetWidth(INT32_MAX);
    EXPECT_EQ(System(0).GetChainWidth(), INT32_MAX);
}

// A barline that one column holds on both sides (as a damaged file can
// have it) survives the first release and goes with the second.
TEST_F(BarlineColumns, ABarlineOnBothSidesOfOneColumnGoesWithItsLastSide)
{
    CSystem& system = System(0);
    CBarlineChunk* const start = system.GetStartBarline();
    CScoreRemovedList removed;
    // Making the start barline the end one as well pushes out the old end barline, which is the
    // one entry in the list.
    system.SetBarline(false, start, &removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(start->GetLeft(), &system);
    EXPECT_EQ(start->GetRight(), &system);
    removed.clear();
    system.ClearBarline(true, &removed);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(system.GetEndBarline(), start);
    start->DetachColumn(system, &removed);
    // Only the pointer value is compared here; start is not followed after its last release.
    EXPECT_EQ(removed, CScoreRemovedList{start});
    EXPECT_EQ(system.GetEndBarline(), nullptr);
}

} // namespace
} // namespace jx
