// Barlines traced through systems, the join flags they leave, and the end
// checks of a traced stroke (300 dpi: t = 4).
#include "BarlinePageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr int kStaveStep = 160;   // top line to top line

int SystemStaveTop(int i)
{
    return 100 + kStaveStep * i;
}

// Strokes through staves first .. last and the gaps between them, except
// over the staves listed in `gaps`.
void SystemStroke(BarlinePage& p, int x, int width, int first, int last, std::vector<int> gaps = {})
{
    for (int i = first; i <= last; ++i) {
        const bool skip = std::find(gaps.begin(), gaps.end(), i) != gaps.end();
        const int top = SystemStaveTop(i);
        const int bottom = BarlinePage::LineY(top, 4) + BarlinePage::kThickness;
        if (!skip)
            p.Fill(x, top, x + width, bottom);
        if (i < last)
            p.Fill(x, bottom, x + width, SystemStaveTop(i + 1));
    }
}

bool HasBarlineNear(BarlinePage& p, int stave, int x)
{
    for (const auto& [left, kind] : p.Barlines(stave)) {
        if (std::abs(left - x) <= 6 && kind != 0)
            return true;
    }
    return false;
}

TEST(SystemBarlinesTest, SystemWithoutGapBarlinesLosesItsBarlineJoins)
{
    BarlinePage p(1100, 400);
    p.AddStave(100, 1050, SystemStaveTop(0));
    p.AddStave(100, 1050, SystemStaveTop(1));
    p.JoinSystem(0, 1);
    for (const int x : {400, 700, 1047}) {
        p.StaveStroke(x, 3, SystemStaveTop(0));
        p.StaveStroke(x, 3, SystemStaveTop(1));
    }
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.Stave(i).barlineJoinFlags, 0);
        EXPECT_EQ(p.Stave(i).endJoinFlags & 0x1C, 0);
        EXPECT_TRUE(HasBarlineNear(p, i, 400));
    }
}

TEST(SystemBarlinesTest, OneMissOfFiveStavesIsAccepted)
{
    BarlinePage p(1100, 900);
    for (int i = 0; i < 5; ++i)
        p.AddStave(100, 1050, SystemStaveTop(i));
    p.JoinSystem(0, 4);
    SystemStroke(p, 100, 3, 0, 4);
    SystemStroke(p, 400, 3, 0, 4);
    SystemStroke(p, 600, 3, 0, 4, {2});   // not drawn over the middle stave
    SystemStroke(p, 800, 3, 0, 4);
    SystemStroke(p, 1047, 3, 0, 4);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(p.Stave(i).barlineJoinFlags & 2, 0);
        EXPECT_TRUE(HasBarlineNear(p, i, 600));
        EXPECT_TRUE(HasBarlineNear(p, i, 800));
    }
}

TEST(SystemBarlinesTest, TwoMissesOfFiveStavesAreAcceptedWhenTheOthersAgree)
{
    BarlinePage p(1100, 900);
    for (int i = 0; i < 5; ++i)
        p.AddStave(100, 1050, SystemStaveTop(i));
    p.JoinSystem(0, 4);
    for (int i = 0; i < 5; ++i)
        p.staves->staves[static_cast<std::size_t>(i)].endJoinFlags &= ~0x10;   // one miss allowed
    for (const int x : {100, 400, 800, 1047})
        SystemStroke(p, x, 3, 0, 4);
    SystemStroke(p, 600, 3, 0, 4, {1, 3});
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (const int i : {0, 2, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasBarlineNear(p, i, 600));
    }
}

TEST(SystemBarlinesTest, FewerThanThreeBarlinesGoBackToTheInStaveSearch)
{
    for (const bool many : {false, true}) {
        SCOPED_TRACE(many);
        BarlinePage p(1100, 400);
        p.AddStave(100, 1050, SystemStaveTop(0));
        p.AddStave(100, 1050, SystemStaveTop(1));
        p.JoinSystem(0, 1);
        SystemStroke(p, 100, 3, 0, 1);
        SystemStroke(p, 1047, 3, 0, 1);
        if (many)
            SystemStroke(p, 500, 3, 0, 1);
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        EXPECT_EQ((p.Stave(0).barlineJoinFlags & 2) != 0, many);
        EXPECT_EQ((p.Stave(1).barlineJoinFlags & 2) != 0, many);
    }
}

TEST(SystemBarlinesTest, InStaveSearchKeepsBarlinesThatCrossTheGap)
{
    // Two barlines: the trace keeps too few, and the search inside each
    // stave must not reject them for running on into the gap that the gap
    // search saw them cross.
    BarlinePage p(1100, 400);
    p.AddStave(100, 1050, SystemStaveTop(0));
    p.AddStave(100, 1050, SystemStaveTop(1));
    p.JoinSystem(0, 1);
    SystemStroke(p, 500, 3, 0, 1);
    SystemStroke(p, 800, 3, 0, 1);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.Stave(i).barlineJoinFlags & 2, 0);
        EXPECT_TRUE(HasBarlineNear(p, i, 500));
        EXPECT_TRUE(HasBarlineNear(p, i, 800));
    }
}

TEST(SystemBarlinesTest, AStrokeFillingNeitherStaveIsNoSystemBarline)
{
    // A stroke from the upper stave's middle line across the gap to the
    // lower stave's second line (a rest over an accidental's stem lined up
    // with it) crosses the gap like a barline but fills neither stave.
    for (const int dpi : {300, 150}) {
        SCOPED_TRACE(dpi);
        BarlinePage p(1100, 400);
        p.AddStave(100, 1050, SystemStaveTop(0));
        p.AddStave(100, 1050, SystemStaveTop(1));
        p.JoinSystem(0, 1);
        for (const int x : {100, 400, 700, 1047})
            SystemStroke(p, x, 3, 0, 1);
        p.Fill(550, BarlinePage::LineY(SystemStaveTop(0), 2), 553, BarlinePage::LineY(SystemStaveTop(1), 1));
        ASSERT_TRUE(p.Build(dpi));
        ASSERT_EQ(p.Refine(), 1);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(HasBarlineNear(p, i, 400));
            EXPECT_TRUE(HasBarlineNear(p, i, 700));
            EXPECT_FALSE(HasBarlineNear(p, i, 550));
        }
    }
}

TEST(SystemBarlinesTest, AStrokeShortOfOneStaveIsNoSystemBarline)
{
    // A stem from a head on the lower stave up through most of the gap to a
    // beam a spacing short of the upper stave is traced on the lower stave
    // only; with no miss allowed it does not agree with the upper stave,
    // which it never reaches. A stroke reaching the upper stave's lines
    // still stands, the upper stave's miss excused.
    for (const bool reaching : {false, true}) {
        SCOPED_TRACE(reaching);
        BarlinePage p(1100, 400);
        p.AddStave(100, 1050, SystemStaveTop(0));
        p.AddStave(100, 1050, SystemStaveTop(1));
        p.JoinSystem(0, 1);
        for (int i = 0; i < 2; ++i)
            p.staves->staves[static_cast<std::size_t>(i)].endJoinFlags &= ~0x10;   // no miss allowed
        for (const int x : {100, 400, 700, 1047})
            SystemStroke(p, x, 3, 0, 1);
        const int upperBottom = BarlinePage::LineY(SystemStaveTop(0), 4) + BarlinePage::kThickness;
        const int top = reaching ? upperBottom : upperBottom + BarlinePage::kSpacing;
        p.Fill(550, top, 553, BarlinePage::LineY(SystemStaveTop(1), 4) + BarlinePage::kThickness);
        ASSERT_TRUE(p.Build());
        ASSERT_EQ(p.Refine(), 1);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(HasBarlineNear(p, i, 400));
            EXPECT_EQ(HasBarlineNear(p, i, 550), reaching);
        }
    }
}

TEST(SystemBarlinesTest, DoubleBarlineStrokesCrossTheGapAsPartners)
{
    // Two thin strokes 7 pixels apart at 300 dpi: each stands in the
    // other's side strips, yet both are gap candidates and both are traced.
    BarlinePage p(1100, 400);
    p.AddStave(100, 1050, SystemStaveTop(0));
    p.AddStave(100, 1050, SystemStaveTop(1));
    p.JoinSystem(0, 1);
    for (const int x : {100, 400, 700, 710, 1047})
        SystemStroke(p, x, 3, 0, 1);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(p.Stave(i).barlineJoinFlags & 2, 0);
        EXPECT_TRUE(HasBarlineNear(p, i, 700));
        EXPECT_TRUE(HasBarlineNear(p, i, 710));
    }
    const TBarlineEntry* gap = p.Recognizer().SpaceBarLines().Slot(1);
    int partners = 0;
    for (int k = 1; k < p.Recognizer().SpaceBarLines().Count(1); ++k)
        partners += gap[k].kind != 0 && (std::abs(gap[k].left - 700) <= 2 || std::abs(gap[k].left - 710) <= 2);
    EXPECT_EQ(partners, 2);
}

TEST(SystemBarlinesTest, StemBesideABarlineInATallGapKeepsItACandidate)
{
    // A gap of about nine spacings; a stem of 18 rows hangs from the upper
    // stave 12 pixels left of the barline at 600.
    constexpr int lowerTop = 360;
    BarlinePage p(1100, 500);
    p.AddStave(100, 1050, 100);
    p.AddStave(100, 1050, lowerTop);
    p.JoinSystem(0, 1);
    for (const int x : {100, 400, 600, 800, 1047})
        p.Fill(x, 100, x + 3, BarlinePage::LineY(lowerTop, 4) + BarlinePage::kThickness);
    const int upperBottom = BarlinePage::LineY(100, 4) + BarlinePage::kThickness;
    p.Fill(588, upperBottom, 590, upperBottom + 18);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(p.Stave(i).barlineJoinFlags & 2, 0);
        EXPECT_TRUE(HasBarlineNear(p, i, 600));
    }
}

TEST(SystemBarlinesTest, MergedCandidatesCloserThanEightTArePushedApart)
{
    // The lower stave ends 7 pixels further right: its x map into the upper
    // stave's frame moves left, so the earlier of two close candidates moves
    // one t further left.
    BarlinePage p(1300, 400);
    p.AddStave(100, 1101, SystemStaveTop(0));
    p.AddStave(100, 1108, SystemStaveTop(1));
    p.JoinSystem(0, 1);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);   // no barlines: the gap slots are empty
    TBarlineLists& gaps = p.Recognizer().SpaceBarLines();
    TBarlineEntry* slot = gaps.Slot(1);
    slot[1] = {600, 190, 603, 250, 2};
    slot[2] = {620, 190, 623, 250, 2};
    gaps.SetCount(1, 3);
    p.Recognizer().MergeGapBarlines();
    const TBarlineEntry* merged = gaps.Slot(0);
    ASSERT_EQ(gaps.Count(0), 3);
    EXPECT_EQ(p.Stave(0).alignMode, 2);
    // d = -(7 * 500 / 1001) = -3 at x 600; -3 at 620.
    EXPECT_EQ(merged[1].left, 600 - 3 - 4);
    EXPECT_EQ(merged[2].left, 620 - 3);
    EXPECT_EQ(merged[1].kind, kBarlineThick);
}

TEST(SystemBarlinesTest, BarlineEndsFailWithInkAboveAndBelow)
{
    BarlinePage p(600, 400);
    p.AddStave(50, 550, 150);
    const int t = 4;
    const int top = 150 - t, bottom = BarlinePage::LineY(150, 4) + 3 + t;
    p.Fill(200, top - 8 * t - 4, 203, bottom + 8 * t + 4);   // runs on both ways
    p.StaveStroke(400, 3, 150);                              // ends at the stave
    ASSERT_TRUE(p.Build());
    const TStaveInfo& stave = p.Stave(0);
    TStaveInfo measured = stave;
    measured.lineInk = 15;
    EXPECT_EQ(p.Recognizer().CheckBarlineEnds(measured, TShortRect{200, static_cast<std::int16_t>(top), 203,
                                                                    static_cast<std::int16_t>(bottom)}),
              -1);
    EXPECT_NE(p.Recognizer().CheckBarlineEnds(measured, TShortRect{400, static_cast<std::int16_t>(top), 403,
                                                                    static_cast<std::int16_t>(bottom)}),
              -1);
    // At 192 dpi free ends are enough.
    p.Recognizer().SetResolution(192);
    EXPECT_EQ(p.Recognizer().CheckBarlineEnds(measured, TShortRect{400, static_cast<std::int16_t>(top), 403,
                                                                    static_cast<std::int16_t>(bottom)}),
              1);
}

TEST(SystemBarlinesTest, JoinEvidenceStaysInsideItsSystem)
{
    // Two systems of two staves: the first system's lower stave shows no
    // ink below its barlines, which says nothing of the next system's joins.
    BarlinePage p(1100, 800);
    for (int i = 0; i < 4; ++i)
        p.AddStave(100, 1050, SystemStaveTop(i));
    p.JoinSystem(0, 1);
    p.JoinSystem(2, 3);
    for (const int x : {100, 400, 700, 1047}) {
        SystemStroke(p, x, 3, 0, 1);
        SystemStroke(p, x, 3, 2, 3);
    }
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    EXPECT_NE(p.Stave(2).endJoinFlags & 4, 0);
    EXPECT_NE(p.Stave(2).barlineJoinFlags & 4, 0);
    EXPECT_NE(p.Stave(1).barlineJoinFlags & 8, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(HasBarlineNear(p, i, 400)) << i;
}

TEST(SystemBarlinesTest, AlignmentDropsLoneStrokesAndFillsGapsOfTheSystem)
{
    // Three staves: a stroke on one of them is no barline of the system; one
    // on two of them is added to the third at the common x.
    BarlinePage p(1100, 700);
    for (int i = 0; i < 3; ++i)
        p.AddStave(100, 1050, SystemStaveTop(i));
    p.JoinSystem(0, 2);
    ASSERT_TRUE(p.Build());
    ASSERT_EQ(p.Refine(), 1);
    TBarlineLists& lists = p.Recognizer().BarLines();
    const auto entry = [](int left) { return TBarlineEntry{static_cast<std::int16_t>(left), 0,
                                                           static_cast<std::int16_t>(left + 3), 90, kBarlineThin}; };
    for (int i = 0; i < 3; ++i) {
        TBarlineEntry* slot = lists.Slot(i);
        slot[1] = entry(300);
        lists.SetCount(i, 2);
    }
    lists.Slot(0)[2] = entry(500);   // stave 0 alone
    lists.Slot(0)[3] = entry(700);
    lists.Slot(1)[2] = entry(701);
    lists.SetCount(0, 4);
    lists.SetCount(1, 3);
    lists.Slot(2)[2] = TBarlineEntry{};   // never written
    EXPECT_EQ(p.Recognizer().AlignSystemBarlines(*p.staves, lists), 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lists.Count(i), 3);
        EXPECT_EQ(lists.Slot(i)[1].left, 300);
        EXPECT_NEAR(lists.Slot(i)[2].left, 700, 1);
    }
}

TEST(SystemBarlinesTest, GapStrokeCheckWorksBeforeRefinement)
{
    // Stave detection asks at the staves' right ends, with the line ink
    // still 0 and the reference length the spacing.
    BarlinePage p(1100, 400);
    p.AddStave(100, 1050, SystemStaveTop(0));
    p.AddStave(100, 1050, SystemStaveTop(1));
    SystemStroke(p, 600, 3, 0, 1);
    ASSERT_TRUE(p.Build());
    const int gapTop = BarlinePage::LineY(SystemStaveTop(0), 4) + 3, gapBottom = SystemStaveTop(1);
    const auto window = [&](int x) {
        return TShortRect{static_cast<std::int16_t>(x - 10), static_cast<std::int16_t>(gapTop),
                          static_cast<std::int16_t>(x + 13), static_cast<std::int16_t>(gapBottom)};
    };
    const TStaveInfo& stave = p.Stave(0);
    EXPECT_EQ(p.Recognizer().CheckGapStroke(stave, window(600), stave.spacing), 1);
    EXPECT_EQ(p.Recognizer().CheckGapStroke(stave, window(800), stave.spacing), 0);
}


// A gap of about nine spacings between two staves of 950 columns, and the
// gap window of CheckGapStroke round a stroke at x.
struct TallGapPage {
    static constexpr int kLowerTop = 360;
    static constexpr int kGapTop = 100 + 4 * BarlinePage::kSpacing + BarlinePage::kThickness;
    BarlinePage p{1100, 500};

    TallGapPage()
    {
        p.AddStave(100, 1050, 100);
        p.AddStave(100, 1050, kLowerTop);
    }
    TShortRect Window(int x) const
    {
        return TShortRect{static_cast<std::int16_t>(x - 10), static_cast<std::int16_t>(kGapTop),
                          static_cast<std::int16_t>(x + 13), static_cast<std::int16_t>(kLowerTop)};
    }
    int Check(int x) { return p.Recognizer().CheckGapStroke(p.Stave(0), Window(x), p.Stave(0).spacing); }
};

TEST(SystemBarlinesTest, GapStrokeSidesCountOnlyInkTouchingTheStroke)
{
    // A stem over the whole lower half of the gap stands 11 columns left of
    // the barline, past empty columns: a neighbour, not part of the stroke.
    TallGapPage apart;
    apart.p.Fill(600, TallGapPage::kGapTop, 603, TallGapPage::kLowerTop);
    apart.p.Fill(586, 280, 589, TallGapPage::kLowerTop);
    ASSERT_TRUE(apart.p.Build());
    EXPECT_EQ(apart.Check(600), 1);

    // The same stem tied to the stroke by a hairline is part of its shape.
    TallGapPage tied;
    tied.p.Fill(600, TallGapPage::kGapTop, 603, TallGapPage::kLowerTop);
    tied.p.Fill(586, 280, 589, TallGapPage::kLowerTop);
    tied.p.Fill(589, 300, 600, 301);
    ASSERT_TRUE(tied.p.Build());
    EXPECT_EQ(tied.Check(600), 0);
}

TEST(SystemBarlinesTest, GapStrokeLeansAsFarAsTheStaveLinesFall)
{
    // A barline three columns wide drifting three columns to the right down
    // the gap, as on a page turned by about a degree.
    for (const bool staveFalls : {true, false}) {
        SCOPED_TRACE(staveFalls);
        TallGapPage page;
        for (int y = TallGapPage::kGapTop; y < TallGapPage::kLowerTop; ++y) {
            const int x = 600 + 3 * (y - TallGapPage::kGapTop) / (TallGapPage::kLowerTop - TallGapPage::kGapTop);
            page.p.Fill(x, y, x + 3, y + 1);
        }
        if (staveFalls) {
            // The stave record falls 15 rows over its 950 columns.
            TStaveInfo& stave = page.p.staves->staves[0];
            TStaveLines& last = stave.columns[static_cast<std::size_t>(stave.columnCount - 1)];
            for (int i = 0; i < 5; ++i)
                last.y[static_cast<std::size_t>(i)] += 15;
        }
        ASSERT_TRUE(page.p.Build());
        // Level stave lines leave the flank of the leaning stroke in its
        // side strip, where it looks like ink beside the stroke.
        EXPECT_EQ(page.Check(601), staveFalls ? 1 : -1);
    }
}

} // namespace
} // namespace jx
