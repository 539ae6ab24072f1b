#include "../Symbols/DynamicsPageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace jx {
namespace {

TEST(SymbolShapeChecksTest, APWhoseBowlIsClosedAtTheRightIsRefused)
{
    struct Case {
        int closure;
        bool accepted;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        DynamicsPage page;
        const CRect p = page.P(100, DynamicsPage::kGlyphTop, c.closure);
        ASSERT_TRUE(page.Begin());
        auto& manager = static_cast<CDynamicP&>(page.Locator().dynamics.Of(EDynamicKind::P));
        EXPECT_EQ(manager.TestPBowl(p, 0), c.accepted) << c.closure;
        EXPECT_EQ(manager.CheckShape(p, 0, page.Features(p, kPrototypeP)), c.accepted ? 0 : -1) << c.closure;
    }
}

TEST(SymbolShapeChecksTest, AnMWithAnEmptyColumnBetweenItsLegsIsRefusedAsMfAndMp)
{
    for (const bool broken : {false, true}) {
        DynamicsPage page;
        // mp: the p right after the m; mf: the m on the f's baseline.
        const CRect m1 = page.M(60, DynamicsPage::kGlyphTop, broken);
        const CRect p = page.P(90, DynamicsPage::kGlyphTop);
        const CRect mp(m1.left, m1.top, p.right, p.bottom);
        const CRect m2 = page.M(200, DynamicsPage::kGlyphTop + 20, broken);
        const CRect f = page.F(231, DynamicsPage::kGlyphTop);
        const CRect mf(m2.left, f.top, f.right, f.bottom);
        ASSERT_TRUE(page.Begin());
        CLocDynamics& dynamics = page.Locator().dynamics;
        auto& mpManager = static_cast<CDynamicSymbol&>(dynamics.Of(EDynamicKind::MP));
        EXPECT_EQ(mpManager.TestM(mp, 0), !broken);
        EXPECT_EQ(mpManager.TestM(mf, 0), !broken);
        EXPECT_EQ(dynamics.Of(EDynamicKind::MP).CheckShape(mp, 0, page.Features(mp, kPrototypeMP)), broken ? -1 : 0);
        EXPECT_EQ(dynamics.Of(EDynamicKind::MF).CheckShape(mf, 0, page.Features(mf, kPrototypeMF)), broken ? -1 : 0);
        // The mf of the fonts that lean the f over the m: as near its own
        // prototype, and 65 from the first one, above the threshold.
        EXPECT_EQ(dynamics.Of(EDynamicKind::MF).CheckShape(mf, 0, page.Features(mf, kSecondPrototypeMF)),
                  broken ? -1 : 0);
    }
}

TEST(SymbolShapeChecksTest, AnSfIsRefusedWithAMiddleStrokeAsWideAsItsTopBandNotForANarrowSOrATightPair)
{
    struct Case {
        bool wideMiddle;
        bool narrow;
        bool tight;
        bool accepted;
    };
    // A narrow s, three quarters of a spacing wide, is still an s, and so
    // is a pair set tight, under two spacings wide.
    for (const Case c : {Case{false, false, false, true}, Case{true, false, false, false},
                         Case{false, true, false, true}, Case{true, true, false, false},
                         Case{false, true, true, true}}) {
        DynamicsPage page;
        const CRect sf = page.SF(100, DynamicsPage::kGlyphTop, c.wideMiddle, c.narrow, c.tight);
        ASSERT_TRUE(page.Begin());
        CSymbol& manager = page.Locator().dynamics.Of(EDynamicKind::SF);
        EXPECT_EQ(manager.CheckShape(sf, 0, page.Features(sf, kPrototypeSF)), c.accepted ? 0 : -1)
            << c.wideMiddle << c.narrow << c.tight;
    }
}

TEST(SymbolShapeChecksTest, AGlyphHoldingANoteHeadIsNoLetter)
{
    // Spacing 20: a head is a blob at least 14 wide through 8 rows; the f's
    // own hook is 20 wide through 4.
    struct Case {
        int width;
        int height;
        bool head;
    };
    for (const Case c : {Case{0, 0, false}, Case{16, 12, true}, Case{14, 8, true}, Case{13, 12, false},
                         Case{24, 7, false}}) {
        DynamicsPage page;
        CRect f = page.F(100, DynamicsPage::kGlyphTop);
        if (c.width > 0) {
            // The head left of the stem's foot, as a grace note's under its
            // slashed flag.
            page.Fill(107 - c.width, f.bottom + 1 - c.height, 107, f.bottom + 1);
            f.left = std::min(f.left, 107 - c.width);
        }
        ASSERT_TRUE(page.Begin());
        const auto& manager = static_cast<CDynamicSymbol&>(page.Locator().dynamics.Of(EDynamicKind::F));
        EXPECT_EQ(manager.HoldsNoteHead(f, 0), c.head) << c.width << "x" << c.height;
    }
}

TEST(SymbolShapeChecksTest, TheGroupsWithoutACheckNeverAcceptAGlyph)
{
    DynamicsPage page;
    const CRect p = page.P(100, DynamicsPage::kGlyphTop);
    ASSERT_TRUE(page.Begin());
    CLocDynamics& dynamics = page.Locator().dynamics;
    for (const EDynamicKind kind : {EDynamicKind::PPPP, EDynamicKind::PPP, EDynamicKind::FFF, EDynamicKind::FFFF})
        for (const auto& prototype : {kPrototypeP, kPrototypeMP, kPrototypeMF, std::array<int, 6>{}})
            EXPECT_EQ(dynamics.Of(kind).CheckShape(p, 0, page.Features(p, prototype)), -1);
}

TEST(SymbolShapeChecksTest, AStarWithAFullWidthBarIsAcceptedOnlyWithTheBarNearItsMiddle)
{
    // The bar's rows against the middle row 11.5 of the 23 measured rows:
    // 0.2 S is 4 rows either side.
    struct Case {
        int barRow;
        bool accepted;
    };
    for (const Case c : {Case{9, true}, Case{10, true}, Case{0, false}, Case{12, false}, Case{18, false}}) {
        DynamicsPage page;
        const CRect star = page.Star(100, DynamicsPage::kGlyphTop, c.barRow);
        ASSERT_TRUE(page.Begin());
        CSymbol& manager = page.Locator().dynamics.Of(EDynamicKind::PedalUp);
        EXPECT_EQ(manager.CheckShape(star, 0, page.Features(star, kPrototypeStar)) >= 0, c.accepted) << c.barRow;
    }
}

TEST(SymbolShapeChecksTest, APedWhoseTallestColumnIsRightOfTheLeftThirdIsRefused)
{
    struct Case {
        int stem;
        bool accepted;
    };
    for (const Case c : {Case{0, true}, Case{14, true}, Case{21, false}, Case{50, false}}) {
        DynamicsPage page;
        const CRect ped = page.Ped(100, DynamicsPage::kGlyphTop, c.stem);
        ASSERT_TRUE(page.Begin());
        CSymbol& manager = page.Locator().dynamics.Of(EDynamicKind::PedalDown);
        EXPECT_EQ(manager.CheckShape(ped, 0, page.Features(ped, kPrototypePed)) >= 0, c.accepted) << c.stem;
    }
}

TEST(SymbolShapeChecksTest, PedalMarksAboveThePageFirstStaveAreRefused)
{
    DynamicsPage page;
    // Above stave 0 (its top line at row 61) and in the gap below it.
    const CRect highStar = page.Star(100, 10, 9), lowStar = page.Star(100, DynamicsPage::kGlyphTop, 9);
    const CRect highPed = page.Ped(200, 10, 0), lowPed = page.Ped(200, DynamicsPage::kGlyphTop, 0);
    ASSERT_TRUE(page.Begin());
    CSymbol& star = page.Locator().dynamics.Of(EDynamicKind::PedalUp);
    CSymbol& ped = page.Locator().dynamics.Of(EDynamicKind::PedalDown);
    for (const int stave : {0, 1}) {
        EXPECT_EQ(star.CheckShape(highStar, stave, page.Features(highStar, kPrototypeStar)), -1);
        EXPECT_EQ(ped.CheckShape(highPed, stave, page.Features(highPed, kPrototypePed)), -1);
    }
    EXPECT_EQ(star.CheckShape(lowStar, 1, page.Features(lowStar, kPrototypeStar)), 0);
    EXPECT_EQ(ped.CheckShape(lowPed, 0, page.Features(lowPed, kPrototypePed)), 0);
}

} // namespace
} // namespace jx
