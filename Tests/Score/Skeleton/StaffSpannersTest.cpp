/*
 * Covers the list of spans that a staff keeps: adding, removing and finding by id, handing the
 * list to another staff, deleting spans and rebuilding their pieces. A span has members or markers
 * at its ends and one piece for each measure it crosses, so the number of pieces tells whether it
 * is whole. Deletions run as steps, and undo creates the spans anew, so tests that undo a deletion
 * look them up by id and not by their old pointers.
 */
#include "Support/SpanFixture.h"

#include "Items/CVerticalEventChunk.h"

namespace jx {
namespace {

using test::CTestSpanData;

class StaffSpanners : public test::SpanFixture {};

TEST_F(StaffSpanners, RemovingADataListedTwiceRemovesBothEntries)
{
    CTestSpanData* span = MakeSpan(0, 0, 0x1000, 1, 0x2000);
    ASSERT_NE(span, nullptr);
    // MakeSpan has listed the span already, so this adds a second entry for the same object.
    Staff(0).AddLongChunkData(span);
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 2u);
    Staff(0).RemoveLongChunkData(span);
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    EXPECT_EQ(Staff(0).FindLongChunkData(span->GetObjectId()), nullptr);
    EXPECT_EQ(Part().FindLongChunkData(span->GetObjectId()), nullptr);
    // Back in the list, so that the staff deletes it with itself.
    Staff(0).AddLongChunkData(span);
    EXPECT_EQ(Part().FindLongChunkData(span->GetObjectId()), span);
}

TEST_F(StaffSpanners, LookupsByIdFollowAddingRemovingAndRenumbering)
{
    CTestSpanData* first = MakeSpan(0, 0, 0x1000, 1, 0x2000);
    const ScoreId id = first->GetObjectId();
    // This lookup comes before the second span is made, so an answer remembered from here must not
    // hide later additions.
    EXPECT_EQ(Staff(0).FindLongChunkData(id), first);
    CTestSpanData* second = MakeSpan(0, 0, 0x3000, 1, 0x4000);
    EXPECT_EQ(Staff(0).FindLongChunkData(second->GetObjectId()), second) << "added after a lookup";

    // Renumbered spans are found by their new ids only.
    first->SetObjectId(id + 1000);
    EXPECT_EQ(Staff(0).FindLongChunkData(id), nullptr);
    EXPECT_EQ(Staff(0).FindLongChunkData(id + 1000), first);

    // Of two spans with one id the first listed is found, the other once the
    // first has gone.
    second->SetObjectId(id + 1000);
    EXPECT_EQ(Staff(0).FindLongChunkData(id + 1000), first);
    Staff(0).RemoveLongChunkData(first);
    EXPECT_EQ(Staff(0).FindLongChunkData(id + 1000), second);
    // The staff must list the span again to delete it at the end.
    Staff(0).AddLongChunkData(first);
}

TEST_F(StaffSpanners, TakeOverAppendsTheOtherStaffsMeasuresAndSpansInOrder)
{
    // The measures outlive the staves, as the systems' do.
    CMeasure a(903), b(904), c(905);
    CStaff target(901);
    CStaff other(902);
    target.PutMeasure(0, &a);
    other.PutMeasure(0, &b);
    other.PutMeasure(1, &c);
    auto* mine = new CTestSpanData(906);
    auto* first = new CTestSpanData(907);
    auto* second = new CTestSpanData(908);
    // SetOwner alone enters a span in its staff's list; no AddLongChunkData follows here.
    mine->SetOwner(&target);
    first->SetOwner(&other);
    second->SetOwner(&other);
    target.TakeOver(other);
    EXPECT_TRUE(other.GetLongChunkData().empty());
    // The other staff keeps its two entries, but both are null now. Its measures follow the
    // target's single one, at positions 1 and 2.
    ASSERT_EQ(other.GetMeasureCount(), 2u);
    EXPECT_EQ(other.GetMeasure(0), nullptr);
    EXPECT_EQ(other.GetMeasure(1), nullptr);
    EXPECT_EQ(target.GetMeasure(1), &b);
    EXPECT_EQ(target.GetMeasure(2), &c);
    EXPECT_EQ(c.GetStaff(), &target);
    EXPECT_EQ(std::vector<CLongChunkData*>(target.GetLongChunkData().begin(), target.GetLongChunkData().end()),
              (std::vector<CLongChunkData*>{mine, first, second}));
    EXPECT_EQ(first->GetOwner(), &target);
}

TEST_F(StaffSpanners, IncompleteSpansAreRemovedAndCompleteOnesStay)
{
    CVerticalEventChunk* events[3] = {};
    Step([&] {
        events[0] = CVerticalEventChunk::Insert(transaction, Measure(0), 0x1000);
        events[1] = CVerticalEventChunk::Insert(transaction, Measure(1), 0x1000);
        events[2] = CVerticalEventChunk::Insert(transaction, Measure(2), 0x1000);
    });
    CTestSpanData* pair = nullptr;
    CTestSpanData* single = nullptr;
    Step([&] {
        for (CTestSpanData** span : {&pair, &single}) {
            // The id is drawn before the operation runs, because it is the only way to find the
            // span that the operation creates.
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), test::kTestSpanTag, id, 0));
            *span = dynamic_cast<CTestSpanData*>(Staff(0).FindLongChunkData(id));
        }
        pair->AddMember(&transaction, *events[0]);
        pair->AddMember(&transaction, *events[2]);
        single->AddMember(&transaction, *events[1]);
        single->AddMember(&transaction, *events[2]);
    });
    // The members stand in measures 0 and 2, so the span has pieces in measures 0, 1 and 2.
    ASSERT_EQ(pair->GetPieces().size(), 3u);
    // Starts out complete with two members and loses one here. The single member left makes it
    // incomplete, and the pass must remove it.
    Step([&] { single->RemoveMember(&transaction, *events[2]); });
    ExpectExactUndoRedo([&] { Staff(0).DeleteIncompleteSpanners(transaction); });
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 1u);
    EXPECT_EQ(Staff(0).GetLongChunkData().front(), pair);
}

TEST_F(StaffSpanners, DeleteSpannersEmptiesTheListAndUndoBringsEverySpanBack)
{
    // The first span runs from measure 0 to 2 and has three pieces; the second begins and ends in
    // measure 1 and has one.
    CTestSpanData* spans[2] = {MakeSpan(0, 0, 0x1000, 2, 0x2000), MakeSpan(0, 1, 0x1000, 1, 0x2000)};
    ASSERT_TRUE(spans[0] && spans[1]);
    // Kept because the objects themselves are gone after the step, and those that undo makes
    // answer to the same ids.
    const ScoreId ids[2] = {spans[0]->GetObjectId(), spans[1]->GetObjectId()};
    Step([&] { Staff(0).DeleteSpanners(transaction); });
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    // Both spans touch measure 1, so an empty measure shows that their markers and pieces went
    // along with them.
    EXPECT_EQ(Measure(1).GetChunkCount(), 0u);
    // Undo makes them again in the reverse order, each with its markers and pieces.
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CLongChunkData* back = Staff(0).FindLongChunkData(ids[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPieces().size(), i == 0 ? 3u : 1u);
    }
}

TEST_F(StaffSpanners, DeletingAStaffRecordsItsSpansSoThatUndoBringsThemBack)
{
    CTestSpanData* marked = MakeSpan(1, 0, 0x1000, 2, 0x2000);
    ASSERT_NE(marked, nullptr);
    const ScoreId bareId = transaction.NextId();
    Step([&] {
        // A span with no members and the subtype 3. Undo has to bring it back as well, although no
        // marker in a measure points to it.
        transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(1), test::kTestSpanTag, bareId, 3));
    });
    const ScoreId markedId = marked->GetObjectId();
    Step([&] { EXPECT_TRUE(Staff(1).Delete(transaction)); });
    EXPECT_EQ(Manager().GetStaffCount(), 1u);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    // Made again last first, so the list comes back in reverse order.
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 2u);
    const CLongChunkData* bare = Staff(1).FindLongChunkData(bareId);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetSubtype(), 3);
    const CLongChunkData* back = Staff(1).FindLongChunkData(markedId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPieces().size(), 3u);
    EXPECT_TRUE(test::CheckPartInvariants(Part()));
}

TEST_F(StaffSpanners, LoadingRebuildsThePiecesOfEverySpan)
{
    CTestSpanData* span = MakeSpan(0, 0, 0x1000, 2, 0x2000);
    ASSERT_NE(span, nullptr);
    Staff(0).UpdateLongChunks();
    EXPECT_EQ(span->GetPieces().size(), 3u);
    Staff(0).UpdateSpans();
    // The last piece must end exactly where the end marker stands in measure 2.
    EXPECT_EQ(span->GetPieces().back()->GetEndX(), MarkerX(Measure(2), 0x2000));
}

} // namespace
} // namespace jx
