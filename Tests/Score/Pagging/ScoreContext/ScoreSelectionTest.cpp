// The selection's lists and queries and the rubber band's drag test and
// redraw rectangles.
#include <gtest/gtest.h>

#include "CScoreSelection.h"
#include "CSelectionRect.h"
#include "Items/CMeasureChunk.h"
#include "Skeleton/SkeletonFixture.h"

#include <vector>

namespace jx::test {

namespace {

// A measure item of a chosen voice.
class SelectionTestItem : public CMeasureChunk {
public:
    SelectionTestItem(ScoreId id, int voice) : CMeasureChunk(id, MakeScoreTag("tsel")), voice(voice) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    int GetVoice() const override { return voice; }
    int voice;
};

// A loose item with no measure, standing for items of other kinds.
class SelectionLooseItem : public CChunk {
public:
    explicit SelectionLooseItem(int voice) : CChunk(MakeScoreTag("tlse"), 1), voice(voice) {}
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    int GetVoice() const override { return voice; }
    int voice;
};

class ScoreSelectionTest : public SkeletonFixture {
protected:
    // Staves 0 to 2, systems 0 to 5.
    void SetUp() override
    {
        // Only staves 1 and 2 are added, because staff 0 already comes with the base fixture. The
        // tests index measures by staff and system, so each staff must reach system 5.
        GrowTo(6);
        AddStaff(1);
        AddStaff(2);
    }
    CMeasure* Measure(int staff, std::size_t system) { return Staff(staff).GetMeasure(system); }
    SelectionTestItem& Item(int staff, std::size_t system, int voice)
    {
        // The measure takes ownership and returns the chunk it inserted. The cast down is valid
        // only because that chunk is the one made here.
        return static_cast<SelectionTestItem&>(Measure(staff, system)->InsertChunk(
            std::make_unique<SelectionTestItem>(document.NextObjectId(), voice)));
    }
};

} // namespace

TEST(SelectionRectTest, DragStartsBeyondFortyPixelsAndTheFirstRedrawHasNoOldBand)
{
    struct Case {
        CPoint to;
        bool drag;
    };
    // The 40 pixel limit is exclusive and either axis alone can pass it. From (100, 200), x = 140
    // is 40 away and no drag, while x = 141 is; y = 160 is no drag, while y = 159 is.
    const Case cases[] = {
        {{140, 200}, false}, {{141, 200}, true}, {{60, 200}, false}, {{59, 200}, true},
        {{100, 159}, true},  {{100, 160}, false}, {{100, 200}, false},
    };
    for (const Case& c : cases) {
        CSelectionRect band;
        band.Init(CPoint(100, 200), CPoint(1000, 2000));
        band.Update(c.to, CPoint());
        EXPECT_EQ(band.IsDrag(), c.drag) << c.to.x << "," << c.to.y;
        band.UpdateUpward();
        // Upward is strict: a pointer level with the start, at y = 200, does not count.
        EXPECT_EQ(band.IsUpward(), c.to.y < 200);
    }

    CSelectionRect band;
    band.Init(CPoint(10, 20), CPoint(100, 200));
    band.Update(CPoint(50, 60), CPoint(500, 600));
    TBandRects first = band.GetBandRects(CPoint(50, 60), CPoint(500, 600), CPoint(0, 0));
    ASSERT_TRUE(first.band);
    EXPECT_EQ(*first.band, CRect(10, 20, 50, 60));
    EXPECT_FALSE(first.old);
    band.Update(CPoint(70, 80), CPoint(700, 800));
    // The old rectangle is the band of the previous call, so the caller can erase it, and the
    // scroll offset does not move it. Only the corrected rectangle is shifted: 70 - 5 = 65, 80 -
    // 30 = 50, 700 - 5 = 695 and 800 - 30 = 770.
    TBandRects second = band.GetBandRects(CPoint(70, 80), CPoint(700, 800), CPoint(5, 30));
    ASSERT_TRUE(second.old);
    EXPECT_EQ(*second.old, CRect(10, 20, 50, 60));
    EXPECT_EQ(*second.band, CRect(10, 20, 70, 80));
    // Scrolled by (5, 30) since the last draw: the given points move back.
    EXPECT_EQ(second.corrected, CRect(65, 50, 695, 770));
    EXPECT_EQ(band.GetStart().pageX, 100);
}

TEST_F(ScoreSelectionTest, CommonVoiceAndMeasureNumbersOfEmptyAndMixedSelections)
{
    CScoreSelection selection;
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(selection.GetCommonVoice(), CScoreSelection::kNoVoice);
    // With nothing selected the first number is the largest int and the last is -1, so first >
    // last and a loop from one to the other does not run.
    EXPECT_EQ(selection.GetFirstMeasureNumber(), 2147483647);
    EXPECT_EQ(selection.GetLastMeasureNumber(), -1);
    EXPECT_EQ(selection.GetTopLeftMeasure(-1), nullptr);

    SelectionLooseItem noVoice(-1);
    selection.AddObject(&noVoice);
    EXPECT_EQ(selection.GetCommonVoice(), -1);

    CScoreSelection agreeing;
    // Voices are compared across staves and systems: two items of voice 2 agree, and a single item
    // of voice 3 is enough to make the answer mixed.
    agreeing.AddObject(&Item(0, 0, 2));
    agreeing.AddObject(&Item(1, 3, 2));
    EXPECT_EQ(agreeing.GetCommonVoice(), 2);
    agreeing.AddObject(&Item(2, 1, 3));
    EXPECT_EQ(agreeing.GetCommonVoice(), CScoreSelection::kMixedVoices);
}

TEST_F(ScoreSelectionTest, MeasuresComeFromMeasureItemsOnlyAndFillTheirBlock)
{
    CScoreSelection selection;
    selection.AddMeasure(Measure(0, 0));
    SelectionLooseItem loose(1);
    selection.AddObject(&loose);
    selection.CollectMeasures();
    EXPECT_EQ(selection.GetMeasures(), (std::list<CMeasure*>{Measure(0, 0)})) << "no measure item: list kept";

    // Both items sit in the same measure, which must be listed once. Now that measure items exist,
    // collecting replaces the old list, so the measure (0, 0) added by hand disappears.
    SelectionTestItem& a = Item(1, 3, 0);
    SelectionTestItem& b = Item(1, 3, 1);
    selection.AddObject(&a);
    selection.AddObject(&b);
    selection.AddObject(&Item(2, 5, 0));
    selection.CollectMeasures();
    EXPECT_EQ(selection.GetMeasures(), (std::list<CMeasure*>{Measure(1, 3), Measure(2, 5)}));
    // The argument -1 accepts any staff, and another value restricts the search to that staff.
    // Staff 0 yields null because its measure was dropped by the collection above.
    EXPECT_EQ(selection.GetTopLeftMeasure(-1), Measure(1, 3));
    EXPECT_EQ(selection.GetTopLeftMeasure(2), Measure(2, 5));
    EXPECT_EQ(selection.GetTopLeftMeasure(0), nullptr);
    EXPECT_EQ(selection.GetFirstMeasureNumber(), System(3).GetNumber());
    EXPECT_EQ(selection.GetLastMeasureNumber(), System(5).GetNumber());

    // The block is the rectangle spanned by the listed measures: staves 1 to 2 times systems 3 to
    // 5 gives six measures, ordered staff by staff. Filling also highlights them, and nothing
    // outside the block.
    selection.FillMeasureBlock(Manager());
    const std::list<CMeasure*> block{Measure(1, 3), Measure(1, 4), Measure(1, 5),
                                     Measure(2, 3), Measure(2, 4), Measure(2, 5)};
    EXPECT_EQ(selection.GetMeasures(), block);
    for (CMeasure* measure : block)
        EXPECT_TRUE(measure->IsMeasureHighlighted());
    EXPECT_FALSE(Measure(0, 4)->IsMeasureHighlighted());

    // Flags are set on the objects and on the listed measures alike, including measure (2, 4),
    // which holds no selected item and came in through the block.
    selection.MarkSelected();
    EXPECT_TRUE(a.IsSelected());
    EXPECT_TRUE(Measure(2, 4)->IsMeasureSelected());
    selection.ClearSelectedFlags();
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(Measure(2, 4)->IsMeasureSelected());

    // The difference keeps this selection's order and drops the objects.
    CScoreSelection other;
    other.AddMeasure(Measure(1, 4));
    other.AddMeasure(Measure(2, 3));
    const std::unique_ptr<CScoreSelection> rest = selection.Subtract(other);
    EXPECT_EQ(rest->GetMeasures(),
              (std::list<CMeasure*>{Measure(1, 3), Measure(1, 5), Measure(2, 4), Measure(2, 5)}));
    EXPECT_TRUE(rest->GetObjects().empty());
    EXPECT_EQ(rest->GetBand(), nullptr);
}

TEST_F(ScoreSelectionTest, PositionFromXRunsOverTheMeasureWidth)
{
    System(0).SetWidth(2000);
    struct Case {
        std::int32_t x, position;
    };
    // The width maps to 0x8000, so position = x * 32768 / 2000. For x = 1 that is 16.384, cut to
    // 16, and x = -500 gives -8192: positions left of the measure stay negative instead of being
    // clamped to 0.
    for (const Case& c : {Case{0, 0}, Case{2000, 0x8000}, Case{1000, 0x4000}, Case{1, 16}, Case{-500, -0x2000}})
        EXPECT_EQ(Measure(0, 0)->PositionFromX(c.x), c.position) << c.x;
}

} // namespace jx::test
