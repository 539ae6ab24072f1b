#include "HeadPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/StemNoteFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace jx {
namespace {

TEST(StemNoteFinderTest, AFilledHeadBesideTheStemIsFoundOnceForItsKey)
{
    HeadPage page;
    page.HeadLeftAt(250);
    CStaveParams& params = page.Ready();
    CStemNoteFinder finder({HeadPage::kStemX, 150, 3, 120}, &page.Locator(), &params);
    finder.AddCandidate(120, 210);   // nothing drawn there
    finder.AddCandidate(120, 250);   // same key: not searched
    finder.AddCandidate(119, 250);
    finder.Run();
    ASSERT_EQ(finder.GetNoteCount(), 1);
    const CLocNote& note = finder.GetNote(0);
    EXPECT_EQ(note.position, 119);
    EXPECT_EQ(note.rect, CRect(180, 240, 200, 260));
    EXPECT_EQ(note.side, 1);   // left of the stem
    EXPECT_EQ(note.solid, 1);
    EXPECT_EQ(finder.GetFill(0), 1000);
}

TEST(StemNoteFinderTest, AWindowReachingBeyondThePageGivesNoHead)
{
    // The window starts a spacing and a column left of the stem (S 20).
    for (const auto& [stemX, found] : std::vector<std::pair<int, bool>>{{12, false}, {20, false}, {21, true}}) {
        HeadPage page;
        page.Fill(std::max(0, stemX - 20), 240, stemX, 260);
        page.Fill(stemX, 150, stemX + 3, 270);
        EXPECT_EQ(page.HeadRows({{119, 250}}, stemX).size(), found ? 1u : 0u) << "window from " << stemX - 21;
    }
}

TEST(StemNoteFinderTest, TheHeadsMiddleMustBeSeventyPercentBlack)
{
    // The middle half of the head (columns 185 .. 194, rows 245 .. 254)
    // with holes spread over its columns.
    for (const auto& [holes, found] : std::vector<std::pair<int, bool>>{{30, true}, {31, false}}) {
        HeadPage page;
        page.HeadLeftAt(250);
        for (int k = 0; k < holes; ++k) {
            const int x = 185 + k % 10, y = 245 + k / 10;
            page.page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = false;
        }
        EXPECT_EQ(page.HeadRows({{119, 250}}).size(), found ? 1u : 0u) << holes << " holes";
    }
}

TEST(StemNoteFinderTest, OverlappingHeadsLeaveTheBestSetThatDoNotCollide)
{
    struct Case {
        const char* what;
        std::vector<int> heights;
        std::vector<int> kept;   // top rows
    };
    const std::vector<Case> cases{
        {"overlapping by a tenth: both stay", {230, 248}, {220, 238}},
        {"the middle one collides with both: the outer pair stays", {230, 239, 248}, {220, 238}},
        {"all three collide: one stays", {240, 244, 248}, {230}},
        {"apart: both stay", {215, 250}, {205, 240}},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.Fill(HeadPage::kStemX - 20, c.heights.front() - 10, HeadPage::kStemX, c.heights.back() + 10);
        std::vector<std::pair<int, int>> candidates;
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            candidates.push_back({static_cast<int>(120 - i), c.heights[i]});
        EXPECT_EQ(page.HeadRows(candidates), c.kept) << c.what;
    }
}

TEST(StemNoteFinderTest, ATouchingPairIsSplitOnlyAtAClearValley)
{
    const TXYWHRect stemRight{40, 0, 3, 100};
    const TXYWHRect window{0, 0, 20, 20};
    std::array<std::int16_t, 20> profile{};
    profile.fill(20);
    for (int i = 8; i < 11; ++i)
        profile[static_cast<std::size_t>(i)] = 0;
    EXPECT_EQ(FindHeadSplit(stemRight, window, profile.data(), 0, 19), 9);
    // A valley of 80 % is no split.
    for (int i = 8; i < 11; ++i)
        profile[static_cast<std::size_t>(i)] = 16;
    EXPECT_EQ(FindHeadSplit(stemRight, window, profile.data(), 0, 19), -1);
    // The best window of a width is the first of the largest sums.
    const std::array<std::int16_t, 6> row{1, 5, 5, 1, 5, 5};
    EXPECT_EQ(BestColumnWindow({10, 3, 6, 7}, row.data(), 2).x, 11);
    EXPECT_EQ(BestColumnWindow({10, 3, 6, 7}, row.data(), 2).width, 2);
}

TEST(StemFlagsTest, InkedStretchesBesideTheStemCountAsFlagsUnlessSolid)
{
    // Stave height 80: a stretch must be longer than 10 rows; the head
    // width mean is 16, so a row counts above 5 and a stretch filled more
    // than three quarters is solid.
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> blocks;   // first row, rows, width
        int flags;
    };
    const std::vector<Case> cases{
        {"white", {}, 0},
        {"ten rows", {{160, 10, 8}}, 0},
        {"eleven rows", {{160, 11, 8}}, 1},
        {"a solid block", {{160, 20, 16}}, 0},
        {"two apart", {{160, 12, 8}, {190, 12, 8}}, 2},
        {"one long stretch", {{160, 31, 8}}, 2},
    };
    for (const Case& c : cases) {
        HeadPage page;
        for (const auto& [row, rows, width] : c.blocks)
            page.Fill(HeadPage::kStemX + 3, row, HeadPage::kStemX + 3 + width, row + rows);
        CStaveParams& params = page.Ready();
        CRect region(1, 2, 3, 4);
        EXPECT_EQ(page.Recognizer().CountStemFlags(CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), true,
                                                   region, params),
                  c.flags)
            << c.what;
        if (c.flags == 0)
            EXPECT_EQ(region, CRect(1, 2, 3, 4)) << c.what;
        else
            EXPECT_EQ(region.top, c.blocks.front()[0]) << c.what;
    }
    // Flags at the lower end leave the top quarter out.
    HeadPage page;
    page.Fill(HeadPage::kStemX + 3, 155, HeadPage::kStemX + 11, 167);
    CRect region;
    EXPECT_EQ(page.Recognizer().CountStemFlags(CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), false, region,
                                               page.Ready()),
              0);
}

} // namespace
} // namespace jx
