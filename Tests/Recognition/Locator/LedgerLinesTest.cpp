/*
 * Paints horizontal bars on a test page and checks how they become ledger lines. Dense strips
 * inside a probe rectangle yield one segment, the search outward from a stave collects segments
 * line by line, and grouping sorts them into stacks that share columns. The bars are painted
 * before Ready(), and the searches then work on the page's locator and the stave parameters that
 * Ready() returns.
 */
#include "HeadPageFixture.h"
#include "Locator/LedgerLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Takes the rectangles' top rows in the group's own order, so the expected lists also fix the
// order from top to bottom.
std::vector<int> Centres(const std::vector<TXYWHRect>& group)
{
    std::vector<int> rows;
    for (const TXYWHRect& item : group)
        rows.push_back(item.y);
    return rows;
}

TEST(LedgerLinesTest, DenseStripsGiveTheLinesBoxAndTheMeanOfTheirTopRows)
{
    HeadPage page;
    page.Fill(50, 10, 80, 13);
    page.Fill(50, 0, 80, 3);
    page.Ready();
    // The probe covers rows 5 to 15, so the bar at rows 0 to 2 stays outside. The mean of strip
    // rows 10 and 11 is cut to 10.
    const TLedgerSegment found = FindInkStrips(page.Locator(), {50, 5, 30, 11});
    EXPECT_EQ(found.rect.y, 10);
    EXPECT_EQ(found.rect.height, 3);   // the strips at rows 10 and 11
    EXPECT_EQ(found.rect.width, 30);
    EXPECT_EQ(found.centre, 10);
    EXPECT_EQ(FindInkStrips(page.Locator(), {50, 20, 30, 11}).rect.width, 0);
    // A strip reaching above the page counts no ink.
    const TLedgerSegment top = FindInkStrips(page.Locator(), {50, -1, 30, 4});
    EXPECT_EQ(top.rect.y, 0);
    EXPECT_EQ(top.rect.height, 3);
    EXPECT_EQ(top.centre, 0);
}

TEST(LedgerLinesTest, LinesBeyondTheFirstAreFoundThroughTheOnesBefore)
{
    // Below the stave (bottom line at row 181): lines at rows 200, 220 and
    // 240; the third alone is not looked for.
    HeadPage page;
    for (int row : {200, 220, 240})
        page.Fill(95, row, 135, row + 3);
    // Nothing is drawn at 260, one spacing under 240, so the chain of lines ends before it reaches
    // this bar.
    page.Fill(95, 280, 135, 283);
    CStaveParams& params = page.Ready();
    TLedgerGroups groups;
    FindLedgerLines(page.Locator(), 90, 140, false, params, groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Centres(groups[0]), (std::vector<int>{200, 220, 240}));
    // The box spans the columns searched, 90 to 140, not the bar's own 95 to 135.
    EXPECT_EQ(groups[0][0].x, 90);
    EXPECT_EQ(groups[0][0].width, 50);
    // Narrower than a probe (30 columns): nothing.
    groups.clear();
    FindLedgerLines(page.Locator(), 95, 124, false, params, groups);
    EXPECT_TRUE(groups.empty());
    // Above: nothing drawn.
    FindLedgerLines(page.Locator(), 90, 140, true, params, groups);
    EXPECT_TRUE(groups.empty());
}

TEST(LedgerLinesTest, TheNextStavesLinesAreNoLedgerLines)
{
    HeadPage page(400);
    // This stave's top line falls one spacing under the bar at 240, just where a fourth ledger
    // line would be.
    page.AddStave(20, 380, 260);
    for (int row : {200, 220, 240})
        page.Fill(95, row, 135, row + 3);
    CStaveParams& params = page.Ready();
    page.Locator().InitStaveParams(1, &page.Stave(1), &page.Recognizer().Header(), 16, 16, 15);
    TLedgerGroups groups;
    FindLedgerLines(page.Locator(), 90, 140, false, params, groups);
    ASSERT_EQ(groups.size(), 1u);
    // 260 is the next stave's top line.
    EXPECT_EQ(Centres(groups[0]), (std::vector<int>{200, 220, 240}));
}

TEST(LedgerLinesTest, StackedLinesGroupAndTouchingRangesDoNot)
{
    // The last number is the row of the line before. The fourth segment, columns 129 to 138,
    // overlaps both stacks, and its 220 is the second segment's centre.
    std::vector<TLedgerSegment> segments{
        {{100, 200, 30, 3}, 200, 181}, {{100, 220, 30, 3}, 220, 200}, {{130, 200, 30, 3}, 200, 181},
        {{129, 240, 10, 3}, 240, 220}};
    TLedgerGroups groups;
    GroupLedgerLines(segments, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Centres(groups[0]), (std::vector<int>{200, 220, 240}));
    EXPECT_EQ(Centres(groups[1]), (std::vector<int>{200}));
}

} // namespace
} // namespace jx
