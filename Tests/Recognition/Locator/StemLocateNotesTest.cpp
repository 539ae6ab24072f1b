#include "HeadPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Without the head nets the full locate keeps the heads the head fit takes
// at the stem's trials; a stem pointing up keeps them only at its lower end.
TEST(StemLocateNotesTest, HeadsStayOnlyAtTheStemsHeadEnd)
{
    struct Case {
        const char* name;
        int headTop;
        int result;
        int position;
    };
    const std::vector<Case> cases{
        // On the middle line (row 141), at the stem's top end.
        {"above the stem's top row", 131, 0, 0},
        // In the space under the third ledger line below (row 261).
        {"at the stem's bottom", 251, 1, 120},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.Fill(HeadPage::kStemX - 20, c.headTop, HeadPage::kStemX, c.headTop + 20);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator(), true);
        stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
        stave.InsertStemSorted(stem);
        CLocStem& placed = *stave.GetStem(0);
        EXPECT_EQ(placed.LocateNotesFull(stave), c.result) << c.name;
        EXPECT_EQ(placed.status, c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(placed.noteCount, 0) << c.name;
            continue;
        }
        ASSERT_GE(placed.noteCount, 1) << c.name;
        EXPECT_TRUE(placed.HasNoteAt(c.position)) << c.name;
        EXPECT_EQ(placed.direction, 0) << c.name;
        EXPECT_EQ(placed.order[0]->side, 1) << c.name;
    }
}

TEST(StemLocateNotesTest, AnEmptyStemIsABadRectangle)
{
    HeadPage page;
    page.Ready();
    CLocStem stem(&page.Locator(), true);
    EXPECT_THROW(stem.LocateNotesFull(*page.Locator().GetStave(0)), CLocExc_BadRect);
}

} // namespace
} // namespace jx
