/*
 * These tests draw ink on a page with one stave and check which boxes CSymbolPass proposes around
 * it. Ink goes on the page first, then Begin builds the image, and only then is a pass made over
 * that image. Some tests run the whole search with FindCandidateBoxes, while others hand boxes or
 * a region straight to AddBox or SplitRowsAndAdd to check merging, row limits and growth alone.
 * The result is read back through Boxes.
 */
#include "../Locator/LocatorPageFixture.h"
#include "Symbols/SymbolPass.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// One stave from x 20 to 380, its top line at row 100.
struct BoxPage : LocatorPage {
    BoxPage() : LocatorPage(400, 300) { AddStave(20, 380, 100); }
    // Each call gives a new pass with no boxes in it, so cases sharing one page cannot affect each
    // other's counts.
    CSymbolPass Pass(std::uint32_t flags)
    {
        CSymbolPass pass(page.recognizer.Image(), *staves, &Locator());
        pass.SetFlags(flags);
        return pass;
    }
};

// All four edges count as inside, so a point on right or bottom passes too.
bool Contains(const TBox16& box, int x, int y)
{
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

TEST(CandidateBoxesTest, FlagsChooseTheRegionsOverAndBetweenStaves)
{
    BoxPage page;
    page.Fill(100, 20, 112, 34);    // above the stave
    page.Fill(200, 125, 212, 139);  // on it, between its lines
    page.Fill(300, 230, 312, 244);  // below it
    ASSERT_TRUE(page.Begin());
    struct Case {
        std::uint32_t flags;
        std::vector<std::pair<int, int>> inside;   // a point of each box
    };
    // Bit 0x2 brings in the regions above and below the stave, bit 0x1 the stave itself, and 0x3
    // both. One page serves all cases because only the flags differ.
    for (const Case& c : {Case{0x2, {{105, 25}, {305, 235}}}, Case{0x1, {{205, 130}}},
                          Case{0x3, {{105, 25}, {205, 130}, {305, 235}}}}) {
        CSymbolPass pass = page.Pass(c.flags);
        pass.FindCandidateBoxes();
        ASSERT_EQ(pass.Boxes().size(), c.inside.size()) << c.flags;
        for (const auto& point : c.inside)
            EXPECT_TRUE(std::any_of(pass.Boxes().begin(), pass.Boxes().end(),
                                    [&](const TBox16& b) { return Contains(b, point.first, point.second); }))
                << c.flags << " " << point.first << "," << point.second;
    }
}

TEST(CandidateBoxesTest, OnlyARiseOfFourColumnsCountsAsAGlyph)
{
    struct Case {
        int thickness;
        std::size_t boxes;
    };
    // Rows 40 to 42 give a rise of 3 and no box; rows 40 to 43 give 4, just enough.
    for (const Case& c : {Case{3, 0}, Case{4, 1}}) {
        BoxPage page;
        // A level bar: its profile rises once, by its thickness.
        page.Fill(60, 40, 90, 40 + c.thickness);
        ASSERT_TRUE(page.Begin());
        CSymbolPass pass = page.Pass(0x2);
        pass.FindCandidateBoxes();
        EXPECT_EQ(pass.Boxes().size(), c.boxes) << c.thickness;
    }
}

TEST(CandidateBoxesTest, ABlockUpToAQuarterWiderThanHalfTheStaveHeightStillMakesABox)
{
    // The stave is 80 rows high: a rise is cut at a fall within 40 columns,
    // or, when none is that near, within 50.
    struct Case {
        int width;
        std::size_t boxes;
    };
    // Half of 80 is 40, so width 30 is cut at the first limit; 44 needs the wider one, 40 * 5 / 4
    // = 50; 60 exceeds both.
    for (const Case& c : {Case{30, 1}, Case{44, 1}, Case{60, 0}}) {
        BoxPage page;
        // A half rest's block standing on the middle line.
        const int bottom = LocatorPage::LineY(100, 2);
        page.Fill(150, bottom - 10, 150 + c.width, bottom);
        ASSERT_TRUE(page.Begin());
        CSymbolPass pass = page.Pass(0x1);
        pass.FindCandidateBoxes();
        ASSERT_EQ(pass.Boxes().size(), c.boxes) << c.width;
        if (c.boxes == 1)
            EXPECT_TRUE(Contains(pass.Boxes()[0], 150 + c.width / 2, bottom - 5)) << c.width;
    }
}

TEST(CandidateBoxesTest, BoxesTouchingAtACornerMergeCrossingOnesDoNot)
{
    BoxPage page;
    ASSERT_TRUE(page.Begin());
    struct Case {
        const char* what;
        std::vector<TBox16> added;
        std::size_t boxes;
    };
    for (const Case& c : {
             // The first pair shares the point (20, 20). In the plus, the boxes overlap but
             // neither has a corner inside the other, so both stay.
             Case{"corner", {{10, 10, 20, 20}, {20, 20, 30, 30}}, 1},
             Case{"plus", {{0, 8, 20, 12}, {8, 0, 12, 20}}, 2},
             Case{"apart", {{10, 10, 20, 20}, {21, 10, 30, 20}}, 2},
             // The union of the last two reaches the first: all one.
             Case{"chain", {{40, 0, 50, 12}, {10, 10, 20, 20}, {20, 20, 45, 30}}, 1},
         }) {
        CSymbolPass pass = page.Pass(0x2);
        for (const TBox16& box : c.added)
            pass.AddBox(box, true);
        EXPECT_EQ(pass.Boxes().size(), c.boxes) << c.what;
    }
    CSymbolPass pass = page.Pass(0x2);
    pass.AddBox({40, 0, 50, 12}, true);
    pass.AddBox({10, 10, 20, 20}, true);
    pass.AddBox({20, 20, 45, 30}, true);
    ASSERT_EQ(pass.Boxes().size(), 1u);
    // Left comes from the second box, top and right from the first, bottom from the third. The
    // third joins the second as 10, 10, 45, 30, whose corner (45, 10) lies in the first, so a
    // grown box must be compared again with those already stored.
    const TBox16& merged = pass.Boxes().front();
    EXPECT_EQ(std::vector<int>({merged.left, merged.top, merged.right, merged.bottom}),
              std::vector<int>({10, 0, 50, 30}));
}

TEST(CandidateBoxesTest, ARowRunReachingTheRegionBottomEndsOneRowShort)
{
    struct Case {
        int inkBottom;
        int boxBottom;
    };
    // Ink to row 25 ends at white row 26, which becomes the bottom. Ink to row 29 meets no white
    // row before the region ends at 30, and the bottom is 29.
    for (const Case& c : {Case{30, 29}, Case{26, 26}}) {
        BoxPage page;
        page.Fill(100, 20, 110, c.inkBottom);
        ASSERT_TRUE(page.Begin());
        CSymbolPass pass = page.Pass(0x2);
        pass.SplitRowsAndAdd({100, 20, 110, 30});
        ASSERT_EQ(pass.Boxes().size(), 1u) << c.inkBottom;
        EXPECT_EQ(pass.Boxes().front().top, 20);
        EXPECT_EQ(pass.Boxes().front().bottom, c.boxBottom) << c.inkBottom;
    }
}

TEST(CandidateBoxesTest, TheBoxArrayGrowsInStepsOf200)
{
    BoxPage page;
    ASSERT_TRUE(page.Begin());
    CSymbolPass pass = page.Pass(0x2);
    EXPECT_EQ(pass.BoxCapacity(), CSymbolPass::kFirstCapacity);
    for (int k = 0; k < 1001; ++k) {
        // Boxes 2 wide on a grid of 4 never touch, so none merge and the count stays exact; the
        // last, k = 1000, stands at (0, 40).
        const int x = (k % 100) * 4, y = (k / 100) * 4;
        pass.AddBox({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 2),
                     static_cast<std::int16_t>(y + 2)},
                    true);
    }
    EXPECT_EQ(pass.Boxes().size(), 1001u);
    EXPECT_EQ(pass.BoxCapacity(), CSymbolPass::kFirstCapacity + CSymbolPass::kCapacityStep);
}

} // namespace
} // namespace jx
