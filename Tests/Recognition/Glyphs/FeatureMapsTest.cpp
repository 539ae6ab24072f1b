// The feature maps walk the grid's cells directly; here every map is
// checked against the same map measured the plain way, pixel by pixel
// through the picture's own runs, on grids of many sizes and contents.
#include "Glyphs/FeatureMaps.h"
#include "Glyphs/GlyphGrid.h"
#include "Glyphs/GlyphPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace jx {
namespace {

// A picture of any size whose cells the test sets, row by row; -1 outside.
class SizedPicture : public CPictureInterface {
public:
    // The size comes from the parameters, not from m_w and m_h, because cells is declared before
    // them and is initialised first. All cells start as paper.
    SizedPicture(int width, int height) : cells(static_cast<std::size_t>(width * height)), m_w(width), m_h(height) {}
    int GetPixel(int x, int y) const override
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h)
            return -1;
        // A stored cell may itself be -1, so a place inside the grid can read just like one
        // outside it.
        return cells[static_cast<std::size_t>(y * m_w + x)];
    }
    int GetWidth() const override { return m_w; }
    int GetHeight() const override { return m_h; }

    std::vector<int> cells;

private:
    int m_w;
    int m_h;
};

// Measures the run at a point in direction k: 0 down, 1 right, 2 diagonal, anything else
// anti-diagonal. It returns the run's value and passes back its length and the point after it. The
// same numbering indexes the steps in PlainRuns and the maps of CDirectionRunMaps.
int RunThrough(const CPictureInterface& p, int k, CPoint point, CPoint& after, int& length)
{
    CPoint first;
    switch (k) {
    case 0:
        return p.GetRunY(point, first, after, length);
    case 1:
        return p.GetRunX(point, first, after, length);
    case 2:
        return p.GetRunDiagonal(point, first, after, length);
    default:
        return p.GetRunAntiDiagonal(point, first, after, length);
    }
}

// The run maps stepped pixel by pixel from each line's start: an ink run's
// cells hold its length, a -1 ends the line.
std::vector<int> PlainRuns(const CPictureInterface& p, int k)
{
    const int w = p.GetWidth(), h = p.GetHeight();
    std::vector<int> runs(static_cast<std::size_t>(w * h), 0);
    // Direction 3 goes up and to the right, so its lines have to start at the left column or the
    // bottom row.
    const CPoint steps[4] = {CPoint(0, 1), CPoint(1, 0), CPoint(1, 1), CPoint(1, -1)};
    const auto walk = [&](int x, int y) {
        // Paper is passed one cell at a time, ink one run at a time. Cells beyond a -1 keep their
        // 0: a column 1, 1, 0, 1, -1, 1 gives 2, 2, 0, 1, 0, 0.
        for (int value; (value = p.GetPixel(x, y)) != -1;) {
            if (value != 1) {
                x += steps[k].x;
                y += steps[k].y;
                continue;
            }
            CPoint after;
            int length = 0;
            // The walk reaches a run at its first ink cell, so the length counts from here and the
            // loop below leaves x and y just past the run.
            RunThrough(p, k, CPoint(x, y), after, length);
            for (int i = 0; i < length; ++i, x += steps[k].x, y += steps[k].y)
                runs[static_cast<std::size_t>(y * w + x)] = length;
        }
    };
    if (k == 0)
        for (int x = 0; x < w; ++x)
            walk(x, 0);
    if (k == 1)
        for (int y = 0; y < h; ++y)
            walk(0, y);
    if (k == 2) {
        // Row 0 is left to the next loop, so the diagonal from the corner (0, 0) is walked once.
        for (int y = 1; y < h; ++y)
            walk(0, y);
        for (int x = 0; x < w; ++x)
            walk(x, 0);
    }
    if (k == 3) {
        for (int y = 0; y < h; ++y)
            walk(0, y);
        // Starts at column 1 because the bottom left corner already belongs to the loop above.
        for (int x = 1; x < w; ++x)
            walk(x, h - 1);
    }
    return runs;
}

// Finds, for each block of 8 lines, the shortest distance from the given edge to ink. Lines left
// over after the last whole block are ignored: 13 columns give one block, 7 rows give none.
std::vector<int> PlainEdge(const CPictureInterface& p, CEdgeProfile::Edge edge)
{
    const int w = p.GetWidth(), h = p.GetHeight();
    const bool columns = edge == CEdgeProfile::Top || edge == CEdgeProfile::Bottom;
    std::vector<int> cells(static_cast<std::size_t>((columns ? w : h) / 8), 0);
    for (std::size_t b = 0; b < cells.size(); ++b) {
        // Lengths are not negative, so -1 can mark that no line of the block has been measured
        // yet.
        int least = -1;
        for (int line = 8 * static_cast<int>(b); line < 8 * static_cast<int>(b) + 8; ++line) {
            // For Bottom and Right the start is the last cell of its line, so the run through it
            // has to be measured backwards from there.
            const CPoint start = edge == CEdgeProfile::Top      ? CPoint(line, 0)
                                 : edge == CEdgeProfile::Bottom ? CPoint(line, h - 1)
                                 : edge == CEdgeProfile::Left   ? CPoint(0, line)
                                                                : CPoint(w - 1, line);
            CPoint after;
            int length = 0;
            const int value = RunThrough(p, columns ? 0 : 1, start, after, length);
            // Ink on the edge itself means distance 0; otherwise the length of the paper run is
            // the distance. One such ink line brings the whole block to 0.
            length = value == 1 ? 0 : length;
            least = least < 0 ? length : std::min(least, length);
        }
        cells[b] = least;
    }
    return cells;
}

// Sums the cells of each block of 4 lines and divides by 4. Cells that read -1 are added as they
// are and lower the total, and lines after the last whole block are dropped.
std::vector<int> PlainProjection(const CPictureInterface& p, bool columns)
{
    const int lines = columns ? p.GetWidth() : p.GetHeight();
    const int across = columns ? p.GetHeight() : p.GetWidth();
    std::vector<int> cells(static_cast<std::size_t>(lines / 4), 0);
    for (std::size_t b = 0; b < cells.size(); ++b) {
        int total = 0;
        for (int line = 4 * static_cast<int>(b); line < 4 * static_cast<int>(b) + 4; ++line)
            for (int i = 0; i < across; ++i)
                total += columns ? p.GetPixel(line, i) : p.GetPixel(i, line);
        // Integer division truncates: columns of 5, 6, 6 and 6 ink cells total 23 and give 5.
        cells[b] = total / 4;
    }
    return cells;
}

// Counts the ink runs over all columns or all rows. A -1 ends its line, so 1, 1, 0, 1, -1, 1
// counts 2 and the last ink cell is not seen.
int PlainRunTotal(const CPictureInterface& p, bool columns)
{
    int total = 0;
    for (int line = 0; line < (columns ? p.GetWidth() : p.GetHeight()); ++line) {
        CPoint point = columns ? CPoint(line, 0) : CPoint(0, line);
        while (p.GetPixelAt(point) != -1) {
            CPoint after;
            int length = 0;
            total += RunThrough(p, columns ? 0 : 1, point, after, length) == 1 ? 1 : 0;
            // The loop ends only because the point moves past the run just measured, ink or paper.
            point = after;
        }
    }
    return total;
}

// Ink at the given share of cells, and cells reading outside (-1) at theirs.
void Scatter(SizedPicture& picture, double ink, double outside, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int& cell : picture.cells) {
        // One draw decides the cell: with ink 0.6 and outside 0.02, a value below 0.02 gives -1,
        // one below 0.62 gives ink and the rest paper. Draws stay below 1, so an ink share of 1
        // fills the grid.
        const double u = unit(random);
        cell = u < outside ? -1 : u < outside + ink ? 1 : 0;
    }
}

void ExpectSameMaps(const SizedPicture& picture, const CGlyphGrid& grid, CDirectionRunMaps& runMaps,
                    const std::string& name)
{
    SCOPED_TRACE(name);
    const int w = picture.GetWidth(), h = picture.GetHeight();
    // The caller's run maps still hold the previous grid's results, so stale values would show up
    // in the comparisons below.
    runMaps.Compute(grid);
    std::vector<int> plain[4];
    for (int k = 0; k < 4; ++k) {
        plain[k] = PlainRuns(picture, k);
        EXPECT_EQ(std::vector<int>(runMaps.Runs(k), runMaps.Runs(k) + w * h), plain[k]) << "direction " << k;
        // An empty grid has no largest element to dereference, so its maximum is expected to be 0.
        EXPECT_EQ(runMaps.Maximum(k), plain[k].empty() ? 0 : *std::max_element(plain[k].begin(), plain[k].end()));
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(w * h); ++i) {
        const int most = std::max({plain[0][i], plain[1][i], plain[2][i], plain[3][i]});
        // Directions are numbered from 1 and a tie takes the lowest: runs of 3, 7, 7 and 2 give 2,
        // and a lone pixel gives 1.
        int first = 1;
        while (plain[first - 1][i] != most)
            ++first;
        // The vertical map decides whether a cell has a direction at all. An ink cell below a -1
        // in its column has 0 there, so 0 is expected even if another direction found a run.
        EXPECT_EQ(runMaps.Directions()[i], plain[0][i] > 0 ? first : 0) << "cell " << i;
    }

    for (const CEdgeProfile::Edge edge : {CEdgeProfile::Top, CEdgeProfile::Bottom, CEdgeProfile::Left, CEdgeProfile::Right}) {
        CEdgeProfile profile;
        profile.Compute(grid, edge);
        const std::vector<int> expected = PlainEdge(picture, edge);
        // A wrong block count stops here, before the loop could index past the expected cells.
        ASSERT_EQ(profile.GetBlocks(), static_cast<int>(expected.size()));
        for (int b = 0; b < profile.GetBlocks(); ++b)
            EXPECT_EQ(profile.GetCell(b), expected[static_cast<std::size_t>(b)]) << "edge " << edge << " block " << b;
    }
    for (const bool columns : {true, false}) {
        CBlockProjection projection;
        projection.Compute(grid, columns);
        const std::vector<int> expected = PlainProjection(picture, columns);
        ASSERT_EQ(projection.GetBlocks(), static_cast<int>(expected.size()));
        for (int b = 0; b < projection.GetBlocks(); ++b)
            EXPECT_EQ(projection.GetCell(b), expected[static_cast<std::size_t>(b)]) << columns << " block " << b;
        CRunCounter counter;
        counter.Compute(grid, columns);
        EXPECT_EQ(counter.GetTotal(), PlainRunTotal(picture, columns)) << columns;
    }
    // Grids of fewer than two cells, here 1x1 and 0x0, are left out of the zone check.
    if (w * h >= 2) {
        CZoneDensity zones;
        zones.Compute(grid, 4);
        for (int zy = 0; zy < 4; ++zy)
            for (int zx = 0; zx < 4; ++zx) {
                int sum = 0;
                // Multiplying before dividing spreads the remainder: 7 rows are cut at 0, 1, 3, 5
                // and 7.
                for (int y = zy * h / 4; y < (zy + 1) * h / 4; ++y)
                    for (int x = zx * w / 4; x < (zx + 1) * w / 4; ++x)
                        sum += picture.GetPixel(x, y);
                // The divisor uses the truncated zone size, not the cells actually summed, so a
                // density can exceed 1 when a side is no multiple of 4. With a side below 4 it is
                // 0, and the density is expected to be 0.
                const int area = (w / 4) * (h / 4);
                EXPECT_EQ(zones.GetCell(4 * zy + zx), area > 0 ? static_cast<double>(sum) / area : 0.0);
            }
    }
}

TEST(FeatureMapsTest, EveryMapMatchesThePlainWalkOnGridsOfAnySize)
{
    struct Case {
        int w, h;
        double ink, outside;
    };
    // Full-sized grids sparse to dense, with cells reading outside among
    // them, then sizes that are no multiple of a block, lines of one cell
    // and no cells at all. One run-map object serves them all in turn, so
    // that a map of the same size as the last is written whole again.
    const Case cases[] = {{64, 64, 0.1, 0}, {64, 64, 0.5, 0}, {64, 64, 0.9, 0}, {64, 64, 1, 0}, {64, 64, 0, 0},
                          {64, 64, 0.6, 0.02}, {64, 63, 0.5, 0}, {13, 7, 0.5, 0}, {7, 13, 0.7, 0.05},
                          {1, 64, 0.5, 0},  {64, 1, 0.5, 0},  {1, 1, 1, 0},    {0, 0, 0, 0}, {64, 64, 0.3, 0}};
    CDirectionRunMaps runMaps;
    unsigned seed = 1;
    for (const Case& c : cases) {
        SizedPicture picture(c.w, c.h);
        // Each case takes the next seed, so cases of equal size and shares would still differ in
        // content.
        Scatter(picture, c.ink, c.outside, seed++);
        CGlyphGrid grid;
        // The grid is filled from the picture, which stays the reference that the plain walks
        // read.
        grid.Copy(picture);
        ExpectSameMaps(picture, grid, runMaps,
                       std::to_string(c.w) + "x" + std::to_string(c.h) + " ink " + std::to_string(c.ink) + " outside "
                           + std::to_string(c.outside));
    }
}

} // namespace
} // namespace jx
