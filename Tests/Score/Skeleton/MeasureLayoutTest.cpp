#include "Items/CChunkBox.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CMeasurePrefixOffsets.h"
#include "SkeletonFixture.h"
#include "Support/ScoreTestObjects.h"

namespace jx::test {
namespace {

class MeasureLayout : public SkeletonFixture {
protected:
    MeasureLayout() { GrowTo(2); }

    CMeasure& MeasureOf(std::size_t system) { return *System(system).GetMeasure(0); }

    void Layout(std::size_t system, bool start, std::int32_t x, bool atLineStart, bool atLineEnd)
    {
        MeasureOf(system).LayoutBarline(pool, start, x, kSpace, items, barlines, true, atLineStart, atLineEnd,
                                        offsets, false);
    }

    static constexpr std::int32_t kSpace = 400;
    CChunkBoxPool pool;
    std::vector<int> items;
    std::vector<int> barlines;
    CMeasurePrefixOffsets offsets;
};

TEST_F(MeasureLayout, AStartRepeatAtALineStartGetsABoxForItsSign)
{
    System(0).GetStartBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    offsets.barlineExtension = 100;
    offsets.repeatOffset = 250;
    Layout(0, true, 0, true, false);
    ASSERT_EQ(barlines.size(), 2u);
    const CChunkBox& line = pool.GetAt(barlines[0]);
    EXPECT_EQ(line.partFlags, 0x24);
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, kSpace + 100);
    EXPECT_EQ(line.GetOwner(), System(0).GetStartBarline());
    const CChunkBox& sign = pool.GetAt(barlines[1]);
    EXPECT_EQ(sign.partFlags, 0x60);
    EXPECT_EQ(sign.left, 250 - kSpace);
    EXPECT_EQ(sign.right, kSpace + 250);
    EXPECT_EQ(sign.anchorX, 250);

    // Not at a line start, the same barline has one box.
    barlines.clear();
    Layout(0, true, 0, false, false);
    EXPECT_EQ(barlines.size(), 1u);
}

TEST_F(MeasureLayout, TheLastEndBarlineOfALineIsFlaggedAsSuch)
{
    Layout(1, false, 5000, false, true);
    ASSERT_EQ(barlines.size(), 1u);
    const CChunkBox& box = pool.GetAt(barlines[0]);
    EXPECT_EQ(box.partFlags, 0x28);
    EXPECT_EQ(box.left, 5000 - kSpace);
    EXPECT_EQ(box.right, 5000 + kSpace);

    System(1).GetEndBarline()->SetParamRaw(barlineParamHidden, 1);
    Layout(1, false, 5000, false, true);
    EXPECT_EQ(barlines.size(), 1u);
}

TEST_F(MeasureLayout, LyricLineCountIsTheLargestOfTheEvents)
{
    CMeasure& measure = MeasureOf(0);
    const int lines[] = {0, 2, 1};
    std::int32_t position = 0x1000;
    for (int count : lines) {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        event->SetPositionRaw(position += 0x1000);
        for (int k = 0; k < count; ++k)
            event->SetLyric(CLyricLine("la", 0, k), static_cast<std::size_t>(k));
        measure.InsertChunk(std::move(event));
    }
    measure.CountLyricLines();
    EXPECT_EQ(measure.GetLyricLineCount(), 2u);
}

// Highlight and the rhythm-error mark are for the screen only; the error
// mark needs option 8252.
TEST_F(MeasureLayout, StaffDrawingShowsHighlightAndErrorsOnScreenOnly)
{
    CMeasure& measure = MeasureOf(0);
    measure.HighlightMeasure();
    measure.SetDurationMismatch(true);
    System(0).SetWidth(9000);
    struct Case {
        int option;
        unsigned flags;
        const char* drawn;
    };
    const Case cases[] = {
        {0, 0, "staff 5 32768 0 9000 0 1 0 7"},
        {1, 0, "staff 5 32768 0 9000 0 1 1 7"},
        {1, CMeasure::kDrawForPrinting, "staff 5 32768 0 9000 0 0 0 7"},
    };
    for (const Case& c : cases) {
        document.SetNumberedOption(CMeasure::kOptionDisplayRhythmicErrors, c.option);
        CRecordingDrawContext context;
        measure.DrawStaff(context, c.flags, 7);
        EXPECT_EQ(context.items, std::vector<std::string>{c.drawn});
    }
}

TEST_F(MeasureLayout, AMultiMeasureRestCountStandsInTheMiddleOfTheInnerWidth)
{
    System(0).SetWidth(12001);
    System(0).SetInsets(1000, 1000);
    System(0).SetMultiRestCount(4);
    CRecordingDrawContext context;
    MeasureOf(0).DrawStaff(context, 0, 0);
    ASSERT_EQ(context.items.size(), 2u);
    EXPECT_EQ(context.items[1], "multirest 6000 4");
}

} // namespace
} // namespace jx::test
