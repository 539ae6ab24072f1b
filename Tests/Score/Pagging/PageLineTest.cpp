/*
 * Builds single lines of systems and checks the widths, strips, offsets, gaps, start and end
 * regions and bracket flags they end up with. Each test creates systems through the fixture,
 * changes staves or measures, then asks for a line over an inclusive range of system indices.
 * BuildStrips has to run before strips, heights, records or regions are read, since they are all
 * derived from the shown staves. Line records and regions are separate later steps on the same
 * line object.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "Items/CClefChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CStaff.h"

namespace jx::test {
namespace {

using PageLine = PageLayoutFixture;

TEST_F(PageLine, SystemsShareTheWidthInProportionToTheirNaturalWidths)
{
    MakeSystems({100, 300});
    auto line = Line(0, 1);
    EXPECT_EQ(line->GetTotalWidth(), 400);
    // The natural widths add up to 400, so fitting to 1000 scales by 2.5: 100 becomes 250 and 300
    // becomes 750.
    line->FitWidth(1000);
    EXPECT_EQ(System(0).GetDisplayWidth(), 250);
    EXPECT_EQ(System(1).GetDisplayWidth(), 750);
    EXPECT_EQ(line->GetAvailableWidth(), 1000);
}

TEST_F(PageLine, ALineWithEveryStaffHiddenShowsTheFirstRegularStaff)
{
    MakeSystems({1000, 1000});
    AddStaff(1);
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t s = 0; s < 2; ++s)
            System(k).GetMeasure(s)->SetShown(false);
    auto line = Line(0, 1);
    line->BuildStrips();
    ASSERT_EQ(line->GetStrips().size(), 1u);
    EXPECT_EQ(line->GetFirstStrip()->GetStaff(), &Staff(0));
    EXPECT_EQ(line->GetFirstStrip()->GetMeasures().size(), 2u);
    // The fallback covers the whole line: the first staff's measure is laid out in the second
    // system too, while the second staff's stays out.
    EXPECT_TRUE(System(1).GetMeasure(0)->IsLaidOut());
    EXPECT_FALSE(System(1).GetMeasure(1)->IsLaidOut());
}

TEST_F(PageLine, AHiddenMiddleStaffLiesHalfwayBetweenItsNeighbours)
{
    MakeSystems({1000});
    AddStaff(1);
    AddStaff(2);
    // Measures made for a new staff start hidden.
    System(0).GetMeasure(1)->SetShown(false);
    System(0).GetMeasure(2)->SetShown(true);
    System(0).GetMeasure(2)->SetParamDirect(measureParamSpaceAbove, 1001);
    auto line = Line(0, 0);
    line->BuildStrips();
    ASSERT_EQ(line->GetStrips().size(), 2u);
    // Records come after the strips and also cover staves without one, which is why the middle
    // staff is found but has a null strip.
    line->BuildLineRecords();
    const CStaffLineRecord* top = line->FindRecordOfStaff(&Staff(0));
    const CStaffLineRecord* middle = line->FindRecordOfStaff(&Staff(1));
    const CStaffLineRecord* bottom = line->FindRecordOfStaff(&Staff(2));
    ASSERT_TRUE(top && middle && bottom);
    EXPECT_EQ(middle->strip, nullptr);
    EXPECT_EQ(top->yOffset, line->GetFirstStrip()->GetStaffHeight() / 2);
    // The difference is halved in integers before the top offset is added: offsets 100 and 1101
    // would give 500 + 100 = 600.
    EXPECT_EQ(middle->yOffset, (bottom->yOffset - top->yOffset) / 2 + top->yOffset);
    // Without this, three equal offsets would satisfy the halfway check as well.
    EXPECT_NE(middle->yOffset, top->yOffset);
}

TEST_F(PageLine, GapsShrinkOnlyWhenTheyCanAbsorbTheOverflow)
{
    MakeSystems({1000});
    auto line = Line(0, 0);
    line->BuildStrips();
    const CMeasureStrip& strip = *line->GetFirstStrip();
    const std::int32_t height = line->GetHeight();
    const std::int32_t gaps = strip.GetGapAbove() + strip.GetGapBelow();
    // One unit more than both gaps together hold is refused outright, so the height stays as it
    // was instead of shrinking part of the way.
    line->ShrinkGaps(gaps + 1);
    EXPECT_EQ(line->GetHeight(), height);
    // A request the gaps can absorb is taken in full: the gap above ends at 1143 and the height
    // drops by exactly the amount asked for.
    line->ShrinkGaps(gaps / 2);
    EXPECT_EQ(strip.GetGapAbove(), 2286 / 2);
    EXPECT_EQ(line->GetHeight(), height - gaps / 2);
}

TEST_F(PageLine, AFollowingTimeChangeReservesTwoSpacesAtTheLineEnd)
{
    MakeSystems({1000, 1000, 1000});
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    // This signature belongs to the line's own system, so it needs room at the start and no
    // reserve at the end.
    CTimeSignatureChunk::Insert(transaction, System(0), transaction.NextId())->SetValues(4, 4, true);
    auto line = Line(0, 0);
    line->BuildStrips();
    line->ComputeRegions();
    EXPECT_EQ(line->GetSystems().back().endReserve, 0);

    // System 1 lies just past this one-system line. Running ComputeRegions again is enough to
    // notice its signature; the strips are not rebuilt.
    CTimeSignatureChunk::Insert(transaction, System(1), transaction.NextId())->SetValues(3, 4, true);
    line->ComputeRegions();
    const std::int32_t space = line->GetFirstStrip()->GetStaffSpace();
    EXPECT_EQ(line->GetSystems().back().courtesyTimeEnd, 2 * space);
    EXPECT_EQ(line->GetSystems().back().endReserve, 2 * space);
    // The reserve is also written back to the system itself as its end inset.
    EXPECT_EQ(System(0).GetEndInset(), 2 * space);
    // The time signature takes room at the start of its own system.
    EXPECT_EQ(line->GetSystems().front().timeEnd, line->GetSystems().front().keyEnd + 2 * space);
}

TEST_F(PageLine, AOneLineStaffIsLaidOutLikeAFiveLineStaff)
{
    MakeSystems({1000});
    System(0).GetMeasure(0)->SetStaffLineCount(1);
    auto line = Line(0, 0);
    line->BuildStrips();
    EXPECT_EQ(line->GetFirstStrip()->GetBottomStep(), 0x8000);
    // The top is eight steps above the bottom, the span of five lines at two steps each, although
    // the measure has one line.
    EXPECT_EQ(line->GetFirstStrip()->GetTopStep(), 0x8008);
}

TEST_F(PageLine, TheFirstShownStaffOfAGroupTakesTheMarkOfAHiddenOne)
{
    MakeSystems({1000});
    AddStaff(1);
    AddStaff(2);
    Staff(0).SetBracketingDirect(CMeasureStrip::kBracketMember | CMeasureStrip::kBracketFirst);
    Staff(1).SetBracketingDirect(CMeasureStrip::kBracketMember);
    Staff(2).SetBracketingDirect(CMeasureStrip::kBracketMember | CMeasureStrip::kBracketLast);
    // Hiding staff 0 removes the strip that carried the first mark, so strip 0 now belongs to
    // staff 1, which is only a plain member.
    System(0).GetMeasure(0)->SetShown(false);
    System(0).GetMeasure(1)->SetShown(true);
    System(0).GetMeasure(2)->SetShown(true);
    auto line = Line(0, 0);
    line->BuildStrips();
    ASSERT_EQ(line->GetStrips().size(), 2u);
    const std::int32_t first = line->GetStrips()[0]->GetFlags();
    const std::int32_t last = line->GetStrips()[1]->GetFlags();
    EXPECT_NE(first & CMeasureStrip::kBracketFirst, 0);
    EXPECT_EQ(first & CMeasureStrip::kBracketLast, 0);
    EXPECT_NE(last & CMeasureStrip::kBracketLast, 0);
    EXPECT_EQ(last & CMeasureStrip::kBracketFirst, 0);
    // Every strip is a member of its own barline group.
    EXPECT_NE(first & CMeasureStrip::kGroupMember, 0);
}

TEST_F(PageLine, ATablatureStaffCountsAThirdOfItsSpaceForTheStartRegions)
{
    MakeSystems({1000});
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CClefChunk* clef = CClefChunk::Insert(transaction, *System(0).GetMeasure(0), 0, transaction.NextId());
    ASSERT_NE(clef, nullptr);
    Staff(0).UpdateClefChain();
    ASSERT_EQ(System(0).GetMeasure(0)->GetStartClef(), clef);
    for (const bool tablature : {false, true}) {
        // The same clef changes kind in place, and a fresh line is built on each pass so that its
        // strips and regions follow the new kind.
        clef->SetKindRaw(tablature ? clefTablature : clefTreble);
        auto line = Line(0, 0);
        line->BuildStrips();
        line->ComputeRegions();
        const std::int32_t space = line->GetFirstStrip()->GetStaffSpace();
        EXPECT_EQ(line->GetFirstStrip()->IsTablatureStrip(), tablature);
        // Both divisions truncate in turn: a space of 100 gives 50 on a normal staff, but 33 and
        // then 16 on tablature.
        EXPECT_EQ(line->GetSystems().front().startPad, (tablature ? space / 3 : space) / 2) << tablature;
    }
}

} // namespace
} // namespace jx::test
