// Boxes found on a degraded page that the job turned straight again, taken
// back onto the page as it was drawn.
#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "PageTokensTurnBack.h"
#include "PreparedPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace jx::test {
namespace {

struct TTurnBackBox {
    const char* name;
    int left, top, right, bottom;   // right and bottom past the last pixel
};

void FillTurnBackBox(ImageBuffer* image, const TTurnBackBox& box)
{
    for (int y = box.top; y < box.bottom; ++y) {
        BYTE* row = ImageGetRow(image, y);
        for (int x = box.left; x < box.right; ++x)
            row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
}

// The box of the set bits within reach of a box.
TTurnBackBox InkAround(const ImageBuffer* image, const TTurnBackBox& near, int reach)
{
    TTurnBackBox ink{near.name, 1 << 30, 1 << 30, -1, -1};
    for (int y = near.top - reach; y < near.bottom + reach; ++y) {
        const BYTE* row = ImageGetRow(image, y);
        for (int x = near.left - reach; x < near.right + reach; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    }
    return ink;
}

TEST(PageTokensTurnBack, BoxesOfADeskewedPageLandWhereTheirInkWasDrawn)
{
    // Stems, a head and a barline spread over the page, where the shears'
    // shifts differ most; the page is turned by its preparation and then
    // straight again by the job's shears. The box of the ink the turns
    // left (a tall stroke's ink steps a column where the shears moved its
    // rows apart) comes back around the box drawn, wider by no more than
    // those steps.
    const int width = 1000, rows = 800;
    const TTurnBackBox boxes[] = {{"stem top left", 60, 40, 62, 76},      {"stem bottom right", 930, 720, 932, 756},
                                  {"stem top right", 900, 50, 902, 86},    {"stem bottom left", 80, 700, 82, 736},
                                  {"head near the centre", 495, 396, 507, 406},
                                  {"barline on the left", 150, 300, 153, 460}};
    for (const double degrees : {0.45, -0.4}) {
        SCOPED_TRACE(degrees);
        CPreparedPage page(ImageNew(rows, width));
        ASSERT_NE(page.image, nullptr);
        std::memset(ImageGetBits(page.image), 0, static_cast<std::size_t>(ImageGetStride(page.image)) * rows);
        for (const TTurnBackBox& box : boxes)
            FillTurnBackBox(page.image, box);
        ASSERT_TRUE(page.Turn(degrees));
        ASSERT_EQ(RotateImage(page.image, -degrees, false), 0);
        const CPageTurnBack back(-degrees, width, rows, &page);
        for (const TTurnBackBox& box : boxes) {
            SCOPED_TRACE(box.name);
            const TTurnBackBox ink = InkAround(page.image, box, 10);
            ASSERT_GE(ink.right, 0);
            double left = ink.left, top = ink.top, right = ink.right, bottom = ink.bottom;
            back.Box(left, top, right, bottom);
            EXPECT_LE(left, box.left + 0.5);
            EXPECT_GE(right, box.right - 0.5);
            EXPECT_LE(top, box.top + 0.5);
            EXPECT_GE(bottom, box.bottom - 0.5);
            EXPECT_LE(right - left, box.right - box.left + 2.5);
            EXPECT_LE(bottom - top, box.bottom - box.top + 2.5);
        }
    }
}

TEST(PageTokensTurnBack, EveryPixelOfABoxTurnsBackInsideItsBox)
{
    // A stem's box from the turned page spans rows the shears moved apart:
    // each of its pixels goes back to where the turn took it from, and the
    // box must hold them all, whichever of its rows its columns were
    // measured at. The shears alone (no preparation) give exact places.
    const int width = 1200, rows = 1000;
    const TTurnBackBox boxes[] = {{"tall stem far left", 40, 100, 42, 900},   {"tall stem far right", 1150, 60, 1153, 700},
                                  {"long beam at the top", 100, 30, 1100, 42}, {"head", 600, 500, 612, 510}};
    for (const double degrees : {0.45, -0.4, 2.0}) {
        SCOPED_TRACE(degrees);
        const CPageTurnBack back(degrees, width, rows, nullptr);
        const CShearTurn shears(degrees, width, rows);
        for (const TTurnBackBox& box : boxes) {
            SCOPED_TRACE(box.name);
            double left = box.left, top = box.top, right = box.right, bottom = box.bottom;
            back.Box(left, top, right, bottom);
            int outside = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    int column = x, row = rows - 1 - y;
                    shears.TurnBack(column, row);
                    const int backY = rows - 1 - row;
                    outside += column < left || column + 1 > right || backY < top || backY + 1 > bottom ? 1 : 0;
                }
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace
} // namespace jx::test
