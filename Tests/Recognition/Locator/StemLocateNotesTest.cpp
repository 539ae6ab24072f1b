#include "HeadPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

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

// A head the fit accepted left of the stem (rows 230 .. 249) and one head
// the stem-note nets confirmed: the confirmed head is classified in the
// square of 3S + 1 about it unless it overlaps the accepted head by 60 % of
// the smaller area, and it stays only when the head net calls it a head
// (169 hollow, 170 solid).
TEST(StemLocateNotesTest, ConfirmedHeadsAreClassifiedUnlessTheFitTookThem)
{
    struct Case {
        const char* name;
        CRect confirmed;
        bool classified;
        vantor::Rect square;
    };
    const std::vector<Case> cases{
        {"overlapping the accepted head by 600 per mille", CRect(180, 238, 200, 258), false, {}},
        {"overlapping it by 550 per mille", CRect(180, 239, 200, 259), true, {159, 218, 61, 61}},
        {"on blank paper", CRect(300, 230, 320, 250), true, {279, 209, 61, 61}},
    };
    for (const Case& c : cases) {
        HeadPage page;
        page.HeadLeftAt(240);
        const CStaveParams& params = page.Ready();
        vantor::Vantor front;
        if (!front.Net(vantor::NetKind::SolidNoteheads).Load())
            GTEST_SKIP() << "the solid head net's table could not be loaded";
        front.SetImage(page.Recognizer().GetBilevelImage());
        vantor::CropDump dump;
        front.SetCropDump(&dump);
        page.Locator().SetFront(&front);
        CLocStem stem(&page.Locator(), true);
        stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
        stem.notes[0].Init(122, CRect(180, 230, 200, 250), 1);
        stem.noteCount = 1;
        stem.confirmedHeads[0] = {c.confirmed, 0, 121};
        stem.confirmedHeadCount = 1;
        stem.HeadsFromNet(params);
        page.Locator().SetFront(nullptr);
        if (!c.classified) {
            EXPECT_TRUE(dump.Crops().empty()) << c.name;
            EXPECT_EQ(stem.noteCount, 1) << c.name;
            continue;
        }
        ASSERT_EQ(dump.Crops().size(), 1u) << c.name;
        EXPECT_EQ(dump.Crops()[0].rect, c.square) << c.name;
        const int answer = front.ClassifySolidNotehead(c.square).code;
        const bool head = answer == 169 || answer == 170;
        ASSERT_EQ(stem.noteCount, head ? 2 : 1) << c.name << ": class " << answer;
        if (head) {
            EXPECT_EQ(stem.notes[1].rect, c.confirmed) << c.name;
            EXPECT_EQ(stem.notes[1].side, 1) << c.name << ": a confirmed head left of the stem";
            EXPECT_EQ(stem.notes[1].solid, answer == 170 ? 1 : 0) << c.name;
        }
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
