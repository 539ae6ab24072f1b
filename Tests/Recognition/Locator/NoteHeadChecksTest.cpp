#include "HeadPageFixture.h"
#include "Locator/ColumnInkBand.h"
#include "Locator/HeadNetCodes.h"
#include "Locator/LocNote.h"
#include "Locator/RleImage.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace jx {
namespace {

// An open head left of the stem: a ring tilted as engraved heads are,
// rising to the right, about (190, y), with a narrow hole along its axis.
void DrawOpenHead(HeadPage& page, int y)
{
    const double cx = 190, cy = y, c = std::cos(0.45), s = std::sin(0.45);
    for (int row = y - 9; row <= y + 9; ++row) {
        for (int x = 180; x < 200; ++x) {
            const double dx = x - cx, dy = row - cy;
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            const double outer = (u / 10.5) * (u / 10.5) + (v / 7) * (v / 7);
            const double inner = (u / 7.5) * (u / 7.5) + (v / 3) * (v / 3);
            if (outer <= 1 && inner > 1)
                page.page.black[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)] = true;
        }
    }
}

// The smoothed column profile of the note's head rectangle.
std::vector<std::int16_t> HeadProfile(HeadPage& page, const CRect& head)
{
    std::vector<std::int16_t> p(static_cast<std::size_t>(head.Width()) + 4, 0);
    int minimum = 0, maximum = 0, average = 0;
    const CRleImage& image = page.Locator().GetImage();
    image.GetColumnProfile({static_cast<std::int16_t>(head.left), static_cast<std::int16_t>(head.top),
                            static_cast<std::int16_t>(head.right), static_cast<std::int16_t>(head.bottom)},
                           minimum, maximum, average, p.data(), image.ColumnData());
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = static_cast<std::int16_t>((p[i] + p[i - 1]) / 2);
    return p;
}

TEST(NoteHeadChecksTest, AnAlmostBlackAreaIsAFilledHeadWithScoreOne)
{
    HeadPage page;
    page.HeadLeftAt(250);
    CStaveParams& params = page.Ready();
    CLocNote note(&page.Locator());
    note.rect = CRect(181, 241, 200, 259);
    double score = 0;
    EXPECT_EQ(note.TestSolidHead(HeadProfile(page, note.rect).data(), score, params), 1);
    EXPECT_EQ(score, 1.0);

    // Located beside the stem it is a filled head.
    CLocNote located(&page.Locator());
    EXPECT_EQ(located.Locate(1, 119, CRect(181, 241, 200, 259), params), 1);
    EXPECT_EQ(located.solid, 1);
    EXPECT_EQ(located.rect.right, 200);
}

TEST(NoteHeadChecksTest, AnOpenHeadIsFoundInASpaceAndOnALine)
{
    // In a space the hole is traced from the left; on a line the line
    // splits it and its upper half is traced from the right as well, so a
    // head cut by a line but read as in a space shows only half a hole.
    struct Case {
        const char* what;
        bool line;
        int position;
        int taken;
    };
    for (const Case& c : {Case{"in a space", false, 119, 1}, Case{"on its line", true, 118, 1},
                          Case{"cut by a line, read in a space", true, 119, 0}}) {
        HeadPage page;
        DrawOpenHead(page, 250);
        if (c.line)
            page.Fill(176, 249, 204, 252);
        CStaveParams& params = page.Ready();
        CLocNote note(&page.Locator());
        EXPECT_EQ(note.Locate(1, c.position, CRect(181, 242, 200, 259), params), c.taken) << c.what;
        EXPECT_EQ(note.hollowTested, 1) << c.what;
        if (c.taken == 1)
            EXPECT_EQ(note.solid, 0) << c.what;
    }
}

TEST(NoteHeadChecksTest, AnOpenHeadsFirstStageFailingNeverTracesItsHole)
{
    HeadPage page;
    page.Fill(182, 242, 200, 244);   // a dash, no head
    CStaveParams& params = page.Ready();
    CLocNote note(&page.Locator());
    note.rect = CRect(182, 242, 200, 258);
    int stage = -1;
    EXPECT_EQ(note.TestHollowHead(HeadProfile(page, note.rect).data(), params, &stage), 0);
    EXPECT_EQ(stage, 0);
    EXPECT_LT(note.score, 0.75);
    EXPECT_EQ(note.Locate(1, 119, CRect(181, 242, 200, 259), params), 0);
}

TEST(NoteHeadChecksTest, TheFilledHeadVerdictIsLocatesOverHeadsStemsAndPaper)
{
    // A filled and an open head beside the stem, a second open head on
    // its own; the reference slides across them and the paper between as
    // the stave's candidate search moves it, a counted band at hand.
    HeadPage page;
    page.HeadLeftAt(250);
    DrawOpenHead(page, 200);
    for (int row = 111; row <= 129; ++row)
        for (int x = 230; x < 250; ++x)
            page.page.black[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)]
                = page.page.black[static_cast<std::size_t>(row + 80)][static_cast<std::size_t>(x - 50)];
    CStaveParams& params = page.Ready();
    CColumnInkBand band(page.Locator().GetImage());
    int filled = 0, refused = 0;
    for (const int y : {120, 200, 236, 250, 262}) {
        for (int x = 150; x < 270; ++x) {
            const CRect reference(x - 10, y - 9, x + 11, y + 10);
            CLocNote located(&page.Locator());
            const bool expected = located.Locate(1, 0, reference, params) == 1 && located.solid == 1;
            CLocNote verdict(&page.Locator());
            ASSERT_EQ(verdict.IsFilledHeadAt(1, reference, params, &band), expected) << "at " << x << ", " << y;
            if (!expected) {
                ++refused;
                continue;
            }
            ++filled;
            EXPECT_EQ(verdict.rect, located.rect) << "at " << x << ", " << y;
            EXPECT_EQ(verdict.score, located.score) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(filled, 0);
    EXPECT_GT(refused, 0);
}

TEST(NoteHeadChecksTest, WithTheNetCheckTheHeadNetDecidesTheFillOfAnOpenHeadOrDropsIt)
{
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Noteheads).Load())
        GTEST_SKIP() << "the head net's table could not be loaded";
    // The net takes the open head alone for a head. A solid block over it,
    // inside the square the net sees but outside the head's own box, leaves
    // the shape tests taking the head, and the net then sees no head there.
    struct Case {
        const char* what;
        bool block;
        int answer;
    };
    for (const Case& c : {Case{"an open head", false, kHeadCode}, Case{"a block over the head", true, kNoSymbolCode}}) {
        SCOPED_TRACE(c.what);
        HeadPage page;
        DrawOpenHead(page, 250);
        if (c.block)
            page.Fill(160, 222, 240, 238);
        CStaveParams& params = page.Ready();
        front.SetImage(page.Recognizer().GetBilevelImage());
        const CRect reference(181, 242, 200, 259);
        CLocNote shapeOnly(&page.Locator());
        ASSERT_EQ(shapeOnly.Locate(1, 119, reference, params), 1);
        vantor::CropDump dump;
        front.SetCropDump(&dump);
        page.Locator().SetFront(&front);
        CLocNote note(&page.Locator());
        note.netCheck = 1;
        const int found = note.Locate(1, 119, reference, params);
        page.Locator().SetFront(nullptr);
        const std::vector<vantor::DumpedCrop> seen = dump.Crops();
        front.SetCropDump(nullptr);
        // The net saw the square of three spacings about the head once.
        ASSERT_EQ(seen.size(), 1u);
        const TXYWHRect square
            = MakeSquareAround({note.rect.left, note.rect.top, note.rect.Width(), note.rect.Height()}, 20);
        EXPECT_EQ(seen[0].rect, (vantor::Rect{square.x, square.y, square.width, square.height}));
        EXPECT_EQ(front.ClassifyNotehead(seen[0].rect).code, c.answer);
        EXPECT_EQ(found, c.answer == kNoSymbolCode ? 0 : 1);
        EXPECT_EQ(note.solid, 0);
    }
}

TEST(NoteHeadChecksTest, HeadWidthsFromTheColumnProfile)
{
    // One head 10 columns wide and its neighbour: the valley between them
    // ends the first; a profile read from its end measures from there.
    const std::vector<std::int16_t> two{2, 8, 12, 14, 14, 14, 14, 12, 8, 2, 0, 0, 8, 12, 14, 14, 12, 8, 2, 0};
    const int n = static_cast<int>(two.size());
    EXPECT_EQ(EstimateHeadWidthByDrop(two.data(), n, 10, 0), 9);
    EXPECT_EQ(EstimateHeadWidthByFill(two.data(), n, 10, 16, 0), 9);
    const std::vector<std::int16_t> reversed(two.rbegin(), two.rend());
    EXPECT_EQ(EstimateHeadWidthByDrop(reversed.data(), n, 10, 1), EstimateHeadWidthByDrop(two.data(), n, 10, 0));
    EXPECT_EQ(EstimateHeadWidthByFill(reversed.data(), n, 10, 16, 1),
              EstimateHeadWidthByFill(two.data(), n, 10, 16, 0));
    EXPECT_EQ(EstimateHeadWidthByDrop(two.data(), 0, 10, 0), 0);
    EXPECT_EQ(EstimateHeadWidthByFill(two.data(), 0, 10, 16, 0), 0);
}

} // namespace
} // namespace jx
