// Draws the music font's glyphs where the drawing routines put them and
// checks their ink against the staff lines. The sheet of every entry at
// three sizes is written for review when MELVANE_GLYPH_SHEET names a file.
#include "CScoreDrawContext.h"

#include "MusicGlyphTable.h"
#include "PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

namespace jx {
namespace {

using test::PaggingCanvas;

// Rows and columns with ink (darker than mid grey) in a rectangle.
struct GlyphInk {
    // Pixel positions, all inclusive; -1 means that no ink was found.
    int top = -1, bottom = -1, left = -1, right = -1;
    // The scan sets top at the first inked pixel, so this one field tells whether the others hold
    // positions too.
    bool Any() const { return top >= 0; }
    double MiddleY() const { return (top + bottom) / 2.0; }
};

// Rows are scanned downwards, so the first inked row is the top and the latest one the bottom.
// Columns have no such order and need min and max.
GlyphInk GlyphInkIn(const QImage& image, const QRect& area)
{
    GlyphInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// The parameter is the staff space in pixels.
class MusicGlyphPlacementTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // A fatal failure in SetUp keeps the test body from running, so no ink is measured with a
        // substitute font.
        ASSERT_TRUE(RegisterMusicFont());
    }

    // One five-line staff of the given device space at zoom 100, its top
    // line at y 4 spaces down the canvas.
    void PlaceStaff(CScoreDrawContext& context, int space)
    {
        // Reset comes first, then the page, then the staff on it, and the staff is selected last
        // so that StepToY answers for it.
        context.Reset(4);
        context.AddPage(&m_page, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
        context.AddStaff(0, &m_strip, 0, 4 * space, space, 0, 1, false, false, true, true, false, {}, 0x8008,
                         0x8000);
        context.SelectStaff(&m_strip);
    }

    // Only the addresses of these two are used, as the identities of a page and a strip.
    char m_page = 0;
    char m_strip = 0;
};

TEST_P(MusicGlyphPlacementTest, GlyphsStandOnTheirLines)
{
    const int space = GetParam();
    CETextStyleMgr styles;
    CScoreDrawContext context(&styles);
    PlaceStaff(context, space);
    // The low digit counts half spaces up from the bottom line: 8 is the top line, 4 the middle, 0
    // the bottom and 2 the second line from below.
    const int top = context.StepToY(0x88008);
    const int middle = context.StepToY(0x88004);
    const int bottom = context.StepToY(0x88000);
    const int gLine = context.StepToY(0x88002);
    ASSERT_EQ(top, 4 * space);

    // Each glyph alone on a canvas, at the baseline its routine uses.
    auto draw = [&](int entry, int baseline, UINT align) {
        PaggingCanvas canvas(12 * space, 14 * space);
        // The context must be bound to this canvas before Setup and SelectFont, and released by
        // EndDraw before the image is finished and read.
        context.BeginDraw(&canvas.dc, false, true);
        context.Setup(&canvas.dc, space, space, context.zoom);
        context.SelectFont(0);
        canvas.dc.SetTextAlign(align);
        const char code = static_cast<char>(MusicGlyphCode(entry));
        canvas.dc.TextOut(4 * space, baseline, &code, 1);
        context.EndDraw();
        const QImage image = canvas.Finish();
        return GlyphInkIn(image, image.rect());
    };
    // Half a space, rounded up, plus one pixel below the middle line: 7 pixels at space 12, 10 at
    // 18 and 13 at 24.
    const int headBaseline = middle + (space + 1) / 2 + 1;   // a head on the middle line

    const GlyphInk clef = draw(glyphTrebleClef, gLine, TA_BASELINE);
    ASSERT_TRUE(clef.Any());
    EXPECT_LT(clef.top, top - space);           // the clef rises above the staff
    EXPECT_GT(clef.bottom, bottom + space);     // and hangs below it
    // Pixel rows grow downwards. The bottom line is one space below the G line, so the check above
    // asks for more than two spaces below G, and this one allows two to three.
    EXPECT_NEAR(clef.bottom, gLine + 2.5 * space, space / 2.0);

    const GlyphInk sharp = draw(glyphSharp, middle, TA_BASELINE | TA_RIGHT);
    EXPECT_NEAR(sharp.MiddleY(), middle, 1.0);
    const GlyphInk quarter = draw(13, headBaseline, TA_BASELINE);
    EXPECT_NEAR(quarter.MiddleY(), middle, 1.0);
    // Both rows are inclusive, hence the + 1 for the height.
    EXPECT_NEAR(quarter.bottom - quarter.top + 1, space, 2.0);
    const GlyphInk whole = draw(glyphHalfHead, headBaseline, TA_BASELINE);   // duration code 2
    EXPECT_NEAR(whole.MiddleY(), middle, 1.0);

    // The baseline lies one and a half spaces below the middle line, 18 pixels at space 12, which
    // centres the rest on that line.
    const GlyphInk rest = draw(glyphRestBase + 4, middle + space * 3 / 2, TA_BASELINE);
    EXPECT_NEAR(rest.MiddleY(), middle, 1.0);
    EXPECT_GT(rest.bottom - rest.top, 2 * space);

    const GlyphInk common = draw(glyphCommonTime, middle + space, TA_BASELINE | TA_CENTER);
    EXPECT_NEAR(common.MiddleY(), middle, 1.0);
    // The tolerance grows with the size: 2.2 pixels at space 12 and 3.4 at 24.
    EXPECT_NEAR(common.top, middle - space, 1.0 + space / 10.0);   // two spaces high

    // A digit standing on the middle line fills the upper half of the staff. The same digit two
    // spaces lower fills the lower half.
    const GlyphInk numerator = draw(4, middle, TA_BASELINE | TA_CENTER);
    EXPECT_NEAR(numerator.top, top, 1.0);
    EXPECT_NEAR(numerator.bottom, middle, 1.0);
    const GlyphInk denominator = draw(4, middle + 2 * space, TA_BASELINE | TA_CENTER);
    EXPECT_NEAR(denominator.top, middle, 1.0);
    EXPECT_NEAR(denominator.bottom, bottom, 1.0);
}

INSTANTIATE_TEST_SUITE_P(ThreeSpaces, MusicGlyphPlacementTest, ::testing::Values(12, 18, 24));

TEST(MusicGlyphSheetTest, EveryEntryHasInk)
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(RegisterMusicFont());
    CETextStyleMgr styles;
    CScoreDrawContext context(&styles);
    constexpr int kColumns = 8;
    const int spaces[] = {12, 18, 24};
    const int cellWidth = 160, cellHeight = 180;
    // Rounds up, so a last row that is only partly filled still gets its cells.
    const int rows = (kMusicGlyphCount + kColumns - 1) / kColumns;
    PaggingCanvas canvas(cellWidth * kColumns * 3, cellHeight * rows);
    std::vector<std::pair<int, QRect>> cells;
    context.BeginDraw(&canvas.dc, false, true);
    for (int s = 0; s < 3; ++s) {
        const int space = spaces[s];
        for (int entry = 0; entry < kMusicGlyphCount; ++entry) {
            // Each size has its own block of eight columns. Entry 10 at the second size goes to
            // column 8 + 2, x 1600, and row 1, y 180.
            const int x0 = (s * kColumns + entry % kColumns) * cellWidth;
            const int y0 = entry / kColumns * cellHeight;
            // Puts the middle staff line at half the cell's height: at space 12 the top line is 90
            // - 24 = 66 pixels down.
            const int lineTop = y0 + cellHeight / 2 - 2 * space;
            context.Setup(&canvas.dc, space, space, context.zoom);
            // This grey is 192, above the limit of 128 in GlyphInkIn, so staff lines do not count
            // as ink. In black they would make every cell pass. The colour is popped again before
            // the glyph is drawn.
            context.PushColour(0xC0C0C0);
            for (int line = 0; line < 5; ++line) {
                canvas.dc.MoveTo(x0 + 4, lineTop + line * space);
                canvas.dc.LineTo(x0 + cellWidth - 4, lineTop + line * space);
            }
            context.PopColours(1);
            context.DrawGlyph(x0 + cellWidth / 3, lineTop + 2 * space, entry);
            cells.emplace_back(entry, QRect(x0, y0, cellWidth, cellHeight));
        }
    }
    context.EndDraw();
    const QImage& image = canvas.Finish();
    for (const auto& [entry, area] : cells)
        EXPECT_TRUE(GlyphInkIn(image, area).Any()) << "entry " << entry;
    if (const char* sheet = std::getenv("MELVANE_GLYPH_SHEET"))
        EXPECT_TRUE(image.save(sheet));
}

} // namespace
} // namespace jx
