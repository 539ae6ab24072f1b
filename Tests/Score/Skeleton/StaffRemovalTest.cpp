/*
 * Takes staves out of a part of three staves directly and checks which objects land in the removed
 * list. DetachIfEmpty refuses a staff with content, DetachForRemoval takes it all the same.
 */
#include "Operations/ColumnEditFixture.h"

#include <algorithm>

namespace jx {
namespace {

class StaffRemoval : public test::ColumnEditFixture {};

TEST_F(StaffRemoval, OnlyAnEmptyStaffIsDroppedIfEmptyAndTheRestGoesWithItsIdentities)
{
    Build(3, 2);
    CMeasureChunk& symbol = Symbol(Measure(1, 1), 0x1000);
    std::vector<const CScoreObject*> removed;
    // The symbol in staff 1 counts as content, so neither the list nor the staves change.
    EXPECT_FALSE(Staff(1).DetachIfEmpty(removed));
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(Manager().GetStaffCount(), 3u);

    // Noted before the staff goes; afterwards the pointers serve only for comparison.
    CStaff* last = &Staff(2);
    const CMeasure* lastMeasure = &Measure(0, 2);
    EXPECT_TRUE(Staff(2).DetachIfEmpty(removed));
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_NE(std::find(removed.begin(), removed.end(), last), removed.end());
    EXPECT_NE(std::find(removed.begin(), removed.end(), lastMeasure), removed.end());
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));

    removed.clear();
    const CMeasureChunk* item = &symbol;
    Staff(1).DetachForRemoval(removed);
    EXPECT_EQ(Manager().GetStaffCount(), 1u);
    EXPECT_NE(std::find(removed.begin(), removed.end(), item), removed.end());
    EXPECT_EQ(System(0).GetSlotCount(), 1u);
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
}

} // namespace
} // namespace jx
