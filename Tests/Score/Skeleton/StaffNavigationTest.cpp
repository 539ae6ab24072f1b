#include "Support/TimingFixture.h"

#include "Items/CClefChunk.h"
#include "Skeleton/CStaff.h"

namespace jx {
namespace {

class StaffNavigation : public test::TimingFixture {
protected:
    CStaff& Staff() { return *Manager().GetStaff(0); }
};

TEST_F(StaffNavigation, StepsFromMeasureToMeasure)
{
    GrowTo(3);
    const CStaff& staff = Staff();
    EXPECT_EQ(staff.GetNextMeasure(nullptr), &Measure(0));
    EXPECT_EQ(staff.GetNextMeasure(&Measure(0)), &Measure(1));
    EXPECT_EQ(staff.GetNextMeasure(&Measure(2)), nullptr);
    EXPECT_EQ(staff.GetPreviousMeasure(&Measure(2)), &Measure(1));
    EXPECT_EQ(staff.GetPreviousMeasure(&Measure(0)), nullptr);
    EXPECT_EQ(staff.GetPreviousMeasure(nullptr), &Measure(0));
    CMeasure stray(999);
    EXPECT_EQ(staff.GetNextMeasure(&stray), &Measure(0));
    EXPECT_EQ(staff.GetPreviousMeasure(&stray), nullptr);
    EXPECT_EQ(staff.IndexOfMeasure(&Measure(2)), 2);
    EXPECT_EQ(staff.IndexOfMeasure(&stray), -1);
    Measure(0).SetShown(false);
    EXPECT_EQ(staff.GetFirstShownMeasure(), &Measure(1));
    EXPECT_EQ(staff.GetNextStaff(), nullptr);
    EXPECT_EQ(staff.GetPreviousStaff(), nullptr);
}

TEST_F(StaffNavigation, SearchesCrossMeasureBoundaries)
{
    GrowTo(3);
    CVerticalEventChunk& first = Event(0x4000, 0);
    CVerticalEventChunk& grace = Event(0x1000, 2);
    grace.SetGrace(transaction, 1);
    CVerticalEventChunk& last = Event(0x2000, 2);
    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(1), 0x100, transaction.NextId());
    const CStaff& staff = Staff();
    EXPECT_EQ(staff.FindNextEvent(&first), &grace);
    EXPECT_EQ(staff.FindNextMainEvent(&first), &last);
    EXPECT_EQ(staff.FindNextMainEvent(&last), nullptr);
    EXPECT_EQ(staff.FindPrevEvent(&last), &grace);
    EXPECT_EQ(staff.FindPrevMainEvent(&last), &first);
    EXPECT_EQ(staff.FindNextChunk(nullptr, CClefChunk::kTag), clef);
    EXPECT_EQ(staff.FindPrevChunk(&grace, 0), clef);
    // A missing measure ends the search.
    CMeasure* middle = Staff().TakeMeasure(1, true);
    EXPECT_EQ(staff.FindNextChunk(&first, CClefChunk::kTag), nullptr);
    Staff().PutMeasure(1, middle);
}

} // namespace
} // namespace jx
