/*
 * Tests how a selection turns into copy marks. The fixture has two systems and two staves, and the
 * tests put items into single measures, select something and run the marking. Marks spread from a
 * selected item up to its measure, system, staff and part, and from a selected measure or a whole
 * marked part down to the items, leaving meta items out.
 */
#include "SkeletonFixture.h"

#include "Skeleton/CMeasure.h"
#include "Support/ScoreTestObjects.h"

namespace jx {
namespace {

class CopyMarks : public test::SkeletonFixture {
protected:
    CopyMarks()
    {
        GrowTo(2);
        AddStaff(1);
    }

    CChunk& AddItem(CMeasure& measure, std::uint32_t tag = test::kTestChunkTag)
    {
        return measure.InsertChunk(std::make_unique<test::CTestSymbol>(document.NextObjectId(), tag));
    }
};

TEST_F(CopyMarks, ASelectedItemMarksItsMeasureSystemStaffAndPart)
{
    CMeasure& measure = *System(1).GetMeasure(0);
    CChunk& item = AddItem(measure);
    AddItem(measure);
    item.Select();

    EXPECT_EQ(score.MarkPartsFromSelection(), 1);
    EXPECT_EQ(score.FirstMarkedPart(), &Part());
    EXPECT_TRUE(measure.IsCopyMarked());
    EXPECT_TRUE(System(1).IsCopyMarked());
    EXPECT_TRUE(Staff(0).IsCopyMarked());
    EXPECT_FALSE(System(0).IsCopyMarked());
    EXPECT_FALSE(Staff(1).IsCopyMarked());
    EXPECT_FALSE(measure.GetChunk(1)->IsCopyMarked());

    item.Deselect();
    // Each run works the marks out afresh, so with nothing selected the marks of the run before
    // are gone.
    EXPECT_EQ(score.MarkPartsFromSelection(), 0);
    EXPECT_EQ(score.FirstMarkedPart(), nullptr);
    EXPECT_FALSE(Staff(0).IsCopyMarked());
}

TEST_F(CopyMarks, AWholeMeasureMarksEveryItemButMidiMetaItems)
{
    CMeasure& measure = *System(0).GetMeasure(1);
    CChunk& item = AddItem(measure);
    CChunk& meta = AddItem(measure, MakeScoreTag("meta"));
    // Selected on purpose: even its own selection does not get a meta item marked when its measure
    // is selected.
    meta.Select();
    measure.SelectMeasure();
    EXPECT_TRUE(Part().MarkCopyFromSelection());
    EXPECT_TRUE(item.IsCopyMarked());
    EXPECT_FALSE(meta.IsCopyMarked());
    EXPECT_TRUE(Staff(1).IsCopyMarked());

    // Marking the whole part reaches everything but meta items too.
    measure.DeselectMeasure();
    // Clears the marks left from the selection, so that those checked below can come only from
    // marking the part.
    Part().SetCopyMark(false);
    Part().SetCopyMark(true);
    EXPECT_TRUE(System(1).GetMeasure(0)->IsCopyMarked());
    EXPECT_TRUE(item.IsCopyMarked());
    EXPECT_FALSE(meta.IsCopyMarked());
}

} // namespace
} // namespace jx
