#include "LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Staves of five lines 20 apart (80 high), their lines from row top + 1.
struct CrossStemPage : LocatorPage {
    explicit CrossStemPage(const std::vector<int>& tops) : LocatorPage(400, 600)
    {
        for (int top : tops)
            AddStave(20, 380, top);
    }
    void SetUp()
    {
        ASSERT_TRUE(Begin());
        for (int i = 0; i < staves->count; ++i)
            Locator().InitStaveParams(i, &Stave(i), &Recognizer().Header(), 16, 16, 15);
    }
    CLocStave& At(int i) { return *Locator().StaveAt(i); }
    void AddStem(int stave, int top, int bottom, const std::vector<CRect>& heads = {})
    {
        CLocStem stem(&Locator(), true);
        for (const CRect& head : heads)
            stem.AddStemlessNote(130 + stem.noteCount, head);
        stem.rect = stem.bounds = CRect(200, top, 203, bottom);
        stem.SortNotes();
        stem.UpdateBounds(true);
        At(stave).InsertStem(At(stave).GetStemCount(), stem);
    }
    std::vector<int> Counts()
    {
        std::vector<int> out;
        for (int i = 0; i < staves->count; ++i)
            out.push_back(At(i).GetStemCount());
        return out;
    }
};

TEST(CrossStaffStemsTest, AStemIntoTheNextStavesUpperHalfIsShared)
{
    struct Case {
        const char* name;
        int top, bottom;   // of a stem of stave 0 (lines 41 .. 121; next 201 .. 281)
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"lower half into upper half", 90, 230, {1, 1}},
        {"ending in the gap", 90, 140, {1, 0}},
        {"inside its stave", 45, 118, {1, 0}},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40, 200});
        page.SetUp();
        page.AddStem(0, c.top, c.bottom);
        page.Locator().ShareCrossStaffStems();
        EXPECT_EQ(page.Counts(), c.counts) << c.name;
        if (c.counts[1] == 1) {
            EXPECT_EQ(page.At(0).GetStem(0)->inserted, 1);
            EXPECT_EQ(page.At(1).GetStem(0)->rect, page.At(0).GetStem(0)->rect);
        }
    }
}

TEST(CrossStaffStemsTest, OssiasAndSplitSystems)
{
    {
        // The ossia's stem reaches both regular staves and is copied to
        // each.
        CrossStemPage page({40, 200, 360});
        page.SetUp();
        page.staves->staves[1].ossiaMark = 1;
        page.AddStem(1, 90, 390);
        page.Locator().ShareCrossStaffStems();
        EXPECT_EQ(page.Counts(), (std::vector<int>{1, 1, 1}));
    }
    {
        // The first stave of a right piece stands beside the stave above.
        CrossStemPage page({40, 200});
        page.SetUp();
        page.staves->staves[1].splitFlags = 0x10 | 0x20;
        page.AddStem(0, 90, 230);
        page.Locator().ShareCrossStaffStems();
        EXPECT_EQ(page.Counts(), (std::vector<int>{1, 0}));
    }
}

TEST(CrossStaffStemsTest, ChoosingTheCopyToRemove)
{
    // Heads in the gap between the staves (121 .. 201, middle 161).
    const CRect above(185, 130, 200, 143), higher(185, 143, 200, 156), below(185, 175, 200, 190);
    const CRect inLower(185, 215, 200, 228);
    struct Case {
        const char* name;
        std::vector<CRect> upperHeads, lowerHeads;
        int answer;
    };
    const std::vector<Case> cases = {
        {"note counts differ", {above}, {above, below}, -1},
        {"as many heads above as below the middle", {above, below}, {above, below}, 0},
        {"more heads above", {above, higher}, {above, higher}, 1},
        {"a single head on the lower stave", {inLower}, {inLower}, 0},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40, 200});
        page.SetUp();
        page.AddStem(0, 90, 230, c.upperHeads);
        page.AddStem(1, 90, 230, c.lowerHeads);
        page.At(0).GetStem(0)->inserted = page.At(1).GetStem(0)->inserted = 1;
        EXPECT_EQ(page.Locator().ChooseCopyToRemove(0, 0, 1, 0), c.answer) << c.name;
    }
    CrossStemPage page({40, 200});
    page.SetUp();
    EXPECT_THROW(page.Locator().ChooseCopyToRemove(0, 0, 5, 0), CLocExc_BadNumStave);
}

TEST(CrossStaffStemsTest, TheResolutionKeepsTheCopyOnTheSideTheStemReaches)
{
    struct Case {
        const char* name;
        int top, bottom;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"mostly in the lower stave", 100, 260, {0, 1}},
        {"mostly in the upper stave", 60, 215, {1, 0}},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40, 200});
        page.SetUp();
        page.AddStem(0, c.top, c.bottom);
        page.Locator().ShareCrossStaffStems();
        ASSERT_EQ(page.Counts(), (std::vector<int>{1, 1})) << c.name;
        page.Locator().ResolveCrossStaffStems();
        EXPECT_EQ(page.Counts(), c.counts) << c.name;
        for (int i = 0; i < 2; ++i)
            if (c.counts[static_cast<std::size_t>(i)] == 1)
                EXPECT_EQ(page.At(i).GetStem(0)->inserted, 0) << c.name;
    }
}

TEST(CrossStaffStemsTest, ALowerStemOnTheUpperStavesNotesGoes)
{
    // An upper stem with its head low in the gap (lines 41 .. 121 and
    // 201 .. 281); a lower stem reaching up to that head or not.
    struct Case {
        const char* name;
        int top;
        CRect head;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"stem up into the head", 145, CRect(203, 230, 215, 240), {1, 0}},
        {"head on the head", 160, CRect(192, 142, 204, 152), {1, 0}},
        {"clear of it", 210, CRect(203, 260, 215, 270), {1, 1}},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40, 200});
        page.SetUp();
        page.AddStem(0, 60, 150, {CRect(190, 140, 202, 150)});
        page.AddStem(1, c.top, 270, {c.head});
        page.Locator().ResolveCrossStaffStems();
        EXPECT_EQ(page.Counts(), c.counts) << c.name;
    }
}

TEST(CrossStaffStemsTest, ThinStemVoteAndMedianWidth)
{
    struct Case {
        std::vector<int> widths;
        bool thin;
        int median;
    };
    const std::vector<Case> cases = {
        {{}, true, 0},
        {{2, 4, 5}, true, 4},
        {{2, 4, 5, 6}, false, 5},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40});
        page.SetUp();
        for (int w : c.widths) {
            page.AddStem(0, 50, 110);
            page.At(0).GetStem(page.At(0).GetStemCount() - 1)->rect.right = 200 + w;
        }
        page.Locator().VoteThinStems();
        page.Locator().SetMedianStemWidths();
        EXPECT_EQ(page.Locator().HasThinStems(), c.thin) << c.widths.size();
        EXPECT_EQ(page.At(0).Params().medianStemWidth, c.median) << c.widths.size();
    }
}

} // namespace
} // namespace jx
