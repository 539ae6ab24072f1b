#include "HeadPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Without the head nets the full locate keeps the heads the head fit takes
// at the stem's trials; a stem pointing up keeps them only at its lower end.
// A kept head stands beside the stem, clear of its columns: the search for
// its accidental starts at its left edge.
TEST(StemLocateNotesTest, HeadsStayOnlyAtTheStemsHeadEndBesideTheStem)
{
    struct Case {
        const char* name;
        int headLeft;
        int headTop;
        int result;
        int position;
        int side;
    };
    constexpr int x = HeadPage::kStemX;
    const std::vector<Case> cases{
        // On the middle line (row 141), at the stem's top end.
        {"left, above the stem's top row", x - 20, 131, 0, 0, 1},
        // In the space under the third ledger line below (row 261).
        {"left, at the stem's bottom", x - 20, 251, 1, 120, 1},
        // In the space under the middle line (row 151), right of a stem
        // pointing down.
        {"right, at the stem's top", x + 3, 141, 1, 131, 0},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.Fill(c.headLeft, c.headTop, c.headLeft + 20, c.headTop + 20);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator(), true);
        stem.rect = stem.bounds = CRect(x, 150, x + 3, 270);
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
        EXPECT_EQ(placed.direction, c.side == 1 ? 0 : 1) << c.name;
        const CLocNote& head = *placed.order[0];
        EXPECT_EQ(head.side, c.side) << c.name;
        EXPECT_TRUE(head.rect.right <= x || head.rect.left >= x + 3)
            << c.name << ": head " << head.rect.left << ".." << head.rect.right;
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
