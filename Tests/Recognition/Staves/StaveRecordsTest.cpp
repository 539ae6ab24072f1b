// Stave lines at a column, line and staff-position geometry.
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// Builds a column record whose line count is the number of rows listed, so one row gives a stave
// of a single line.
TStaveLines StaveTestLines(int x, std::initializer_list<int> ys)
{
    TStaveLines lines;
    lines.x = x;
    lines.lineCount = static_cast<int>(ys.size());
    int i = 0;
    for (int y : ys)
        lines.y[i++] = y;
    return lines;
}

TEST(StaveRecordsTest, LineAndPositionGeometryRepeatsTheSpacingOutside)
{
    const TStaveLines lines = StaveTestLines(0, {100, 120, 140, 160, 180});
    const int cases[][2] = {{-1, 80}, {5, 200}, {-4, 20}, {8, 260}, {2, 140}};
    for (const auto& c : cases)
        EXPECT_EQ(lines.GetLineY(c[0]), c[1]) << c[0];
    // Positions count half spacings down from the top line, so even ones are lines and odd ones
    // spaces: -1 is 100 - 10 = 90.
    EXPECT_EQ(lines.GetPositionY(-1), 90);
    EXPECT_EQ(lines.GetPositionY(9), 190);
    EXPECT_EQ(lines.FindPosition(131), 3);
    // Row 95 is midway between position 0 at 100 and -1 at 90, and the tie goes to the upper one.
    EXPECT_EQ(lines.FindPosition(95), -1);
    // One line has no gap to repeat, so every index yields its own row.
    const TStaveLines single = StaveTestLines(0, {70});
    EXPECT_EQ(single.GetLineY(-3), 70);
    EXPECT_EQ(single.GetLineY(4), 70);
}

TEST(StaveRecordsTest, LinesAtAColumnInterpolateInsideAndCopyEndsOutside)
{
    TStaveInfo stave;
    stave.leftX = 100;
    stave.rightX = 500;
    stave.columnCount = 3;
    stave.columns[0] = StaveTestLines(100, {10, 20, 30, 40, 50});
    stave.columns[1] = StaveTestLines(300, {20, 30, 40, 50, 60});
    stave.columns[2] = StaveTestLines(500, {40, 50, 60, 70, 80});
    stave.columns[2].reserved = 7;
    TStaveLines lines;
    // Past the right end the last column is copied whole, its x and reserved word included, and
    // the result is 0.
    lines.x = 600;
    EXPECT_EQ(GetStaveLinesAt(lines, stave), 0);
    EXPECT_EQ(lines.x, 500);
    EXPECT_EQ(lines.reserved, 7);
    // The left end itself counts as outside, while a column between the ends returns 1.
    lines.x = 100;
    EXPECT_EQ(GetStaveLinesAt(lines, stave), 0);
    EXPECT_EQ(lines.y[0], 10);
    lines.x = 300;
    EXPECT_EQ(GetStaveLinesAt(lines, stave), 1);
    EXPECT_EQ(lines.y[4], 60);
    lines.x = 400;
    EXPECT_EQ(GetStaveLinesAt(lines, stave), 1);
    EXPECT_EQ(lines.x, 400);
    EXPECT_EQ(lines.y[0], 30);
    // Two columns on one x: the left column's lines.
    stave.columns[0].x = 300;
    // Column 101 is still inside because leftX stays 100, but the two columns span no width to
    // interpolate over.
    lines.x = 101;
    EXPECT_EQ(GetStaveLinesAt(lines, stave), 1);
    EXPECT_EQ(lines.y[0], 10);

    auto list = std::make_unique<TStaveList>();
    list->staves[0] = stave;
    list->current = 0;
    TStaveList* pointer = list.get();
    lines.x = 700;
    EXPECT_EQ(TStaveList::GetLinesAt(pointer, lines), 0);
    EXPECT_EQ(lines.y[4], 80);
    list->current = TStaveList::kMaxStaves;   // past the records: nothing read
    EXPECT_EQ(TStaveList::GetLinesAt(pointer, lines), 0);
}

TEST(StaveRecordsTest, FineLineRowsCarryTheColumnsFractions)
{
    TStaveInfo stave;
    stave.leftX = 100;
    stave.rightX = 500;
    stave.columnCount = 2;
    stave.columns[0] = StaveTestLines(100, {10, 20, 30, 40, 50});
    stave.columns[1] = StaveTestLines(500, {14, 24, 34, 44, 54});
    // Column 0: line 0 a quarter below its row, line 4 31/32 below.
    stave.columns[0].reserved = static_cast<std::int32_t>(kLineFractionsMeasured | 8u | (31u << 20));
    EXPECT_EQ(GetLineFraction(stave.columns[0], 0), 8);
    EXPECT_EQ(GetLineFraction(stave.columns[0], 4), 31);
    EXPECT_EQ(GetLineFraction(stave.columns[0], 1), 0);
    EXPECT_EQ(GetLineFraction(stave.columns[0], 6), 0);   // no room past six lines
    // Without the measured flag the word says nothing about the rows.
    stave.columns[1].reserved = 7;
    EXPECT_EQ(GetLineFraction(stave.columns[1], 0), 0);
    const int cases[][3] = {{50, 0, 10 * 32 + 8},  {100, 0, 10 * 32 + 8}, {300, 0, (10 * 32 + 8 + 14 * 32) / 2},
                            {300, 4, (50 * 32 + 31 + 54 * 32) / 2}, {600, 4, 54 * 32}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFineLineY(stave, c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

} // namespace
} // namespace jx
