/*
 * Checks how a measure strip maps x to its measures, builds boxes for their items, and finds those
 * boxes again by point or by selection band. The fixture sets three measures on one line; tests
 * insert items, lay the strip out so that boxes exist, and then query it. Small test items with
 * fixed rectangles make the expected hits computable by hand. Page x includes the left margin of
 * 500, while strip x starts at 0, so the second measure begins at 1500 on the page and at 1000 in
 * the strip.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "Items/CChunkHandle.h"
#include "Items/CMeasureChunk.h"
#include "Items/COssiaChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "CScoreSelection.h"
#include "CSelectionRect.h"

namespace jx::test {
namespace {

// An item whose one box is given in measure coordinates.
class CBoxedTestChunk : public CMeasureChunk {
public:
    CBoxedTestChunk(ScoreId id, CRect rect) : CMeasureChunk(id, MakeScoreTag("tbox")), rect(rect) {}
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override
    {
        // The pool holds the box record and the strip gets only its index, so an index not added
        // to the list would leave the box unknown to the strip. Only x is shifted by the measure's
        // offset; top and bottom are already score positions.
        const int index = pool.Allocate();
        pool.GetAt(index).SetGeometry(this, args.xOffset + rect.left, rect.top, args.xOffset + rect.right,
                                      rect.bottom, args.xOffset + rect.left);
        boxes.push_back(index);
    }
    // Nothing is drawn and every tool is accepted, so whether one of these items is hit depends on
    // its rectangle alone.
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    bool AcceptsTool(CChunkBox*, unsigned, int, unsigned) override { return true; }
    CRect rect;
};

// An ossia range's piece whose box is given in measure coordinates.
class CRangeTestPiece : public COssiaChunk {
public:
    CRangeTestPiece(ScoreId id, std::int32_t left, std::int32_t right) : COssiaChunk(id), left(left), right(right) {}
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override
    {
        // The height matches that of the items in the ossia test, which leaves x as the only thing
        // that decides whether they overlap.
        const int index = pool.Allocate();
        pool.GetAt(index).SetGeometry(this, args.xOffset + left, 0x8800000, args.xOffset + right, 0x8800800,
                                      args.xOffset + left);
        boxes.push_back(index);
    }
    std::int32_t left, right;
};

class MeasureStrip : public PageLayoutFixture {
protected:
    // Three 1000-wide measures on one line, the page's left margin 500.
    MeasureStrip()
    {
        // Pages have to exist before they can be placed in the context, and the context is reset
        // first. The measures then start at page x 500, 1500 and 2500.
        MakeSystems({1000, 1000, 1000});
        Paginate(Format(3000, 60000, 500));
        dc.Reset(4);
        pages.PlaceInContext(dc);
    }
    CMeasureStrip& Strip() { return *pages.GetPage(0)->GetLines().front()->GetFirstStrip(); }

    CScoreDrawContext dc{nullptr};
};

TEST_F(MeasureStrip, XToMeasureFindsTheMeasureAndTheOffsetInIt)
{
    ASSERT_EQ(Strip().GetLeft(), 500);
    struct Case {
        std::int32_t x;
        bool clamp;
        int measure;   // -1 none
        std::int32_t offset;
    };
    // A measure includes its left edge, so 1500 already belongs to the second. Clamping picks the
    // nearest measure but leaves the offset unlimited: 3600 - 2500 = 1100 exceeds the width of
    // 1000, and 400 - 500 gives -100. Without clamping the same points find no measure.
    const Case cases[] = {{500, false, 0, 0},   {1500, false, 1, 0},  {3600, true, 2, 1100},
                          {400, true, 0, -100}, {3600, false, -1, 0}, {400, false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << (c.clamp ? " clamped" : ""));
        CMeasure* measure = nullptr;
        std::int32_t offset = 0;
        EXPECT_EQ(Strip().XToMeasure(c.x, measure, &offset, c.clamp), c.measure >= 0);
        EXPECT_EQ(measure, c.measure >= 0 ? System(static_cast<std::size_t>(c.measure)).GetMeasure(0) : nullptr);
        if (c.measure >= 0)
            EXPECT_EQ(offset, c.offset);
    }
    std::int32_t offset = 0;
    // The measure is given here and x is a page coordinate: 2600 - 2500 = 100.
    EXPECT_TRUE(Strip().MeasureOffset(System(2).GetMeasure(0), 2600, offset));
    EXPECT_EQ(offset, 100);
}

TEST_F(MeasureStrip, TheSmallerOfTwoBoxesWinsTheHitTest)
{
    CMeasure& measure = *System(1).GetMeasure(0);
    auto& large = static_cast<CBoxedTestChunk&>(
        measure.InsertChunk(std::make_unique<CBoxedTestChunk>(90001, CRect(0, 0x8000000, 400, 0x8000800))));
    auto& small = static_cast<CBoxedTestChunk&>(
        measure.InsertChunk(std::make_unique<CBoxedTestChunk>(90002, CRect(100, 0x8000200, 200, 0x8000400))));
    // The items were inserted after pagination, so the strip needs a new layout before they have
    // boxes to hit.
    Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
    CChunkBox* box = nullptr;
    // x 1650 is 150 into the second measure; step 0x80003 lies in both boxes.
    ASSERT_TRUE(Strip().HitBox(1650, 0x80003, 0, 0, 0, box));
    EXPECT_EQ(box->GetOwner(), &small);
    EXPECT_EQ(box->GetStrip(), &Strip());
    // 1850 is 350 into the measure: past the small box, which ends at 200, and still inside the
    // large one, which ends at 400.
    ASSERT_TRUE(Strip().HitBox(1850, 0x80003, 0, 0, 0, box));
    EXPECT_EQ(box->GetOwner(), &large);
    // Step 0x80009 stands for position 0x8000900, beyond the 0x8000800 where the large box ends.
    // The miss also clears the pointer left by the previous hit.
    EXPECT_FALSE(Strip().HitBox(1650, 0x80009, 0, 0, 0, box));
    EXPECT_EQ(box, nullptr);
    // A relayout hands the records back before taking new ones.
    const int free = pages.Pools().boxes.GetFreeCount();
    Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
    EXPECT_EQ(pages.Pools().boxes.GetFreeCount(), free);
}

TEST_F(MeasureStrip, ConnectsItsMeasuresToTheDrawContext)
{
    std::int32_t measureX = 0;
    // This x counts from the strip's left edge, not the page's: 1200 - 1000 = 200.
    EXPECT_TRUE(dc.ToMeasureX(&Strip(), *System(1).GetMeasure(0), 1200, measureX));
    EXPECT_EQ(measureX, 200);
    // The third measure closes the strip on the right; the second touches neither end.
    EXPECT_TRUE(dc.IsStripEdge(&Strip(), *System(2).GetMeasure(0), true));
    EXPECT_FALSE(dc.IsStripEdge(&Strip(), *System(1).GetMeasure(0), true));
}

TEST_F(MeasureStrip, EventsGetLyricBoxesWhileLyricsShowAndTheFirstCarriesTheHandle)
{
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t k = 0; k < 3; ++k) {
        auto event = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        event->SetPositionRaw(0x4000);
        // The measure takes ownership of the event; the list keeps plain pointers for the later
        // comparisons.
        events.push_back(&dynamic_cast<CVerticalEventChunk&>(System(k).GetMeasure(0)->InsertChunk(std::move(event))));
    }
    const auto& systems = pages.GetPage(0)->GetLines().front()->GetSystems();
    Strip().Layout(systems, false);
    EXPECT_TRUE(Strip().GetLyricBoxes().empty());   // no lyric lines yet

    // One lyric, on the middle event, is enough to give all three events a box.
    events[1]->SetLyric(CLyricLine(CString("la"), ' ', 0), 0);
    struct Case {
        int appearance;
        std::size_t boxes;
    };
    for (const Case c : {Case{0, 3}, Case{1, 0}}) {
        document.SetNumberedOption(CMeasureStrip::kOptionLyricAppearance, c.appearance);
        Strip().Layout(systems, true);
        ASSERT_EQ(Strip().GetLyricBoxes().size(), c.boxes) << c.appearance;
    }
    document.SetNumberedOption(CMeasureStrip::kOptionLyricAppearance, 0);
    Strip().Layout(systems, false);
    // Each box at its event's x in the strip, flagged as a lyric box.
    for (std::size_t k = 0; k < 3; ++k) {
        const CChunkBox& box = Strip().GetBoxPool().GetAt(Strip().GetLyricBoxes()[k]);
        EXPECT_EQ(box.GetOwner(), events[k]);
        EXPECT_EQ(box.partFlags, CMeasureStrip::kLyricBox);
        EXPECT_EQ(box.anchorX, static_cast<std::int32_t>(k) * 1000 + events[k]->GetPageX());
    }
    // Hit areas are built from the finished layout, so this follows the last Layout call.
    Strip().BuildHitAreas();
    // The handle belongs to the first event although the lyric is on the second. It sits at the
    // strip's left edge, at the height of the lyric line.
    const int handle = Strip().FindHitAreaByKey(events[0]->GetId(), 1, CVerticalEventChunk::kLyricHandleRole);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Strip().GetHitAreaPool().GetAt(handle).y, Strip().GetLyricPosition());
    EXPECT_EQ(Strip().GetHitAreaPool().GetAt(handle).x, 0);
}

TEST_F(MeasureStrip, AnOssiaStripKeepsOnlyTheBoxesReachingIntoItsRanges)
{
    CStaff& ossia = *Manager().InsertStaff(kNoScoreId, ossiaAbove, 0);
    // The new staff comes first, so measure 0 of each system is now the ossia's. Its measures have
    // to be created and shown before pagination can give it a strip.
    for (std::size_t k = 0; k < 3; ++k) {
        System(k).CreateMissingMeasures();
        System(k).GetMeasure(0)->SetShown(true);
    }
    // Content from 1200 to 1600 of the strip (the second measure).
    CMeasure& second = *System(1).GetMeasure(0);
    second.InsertChunk(std::make_unique<CRangeTestPiece>(90010, 200, 600));
    struct Case {
        std::int32_t left, right;   // in the second measure
        bool kept;
    };
    // Against the range 200 to 600, the kept boxes cross its start, cross its end, lie inside it
    // or enclose it. The others lie to its right or left, the last one wholly in the first
    // measure, at strip x 100 to 500.
    const Case cases[] = {{100, 300, true},  {500, 900, true},  {300, 400, true}, {100, 700, true},
                          {700, 900, false}, {0, 150, false},   {-900, -500, false}};
    std::vector<CBoxedTestChunk*> items;
    ScoreId id = 90020;
    for (const Case& c : cases)
        items.push_back(&static_cast<CBoxedTestChunk&>(second.InsertChunk(
            std::make_unique<CBoxedTestChunk>(id++, CRect(c.left, 0x8800000, c.right, 0x8800800)))));
    // The fixture's pages were made before the ossia staff existed, so line and strip are looked
    // up only after paginating again.
    Paginate(Format(3000, 60000, 500));
    CPageLine& line = *pages.GetPage(0)->GetLines().front();
    CMeasureStrip* strip = line.FindStripOfStaff(&ossia);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->IsOssiaStrip());
    strip->Layout(line.GetSystems(), false);
    // 0 means no range. Both ends belong to the range: 1200 and 1600 are inside, 1601 is not.
    EXPECT_EQ(strip->OssiaRangeAt(1100), 0);
    EXPECT_NE(strip->OssiaRangeAt(1200), 0);
    EXPECT_NE(strip->OssiaRangeAt(1600), 0);
    EXPECT_EQ(strip->OssiaRangeAt(1601), 0);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& boxes = strip->GetBoxes();
        // The list holds pool indices, so an item's box is recognised by its owner.
        const bool kept = std::any_of(boxes.begin(), boxes.end(), [&](int index) {
            return strip->GetBoxPool().GetAt(index).GetOwner() == items[k];
        });
        EXPECT_EQ(kept, cases[k].kept) << cases[k].left << " " << cases[k].right;
    }
    // The regular staff keeps every box.
    CMeasureStrip* regular = line.GetFirstRegularStrip();
    ASSERT_NE(regular, nullptr);
    regular->Layout(line.GetSystems(), false);
    EXPECT_TRUE(regular->GetOssiaRanges().empty());
}

TEST_F(MeasureStrip, WithoutAControllerTheStripIsDrawnForOutput)
{
    // Black unless the program keeps its colours for output.
    EXPECT_EQ(Strip().GetDrawingState(nullptr), drawBlack);
}

TEST_F(MeasureStrip, TheBandCollectsTheMeasuresAndBoxesItMeets)
{
    CMeasure& second = *System(1).GetMeasure(0);
    auto& item = static_cast<CBoxedTestChunk&>(
        second.InsertChunk(std::make_unique<CBoxedTestChunk>(90030, CRect(100, 0x8800200, 200, 0x8800400))));
    Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
    dc.SelectStaff(&Strip());
    // The staff is selected first, since the conversion from step to device y uses the context's
    // current staff. The band between these heights takes in the item's steps 0x88002 to 0x88004.
    const int top = dc.StepToY(0x88008), bottom = dc.StepToY(0x88000);
    struct Case {
        std::int32_t fromX, toX;   // page x
        int fromY, toY;            // device y
        std::size_t measures;
        bool box;
    };
    // The item covers page x 1600 to 1700. A band ending at 1650 overlaps it, while one ending at
    // 1550 passes the barline at 1500 but stops 50 short of the item. Device y grows downwards, so
    // adding to bottom moves the band below the staff.
    const Case cases[] = {
        {1550, 1650, top, bottom, 1, true},         // over the item in the second measure
        {700, 1400, top, bottom, 1, false},         // the first measure only
        {1400, 1550, top, bottom, 2, false},        // across the first barline, left of the item
        {1550, 1650, bottom + 400, bottom + 500, 0, false},   // far below the staff
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromX);
        CSelectionRect band;
        // The start is split over two points: y comes from the first, in device units, and x from
        // the second, in page units. The zeros are the halves not used here.
        band.Init(CPoint(0, c.fromY), CPoint(c.fromX, 0));
        TBandPoint end;
        end.pageX = c.toX;
        end.deviceY = c.toY;
        band.SetCurrent(end);
        // A new selection for each case keeps the counts from adding up.
        CScoreSelection selection;
        selection.SetBand(&band);
        Strip().CollectMeasuresInBand(selection, dc);
        Strip().CollectBoxesInBand(selection, dc, 0, 0, 0);
        EXPECT_EQ(selection.GetMeasures().size(), c.measures);
        // The emptiness test comes first because front() may not be called on an empty list.
        EXPECT_EQ(!selection.GetBoxes().empty() && selection.GetBoxes().front()->GetOwner() == &item, c.box);
    }
    // Without a band nothing is collected.
    CScoreSelection none;
    Strip().CollectBoxesInBand(none, dc, 0, 0, 0);
    Strip().CollectMeasuresInBand(none, dc);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace
} // namespace jx::test
