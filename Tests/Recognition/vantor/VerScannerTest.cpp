#include "vantor/VerScanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantor {
namespace {

// '#' is ink (0), '+' a sample of 170, '-' one of 171, anything else white.
std::shared_ptr<Image> PageOf(const std::vector<std::string>& rows)
{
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

TEST(VerScannerTest, AUJoinsItsArmsIntoTheFirstArmAndKeepsTheRunsSorted)
{
    VerScanner scanner(PageOf({"#...#", "#...#", "#####", "....."}), {});
    scanner.Run();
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
    EXPECT_EQ(object.GetBoundingBox(), (Rect{10, 3, 3, 7}));
}

} // namespace
} // namespace vantor
