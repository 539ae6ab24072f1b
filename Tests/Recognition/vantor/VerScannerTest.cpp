/*
 * Checks how VerScanner splits the ink of a page into connected objects, each holding vertical
 * runs by column. Pages come either from rows of characters, with expected boxes written out by
 * hand, or from seeded random strokes, where a plain sample-by-sample reader supplies the expected
 * runs. A scanner gets its page and rectangle on construction, and Run must come before Objects is
 * read. The remaining tests fix details that callers can observe: how arms are joined, the order
 * of the objects and how a box follows from the runs.
 */
#include "vantor/VerScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vantor {
namespace {

// '#' is ink (0), '+' a sample of 170, '-' one of 171, anything else white.
std::shared_ptr<Image> PageOf(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so the list must not be empty and no later row may be
    // shorter than the first.
    auto page = std::make_shared<Image>(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 1, 1, 255);
    for (int y = 0; y < page->Height(); ++y) {
        for (int x = 0; x < page->Width(); ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            page->At(x, y) = c == '#' ? 0 : c == '+' ? 170 : c == '-' ? 171 : 255;
        }
    }
    return page;
}

std::vector<Rect> BoxesOf(const std::shared_ptr<Image>& page, const Rect& rect = {})
{
    // A default rectangle stands for the whole page, which is how most of the cases use it.
    VerScanner scanner(page, rect);
    EXPECT_TRUE(scanner.Run());
    std::vector<Rect> boxes;
    for (const auto& object : scanner.Objects())
        boxes.push_back(object->GetBoundingBox());
    return boxes;
}

TEST(VerScannerTest, ObjectsAreEightConnectedInkOfTheRectangle)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Rect rect;
        std::vector<Rect> boxes;
    };
    // Boxes are x, y, width, height in page coordinates even when a rectangle is given: with the
    // rectangle starting at column 1, the stroke in column 3 is still reported at x 3. The stroke
    // in column 0 lies outside and is dropped.
    const std::vector<Case> cases = {
        {"one pixel", {"....", "..#.", "...."}, {}, {{2, 1, 1, 1}}},
        {"corner neighbours join", {"#...", ".#..", "...."}, {}, {{0, 0, 2, 2}}},
        {"170 is ink, 171 is not", {"+.-.", "+.-."}, {}, {{0, 0, 1, 2}}},
        {"an empty column ends the object", {"#.#", "#.#"}, {}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
        {"only the rectangle is read", {"#..#", "#..#"}, {1, 0, 3, 2}, {{3, 0, 1, 2}}},
        {"a page without ink", {"...", "..."}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxesOf(PageOf(c.rows), c.rect), c.boxes) << c.name;
}

// The vertical runs of ink of each column of the rectangle, read sample by
// sample from the top.
std::map<std::uint32_t, std::vector<VerRun>> RunsSampleBySample(const Image& page, const Rect& rect)
{
    std::map<std::uint32_t, std::vector<VerRun>> runs;
    // The rectangle is clipped to the page first. An empty one leaves left equal to right, so the
    // result has no columns.
    const int left = std::max(0, rect.x), right = std::min(page.Width(), rect.x + rect.width);
    const int top = std::max(0, rect.y), bottom = std::min(page.Height(), rect.y + rect.height);
    for (int x = left; x < right; ++x) {
        int open = -1;
        // The loop goes one step past the last row so that a run touching the bottom is closed
        // too. With ink in rows 0 to 2 of a 3-row page, y = 3 counts as white and stores the run 0
        // to 2. The test of y < bottom comes first, so no sample outside is read.
        for (int y = top; y <= bottom; ++y) {
            const bool dark = y < bottom && page.At(x, y) <= 170;
            if (dark && open < 0)
                open = y;
            if (!dark && open >= 0) {
                runs[static_cast<std::uint32_t>(x)].push_back(MakeVerRun(open, y - 1));
                open = -1;
            }
        }
    }
    return runs;
}

// The scanner passes over columns whose ink goes on as in the row above,
// eight at a time; the runs of all its objects must be those read sample by
// sample, on pages of every width around a word, in rectangles inside,
// offset and reaching outside.
TEST(VerScannerTest, ObjectsHoldTheRunsOfEveryColumn)
{
    // The fixed seed gives the same pages on each run, so a failure can be repeated.
    std::mt19937 random(5);
    const struct {
        // An empty Rect means the whole page. The rectangle {30, -5, 20, 50} is clipped to columns
        // 30 to 39 and all 30 rows, and {5, 5, 0, 10} has no width, so no runs are expected.
        int width, height;
        Rect rect;
    } cases[] = {
        {1, 9, {}},           {7, 12, {}},         {8, 12, {}},          {9, 12, {}},
        {17, 30, {}},         {64, 40, {}},        {40, 30, {3, 2, 21, 20}}, {40, 30, {30, -5, 20, 50}},
        {23, 1, {}},          {33, 25, {5, 5, 0, 10}},
    };
    for (const auto& c : cases) {
        auto page = std::make_shared<Image>(c.width, c.height, 1, 1, 255);
        // Ink in vertical strokes with gaps, so that many rows repeat the
        // row above.
        for (int x = 0; x < c.width; ++x) {
            bool ink = random() % 2 == 0;
            for (int y = 0; y < c.height; ++y) {
                // The ink flips with a chance of one in five per row, giving strokes about five
                // rows long.
                if (random() % 5 == 0)
                    ink = !ink;
                // Ink takes values 0 to 170 and white 171 to 255, so both sides of the threshold
                // occur and not just black and white.
                page->At(x, y) = ink ? static_cast<std::uint8_t>(random() % 171) : static_cast<std::uint8_t>(171 + random() % 85);
            }
        }
        VerScanner scanner(page, c.rect);
        ASSERT_TRUE(scanner.Run());
        std::map<std::uint32_t, std::vector<VerRun>> found;
        for (const auto& object : scanner.Objects()) {
            // Several objects can have runs in one column, so their runs are gathered under the
            // column number. An object with an empty run list for a column would add a key the
            // reference lacks and fail the comparison.
            for (const auto& [column, runs] : object->columns)
                found[column].insert(found[column].end(), runs.begin(), runs.end());
        }
        // Objects come out in the scanner's order, not from top to bottom, so the gathered runs
        // are sorted by first row before comparing.
        for (auto& [column, runs] : found)
            std::sort(runs.begin(), runs.end(), [](VerRun a, VerRun b) { return VerRunFirst(a) < VerRunFirst(b); });
        const Rect whole = c.rect == Rect{} ? page->GetRect() : c.rect;
        EXPECT_EQ(found, RunsSampleBySample(*page, whole)) << c.width << " x " << c.height;
    }
}

TEST(VerScannerTest, AUJoinsItsArmsIntoTheFirstArmAndKeepsTheRunsSorted)
{
    VerScanner scanner(PageOf({"#...#", "#...#", "#####", "....."}), {});
    scanner.Run();
    // The arms start as separate strokes and meet only in row 2, yet one object must remain. Its
    // outer columns hold the run 0 to 2 and the middle ones just row 2.
    ASSERT_EQ(scanner.Objects().size(), 1u);
    const VerObject& u = *scanner.Objects().front();
    EXPECT_EQ(u.GetBoundingBox(), (Rect{0, 0, 5, 3}));
    ASSERT_EQ(u.columns.size(), 5u);
    EXPECT_EQ(u.columns.at(0), std::vector<VerRun>{MakeVerRun(0, 2)});
    EXPECT_EQ(u.columns.at(2), std::vector<VerRun>{MakeVerRun(2, 2)});
    EXPECT_EQ(u.columns.at(4), std::vector<VerRun>{MakeVerRun(0, 2)});
}

TEST(VerScannerTest, ObjectsEndingInOneColumnComeOutInReverseOrder)
{
    // Both end in column 1; the lower was found second, so it comes first.
    EXPECT_EQ(BoxesOf(PageOf({"##..", "....", "##..", "...#"})),
              (std::vector<Rect>{{0, 2, 2, 1}, {0, 0, 2, 1}, {3, 3, 1, 1}}));
}

TEST(VerScannerTest, TheBoundingBoxSpansTheOuterRunsOfEveryColumn)
{
    VerObject object;
    object.columns[10] = {MakeVerRun(5, 8)};
    object.columns[11] = {MakeVerRun(4, 7)};
    object.columns[12] = {MakeVerRun(3, 4), MakeVerRun(6, 9)};
    // The top is row 3, from the first run of column 12, and the bottom row 9, from its last,
    // giving a height of 9 - 3 + 1 = 7. The gap at row 5 has no effect.
    EXPECT_EQ(object.GetBoundingBox(), (Rect{10, 3, 3, 7}));
}

} // namespace
} // namespace vantor
