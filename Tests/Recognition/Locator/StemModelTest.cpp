/*
 * Checks the stem list of a stave and the notes held by a stem. Apart from the staff position
 * test, which builds a page to get its line rows, the objects are made by hand with a null page,
 * so no image is read. Stems sit in numbered slots of CLocStave, while a CLocStem keeps its notes
 * in slots and their sorted sequence in a separate array of pointers to those slots. Inserting,
 * removing, copying and sorting must therefore keep counts, slots and pointers in step.
 */
#include "LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

CLocStem StemAt(int left, int top = 50, int bottom = 120)
{
    CLocStem stem(nullptr, true);
    stem.rect = stem.bounds = CRect(left, top, left + 3, bottom);
    return stem;
}

// Reads the stems in slot order without sorting, so a comparison checks the list's order as well
// as its content.
std::vector<int> Lefts(CLocStave& stave)
{
    std::vector<int> out;
    for (int j = 0; j < stave.GetStemCount(); ++j)
        out.push_back(stave.GetStem(j)->rect.left);
    return out;
}

TEST(StemModelTest, StemSlotsAreBoundedAndCarryTheBadIndex)
{
    CLocStave stave(nullptr, 0);
    // Slots are made as they are reached; one made earlier stays in place.
    CLocStem* first = stave.GetStem(0);
    CLocStem* last = stave.GetStem(255);
    EXPECT_NE(last, first);
    EXPECT_EQ(stave.GetStem(0), first);
    EXPECT_EQ(stave.GetStem(255), last);
    // Valid slots run from 0 to 255; the exception hands back the index that was asked for, even a
    // negative one.
    for (int bad : {256, -1}) {
        try {
            stave.GetStem(bad);
            ADD_FAILURE() << bad;
        } catch (const CLocExc_BadNumStem& error) {
            EXPECT_EQ(error.Number(), bad);
        }
    }
    stave.InsertStem(0, StemAt(100));
    stave.InsertStem(1, StemAt(50));
    EXPECT_EQ(Lefts(stave), (std::vector<int>{100, 50}));
    // With two stems held, index 2 would append, but index 3 would leave a hole and is refused.
    EXPECT_THROW(stave.InsertStem(3, StemAt(10)), CLocExc_BadNumStem);
    for (int k = 2; k < 256; ++k)
        stave.InsertStem(k, StemAt(10));
    EXPECT_THROW(stave.InsertStem(256, StemAt(10)), CLocExc_BadNumStem);
}

TEST(StemModelTest, SortedInsertKeepsRightToLeftAndMarksBothCopies)
{
    CLocStave stave(nullptr, 0);
    for (int left : {300, 200, 100}) {
        CLocStem stem = StemAt(left);
        stave.InsertStemSorted(stem);
    }
    CLocStem stem = StemAt(250);
    stave.InsertStemSorted(stem);
    EXPECT_EQ(Lefts(stave), (std::vector<int>{300, 250, 200, 100}));
    EXPECT_EQ(stave.GetStem(1)->inserted, 1);
    // The caller's stem is marked as well as the stored copy, which lets the caller tell whether
    // the insert took place.
    EXPECT_EQ(stem.inserted, 1);

    // A sorted insert stops at 255 stems, one fewer than InsertStem accepts. The stem at 400 would
    // have gone to the front, but it is dropped without an exception and its mark stays 0.
    while (stave.GetStemCount() < 255)
        stave.InsertStem(stave.GetStemCount(), StemAt(5));
    CLocStem late = StemAt(400);
    stave.InsertStemSorted(late);
    EXPECT_EQ(stave.GetStemCount(), 255);
    EXPECT_EQ(stave.GetStem(0)->rect.left, 300);
    EXPECT_EQ(late.inserted, 0);
}

TEST(StemModelTest, RemovingTheLastStemResetsItsSlot)
{
    CLocStave stave(nullptr, 0);
    stave.InsertStem(0, StemAt(100));
    stave.InsertStem(1, StemAt(50));
    // The count itself is a valid index for inserting but not for removing.
    EXPECT_THROW(stave.RemoveStem(2), CLocExc_BadNumStem);
    stave.RemoveStem(1);
    EXPECT_EQ(stave.GetStemCount(), 1);
    // Slot 1 can still be read after the removal, so it must not show the old stem's rectangle.
    EXPECT_TRUE(stave.GetStem(1)->rect.IsRectNull());
    stave.RemoveStem(0);
    EXPECT_EQ(stave.GetStemCount(), 0);
}

TEST(StemModelTest, ACopiedStemsOrderListPointsIntoItsOwnSlots)
{
    CLocStem stem(nullptr, true);
    for (int k = 0; k < 3; ++k)
        stem.AddStemlessNote(130 + k, CRect(10, 100 - 10 * k, 20, 108 - 10 * k));
    // The order differs from the slot order, so copied pointers must be moved to the same slot
    // numbers in the copy; plain copying would leave them pointing into the source.
    stem.order[0] = &stem.notes[2];
    stem.order[1] = &stem.notes[0];
    stem.order[2] = &stem.notes[1];
    stem.confirmedHeadCount = 0;
    CLocStem copy(nullptr, true);
    copy.confirmedHeadCount = 7;
    copy = stem;
    EXPECT_EQ(copy.order[0], &copy.notes[2]);
    EXPECT_EQ(copy.order[1], &copy.notes[0]);
    EXPECT_EQ(copy.order[2], &copy.notes[1]);
    EXPECT_EQ(copy.order[3], nullptr);
    // Assignment leaves the target's own confirmed count alone: 7 stays although the source has 0.
    EXPECT_EQ(copy.confirmedHeadCount, 7);
    EXPECT_EQ(copy.noteCount, 3);
}

TEST(StemModelTest, StaffPositionsFollowLinesAndSpaces)
{
    LocatorPage page(400, 300);
    const TStaveInfo& info = page.AddStave(20, 380, 100);
    ASSERT_TRUE(page.Begin());
    CStaveParams params;
    params.Init(&info, &page.Recognizer().Header(), 16, 16, 15);
    const int top = info.columns[0].y[0];
    const int S = BarlinePage::kSpacing;
    // The middle line is 132 and each half spacing up adds one: five spacings below the top line
    // is six steps under the middle, 126.
    const std::pair<int, int> cases[] = {
        {top + 2 * S, 132}, {top + 4 * S, 128}, {top, 136}, {top - S / 2, 137}, {top + 5 * S, 126},
        {top + S / 2, 135}, {top - S, 138}};
    // The rectangle has no height, so its top, middle and bottom all give the same row.
    for (const auto& [y, code] : cases)
        EXPECT_EQ(params.GetStaffPosition(CRect(200, y, 200, y)), code) << "row " << y;
}

TEST(StemModelTest, DirectionFollowsBeamLinesThenHeads)
{
    CLocStem stem(nullptr, true);
    stem.rect = CRect(100, 50, 103, 150);
    stem.headBounds = CRect(88, 130, 103, 150);
    stem.leftHeadCount = 1;
    stem.UpdateDirection();
    EXPECT_EQ(stem.direction, 0);   // heads reach further below than above

    CLocStem beamed(nullptr, true);
    beamed.rect = stem.rect;
    // The heads now lie at the other end of the stem, yet the direction stays 0 because of the
    // line count.
    beamed.headBounds = CRect(100, 50, 115, 70);
    beamed.rightHeadCount = 1;
    beamed.endLines[0].rightCount = 1;
    beamed.UpdateDirection();
    EXPECT_EQ(beamed.direction, 0);

    // With neither heads nor beam lines the direction falls back to 1.
    CLocStem bare(nullptr, true);
    bare.rect = stem.rect;
    bare.UpdateDirection();
    EXPECT_EQ(bare.direction, 1);
}

TEST(StemModelTest, NoteSlotsAndTheirOrder)
{
    CLocStem stem(nullptr, true);
    EXPECT_NO_THROW(stem.GetNote(15));
    EXPECT_THROW(stem.GetNote(16), CLocExc_BadNumNote);
    stem.AddStemlessNote(128, CRect(10, 100, 20, 108));
    stem.AddStemlessNote(132, CRect(10, 60, 20, 68));
    stem.AddStemlessNote(130, CRect(10, 80, 20, 88));
    EXPECT_EQ(stem.rect, CRect(10, 60, 20, 108));
    EXPECT_EQ(stem.status, 1);
    // Both runs descending: slots 1, 2 hold the right run as 132, 130.
    stem.notes[0].side = 1;
    // This ties slot 0 with slot 2, so the sort has equal codes to settle.
    stem.notes[0].position = 130;
    stem.SortNotes();
    EXPECT_EQ(stem.leftHeadCount, 1);
    EXPECT_EQ(stem.order[0], &stem.notes[1]);
    EXPECT_EQ(stem.order[1], &stem.notes[2]);   // equal codes: the second run first
    EXPECT_EQ(stem.order[2], &stem.notes[0]);
    // Removed from the list, the later notes' pointers follow their slots.
    stem.RemoveNote(1, true);
    EXPECT_EQ(stem.noteCount, 2);
    // The note of slot 2 has moved down into slot 1, so this address is unchanged but now holds
    // 130 instead of 132.
    EXPECT_EQ(stem.order[0], &stem.notes[1]);
    EXPECT_EQ(stem.order[0]->position, 130);
    EXPECT_EQ(stem.order[1], &stem.notes[0]);
    EXPECT_EQ(stem.order[2], nullptr);
    // Removal is bounded by the two notes left, whereas GetNote accepts any of the 16 slots.
    EXPECT_THROW(stem.RemoveNote(2, true), CLocExc_BadNumNote);
}

TEST(StemModelTest, SharedHeadsMustOverlapAFifthOfTheWidth)
{
    CLocStem a(nullptr, true), b(nullptr, true);
    a.AddStemlessNote(130, CRect(100, 100, 115, 110));
    b.AddStemlessNote(130, CRect(112, 100, 127, 110));   // 3 of 15 columns shared
    int marksA[16], marksB[16], matched = 0, unmatched = 0, low = 0, high = 0;
    EXPECT_TRUE(a.MatchSharedHeads(b, CRect(0, 0, 500, 500), marksA, marksB, matched, unmatched, low, high));
    EXPECT_EQ(matched, 1);
    b.notes[0].rect.OffsetRect(1, 0);                    // 2 of 15
    EXPECT_FALSE(a.MatchSharedHeads(b, CRect(0, 0, 500, 500), marksA, marksB, matched, unmatched, low, high));
    // A failed match rewrites the outputs too: matched was 1 after the first call.
    EXPECT_EQ(matched + unmatched, 0);
    EXPECT_EQ(low, 255);
}

} // namespace
} // namespace jx
