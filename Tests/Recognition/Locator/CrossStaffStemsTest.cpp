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
        // A head left of the stem's columns is on its left side.
        for (const CRect& head : heads) {
            stem.AddStemlessNote(130 + stem.noteCount, head);
            stem.notes[static_cast<std::size_t>(stem.noteCount - 1)].side = head.right <= 200 ? 1 : 0;
        }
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

TEST(CrossStaffStemsTest, AnOssiasStemSkipsTheOssiaBesideIt)
{
    // Two ossias between regular staves: the lower ossia's stem reaches
    // both regular staves and is copied to them, not to the other ossia.
    CrossStemPage page({20, 150, 280, 410});
    page.SetUp();
    page.staves->staves[1].ossiaMark = page.staves->staves[2].ossiaMark = 1;
    page.AddStem(2, 80, 450);
    page.Locator().ShareCrossStaffStems();
    EXPECT_EQ(page.Counts(), (std::vector<int>{1, 0, 1, 1}));
}

TEST(CrossStaffStemsTest, AfterTheCleanUpOneStaveHoldsTheChordAndExportsIt)
{
    // A stem from the lower half of stave 0 into the upper half of stave 1
    // (lines 41 .. 121 and 201 .. 281) with its head inside one stave.
    struct Case {
        const char* name;
        CRect head;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"head on the lower stave", CRect(188, 215, 200, 228), {0, 1}},
        {"head on the upper stave", CRect(203, 95, 215, 108), {1, 0}},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40, 200});
        page.SetUp();
        page.AddStem(0, 90, 230, {c.head});
        page.Locator().ShareCrossStaffStems();
        ASSERT_EQ(page.Counts(), (std::vector<int>{1, 1})) << c.name;
        page.Locator().CleanUpStems();
        EXPECT_EQ(page.Counts(), c.counts) << c.name;
        page.Locator().ExportStems(&page.result, 0);
        int exported = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < page.At(i).GetStemCount(); ++j)
                exported += page.At(i).GetStem(j)->exported;
        EXPECT_EQ(exported, 1) << c.name;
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

TEST(CrossStaffStemsTest, DuplicateStemsOfAStaveAreMerged)
{
    // A stem up at columns 200 .. 203 whose head lies left of it (lines
    // 41 .. 121), and a second stroke up right of it: a few columns away it
    // is the stem found twice and goes; a chord further right whose head
    // the stem does not share stays.
    struct Case {
        const char* name;
        int left;                 // of the second stroke
        CRect head;               // of the second stroke
        std::vector<int> lefts;   // of the stems left, right to left
    };
    const CRect head(186, 100, 200, 110);
    const std::vector<Case> cases = {
        {"a stroke just right of the stem", 203, head, {200}},
        {"the neighbouring chord's stem", 230, CRect(216, 60, 230, 70), {230, 200}},
    };
    for (const Case& c : cases) {
        CrossStemPage page({40});
        page.SetUp();
        const auto add = [&page](int left, const CRect& h) {
            CLocStem stem(&page.Locator(), true);
            stem.AddStemlessNote(130, h);
            stem.notes[0].side = 1;
            stem.rect = stem.bounds = CRect(left, 40, left + 3, 110);
            stem.direction = 0;
            stem.SortNotes();
            stem.UpdateBounds(true);
            page.At(0).InsertStemSorted(stem);
            page.At(0).GetStem(0)->inserted = 0;
        };
        add(200, head);
        add(c.left, c.head);
        page.Locator().MergeDuplicateStems();
        std::vector<int> lefts;
        for (int j = 0; j < page.At(0).GetStemCount(); ++j)
            lefts.push_back(page.At(0).GetStem(j)->rect.left);
        EXPECT_EQ(lefts, c.lefts) << c.name;
    }
}

TEST(CrossStaffStemsTest, StemsFailingTheirOwnCheckLeaveInTheCleanUp)
{
    // A stem up with its head at its lower end (lines 41 .. 121): long
    // enough it stays, a stroke of three eighths of the stave or less goes.
    struct Case {
        int top;
        int count;
    };
    for (const Case& c : std::vector<Case>{{40, 1}, {82, 0}}) {
        CrossStemPage page({40});
        page.SetUp();
        CLocStem stem(&page.Locator(), true);
        stem.AddStemlessNote(130, CRect(186, 100, 200, 110));
        stem.notes[0].side = 1;
        stem.rect = stem.bounds = CRect(200, c.top, 203, 110);
        stem.direction = 0;
        stem.SortNotes();
        stem.UpdateBounds(true);
        page.At(0).InsertStem(0, stem);
        page.Locator().RemoveInvalidStems();
        EXPECT_EQ(page.At(0).GetStemCount(), c.count) << c.top;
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
