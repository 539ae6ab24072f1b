/*
 * Checks the mask that wipes symbols out of a one-bit page image while it can keep the stave
 * lines. Build comes first: it takes the image and the measured staves and cuts each line into
 * short pieces. AddRect and EraseBand then clear ink directly in the image, with SetEraseLines
 * deciding whether AddRect spares the pieces, and DrawLines paints the pieces back. The remaining
 * tests cover copying, restoring and swapping the pixels, and rebuilding the run-length image from
 * the erased page. Results are read by counting black pixels in the bitmap itself.
 */
#include "DibPageFixture.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "Symbols/SymbolMask.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A level five-line stave measured at the given columns, lines one pixel
// thick spacing apart from top; W = 10 makes the pieces one row thicker on
// each side.
TStaveInfo MeasuredStave(int top, int spacing, const std::vector<int>& columns)
{
    // The columns must not be empty, since the first and last give the stave's left and right
    // ends, and they are listed from left to right.
    TStaveInfo stave;
    stave.spacing = spacing;
    stave.lineInk = 10;
    stave.leftX = columns.front();
    stave.rightX = columns.back();
    stave.columnCount = static_cast<int>(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        stave.columns[c].x = columns[c];
        stave.columns[c].lineCount = 5;
        for (int i = 0; i < 5; ++i)
            stave.columns[c].y[static_cast<std::size_t>(i)] = top + i * spacing;
    }
    return stave;
}

struct MaskPage {
    TestDib dib{120, 80};
    TStaveList staves;
    // No run-length image is attached here; only the RebuildRle test needs one.
    CSymbolMask mask{nullptr};

    MaskPage()
    {
        staves.count = 1;
        staves.staves[0] = MeasuredStave(20, 10, {10, 50, 90});
        // The drawn lines are one row thick, thinner than the three-row pieces Build makes of
        // them.
        for (int i = 0; i < 5; ++i)
            dib.Fill(10, 20 + 10 * i, 90, 21 + 10 * i);
        mask.Build(dib.Header(), staves, 3);
    }
};

TEST(SymbolMaskTest, BuildCutsEveryLineOfEveryColumnPairIntoPieces)
{
    TestDib dib(400, 200);
    TStaveList staves;
    staves.count = 2;
    staves.staves[0] = MeasuredStave(20, 10, {0, 80, 160, 240});
    staves.staves[1] = MeasuredStave(120, 10, {0, 320});
    CSymbolMask mask(nullptr);
    mask.Build(dib.Header(), staves, 3);
    // Each line gives eight pieces per pair of neighbouring columns: 3 pairs x 5 lines x 8 = 120
    // on the first stave and 1 x 5 x 8 = 40 on the second.
    ASSERT_EQ(mask.Segments().size(), 120u + 40u);
    // Pieces of 10 columns on the first stave: the chunk stays below them.
    EXPECT_EQ(mask.Step(), 8);
    const TLineSegment& first = mask.Segments().front();
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, 10);
    EXPECT_EQ(first.top, 19);
    // Top and bottom are both inside the piece, so the line on row 20 covers rows 19 to 21.
    EXPECT_EQ(first.bottom, 21);
}

TEST(SymbolMaskTest, SlopedLinePiecesFollowTheLineByHalving)
{
    TestDib dib(100, 100);
    TStaveList staves;
    staves.count = 1;
    staves.staves[0] = MeasuredStave(20, 10, {0, 80});
    staves.staves[0].columns[1].y[0] = 28;   // the top line falls 8 rows
    CSymbolMask mask(nullptr);
    mask.Build(dib.Header(), staves, 3);
    ASSERT_EQ(mask.Segments().size(), 40u);
    // Line 0's eight pieces come first: each spans one row of the fall.
    for (int n = 0; n < 8; ++n) {
        const TLineSegment& piece = mask.Segments()[static_cast<std::size_t>(n)];
        EXPECT_EQ(piece.left, 10 * n);
        EXPECT_EQ(piece.top, 20 + n - 1);
        // Piece 3, for example, starts at column 30 and follows the line from row 23 to 24; one
        // extra row on each side makes it 22 to 25.
        EXPECT_EQ(piece.bottom, 21 + n + 1);
    }
}

TEST(SymbolMaskTest, AddRectSparesOrErasesTheStaffLineAsAsked)
{
    for (const int eraseLines : {0, 1}) {
        MaskPage page;
        // A head across the line at row 40.
        page.dib.Fill(30, 36, 42, 45);
        page.mask.SetEraseLines(static_cast<std::int8_t>(eraseLines));
        page.mask.AddRect(CRect(30, 36, 42, 45));
        EXPECT_EQ(page.dib.CountBlack(30, 36, 42, 39), 0) << eraseLines;
        EXPECT_EQ(page.dib.CountBlack(30, 42, 42, 45), 0) << eraseLines;
        // The spared band is the whole piece, rows 39 to 41, and not just the drawn line on row
        // 40: 12 columns x 3 rows = 36 pixels, including head ink on rows 39 and 41.
        EXPECT_EQ(page.dib.CountBlack(30, 39, 42, 42), eraseLines == 0 ? 36 : 0) << eraseLines;
        // Nothing outside the rectangle moved: the line goes on either side.
        EXPECT_TRUE(page.dib.Black(29, 40));
        EXPECT_TRUE(page.dib.Black(42, 40));
    }
}

TEST(SymbolMaskTest, RectanglesAreClippedToTheImage)
{
    TestDib dib(70, 20);
    dib.Fill(0, 0, 70, 20);
    TStaveList none;
    CSymbolMask mask(nullptr);
    mask.Build(dib.Header(), none, 3);
    // This rectangle lies wholly left of the image, so clipping leaves nothing to erase.
    mask.AddRect(CRect(-10, 0, -1, 20));
    EXPECT_EQ(dib.CountBlack(0, 0, 70, 20), 70 * 20);
    // A cleared bit is black. Byte 8 holds columns 64 to 71, so its two lowest bits lie past the
    // last column, 69, and would turn white if the erasure ran on to the byte's end.
    dib.Row(0)[8] &= 0xFC;   // padding columns 70 and 71 black
    mask.AddRect(CRect(60, -5, 500, 4));
    EXPECT_EQ(dib.CountBlack(60, 0, 70, 4), 0);
    EXPECT_EQ(dib.CountBlack(0, 4, 70, 20), 70 * 16);
    EXPECT_EQ(dib.CountBlack(0, 0, 60, 4), 60 * 4);
    // The row padding beyond the last column is not the image's.
    EXPECT_EQ(dib.Row(0)[8] & 0x03, 0x00);
}

TEST(SymbolMaskTest, EraseBandOfLevelEdgesIsTheRectangle)
{
    TestDib dib(60, 40);
    dib.Fill(0, 0, 60, 40);
    TStaveList none;
    CSymbolMask mask(nullptr);
    mask.Build(dib.Header(), none, 3);
    // The arguments are the left column with its upper and lower rows, then the same for the
    // right. The right column and lower row are not erased themselves, which leaves 40 x 10 pixels
    // cleared.
    mask.EraseBand(5, 10, 20, 45, 10, 20);
    EXPECT_EQ(dib.CountBlack(5, 10, 45, 20), 0);
    EXPECT_EQ(dib.CountBlack(0, 0, 60, 40), 60 * 40 - 40 * 10);
}

TEST(SymbolMaskTest, EraseBandFollowsASlantedBeam)
{
    TestDib dib(60, 40);
    dib.Fill(0, 0, 60, 40);
    TStaveList none;
    CSymbolMask mask(nullptr);
    mask.Build(dib.Header(), none, 3);
    // Both edges fall 10 rows over 40 columns.
    mask.EraseBand(0, 10, 15, 40, 20, 25);
    EXPECT_FALSE(dib.Black(4, 12));   // below the upper edge
    EXPECT_TRUE(dib.Black(20, 12));   // above it
    EXPECT_FALSE(dib.Black(30, 22));
    EXPECT_TRUE(dib.Black(4, 22));    // below the lower edge
    EXPECT_TRUE(dib.Black(20, 9));
    EXPECT_TRUE(dib.Black(45, 20));
}

TEST(SymbolMaskTest, DrawLinesRedrawsThePiecesAfterEverythingWasErased)
{
    MaskPage page;
    // Without this the rectangle would spare the line pieces and the page would not be empty
    // before the redraw.
    page.mask.SetEraseLines(1);
    page.mask.AddRect(CRect(0, 0, 120, 80));
    ASSERT_EQ(page.dib.CountBlack(0, 0, 120, 80), 0);
    page.mask.DrawLines();
    for (int i = 0; i < 5; ++i) {
        const int y = 20 + 10 * i;
        EXPECT_EQ(page.dib.CountBlack(10, y - 1, 90, y + 2), 80 * 3) << i;
    }
    // The total equals the five bands alone, so nothing is painted outside the pieces.
    EXPECT_EQ(page.dib.CountBlack(0, 0, 120, 80), 5 * 80 * 3);
}

TEST(SymbolMaskTest, CopiesRestoreAndSwapThePixels)
{
    MaskPage page;
    page.dib.Fill(0, 0, 120, 80);
    std::vector<std::uint8_t> saved = page.mask.CopyImage();
    ASSERT_EQ(saved.size(), page.dib.block.size());
    page.mask.SetEraseLines(1);
    page.mask.AddRect(CRect(0, 0, 120, 80));
    // Odd columns on both ends: the masked end bytes.
    page.mask.RestoreRect(CRect(3, 5, 21, 9), saved);
    EXPECT_EQ(page.dib.CountBlack(0, 0, 120, 80), 18 * 4);
    EXPECT_EQ(page.dib.CountBlack(3, 5, 21, 9), 18 * 4);

    page.mask.SwapImage(saved);
    EXPECT_EQ(page.dib.CountBlack(0, 0, 120, 80), 120 * 80);
    // The first swap left the erased image in saved, so a second one brings it back.
    page.mask.SwapImage(saved);
    EXPECT_EQ(page.dib.CountBlack(0, 0, 120, 80), 18 * 4);
}

TEST(SymbolMaskTest, RebuildRleReadsTheErasedImage)
{
    TestDib dib(64, 32);
    dib.Fill(10, 4, 20, 28);
    dib.Fill(40, 4, 50, 28);
    TPageImageHeader header;
    header.SetSize(64, 32, true);
    // The run-length image is given the addresses of these two values, so they are declared before
    // it and outlive it.
    const std::int16_t sixth = 1, tolerance = 4;
    CRleImage rle(&header, &sixth, &tolerance);
    TStaveList none;
    CSymbolMask mask(&rle);
    mask.Build(dib.Header(), none, 3);
    std::vector<std::int16_t> rows(32);
    ASSERT_EQ(mask.RebuildRle(), 1);
    // Each bar is 10 columns by 24 rows, 240 pixels.
    EXPECT_EQ(rle.CountBlack(0, 0, 64, 32, rows.data()), 2 * 240);
    mask.AddRect(CRect(35, 0, 64, 32));
    // The run-length image is rebuilt again after the erasure, and the count then drops to the
    // left bar, as the rectangle from column 35 covers the right one.
    ASSERT_EQ(mask.RebuildRle(), 1);
    EXPECT_EQ(rle.CountBlack(0, 0, 64, 32, rows.data()), 240);
}

} // namespace
} // namespace jx
