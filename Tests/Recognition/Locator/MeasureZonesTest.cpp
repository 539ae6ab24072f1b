// Measure zones between the neighbouring staves and the page edges, and the
// objects found at a measure's start: runs merged over the zones, widened
// and split into their vertical parts.
#include "Locator/MeasureZones.h"
#include "RlePageFixture.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// A stave record of `lines` lines from row top, spacing S, over columns
// 0 .. right.
TStaveInfo MakeStave(int top, int lines, int S, int right, int W = 5)
{
    TStaveInfo stave;
    stave.spacing = S;
    stave.lineInk = W;
    stave.leftX = 0;
    stave.rightX = right;
    stave.columnCount = 1;
    stave.columns[0].lineCount = lines;
    // Five lines with S 20 span 4 * 20 = 80 rows, the stave height that the zone sums in the tests
    // below start from.
    for (int i = 0; i < lines; ++i)
        stave.columns[0].y[static_cast<std::size_t>(i)] = top + i * S;
    return stave;
}

// The fixture owns the buffers and `lists` holds raw pointers into them, so MakePage has to run
// before a test uses the page, the lists or Objects().
class MeasureZonesTest : public ::testing::Test {
protected:
    // Gives a blank page and fresh lists, and may be called again within a test. The page is not
    // built here: a test draws its ink with Fill first and then calls Build().
    void MakePage(int width, int height)
    {
        page = std::make_unique<TestRlePage>(width, height);
        for (auto& buffer : buffers)
            buffer.assign(8 * std::max(width, height), 0);
        // Buffers 0 to 3 are read as object lists: the merged objects, then the runs of the upper,
        // stave and lower zones. The last two stay zero-filled.
        for (int k = 0; k < 4; ++k)
            TObjectList(buffers[static_cast<std::size_t>(k)].data()).Clear();
        // Taken anew on every call, since assigning a larger size can move a buffer's storage.
        lists = {buffers[0].data(), buffers[1].data(), buffers[2].data(),
                 buffers[3].data(), buffers[4].data(), buffers[5].data()};
    }
    // `right` and `bottom` are exclusive, so Fill(200, 160, 204, 220) blackens 4 columns of 60
    // rows. The rectangle must lie within the page.
    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    // `m` counts from 1: measure 2 reads spans[1]. The return value tells whether the measure has
    // zones, and tests that don't need it leave `result` null.
    TMeasureZones Zones(const TStaveNeighbours& neighbours, int m, const TStaveMeasures& measures, int* result = nullptr)
    {
        TMeasureZones zones{};
        TStaveLines A, B;
        const int r = page->recognizer.SetMeasureZones(m, neighbours, A, B, zones, measures);
        if (result != nullptr)
            *result = r;
        return zones;
    }
    // A view over buffer 0, where LocateInMeasure leaves the merged objects; it owns nothing.
    TObjectList Objects() { return TObjectList(buffers[0].data()); }

    std::unique_ptr<TestRlePage> page;
    std::array<std::vector<std::int16_t>, 6> buffers;
    TMeasureLists lists;
};

TEST_F(MeasureZonesTest, AMeasureAfterABarlineAtTheStaveEndHasNoZones)
{
    MakePage(420, 300);
    ASSERT_TRUE(page->Build());
    const TStaveInfo stave = MakeStave(100, 5, 20, 399);
    TStaveMeasures measures;
    measures.spans = {{0, 200}, {200, 380}, {380, 399}};
    // Starts at -1 so that neither expected answer, 0 or 1, can be there before the call.
    int result = -1;
    const TMeasureZones second = Zones({nullptr, &stave, nullptr}, 2, measures, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(second.stave.left, 200 + 4);
    EXPECT_EQ(second.stave.right, 380 - 4);
    // The third measure starts 19 columns (less than S) before the end.
    Zones({nullptr, &stave, nullptr}, 3, measures, &result);
    EXPECT_EQ(result, 0);
    // There are three spans, so measure 4 lies past the list and is refused as well.
    Zones({nullptr, &stave, nullptr}, 4, measures, &result);
    EXPECT_EQ(result, 0);
}

TEST_F(MeasureZonesTest, AOneLineStaveSearchesAsIfOneSpacingTallerEachWay)
{
    MakePage(420, 500);
    ASSERT_TRUE(page->Build());
    const TStaveInfo one = MakeStave(200, 1, 20, 399);
    const TStaveInfo five = MakeStave(180, 5, 10, 399);
    TStaveMeasures measures;
    measures.spans = {{0, 399}};
    const TMeasureZones a = Zones({nullptr, &one, nullptr}, 1, measures);
    const TMeasureZones b = Zones({nullptr, &five, nullptr}, 1, measures);
    // Both span rows 180 .. 220 once widened: middle 200, height 40.
    for (const TMeasureZones* z : {&a, &b}) {
        // The stave zone reaches half the height beyond the outer lines: 180 - 20 and 220 + 20. It
        // therefore overlaps the upper and lower zones, which start at those lines and reach 2 *
        // 40 = 80 rows outwards.
        EXPECT_EQ(z->stave.top, 160);
        EXPECT_EQ(z->stave.bottom, 240);
        EXPECT_EQ(z->upper.bottom, 180);
        EXPECT_EQ(z->upper.top, 100);
        EXPECT_EQ(z->lower.top, 220);
        EXPECT_EQ(z->lower.bottom, 300);
    }
}

TEST_F(MeasureZonesTest, ZonesStopAtThePageEdgesOrShortOfTheNeighbours)
{
    TStaveMeasures measures;
    measures.spans = {{0, 399}};
    // Height 80: the zones reach 2 t = 160 rows beyond the middle band.
    MakePage(420, 250);
    ASSERT_TRUE(page->Build());
    const TStaveInfo high = MakeStave(40, 5, 20, 399);
    const TMeasureZones alone = Zones({nullptr, &high, nullptr}, 1, measures);
    // Unclipped the upper zone would start at 40 - 160 = -120 and the lower one end at 120 + 160 =
    // 280, so the page edges 0 and 250 take over.
    EXPECT_EQ(alone.upper.top, 0);
    EXPECT_EQ(alone.stave.top, 0);
    EXPECT_EQ(alone.stave.bottom, 160);
    EXPECT_EQ(alone.lower.bottom, 250);

    MakePage(420, 600);
    ASSERT_TRUE(page->Build());
    const TStaveInfo above = MakeStave(20, 5, 20, 399);
    const TStaveInfo stave = MakeStave(240, 5, 20, 399);
    const TStaveInfo below = MakeStave(460, 5, 20, 399);
    const TMeasureZones between = Zones({&above, &stave, &below}, 1, measures);
    // A quarter of the stave height clear of the previous bottom line (100)
    // and of the next top line (460).
    EXPECT_EQ(between.upper.top, 120);
    // By height alone the zones would run from 240 - 160 = 80 to 320 + 160 = 480. The neighbours
    // cut them to 100 + 20 and 460 - 20, while the stave zone keeps its full 40 rows on both
    // sides.
    EXPECT_EQ(between.lower.bottom, 440);
    EXPECT_EQ(between.stave.top, 200);
    EXPECT_EQ(between.stave.bottom, 360);
}

TEST_F(MeasureZonesTest, RunsWithinTwoColumnsOfTheLastObjectJoinIt)
{
    MakePage(420, 300);
    ASSERT_TRUE(page->Build());
    // The columns expected below hold for this tolerance, so the test stops here if the page gives
    // another.
    ASSERT_EQ(page->recognizer.Tolerance(), 4);
    struct Case {
        int x;
        int objects;
    };
    // The first run becomes {98, 24}: it ends at column 122.
    for (const Case c : {Case{120, 1}, Case{119, 1}, Case{121, 2}, Case{130, 2}}) {
        // The cases share one page and its buffers, so runs of the previous case must go first.
        for (int k = 0; k < 4; ++k)
            TObjectList(buffers[static_cast<std::size_t>(k)].data()).Clear();
        TObjectList upper(buffers[1].data()), stave(buffers[2].data()), lower(buffers[3].data());
        upper.Append({100, 20, 40, 10});
        lower.Append({static_cast<std::int16_t>(c.x), 5, 40, 200});
        TObjectList merged = Objects();
        EXPECT_EQ(page->recognizer.MergeRunLists(upper, stave, lower, merged), c.objects) << c.x;
        EXPECT_EQ(merged.Get(0).x, 98);
    }
}

// The limit is the line weight plus 1.5 spacings: 15 + 30 = 45 pixels. A bar of 45 rows gives a
// run, one of 44 does not.
TEST_F(MeasureZonesTest, AStaveZoneRunNeedsOneAndAHalfSpacingsOverTheLineWeight)
{
    // W 15 and S 20: 45 black pixels in each column of the stave zone.
    for (const int height : {45, 44}) {
        MakePage(420, 420);
        // Rows 185 to 229 at most, between the outer lines at 160 and 240, so the bar's ink lies
        // in the stave zone and in neither of the others.
        Fill(200, 185, 203, 185 + height);
        ASSERT_TRUE(page->Build());
        const TStaveInfo stave = MakeStave(160, 5, 20, 399, 15);
        TStaveMeasures measures;
        measures.spans = {{0, 399}};
        const TMeasureZones zones = Zones({nullptr, &stave, nullptr}, 1, measures);
        ASSERT_EQ(page->recognizer.LocateInMeasure({nullptr, &stave, nullptr}, lists, zones), 1);
        const TObjectList staveRuns(buffers[2].data());
        EXPECT_EQ(staveRuns.Count(), height == 45 ? 1 : 0) << height;
        if (height == 45) {
            // The zone's own list keeps the run at its inked columns; the widening shows up in the
            // merged objects.
            EXPECT_EQ(staveRuns.Get(0).x, 200);
            EXPECT_EQ(staveRuns.Get(0).width, 3);
        }
    }
}

TEST_F(MeasureZonesTest, TwoEmptyRowsSplitAnObjectOneDoesNot)
{
    struct Case {
        int gap;
        int objects;
    };
    for (const Case c : {Case{2, 2}, Case{1, 1}}) {
        // A new page for each case, or the dot of the previous case would fill the gap.
        MakePage(420, 420);
        // A stem of 60 rows and a dot of 12 rows under it.
        Fill(200, 160, 204, 220);
        Fill(200, 220 + c.gap, 204, 232 + c.gap);
        ASSERT_TRUE(page->Build());
        const TStaveInfo stave = MakeStave(160, 5, 20, 399);
        TStaveMeasures measures;
        measures.spans = {{0, 399}};
        const TMeasureZones zones = Zones({nullptr, &stave, nullptr}, 1, measures);
        ASSERT_EQ(page->recognizer.LocateInMeasure({nullptr, &stave, nullptr}, lists, zones), 1);
        const TObjectList objects = Objects();
        ASSERT_EQ(objects.Count(), c.objects) << c.gap;
        // `third` is a part's top row and `fourth` its height in rows.
        EXPECT_EQ(objects.Get(0).third, 160);
        if (c.objects == 2) {
            EXPECT_EQ(objects.Get(0).fourth, 60);
            EXPECT_EQ(objects.Get(1).third, 222);
            EXPECT_EQ(objects.Get(1).fourth, 12);
        } else {
            // Joined, the part covers the stem, the empty row and the dot: 60 + 1 + 12 = 73.
            EXPECT_EQ(objects.Get(0).fourth, 73);
        }
        // Bounds rather than exact columns, because objects are widened beyond their ink at 200 to
        // 203.
        EXPECT_LE(objects.Get(0).x, 200);
        EXPECT_GE(objects.Get(0).x + objects.Get(0).width, 204);
    }
}

TEST(ObjectListTest, RunsAreInsertedByXUpToTheWiderLimit)
{
    std::vector<std::int16_t> list(TObjectList::kSortedLimit + 4, 0);
    // An empty list: the first four values are the header, list[0] is the index where the next run
    // would go, and runs take four values each.
    list[0] = list[1] = 4;
    EXPECT_EQ(CPageRecognizer::InsertRunSorted({50, 5, 0, 0}, list.data()), 1);
    EXPECT_EQ(CPageRecognizer::InsertRunSorted({20, 5, 0, 0}, list.data()), 1);
    EXPECT_EQ(CPageRecognizer::InsertRunSorted({50, 3, 0, 0}, list.data()), 1);
    // Three runs after the header: 4 + 3 * 4 = 16.
    EXPECT_EQ(list[0], 16);
    EXPECT_EQ(list[4], 20);
    EXPECT_EQ(list[8], 50);
    // The later run with x 50 went in before the equal one, which moved from index 8 to 12.
    EXPECT_EQ(list[9], 3);
    EXPECT_EQ(list[12], 50);
    EXPECT_EQ(list[1], 8);   // where the last one went
    // Setting the end index alone makes the list count as full; the insertion then returns 0.
    list[0] = TObjectList::kSortedLimit;
    EXPECT_EQ(CPageRecognizer::InsertRunSorted({1, 1, 0, 0}, list.data()), 0);
}

} // namespace
} // namespace jx
