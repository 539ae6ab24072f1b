#include "BeamPageFixture.h"
#include "Locator/BeamStemGroup.h"
#include "Locator/LocBeamPage.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

TEST(BeamPageRecordTest, TheStemListHoldsThirtyTwoDistinctStems)
{
    CLocBeamPage page;
    for (int i = 0; i < CLocBeamPage::kMaxStems; ++i)
        ASSERT_EQ(page.AddStem(0, i, 0), i);
    EXPECT_EQ(page.AddStem(1, 0, 0), -1);
    EXPECT_EQ(page.stemCount, 32);
    EXPECT_EQ(page.HasStem(1, 0), 0);

    CLocBeamPage a, b;
    a.AddStem(0, 4, 0);
    a.AddStem(1, 2, 1);
    b.AddStem(0, 4, 1);   // the same stem at its other end
    b.AddStem(0, 7, 0);
    a.AddStemsOf(b);
    EXPECT_EQ(StemEntries(a), (TStemEntries{{0, 4, 0}, {1, 2, 1}, {0, 7, 0}}));
    EXPECT_EQ(a.FindStem(0, 4, 1), -1);
    EXPECT_EQ(a.FindStem(0, 7, 0), 2);
    page.AddStemsOf(b);
    EXPECT_EQ(page.stemCount, 32);
}

TEST(BeamPageRecordTest, EntriesAreRemovedSortedAndCheckedByIndex)
{
    CLocBeamPage page;
    for (const auto& [stave, stem] : std::vector<std::pair<int, int>>{{1, 3}, {0, 2}, {1, 9}, {0, 5}})
        page.AddStem(stave, stem, stave);
    page.SortStems();
    EXPECT_EQ(StemEntries(page), (TStemEntries{{0, 5, 0}, {0, 2, 0}, {1, 9, 1}, {1, 3, 1}}));
    page.RemoveStem(0);
    EXPECT_EQ(StemEntries(page), (TStemEntries{{0, 2, 0}, {1, 9, 1}, {1, 3, 1}}));
    page.RemoveStem(2);
    EXPECT_EQ(page.stems[2].stave, -1);
    EXPECT_EQ(page.stems[2].stem, -1);
    for (const int bad : {-1, 2}) {
        EXPECT_THROW(page.EntryAt(bad), CLocExc_BadNumStem);
        EXPECT_THROW(page.RemoveStem(bad), CLocExc_BadNumStem);
        EXPECT_THROW(page.SetStem(bad, 0, 0, 0), CLocExc_BadNumStem);
    }
}

TEST(BeamPageRecordTest, TheMajorityStaveAndEnd)
{
    struct Case {
        std::vector<std::array<int, 2>> entries;   // stave, side
        int stave, side;
    };
    const std::vector<Case> cases = {
        {{{1, 0}, {0, 1}, {0, 0}}, 0, 0},
        {{{1, 1}, {0, 0}}, 1, 1},
        {{{2, 1}, {3, 0}, {3, 1}, {2, 0}}, 2, 1},
    };
    for (const Case& c : cases) {
        CLocBeamPage page;
        for (const auto& [stave, side] : c.entries)
            page.AddStem(stave, page.stemCount, side);
        int stave = -1, side = -1;
        page.GetMajority(stave, side);
        EXPECT_EQ(stave, c.stave);
        EXPECT_EQ(side, c.side);
    }
    CLocBeamPage empty;
    int stave = 0, side = 0;
    EXPECT_THROW(empty.GetMajority(stave, side), CLocExc_NoStemsInBeam);
}

TEST(BeamPageRecordTest, ABeamBelongsToTheStaveHoldingMostOfIt)
{
    BeamPage drawn;
    drawn.AddStave(20, 480, 250);
    drawn.Ready();
    drawn.Locator().InitStaveParams(1, &drawn.Stave(1), &drawn.Recognizer().Header(), 16, 16, 15);
    const int gap = drawn.Locator().GetStaveGapY(0, 250);
    struct Case {
        int top, bottom, stave;
    };
    // Rows are the beam's two end rows; the boundary row is gap.
    const std::vector<Case> cases = {
        {gap - 30, gap - 10, 0},
        {gap - 10, gap + 10, -1},
        {gap - 16, gap + 4, 0},
        {gap - 4, gap + 16, 1},
        {gap + 10, gap + 30, 1},
    };
    for (const Case& c : cases) {
        CLocBeamPage page(&drawn.Locator());
        TLocBeam beam(&drawn.Locator());
        beam.start = CPoint(200, c.top);
        beam.end = CPoint(300, c.bottom - 1);
        page.SetBeam(beam);
        EXPECT_EQ(page.ChooseStave(), c.stave) << c.top - gap;
    }
}

TEST(BeamPageRecordTest, StemsJoinABeamTheyTouchOrReachThroughInk)
{
    struct Case {
        CRect stem;
        bool inkToStem;      // the beam's ink runs on to the stem
        int listedAtTop;     // stems the beam lists touching it at their top
        int accepted, side;
    };
    const std::vector<Case> cases = {
        {{200, 40, 204, 170}, false, 0, 1, 0},
        // Beyond the gap of 20 columns.
        {{300, 40, 304, 170}, false, 0, 0, -1},
        // Ten columns past the beam's end: only across ink, and only for
        // the end the listed stems share.
        {{270, 40, 274, 170}, false, 1, 0, -1},
        {{270, 40, 274, 170}, true, 0, 0, 0},
        {{270, 40, 274, 170}, true, 1, 1, 0},
        // A stem running down through the rows there of a beam that joins
        // two stems crosses it, whatever end the listed stems share.
        {{270, 10, 274, 60}, true, 2, 1, 1},
        {{270, 10, 274, 60}, true, 1, 0, 1},
        {{270, 10, 274, 60}, false, 2, 0, -1},
        // Below the beam with white rows between.
        {{150, 80, 154, 170}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Fill(140, 40, c.inkToStem ? 275 : 260, 48);
        CStaveParams& params = drawn.Ready();
        CLocBeamPage page(&drawn.Locator());
        TLocBeam beam(&drawn.Locator());
        beam.present = 1;
        beam.start = CPoint(140, 40);
        beam.end = CPoint(259, 40);
        beam.thickness = 8;
        page.SetBeam(beam);
        for (int k = 0; k < c.listedAtTop; ++k)
            page.AddStem(0, 9 + k, 0);
        int side = -1;
        EXPECT_EQ(page.AcceptsStem(c.stem, params.staveHeight / 4, side, params), c.accepted) << c.stem.left;
        EXPECT_EQ(side, c.side) << c.stem.left;
    }
}

TEST(BeamPageRecordTest, AStemWhoseStrokeStepsAsideOnItsWayToTheBeamStillReachesIt)
{
    // A stem two columns wide ending 22 rows below a beam that joins a
    // stem at its top already; its stroke runs on up to the beam, shifted
    // by near columns in its lower rows and by far columns in the upper
    // ones, as uneven print leaves it.
    struct Case {
        int nearShift, farShift;
        int accepted;
    };
    const std::vector<Case> cases = {
        {0, 0, 1},
        {1, 2, 1},
        {2, 2, 1},
        {-2, -2, 1},
        // Further aside than the stem is wide: another stroke beside it.
        {0, 4, 0},
        {2, 4, 0},
        {-2, -4, 0},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Fill(140, 40, 260, 48);
        drawn.Fill(150, 70, 152, 170);
        drawn.Fill(150 + c.nearShift, 59, 152 + c.nearShift, 70);
        drawn.Fill(150 + c.farShift, 48, 152 + c.farShift, 59);
        CStaveParams& params = drawn.Ready();
        CLocBeamPage page(&drawn.Locator());
        TLocBeam beam(&drawn.Locator());
        beam.present = 1;
        beam.start = CPoint(140, 40);
        beam.end = CPoint(259, 40);
        beam.thickness = 8;
        page.SetBeam(beam);
        page.AddStem(0, 9, 0);
        int side = -1;
        const CRect stem(150, 70, 152, 170);
        EXPECT_EQ(page.AcceptsStem(stem, params.staveHeight / 4, side, params, true), c.accepted)
            << c.nearShift << " " << c.farShift;
        // Kept to its own columns, the stem joins only along a straight stroke.
        const bool straight = c.nearShift == 0 && c.farShift == 0;
        EXPECT_EQ(page.AcceptsStem(stem, params.staveHeight / 4, side, params, false), straight ? 1 : 0)
            << c.nearShift << " " << c.farShift;
        EXPECT_EQ(side, 0) << c.nearShift << " " << c.farShift;
    }
}

// Groups of a level as list index ranges, with the band of each.
std::vector<std::array<int, 6>> Groups(const CLocBeamPage& page, int level)
{
    std::vector<std::array<int, 6>> out;
    CBeamStemGroup group(&page, level);
    const CBeamStemGroup end = CBeamStemGroup::MakeEnd(group);
    for (; group != end; group.Next()) {
        const TBeamBand band = group.GetBand();
        out.push_back({group.From(), group.To(), band.x0, band.y0, band.x1, band.thickness});
        if (out.size() > 8)
            break;
    }
    return out;
}

TEST(BeamPageRecordTest, StemGroupsFollowTheLinesOfTheirLevel)
{
    BeamPage drawn;
    drawn.Ready();
    CLocStave& stave = *drawn.Locator().GetStave(0);
    // Stems at 300, 250, 200 and 150 (slots 0 .. 3) hanging from a beam at
    // row 40; a second line joins the two left ones.
    const std::array<std::array<int, 3>, 4> stems = {{{300, 1, 1}, {250, 1, 1}, {200, 2, 1}, {150, 1, 2}}};
    CLocBeamPage page(&drawn.Locator());
    for (int i = 0; i < 4; ++i) {
        const auto& [x, left, right] = stems[static_cast<std::size_t>(i)];
        CLocStem stem(&drawn.Locator(), true);
        stem.rect = CRect(x, 60, x + 4, 170);
        stem.endLines[0] = {left, right, 40, 40 + 8 * left, 40 + 8 * right, 8, 0.0};
        stave.InsertStem(i, stem);
        page.AddStem(0, i, 0);
    }
    TLocBeam beam(&drawn.Locator());
    beam.present = 1;
    beam.start = CPoint(150, 40);
    beam.end = CPoint(303, 40);
    beam.thickness = 8;
    page.SetBeam(beam);

    using G = std::vector<std::array<int, 6>>;
    // The outer stems' own line reaches a spacing (20) past them.
    EXPECT_EQ(Groups(page, 0), (G{{0, 4, 130, 40, 324, 8}}));
    EXPECT_EQ(Groups(page, 1), (G{{0, 2, 154, 48, 200, 8}}));
    // No stem stands above the beam.
    EXPECT_EQ(Groups(page, -1), G{});

    CLocBeamPage single(&drawn.Locator());
    single.AddStem(0, 0, 0);
    single.SetBeam(beam);
    EXPECT_EQ(Groups(single, 0), G{});
}

} // namespace
} // namespace jx
