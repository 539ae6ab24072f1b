#include "BeamPageFixture.h"
#include "HeadPageFixture.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace jx {
namespace {

std::array<int, 4> Fields(const TXYWHRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

TEST(HeadCandidatesTest, AFilledHeadOnTheStaveIsOneCandidateAndAStemAloneNone)
{
    HeadPage page;
    // A head in the third space (rows 142 .. 160), no stem through it.
    page.Fill(100, 142, 120, 161);
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    stave.CollectHeadCandidates();
    const std::vector<TXYWHRect>& found = stave.HeadCandidates();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LE(found[0].x, 100);
    EXPECT_GE(found[0].x + found[0].width, 120);
    EXPECT_NEAR(found[0].y + found[0].height / 2, 151, 2);
}

TEST(HeadCandidatesTest, OverlappingCandidatesAreProbedAndApartOnesStay)
{
    HeadPage page;
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    // Nothing is drawn: the probes find no head in the overlapping pair.
    stave.HeadCandidates() = {{50, 200, 20, 18}, {60, 205, 20, 18}, {150, 200, 20, 18}};
    stave.MergeHeadCandidates();
    ASSERT_EQ(stave.HeadCandidates().size(), 1u);
    EXPECT_EQ(stave.HeadCandidates()[0].x, 150);
}

TEST(HeadCandidatesTest, OnlyABeamOfTwoSpacingsDropsTheCandidatesItCrosses)
{
    for (const auto& [length, kept] : std::vector<std::pair<int, std::size_t>>{{39, 2u}, {40, 1u}}) {
        HeadPage page;
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator());
        stem.rect = CRect(100, 200, 103, 260);
        TLocBeam& beam = stem.beams[0];
        beam.present = 1;
        beam.start = CPoint(100, 205);
        beam.end = CPoint(100 + length - 1, 205);
        beam.thickness = 6;
        stave.InsertStem(0, stem);
        stave.HeadCandidates() = {{110, 200, 10, 12}, {110, 240, 10, 12}};
        stave.DropHeadCandidatesOnBeams();
        EXPECT_EQ(stave.HeadCandidates().size(), kept) << length;
    }
}

TEST(HeadCandidatesTest, TheTypicalHeadIsTheFilledOneWhoseSpanIsNearestTheMean)
{
    HeadPage page;
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    EXPECT_EQ(stave.GetTypicalHead().width, 0);
    // Spans 23 (head left), 21 (head right) and 28: mean 24.
    const struct {
        int stemX;
        CRect head;
        int solid;
    } heads[] = {
        {300, CRect(280, 200, 300, 210), 1},
        {250, CRect(253, 200, 271, 210), 1},
        {200, CRect(175, 200, 200, 210), 1},
        {150, CRect(130, 200, 150, 210), 0},
    };
    for (int i = 0; i < 4; ++i) {
        CLocStem stem(&page.Locator());
        stem.rect = CRect(heads[i].stemX, 150, heads[i].stemX + 3, 210);
        stem.notes[0].Init(120, heads[i].head, 1);
        stem.notes[0].solid = heads[i].solid;
        stem.noteCount = 1;
        stave.InsertStem(i, stem);
    }
    const TXYWHRect typical = stave.GetTypicalHead();
    EXPECT_EQ(typical.x, 280);
    EXPECT_EQ(typical.width, 23);
}

TEST(HeadCandidatesTest, ARunOfHalfASpacingPassesTheHeadCheck)
{
    // A filled head in the space below the stave (rows 202 .. 220, centre
    // 211) cut by two white rows: the run through the centre row is the
    // only thing that differs.
    for (const auto& [above, below, found] : std::vector<std::tuple<int, int, bool>>{{6, 5, true}, {5, 5, false}}) {
        HeadPage page;
        page.Fill(100, 202, 120, 221);
        for (int row : {211 - above, 211 + below})
            for (int x = 100; x < 120; ++x)
                page.page.black[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = false;
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        stave.CollectHeadCandidates();
        EXPECT_EQ(stave.HeadCandidates().size(), found ? 1u : 0u) << above + below - 1 << " rows";
    }
}

TEST(HeadCandidatesTest, HeadsAlongAPositionWidenTheLastOnlyWithTheSameRows)
{
    const TXYWHRect last{100, 200, 20, 18};
    struct Case {
        const char* what;
        TXYWHRect next;
        std::vector<TXYWHRect> list;
    };
    const std::vector<Case> cases{
        {"three quarters shared", {105, 200, 20, 18}, {{100, 200, 25, 18}}},
        {"seven tenths shared", {106, 200, 20, 18}, {last, {106, 200, 20, 18}}},
        {"another top", {105, 201, 20, 17}, {last, {105, 201, 20, 17}}},
        {"another bottom", {105, 200, 20, 17}, {last, {105, 200, 20, 17}}},
    };
    for (const Case& c : cases) {
        std::vector<TXYWHRect> list{last};
        CLocStave::AppendHeadCandidate(list, c.next);
        ASSERT_EQ(list.size(), c.list.size()) << c.what;
        for (std::size_t k = 0; k < list.size(); ++k)
            EXPECT_EQ(Fields(list[k]), Fields(c.list[k])) << c.what << " " << k;
    }
}

TEST(HeadCandidatesTest, AClusterWiderThanOneAndThreeQuarterSpacingsIsProbedAtBothEdges)
{
    // A filled head right of the cluster: only a probe stem at the
    // cluster's right edge reaches it.
    for (const auto& [width, heads] : std::vector<std::pair<int, std::size_t>>{{35, 0u}, {36, 1u}}) {
        HeadPage page;
        page.Fill(100 + width, 202, 120 + width, 221);
        page.Ready();
        std::vector<TXYWHRect> out;
        page.Locator().GetStave(0)->ProbeHeads({100, 196, width, 30}, out);
        EXPECT_EQ(out.size(), heads) << width;
    }
}

TEST(HeadCandidatesTest, TheQuickSearchTriesTheStemAsItNowIs)
{
    // Trials filled for the stem's upper part, then the stem run on down to
    // a filled head at its foot: the head is found.
    BeamPage drawn;
    CLocStem stem = drawn.Stem(150, 120, 240);
    drawn.Fill(130, 220, 150, 240);
    CStaveParams& params = drawn.Ready();
    stem.SetPage(&drawn.Locator());
    stem.rect = CRect(150, 120, 154, 180);
    stem.LocateNotesQuick(params);
    EXPECT_EQ(stem.noteCount, 0);
    stem.rect = CRect(150, 120, 154, 240);
    stem.LocateNotesQuick(params);
    ASSERT_EQ(stem.noteCount, 1);
    EXPECT_EQ(stem.notes[0].solid, 1);
    EXPECT_EQ(stem.notes[0].rect.bottom, 241);
}

// The quick search grows the beam line stacks before it looks for heads,
// as the full one does: a sixteenth's two lines both count, and its head
// at the foot stays.
TEST(HeadCandidatesTest, TheQuickSearchGrowsTheEndLinesBeforeItLooksForHeads)
{
    struct Case {
        const char* name;
        bool beamed;
        int headTop;
        int heads;
    };
    for (const Case& c : {Case{"a head left at the foot", false, 221, 1},
                          Case{"a sixteenth's head at the foot", true, 221, 1}}) {
        SCOPED_TRACE(c.name);
        BeamPage drawn;
        CLocStem stem = drawn.Stem(150, 40, 240);
        drawn.Fill(130, c.headTop, 150, c.headTop + 19);
        if (c.beamed) {
            drawn.Fill(150, 40, 260, 48);
            drawn.Fill(150, 52, 260, 60);
        }
        CStaveParams& params = drawn.Ready();
        stem.SetPage(&drawn.Locator());
        if (c.beamed) {
            stem.rect.top = 40;
            ASSERT_EQ(stem.InitEndLines(40, 150, 259, 8, 0.0, 0), 1);
        } else {
            stem.rect.top = 120;
        }
        stem.LocateNotesQuick(params);
        EXPECT_EQ(stem.noteCount, c.heads);
        EXPECT_EQ(stem.endLines[0].rightCount, c.beamed ? 2 : 0);
    }
}

} // namespace
} // namespace jx
