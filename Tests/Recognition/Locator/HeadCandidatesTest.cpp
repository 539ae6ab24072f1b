#include "HeadPageFixture.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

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

} // namespace
} // namespace jx
