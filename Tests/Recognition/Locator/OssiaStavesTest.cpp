// Ossia staves: five long, equally spaced rows above a stave's measures
// become an ossia stave record in the stave list and a staff of the page.
#include "LocatorPageFixture.h"
#include "Skeleton/CStaff.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

constexpr int kOssiaSpacing = 12;

// Rows from x 10 to 240 at the given ys on a 250 x 120 page.
struct OssiaRowsPage : TestRlePage {
    explicit OssiaRowsPage(const std::vector<int>& ys) : TestRlePage(250, 120)
    {
        for (const int y : ys)
            for (int x = 10; x < 240; ++x)
                black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
    }
    // The search over x 20 .. 220 and rows 10 .. 100 with the given list.
    bool Find(TStaveList& staves, int insertAt, bool insert, TShortRect& G)
    {
        EXPECT_TRUE(Build());
        G = {20, 10, 220, 100};
        int right = 0;
        return recognizer.Locator().FindOssiaStave(kOssiaSpacing, G, insertAt, right, staves, insert);
    }
};

TEST(OssiaStavesTest, FiveEquallySpacedLongRowsAreAStave)
{
    struct Case {
        const char* name;
        std::vector<int> ys;
        bool found;
    };
    for (const Case& c : {Case{"five", {30, 40, 50, 60, 70}, true},
                          Case{"thick lines", {30, 31, 40, 41, 50, 51, 60, 61, 70, 71}, true},
                          Case{"last gap a fifth wider", {30, 40, 50, 60, 72}, true},
                          Case{"four", {30, 40, 50, 60}, false},
                          Case{"last gap more than a fifth wider", {30, 40, 50, 60, 73}, false},
                          Case{"below the region's last spacing", {30, 40, 50, 60, 90}, false}}) {
        SCOPED_TRACE(c.name);
        OssiaRowsPage page(c.ys);
        TStaveList staves;
        TShortRect G;
        ASSERT_EQ(page.Find(staves, 0, false, G), c.found);
        ASSERT_EQ(staves.count, c.found ? 1 : 0);
        if (!c.found)
            continue;
        const TStaveInfo& made = staves.staves[0];
        EXPECT_EQ(made.ossiaMark, 1);
        EXPECT_EQ(made.columnCount, 2);
        EXPECT_EQ(made.columns[0].y[0], 30);
        EXPECT_EQ(made.columns[1].y[4], c.ys.back() - (c.ys.size() == 10 ? 1 : 0));
        EXPECT_EQ(made.spacing, made.columns[0].y[4] - made.columns[0].y[3]);
        // Widened over the rows' ink beyond the region.
        EXPECT_EQ(made.leftX, 10);
        EXPECT_GE(made.rightX, 239);
        EXPECT_EQ(G.top, 30);
    }
}

TEST(OssiaStavesTest, TheNewStaveIsJoinedToItsNeighbour)
{
    struct Case {
        const char* name;
        bool insert;
        int belowFlags;   // of the stave the new one goes before
        int index;
        int newFlags;
        int belowAfter;
    };
    for (const Case& c : {Case{"appended", false, 0, 2, 8, 0}, Case{"inserted", true, 0, 1, 4, 8},
                          Case{"inserted above a joined stave", true, 8, 1, 12, 8}}) {
        SCOPED_TRACE(c.name);
        OssiaRowsPage page({30, 40, 50, 60, 70});
        TStaveList staves;
        staves.count = 2;
        staves.staves[0].leftX = 1000;
        staves.staves[1].leftX = 2000;
        staves.staves[1].joinFlags = c.belowFlags;
        TShortRect G;
        ASSERT_TRUE(page.Find(staves, 1, c.insert, G));
        ASSERT_EQ(staves.count, 3);
        EXPECT_EQ(staves.staves[static_cast<std::size_t>(c.index)].ossiaMark, 1);
        EXPECT_EQ(staves.staves[static_cast<std::size_t>(c.index)].joinFlags, c.newFlags);
        EXPECT_EQ(staves.staves[0].leftX, 1000);
        if (c.insert) {
            EXPECT_EQ(staves.staves[2].leftX, 2000);
            EXPECT_EQ(staves.staves[2].joinFlags, c.belowAfter);
        }
    }
}

TEST(OssiaStavesTest, AFullStaveListTakesNoOssia)
{
    OssiaRowsPage page({30, 40, 50, 60, 70});
    TStaveList staves;
    staves.count = TStaveList::kMaxStaves;
    staves.staves.back().leftX = 1234;
    TShortRect G;
    EXPECT_FALSE(page.Find(staves, 3, true, G));
    EXPECT_EQ(staves.count, TStaveList::kMaxStaves);
    EXPECT_EQ(staves.staves.back().leftX, 1234);
    EXPECT_EQ(staves.staves[3].ossiaMark, 0);
}

TEST(OssiaStavesTest, TheOssiaPassSearchesAStaveWithABarlineAtItsStartToItsEnd)
{
    // One stave whose only barline stands at its start, an ossia stave of
    // spacing 10 above most of its width.
    LocatorPage page(900, 400);
    page.AddStave(50, 850, 200);
    for (int i = 0; i < 5; ++i)
        page.Fill(150, 100 + 10 * i, 820, 102 + 10 * i);
    ASSERT_TRUE(page.Begin());
    page.SetBarlines(0, {{50, 53, 1}});
    CPageRecognizer& recognizer = page.Recognizer();
    EXPECT_EQ(recognizer.FindOssias(*page.staves, recognizer.BarLines()), 0);

    ASSERT_EQ(page.staves->count, 2);
    EXPECT_EQ(page.staves->staves[0].ossiaMark, 1);
    EXPECT_EQ(page.staves->staves[0].joinFlags & 4, 4);
    EXPECT_EQ(page.staves->staves[1].ossiaMark, 0);
    EXPECT_EQ(page.staves->staves[1].joinFlags & 8, 8);
    // The barlines stay with their stave; the ossia has none.
    EXPECT_EQ(recognizer.BarLines().Count(0), 0);
    EXPECT_EQ(recognizer.BarLines().Count(1), 2);
    const CSystemManager& manager = *page.result.GetPart()->GetSystemManager();
    ASSERT_EQ(manager.GetStaffCount(), 2u);
    EXPECT_EQ(manager.GetStaff(0)->GetOssiaKind(), 1);
}

} // namespace
} // namespace jx
