#include "TextPageResult.h"

#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTieChunkData.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Three quarter notes: two on the middle line (x 1500 and 2000), one a step
// higher (x 2500).
struct ArcsPage {
    TextPageResult page;
    CNoteChunk* notes[3] = {};

    ArcsPage()
    {
        const struct {
            int x, position, top;
        } heads[] = {{1500, 132, 1180}, {2000, 132, 1180}, {2500, 134, 1130}};
        for (int i = 0; i < 3; ++i) {
            page.result.AddChord(0, heads[i].x, 5, 0, 1, nullptr);
            notes[i] = page.result.AddNote(heads[i].position, 0, 0,
                                           CRect(heads[i].x - 10, heads[i].top, heads[i].x + 20, heads[i].top + 40));
        }
    }
    // A low arc below the heads from x1 to x2, the end at y2.
    static TRecogArc Below(int x1, int x2, int y2 = 1230)
    {
        TRecogArc arc;
        arc.start = CPoint(x1, 1230);
        arc.end = CPoint(x2, y2);
        arc.box = CRect(x1, std::min(1225, y2), x2, std::max(1245, y2));
        arc.outline = arc.box;
        arc.down = true;
        return arc;
    }
    template <class Data>
    std::vector<Data*> Spans()
    {
        std::vector<Data*> spans;
        for (CLongChunkData* data : page.Staff().GetLongChunkData())
            if (auto* span = dynamic_cast<Data*>(data))
                spans.push_back(span);
        return spans;
    }
};

TEST(PageResultArcsTest, ArcsBetweenOnePitchAreTiesOthersSlurs)
{
    ArcsPage arcs;
    ASSERT_EQ(arcs.notes[0]->GetPitch(), arcs.notes[1]->GetPitch());
    int tool = 0;
    EXPECT_TRUE(arcs.page.result.AddArc(0, ArcsPage::Below(1510, 2000), false, tool, 0));
    EXPECT_EQ(tool, 16414);
    const auto ties = arcs.Spans<CTieChunkData>();
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_EQ(ties[0]->GetStartNote(), arcs.notes[0]);
    EXPECT_EQ(ties[0]->GetEndNote(), arcs.notes[1]);
    EXPECT_TRUE(ties[0]->IsBelow());

    // Different pitches: a slur only where one is allowed.
    tool = 0;
    EXPECT_FALSE(arcs.page.result.AddArc(0, ArcsPage::Below(2010, 2500, 1180), false, tool, 0));
    EXPECT_EQ(tool, 0);
    EXPECT_TRUE(arcs.page.result.AddArc(0, ArcsPage::Below(2010, 2500, 1180), true, tool, 0));
    EXPECT_EQ(tool, 16436);
    const auto slurs = arcs.Spans<CSlurChunkData>();
    ASSERT_EQ(slurs.size(), 1u);
    EXPECT_EQ(slurs[0]->GetBeginMarker()->GetMeasure(), &arcs.page.Measure(0));
    EXPECT_EQ(arcs.Spans<CTieChunkData>().size(), 1u);
}

TEST(PageResultArcsTest, EndsTooFarApartInHeightAreNeverATie)
{
    ArcsPage arcs;
    int tool = 0;
    // More than three quarters of the stave height (400) between the ends.
    EXPECT_FALSE(arcs.page.result.AddArc(0, ArcsPage::Below(1510, 2000, 1540), false, tool, 0));
    EXPECT_TRUE(arcs.Spans<CTieChunkData>().empty());
    EXPECT_TRUE(arcs.page.result.AddTie(0, ArcsPage::Below(1510, 2000, 1260), 0));
}

TEST(PageResultArcsTest, APedalLineStepsAtItsChanges)
{
    TextPageResult page;
    CLongPedalChunkData* line = page.result.AddLongPedal(0, CRect(1200, 1500, 4500, 1600), {2000, 3500});
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetSteps().size(), 4u);
    EXPECT_EQ(line->GetSteps()[0]->GetMeasure(), &page.Measure(0));
    EXPECT_EQ(line->GetSteps()[3]->GetMeasure(), &page.Measure(1));
    // Its pitch at the bottom, its height up to the top.
    EXPECT_EQ(line->GetBasePitch(), (0x800400 - 2048) | 0x08000000);
    EXPECT_EQ(line->GetParam0(), 512);
}

} // namespace
} // namespace jx
