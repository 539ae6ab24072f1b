#include "HeadPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <tuple>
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

// A head right of the stem at its top and one left of it at its bottom: a
// head standing a gap apart from the stem, a long line through both, is
// the next note's head and goes; heads touching the stem or one white
// column off it, or heads all on one side, stay for the direction to settle.
TEST(StemLocateNotesTest, AHeadApartFromAStemWithHeadsOnBothSidesGoes)
{
    struct Case {
        const char* name;
        int gap;
        bool upperHead;
        int kept;
    };
    constexpr int x = HeadPage::kStemX;
    for (const Case& c : {Case{"touching", 0, true, 2}, Case{"one column off", 1, true, 2}, Case{"apart", 6, true, 1},
                          Case{"apart, alone", 6, false, 1}}) {
        SCOPED_TRACE(c.name);
        HeadPage page;
        const CRect upper(x + 3, 151, x + 23, 171), lower(x - 20 - c.gap, 251, x - c.gap, 271);
        if (c.upperHead)
            page.Fill(upper.left, upper.top, upper.right, upper.bottom);
        page.Fill(lower.left, lower.top, lower.right, lower.bottom);
        page.Fill(x - 100, 260, x + 60, 262);
        page.Ready();
        CLocStem stem(&page.Locator(), true);
        stem.rect = stem.bounds = CRect(x, 150, x + 3, 270);
        const CRect anchored(x - 20, lower.top, x, lower.bottom);
        for (const auto& [head, side, position] : {std::make_tuple(upper, 0, 130), std::make_tuple(anchored, 1, 120)}) {
            if (side == 0 && !c.upperHead)
                continue;
            CLocNote& note = *stem.GetNote(stem.noteCount++);
            note.Init(position, head, 1);
            note.side = side;
        }
        stem.SortNotes();
        stem.DropDetachedHeads();
        EXPECT_EQ(stem.noteCount, c.kept);
        EXPECT_EQ(stem.HasNoteAt(120), c.kept == 2 || !c.upperHead);
    }
}

// The solid head net reading the page for its locator, each square it
// classifies recorded.
struct SolidHeadNet {
    vantor::Vantor front;
    vantor::CropDump dump;

    bool Start(HeadPage& page)
    {
        if (!front.Net(vantor::NetKind::SolidNoteheads).Load())
            return false;
        front.SetImage(page.Recognizer().GetBilevelImage());
        front.SetCropDump(&dump);
        page.Locator().SetFront(&front);
        return true;
    }
};

// A head in the space under the third ledger line below, left of a stem
// up: a full locate of a stem at least (3H + 2) / 4 = 60 rows tall (H 80)
// adds the kept head's width to the stave's mean for its fill; a shorter
// stem or a quick look leaves both means as they were.
TEST(StemLocateNotesTest, FullLocatesOfFullLengthStemsTeachTheHeadWidths)
{
    struct Case {
        const char* name;
        int stemTop;
        bool quick;
        bool learns;
    };
    const std::vector<Case> cases{
        {"120 rows", 150, false, true},
        {"60 rows", 210, false, true},
        {"59 rows", 211, false, false},
        {"120 rows, quick", 150, true, false},
    };
    constexpr int x = HeadPage::kStemX;
    for (const Case& c : cases) {
        HeadPage page;
        page.Fill(x - 20, 251, x, 271);
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator(), true);
        stem.rect = stem.bounds = CRect(x, c.stemTop, x + 3, 270);
        stave.InsertStemSorted(stem);
        CLocStem& placed = *stave.GetStem(0);
        const CStaveParams before = stave.Params();
        placed.quick = c.quick ? 1 : 0;
        ASSERT_EQ(placed.LocateNotes(stave), 1) << c.name;
        ASSERT_EQ(placed.noteCount, 1) << c.name;
        const CStaveParams& after = stave.Params();
        const CLocNote& head = *placed.order[0];
        const int w = head.rect.Width();
        if (!c.learns) {
            EXPECT_EQ(std::tie(after.headWidthA, after.countA, after.headWidthB, after.countB),
                      std::tie(before.headWidthA, before.countA, before.headWidthB, before.countB))
                << c.name;
            continue;
        }
        const int mean = (1 + before.headWidthA + w) / 2;
        if (head.solid != 0)
            EXPECT_EQ(std::tie(after.countA, after.headWidthA, after.countB), std::make_tuple(2, mean, 1)) << c.name;
        else
            EXPECT_EQ(std::tie(after.countB, after.headWidthB, after.countA), std::make_tuple(2, mean, 1)) << c.name;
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
        SolidHeadNet net;
        if (!net.Start(page))
            GTEST_SKIP() << "the solid head net's table could not be loaded";
        vantor::Vantor& front = net.front;
        const vantor::CropDump& dump = net.dump;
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

// Sixteen drawn heads confirmed beside a stem that the fit finds nothing
// at: the last slot stays free for the stave passes, so the sixteenth head
// ends the collection, quietly, with fifteen.
TEST(StemLocateNotesTest, TheSixteenthHeadEndsTheCollection)
{
    HeadPage page;
    std::vector<CRect> heads;
    for (int x : {40, 100, 290, 350})
        for (int y : {40, 95, 200, 255}) {
            heads.emplace_back(x - 10, y - 10, x + 10, y + 10);
            page.Fill(x - 10, y - 10, x + 10, y + 10);
        }
    page.Ready();
    SolidHeadNet net;
    if (!net.Start(page))
        GTEST_SKIP() << "the solid head net's table could not be loaded";
    vantor::Vantor& front = net.front;
    const vantor::CropDump& dump = net.dump;
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator(), true);
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    for (const CRect& head : heads)
        stem.confirmedHeads[static_cast<std::size_t>(stem.confirmedHeadCount++)] = {head, 0, 128};
    int found = -1;
    EXPECT_NO_THROW(found = stem.LocateHeads(stave));
    page.Locator().SetFront(nullptr);
    front.SetCropDump(nullptr);
    for (const auto& crop : dump.Crops())
        ASSERT_EQ(front.ClassifySolidNotehead(crop.rect).code, 170) << "a drawn head is a solid head to the net";
    EXPECT_EQ(dump.Crops().size(), 15u) << "the sixteenth is not classified";
    EXPECT_EQ(found, 15);
    EXPECT_EQ(stem.noteCount, 15);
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
