/*
 * Checks how a CTuplet answers for its geometry, its stave and its export. Each test builds a page
 * first, then hands the tuplet a pointer to that page's locator, so the page has to stay alive as
 * long as the tuplet. Setting the left and right parts grows the bounds, and having both makes the
 * tuplet complete. Completeness then decides what it contains and whether a bracket or the beamed
 * group's own tuplet is exported.
 */
#include "TupletPageFixture.h"
#include "../PageResult/TextPageResult.h"

#include "Items/CTupletChunkData.h"

#include "Locator/LocPage.h"

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

TEST(TupletRecordTest, OnlyACompleteBracketTakesTheGroupsTupletFromIt)
{
    // A beamed group's 5 at 220 .. 232. A bracket half, whether found beside
    // that number or along a slur's run with no number, is never exported and
    // leaves the group its tuplet; a complete bracket over the number is
    // exported instead of the group's.
    const struct {
        const char* name;
        bool complete;
        CRect numberRect;
        int side;
    } cases[] = {{"a half beside the number", false, CRect(221, 70, 232, 86), -1},
                 {"a half with no number", false, CRect(), -1},
                 {"a half on the other side", false, CRect(221, 70, 232, 86), 1},
                 {"a complete bracket", true, CRect(221, 70, 232, 86), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        CTuplet group(&page.Locator());
        group.SetLeftPart(CRect(150, 70, 221, 86));
        group.SetRightPart(CRect(231, 70, 310, 86));
        group.SetSide(-1);
        group.kind = 2;
        group.number = 5;
        group.numberRect = CRect(220, 70, 232, 86);
        CTuplet bracket(&page.Locator());
        bracket.SetLeftPart(CRect(150, 60, 215, 75));
        // Without a right part the bracket stays incomplete, which is what bars it from export in
        // the first three cases, whatever its side or number rectangle.
        if (c.complete)
            bracket.SetRightPart(CRect(238, 60, 310, 75));
        bracket.SetSide(c.side);
        bracket.kind = 1;
        bracket.number = 5;
        bracket.numberRect = c.numberRect;
        // The order fixes the indexes asked about below: the bracket is 0 and the group 1, and
        // exactly one of the two may be exported.
        arcs.tuplets.push_back(std::make_unique<CTuplet>(bracket));
        arcs.tuplets.push_back(std::make_unique<CTuplet>(group));
        EXPECT_EQ(arcs.IsTupletExportable(0), c.complete);
        EXPECT_EQ(arcs.IsTupletExportable(1), !c.complete);
    }
}

TEST(TupletRecordTest, TheStaveIsClampedToTheCreatedStaves)
{
    TupletPage page;
    for (int i = 0; i < 5; ++i)
        page.Stave5(20 + 90 * i);
    page.Ready();
    // The expected clamp of 70 to 4 rests on there being five staves, so a wrong count stops the
    // test here.
    ASSERT_EQ(page.Locator().GetStaveCount(), 5);
    CTuplet tuplet(&page.Locator());
    for (const auto& [index, stave] : {std::pair{70, 4}, {-1, 0}, {2, 2}}) {
        tuplet.SetStave(index);
        EXPECT_EQ(tuplet.stave, stave) << index;
    }
}

TEST(TupletRecordTest, PartsSetAndWidenTheBounds)
{
    LocatorPage locator(100, 100);
    CTuplet tuplet(&locator.Locator());
    tuplet.SetLeftPart(CRect(100, 50, 140, 60));
    EXPECT_EQ(tuplet.GetBounds(), CRect(100, 50, 140, 60));
    tuplet.SetLeftPart(CRect(90, 55, 130, 70));
    // The bounds only widen: the new left part ends at 130, yet the right edge stays at 140 from
    // the first one.
    EXPECT_EQ(tuplet.GetBounds(), CRect(90, 50, 140, 70));
    EXPECT_FALSE(tuplet.IsComplete());
    // This rectangle lies inside the bounds, but an incomplete tuplet contains nothing.
    EXPECT_FALSE(tuplet.ContainsRect(CRect(100, 55, 110, 60)));
    tuplet.SetRightPart(CRect(170, 45, 200, 58));
    EXPECT_EQ(tuplet.GetBounds(), CRect(90, 45, 200, 70));
    EXPECT_TRUE(tuplet.IsComplete());
    // Containment allows 10 pixels around the bounds: 90, 45, 200, 70 grow to 80, 35, 210, 80. A
    // left edge of 79 is one too far.
    EXPECT_TRUE(tuplet.ContainsRect(CRect(80, 35, 210, 80)));
    EXPECT_FALSE(tuplet.ContainsRect(CRect(79, 35, 210, 80)));

    // Touching edges overlap; one pixel apart does not.
    EXPECT_TRUE(tuplet.OverlapsBounds(CRect(200, 70, 220, 90)));
    EXPECT_FALSE(tuplet.OverlapsBounds(CRect(201, 70, 220, 90)));
    EXPECT_FALSE(tuplet.OverlapsBounds(CRect(20, 10, 89, 44)));
}

TEST(TupletRecordTest, TheNumberCoversARectangleAboveSixHundredFortyNinePerMille)
{
    LocatorPage locator(100, 100);
    CTuplet tuplet(&locator.Locator());
    // With no number rectangle set, nothing is covered.
    EXPECT_FALSE(tuplet.NumberRectCovers(CRect(0, 0, 10, 10)));
    tuplet.numberRect = CRect(0, 0, 100, 10);
    const struct {
        CRect rect;
        // The first case shares columns 35 to 100 over 10 rows, 650 of the rectangle's 1000
        // pixels.
        bool covered;
    } cases[] = {{CRect(35, 0, 135, 10), true},   // 650 per mille
                 {CRect(36, 0, 136, 10), false},  // 640
                 {CRect(10, 0, 10, 10), false}};  // no area
    for (const auto& c : cases)
        EXPECT_EQ(tuplet.NumberRectCovers(c.rect), c.covered) << c.rect.left;
}

TEST(TupletRecordTest, NumberAreaLiesBetweenThePartsAroundTheBracketLine)
{
    LocatorPage locator(100, 100);
    CTuplet tuplet(&locator.Locator());
    EXPECT_TRUE(tuplet.NumberArea(20).IsRectEmpty());
    tuplet.SetSide(-1);
    tuplet.SetRightPart(CRect(150, 100, 190, 110));
    // With the right part alone, the argument gives the width: 150 - 30 = 120. On side -1 the rows
    // reach 10 either way from the part's top, 100.
    EXPECT_EQ(tuplet.NumberArea(30), CRect(120, 90, 150, 110));
    EXPECT_TRUE(tuplet.NumberArea(0).IsRectEmpty());
    tuplet.SetLeftPart(CRect(80, 100, 120, 110));
    tuplet.SetSide(1);
    // With both parts, the gap between them sets the columns, so a width of 0 does no harm. On
    // side 1 the rows lie around the bottom, 110.
    EXPECT_EQ(tuplet.NumberArea(0), CRect(121, 100, 150, 120));
}

TEST(TupletRecordTest, TheExportMovesTheBottomByHalfAStaveHeight)
{
    // Stave height 80: a bracket 20 high below the notes ends 40 rows
    // higher, so that it runs bottom to top and hangs below the notes; one
    // above them ends 40 lower.
    for (const int side : {1, -1}) {
        TupletPage locator;
        locator.Stave5(150);
        locator.Ready();
        TextPageResult page;
        CTuplet tuplet(&locator.Locator());
        tuplet.SetLeftPart(CRect(1500, 1450, 1600, 1470));
        tuplet.SetRightPart(CRect(1700, 1450, 1800, 1470));
        tuplet.SetSide(side);
        tuplet.Export(page.result, 0);
        std::vector<const CTupletChunkData*> added;
        for (CLongChunkData* data : page.Staff().GetLongChunkData())
            if (const auto* t = dynamic_cast<const CTupletChunkData*>(data))
                added.push_back(t);
        ASSERT_EQ(added.size(), 1u) << side;
        // The bottom at 1470 moves to 1430, above the top at 1450, for side 1, and to 1510 for
        // side -1; only the first may give this pitch.
        EXPECT_EQ(added[0]->GetBracketPitch(0) == 0x08800000, side > 0) << side;
    }
}

} // namespace
} // namespace jx
