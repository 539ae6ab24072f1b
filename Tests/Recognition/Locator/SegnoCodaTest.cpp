// Segno and coda signs: candidates drawn on a page, read by a stand-in for
// the jump-sign classifier that counts its calls.
#include "Locator/LocPage.h"
#include "Locator/SegnoCoda.h"
#include "RlePageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

constexpr int kSegnoSpacing = 10;

// Member order matters: search is initialised from jumps and stave, so both must be declared
// before it. The callback captures this, so a copied page would still count its reads on the
// original.
struct SegnoPage : TestRlePage {
    TStaveInfo stave = LevelTestStave(100, kSegnoSpacing, 10, 290);
    char answer = 'S';
    int reads = 0;
    CLocMgrJumps& jumps = recognizer.Locator().jumps;
    TSegnoCodaSearch search{recognizer.Image(), jumps, stave, 0, [this](const CImage&) {
                                ++reads;
                                return answer;
                            }};

    SegnoPage() : TestRlePage(300, 200) {}
    // Right and bottom are exclusive, and nothing is clipped: the rectangle must lie within the
    // 300 by 200 page.
    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
    }
    // A ring with two-pixel walls.
    void Ring(int left, int top, int right, int bottom)
    {
        Fill(left, top, right, top + 2);
        Fill(left, bottom - 2, right, bottom);
        Fill(left, top, left + 2, bottom);
        Fill(right - 2, top, right, bottom);
    }
    // Drawing only changes the grid; Build packs it into the image, so all ink must be drawn
    // before this call. A failed build returns from Check alone, and the calling test runs on.
    void Check(TShortRect K)
    {
        ASSERT_TRUE(Build());
        search.CheckSegnoCoda(K);
    }
};

// The casts are needed because braces refuse to narrow an int to 16 bits; coordinates must fit
// that range.
TShortRect SegnoRect(int left, int top, int right, int bottom)
{
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

TEST(SegnoCodaTest, ACandidateMustBeOneAndAHalfSpacingsTall)
{
    // With a spacing of 10 the limit is 15 rows: 15 is read and added, 14 is dropped before the
    // classifier is called.
    for (const int height : {15, 14}) {
        SCOPED_TRACE(height);
        SegnoPage page;
        page.Ring(40, 40, 52, 40 + height);
        page.Check(SegnoRect(40, 40, 52, 40 + height));
        EXPECT_EQ(page.reads, height == 15 ? 1 : 0);
        ASSERT_EQ(page.jumps.GetCount(), height == 15 ? 1 : 0);
        if (height == 15) {
            EXPECT_EQ(page.jumps.GetAt(0)->rect, CRect(40, 40, 52, 55));
            EXPECT_EQ(page.search.runningX, 52);
        }
    }
}

TEST(SegnoCodaTest, ASignAlreadyFoundDecidesBySize)
{
    struct Case {
        const char* name;
        CRect entry;
        bool read;
        int entries;
    };
    // The candidate is 20 by 20. An overlapping entry of 35 by 35 stops it unread; one of 3 by 3
    // is replaced, so the count stays 1; one elsewhere is kept and the candidate becomes the
    // second.
    for (const Case& c : {Case{"larger entry", CRect(35, 35, 70, 70), false, 1},
                          Case{"smaller entry", CRect(45, 45, 48, 48), true, 1},
                          Case{"apart", CRect(150, 40, 170, 60), true, 2}}) {
        SCOPED_TRACE(c.name);
        SegnoPage page;
        page.Ring(40, 40, 60, 60);
        page.jumps.Add(0, c.entry, static_cast<int>('C'));
        page.Check(SegnoRect(40, 40, 60, 60));
        EXPECT_EQ(page.reads, c.read ? 1 : 0);
        // The running column moves to the candidate's right edge even when the larger entry keeps
        // it from being read.
        EXPECT_EQ(page.search.runningX, 60);
        ASSERT_EQ(page.jumps.GetCount(), c.entries);
        // The last entry is the one to look at: index 0 when an entry was kept or replaced, index
        // 1 when the candidate was added behind it.
        EXPECT_EQ(page.jumps.GetAt(c.entries - 1)->rect, c.read ? CRect(40, 40, 60, 60) : c.entry);
    }
}

TEST(SegnoCodaTest, ACodaNeedsItsUprightStrokeAndNeitherAddsNothing)
{
    struct Case {
        const char* name;
        char answer;
        bool upright;
        bool added;
    };
    // The rectangle passed is 28 rows tall in every case, well over the 15 needed, so only the
    // classifier's answer and the upright stroke decide. A 'C' without the stroke is refused,
    // while an 'S' needs none.
    for (const Case& c : {Case{"coda", 'C', true, true}, Case{"ring only", 'C', false, false},
                          Case{"segno", 'S', false, true}, Case{"neither", '0', true, false}}) {
        SCOPED_TRACE(c.name);
        SegnoPage page;
        page.answer = c.answer;
        page.Ring(40, 42, 60, 62);
        if (c.upright)
            page.Fill(49, 38, 51, 66);   // 28 rows through the centre, 0.8 of the width is 19
        page.Check(SegnoRect(40, 38, 60, 66));
        ASSERT_EQ(page.jumps.GetCount(), c.added ? 1 : 0);
        if (c.added)
            EXPECT_EQ(static_cast<const CLocMgr::TLocMgrValue*>(page.jumps.GetAt(0))->value, c.answer);
    }
}

TEST(SegnoCodaTest, EachSignNearAMeasureStartIsReadOnce)
{
    // Solid signs just right of the measure starts at x 60 and 100. The
    // second measure's window would reach back over the first sign; it
    // begins where the first sign ended.
    SegnoPage page;
    // Both signs are drawn before the single Build, so the two searches below run on the same
    // image.
    page.Fill(62, 60, 74, 80);
    page.Fill(100, 60, 112, 80);
    ASSERT_TRUE(page.Build());
    page.search.FindSegnoCoda(SegnoRect(60, 40, 100, 150));
    EXPECT_EQ(page.reads, 1);
    // This is the first sign's right edge, carried in the search object into the next call; the
    // two calls must therefore run left to right on one search.
    EXPECT_EQ(page.search.runningX, 74);
    page.search.FindSegnoCoda(SegnoRect(100, 40, 200, 150));
    // The counter runs on over both calls, so 2 means one further read; a second reading of the
    // first sign would make it 3.
    EXPECT_EQ(page.reads, 2);
    ASSERT_EQ(page.jumps.GetCount(), 2);
    EXPECT_EQ(page.jumps.GetAt(0)->rect, CRect(62, 60, 74, 80));
    EXPECT_EQ(page.jumps.GetAt(1)->rect, CRect(100, 60, 112, 80));
    EXPECT_EQ(page.search.runningX, 112);
}

} // namespace
} // namespace jx
