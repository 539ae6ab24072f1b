// The pieces found run by run are those a flood fill of the pixels finds,
// in the order a scan of the rows meets them.
#include "Locator/RunComponents.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace jx {
namespace {

using TPicture = std::vector<std::string>;   // '#' ink

// Turns each row into its maximal ink runs, top row first and left to right, with the end column
// exclusive: row 2 as "#..#." gives {2, 0, 1} and {2, 3, 4}. At least one blank column lies
// between two runs of a row.
std::vector<TPixelRun> PictureRuns(const TPicture& picture)
{
    std::vector<TPixelRun> runs;
    for (int y = 0; y < static_cast<int>(picture.size()); ++y) {
        const std::string& row = picture[static_cast<std::size_t>(y)];
        // No increment in the header: a blank advances x by one, and a run leaves x just past its
        // last ink pixel.
        for (int x = 0; x < static_cast<int>(row.size());) {
            if (row[static_cast<std::size_t>(x)] != '#') {
                ++x;
                continue;
            }
            const int from = x;
            while (x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)] == '#')
                ++x;
            runs.push_back({y, from, x});
        }
    }
    return runs;
}

// An 8-connected flood fill from every ink pixel a raster scan meets.
std::vector<CRect> FloodBoxes(TPicture picture)
{
    // The picture is taken by value because the fill erases ink as it goes; the caller's copy
    // stays whole for the run side of the comparison.
    std::vector<CRect> boxes;
    const int height = static_cast<int>(picture.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < static_cast<int>(picture[static_cast<std::size_t>(y)].size()); ++x) {
            if (picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#')
                continue;
            CRect box(x, y, x + 1, y + 1);
            std::deque<std::pair<int, int>> queue{{x, y}};
            // Ink is cleared when a pixel is queued, not when it is popped, so no pixel enters the
            // queue twice and the scan can't start a second box in the same piece.
            picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
            while (!queue.empty()) {
                const auto [px, py] = queue.front();
                queue.pop_front();
                box.left = std::min<LONG>(box.left, px);
                box.right = std::max<LONG>(box.right, px + 1);
                box.top = std::min<LONG>(box.top, py);
                box.bottom = std::max<LONG>(box.bottom, py + 1);
                // The width is checked against the neighbour's own row. The centre pixel needs no
                // exception, as it is already cleared.
                for (int ny = py - 1; ny <= py + 1; ++ny)
                    for (int nx = px - 1; nx <= px + 1; ++nx)
                        if (ny >= 0 && ny < height && nx >= 0
                            && nx < static_cast<int>(picture[static_cast<std::size_t>(ny)].size())
                            && picture[static_cast<std::size_t>(ny)][static_cast<std::size_t>(nx)] == '#') {
                            picture[static_cast<std::size_t>(ny)][static_cast<std::size_t>(nx)] = '.';
                            queue.emplace_back(nx, ny);
                        }
            }
            boxes.push_back(box);
        }
    return boxes;
}

// Boxes are compared index by index, so the order counts too: pieces must come in the order of
// their first pixel in a raster scan. The size check comes first because the loop indexes both
// lists.
void ExpectSameBoxes(const TPicture& picture)
{
    const std::vector<CRect> expected = FloodBoxes(picture);
    const std::vector<CRect> found = ConnectedRunBoxes(PictureRuns(picture));
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], expected[i]) << "piece " << i;
}

TEST(RunComponentsTest, PiecesMatchAFloodFillOfThePixels)
{
    // In the late-joining case the right arm is met first, at row 0, and the left one at row 1;
    // the bottom run at columns 1 and 2 touches both diagonally, leaving one box (0, 0, 5, 4).
    const struct {
        const char* name;
        TPicture picture;
    } cases[] = {
        {"nothing", {}},
        {"blank rows", {"....", "...."}},
        {"corners touch", {"#...", ".#..", "..#.", "...#"}},
        {"runs a column apart", {"#.#", "#.#"}},
        {"a U first met at its arms", {"#...#", "#...#", "#####"}},
        {"a piece met late joins an earlier one", {"....#", "#...#", "#..#.", ".##.."}},
        {"an empty row parts two pieces", {"###", "...", "###"}},
        {"a hook back to the left", {"...##", "..#..", ".#...", "#....", ".####"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameBoxes(c.picture);
    }
}

TEST(RunComponentsTest, RandomPicturesMatchAFloodFill)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 30);
        // One pixel in 2 to one in 6 is ink, so the pictures range from dense, merging pieces to
        // scattered ones.
        const unsigned density = 2 + random() % 5;
        TPicture picture(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
        for (std::string& row : picture)
            for (char& pixel : row)
                if (random() % density == 0)
                    pixel = '#';
        SCOPED_TRACE(round);
        ExpectSameBoxes(picture);
    }
}

} // namespace
} // namespace jx
