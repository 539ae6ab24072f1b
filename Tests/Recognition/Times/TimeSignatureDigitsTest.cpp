// The digit reader on drawn time signatures: numbers set in a bold serif
// font between the lines of a stave, read without a net.
#include "../Locator/RlePageFixture.h"
#include "../Staves/DevsetPages.h"
#include "Staves/StaveRecords.h"
#include "Times/DigitProfiles.h"
#include "Times/TimeSignatureCodes.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace jx {
namespace {

// A stave of spacing 20 with its top line at row 60, lines 3 pixels thick,
// and the numbers drawn from x = 100 so that each fills two spaces.
class TimeSignatureDigitsTest : public ::testing::Test {
protected:
    static constexpr int kTop = 60, kSpacing = 20, kWidth = 400, kHeight = 240;

    void SetUp() override
    {
        if (QFontDatabase::families().indexOf("DejaVu Serif") < 0)
            GTEST_SKIP() << "the DejaVu Serif font is not installed";
    }
    // Draws the two numbers; false when the page cannot be built.
    bool Draw(const QString& upper, const QString& lower)
    {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        QFont font("DejaVu Serif");
        font.setBold(true);
        font.setPixelSize(56);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int line = 0; line < 5; ++line)
            painter.fillRect(0, LineY(line) - 1, kWidth, 3, Qt::black);
        const auto number = [&](const QString& text, int top) {
            const QRect box = painter.fontMetrics().tightBoundingRect(text);
            // Scaled to the two spaces between the box's lines.
            painter.save();
            painter.translate(100, top);
            painter.scale(1.0, (2.0 * kSpacing) / box.height());
            painter.drawText(-box.left(), -box.top(), text);
            painter.restore();
            width = std::max(width, box.width());
        };
        number(upper, LineY(0));
        number(lower, LineY(2));
        painter.end();
        page = std::make_unique<TestRlePage>(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = image.pixelColor(x, y).value() < 128;
        stave.spacing = kSpacing;
        stave.lineInk = 15;
        stave.leftX = 0;
        stave.rightX = kWidth - 1;
        stave.columnCount = 1;
        stave.columns[0].lineCount = 5;
        for (int i = 0; i < 5; ++i)
            stave.columns[0].y[static_cast<std::size_t>(i)] = LineY(i);
        buffer.assign(2000, 0);
        return page->Build();
    }
    static int LineY(int i) { return kTop + i * kSpacing; }
    // Both numbers read from the region around them; 0 for an invalid one.
    std::pair<int, int> Read()
    {
        const TShortRect region{96, static_cast<std::int16_t>(LineY(0) + 1), static_cast<std::int16_t>(104 + width),
                                static_cast<std::int16_t>(LineY(4) - 1)};
        int numerator = -1, denominator = -1;
        page->recognizer.ReadTimeSignatureDigits(region, numerator, denominator, buffer.data(), stave);
        return {numerator, denominator};
    }

    std::unique_ptr<TestRlePage> page;
    TStaveInfo stave;
    std::vector<std::int16_t> buffer;
    int width = 0;
};

TEST_F(TimeSignatureDigitsTest, CommonSignaturesAreRead)
{
    struct Case {
        const char* upper;
        const char* lower;
        int numerator, denominator;
    } cases[] = {{"2", "4", 2, 4}, {"4", "4", 4, 4}, {"12", "8", 12, 8}, {"2", "2", 2, 2},
                 {"7", "8", 7, 8}, {"7", "4", 7, 4}, {"5", "8", 5, 8}};
    for (const Case& c : cases) {
        width = 0;
        ASSERT_TRUE(Draw(c.upper, c.lower));
        EXPECT_EQ(Read(), std::make_pair(c.numerator, c.denominator)) << c.upper << "/" << c.lower;
    }
}

TEST_F(TimeSignatureDigitsTest, NumeratorsRunToSixteen)
{
    for (const auto& [upper, numerator] : {std::pair{"16", 16}, std::pair{"17", 0}}) {
        width = 0;
        ASSERT_TRUE(Draw(upper, "8"));
        EXPECT_EQ(Read(), std::make_pair(numerator, 8)) << upper;
    }
}

// What follows a key may be a barline instead of numbers: one thin stroke
// over the stave's height, or two close ones, is not read as digits.
TEST(DigitRegionTest, ThinFullHeightStrokesAreBarlines)
{
    // Lines two rows thick at 40 + 20 i (H = 80); tol 4 at 300 dpi.
    const struct {
        const char* name;
        std::vector<std::array<int, 4>> strokes;   // left, right, top, bottom
        int expected;
    } cases[] = {
        {"a thin barline", {{100, 103, 40, 122}}, 0},
        {"a double barline", {{100, 103, 40, 122}, {108, 111, 40, 122}}, 0},
        {"a stroke as wide as a one's", {{100, 110, 40, 122}}, TimeCode(4, 4)},
        {"a thin stroke short of the outer lines", {{100, 103, 55, 110}}, TimeCode(4, 4)},
        {"a thin stroke beside a wide one", {{100, 103, 40, 122}, {108, 118, 40, 122}}, TimeCode(4, 4)},
    };
    for (const auto& c : cases) {
        TestRlePage page(200, 160);
        for (int line = 0; line < 5; ++line)
            for (int x = 0; x < 200; ++x)
                page.black[static_cast<std::size_t>(40 + 20 * line)][static_cast<std::size_t>(x)] =
                    page.black[static_cast<std::size_t>(41 + 20 * line)][static_cast<std::size_t>(x)] = true;
        for (const auto& [left, right, top, bottom] : c.strokes)
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
        ASSERT_TRUE(page.Build());
        const TStaveInfo stave = LevelTestStave(40, 20, 0, 199);
        EXPECT_EQ(page.recognizer.IsDigitRegion({96, 40, 124, 122}, stave), c.expected) << c.name;
    }
}

// Signatures on development pages, searched for right of what precedes them
// (a key's right edge) on the staves the page's own detection finds:
// engraved digits are wider and closer than drawn text.
TEST(TimeSignatureOnPagesTest, EngravedSignaturesAreFoundAndRead)
{
    struct Case {
        const char* page;
        int precedingRight, top, bottom;   // the stave's outer lines
        int code;
        int left, right;                   // the signature's columns, within 3 pixels
        int dpi = 300;
    } cases[] = {
        // A wide two after the one: the digit columns used to stop inside it
        // and read 3/8. The one's thin flag stays outside.
        {"s00001-verovio-bravura-p1-300-bw.tif", 197, 1782, 1868, 12 * 256 + 8, 225, 280},
        {"s00001-verovio-bravura-p1-300-bw.tif", 130, 362, 448, 3 * 256 + 4, 153, 189},
        // Hand-drawn digits reaching past both outer lines, the four's
        // bar on the bottom line and its stem below it (the light foot of
        // its slanted stroke left out).
        {"s00004-verovio-petaluma-p1-300-bw.tif", 306, 2525, 2610, 2 * 256 + 4, 334, 382},
        // A chord after the key whose stem runs on below the lines: only a
        // stem passes them, no digit's body, and nothing is read (at 150
        // dpi it read 5/4). The rectangle stays as it was.
        {"s00011-lilypond-emmentaler-p1-300-bw.tif", 149, 924, 966, 0, 119, 149, 150},
        {"s00011-lilypond-emmentaler-p1-300-bw.tif", 299, 1848, 1932, 0, 269, 299},
    };
    for (const Case& c : cases) {
        const DevsetPage* page = DevsetPage::Shared(QString::fromLatin1(c.page), c.dpi, DevsetPage::kClean);
        ASSERT_NE(page, nullptr) << c.page;
        auto recognizer = std::make_unique<CPageRecognizer>();
        recognizer->SetResolution(ImageGetXDpi(page->image));
        ASSERT_TRUE(page->Build(*recognizer));
        auto staves = std::make_unique<TStaveList>();
        ASSERT_EQ(recognizer->DetectStaves(ImageGetBits(page->image), *staves), 1);
        const TStaveInfo* stave = nullptr;
        for (int i = 0; i < staves->count; ++i)
            if (std::abs(StaveLinesAt(staves->staves[static_cast<std::size_t>(i)], c.precedingRight).y[2]
                         - (c.top + c.bottom) / 2)
                < 10)
                stave = &staves->staves[static_cast<std::size_t>(i)];
        ASSERT_NE(stave, nullptr) << c.page;
        std::vector<std::int16_t> scratch(4000, 0);
        TShortRect rect{static_cast<std::int16_t>(c.precedingRight - 30), static_cast<std::int16_t>(c.top),
                        static_cast<std::int16_t>(c.precedingRight), static_cast<std::int16_t>(c.bottom)};
        EXPECT_EQ(recognizer->ReadTimeSignature(rect, scratch.data(), *stave), c.code) << c.page << " " << c.top;
        EXPECT_NEAR(rect.left, c.left, 3) << c.page << " " << c.top;
        EXPECT_NEAR(rect.right, c.right, 3) << c.page << " " << c.top;
    }
}

// Lower digits of a hand-drawn font that hang below the lines: a four keeps
// its bar on the bottom line and a thin stem under it; an eight hanging as
// far is no four. The same font's three has a flat top, its two a round one.
TEST(TimeSignatureOnPagesTest, AFourHangingBelowTheLinesIsRead)
{
    struct Case {
        const char* page;
        TShortRect box;      // the digit's ink
        int middleLine;      // the fourth line
        int digit;
    } cases[] = {
        {"s00004-verovio-petaluma-p1-300-bw.tif", {327, 2568, 382, 2650}, 2588, 4},   // of 2/4
        {"s00004-verovio-petaluma-p1-300-bw.tif", {632, 1637, 685, 1720}, 1657, 4},   // of 3/4
        {"s00010-verovio-petaluma-p1-300-bw.tif", {370, 290, 415, 362}, 310, 0},      // of 12/8
        {"s00004-verovio-petaluma-p1-300-bw.tif", {636, 1570, 680, 1637}, 1614, 3},   // of 3/4
        {"s00004-verovio-petaluma-p1-300-bw.tif", {327, 2502, 382, 2567}, 2545, 2},   // of 2/4
    };
    for (const Case& c : cases) {
        const DevsetPage* page = DevsetPage::Shared(QString::fromLatin1(c.page), 300, DevsetPage::kClean);
        ASSERT_NE(page, nullptr) << c.page;
        auto recognizer = std::make_unique<CPageRecognizer>();
        recognizer->SetResolution(ImageGetXDpi(page->image));
        ASSERT_TRUE(page->Build(*recognizer));
        std::vector<std::int16_t> scratch(4000, 0);
        EXPECT_EQ(recognizer->ClassifyDigit(c.box, scratch.data(), c.middleLine), c.digit)
            << c.page << " " << c.box.top;
    }
}

// The row profile of a four drawn reaching past the outer lines: its bar,
// and under it a thin stem that a stave line may cross over the whole box.
TEST(HangingFourBarTest, AStaveLineCrossingTheStemIsNoFoot)
{
    constexpr int w = 20, h = 40;
    struct TRowWidth {
        int row = -1, width = 0;
    };
    const struct {
        const char* name;
        TRowWidth first, second;   // rows under the bar set to these widths
        int bar;
    } cases[] = {
        {"a bare stem", {30, 2}, {}, 20},
        {"a stave line across the stem", {30, w}, {}, 20},
        {"a foot wider than the stem", {30, 10}, {}, -1},
        {"a worn stave line, its edge row partly inked", {30, w}, {31, 14}, 20},
        {"a partly inked row away from any line", {30, w}, {32, 14}, -1},
        {"a speck on the stem", {30, 5}, {}, 20},
        {"the next line cut by the box's edge", {h - 1, 12}, {}, 20},
    };
    for (const auto& c : cases) {
        std::array<std::int16_t, h> rows{};
        for (int y = 0; y < h; ++y)
            rows[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(y < 20 ? 4 : y < 23 ? w : 2);
        for (const TRowWidth& set : {c.first, c.second})
            if (set.row >= 0)
                rows[static_cast<std::size_t>(set.row)] = static_cast<std::int16_t>(set.width);
        EXPECT_EQ(HangingFourBar(TDigitProfile{rows.data(), h}, w, h), c.bar) << c.name;
    }
}

// A crop of a 150 dpi page after a key of four sharps (its right edge at
// column 12): a rest, then a note whose head sits in the top space and
// whose stem runs down past the lines, crossed by three slashes. The head
// and the slashed stem read as 1/4 until a thin stem ruled digits out.
TEST(TimeSignatureOnPagesTest, NoteWithSlashesAfterKeyIsNoSignature)
{
    const std::vector<std::string> rows = {
        ".................................................................................#######",
        ".................................................................................#######",
        "...............................................................................#########",
        "........##.......................................................................#######",
        "........##.......................................................................#######",
        "....##..##.......................................................................#######",
        "....##..##.......................................................................#.####.",
        "....##..##.......................................................................#......",
        "....##..####.....................................................................#......",
        "....########.....................................................................#......",
        "########################################################################################",
        "########################################################################################",
        "..########..........................................................########.....#......",
        "..####..##.........................................................#########.....#......",
        "...###..##........................................................##########.....#......",
        "....##..##........................................................##########.....#......",
        "....##..####.....................................................##########......#......",
        "....##.#####.....................................................#########.......#......",
        "....########.....................................................########........#......",
        "########################################################################################",
        "..########.......................................................##..............#......",
        "..####..##.......................................................##......#.......#......",
        "...###..##..................###....#...###.......................##......##......#......",
        "....##..##.................#####..##..####.......................##......##......#......",
        "....##..##.................#########..####.......................##......##......#......",
        "#...##..##..................########...###.......................##......##......#......",
        "#...##......................#######..............................##......##......#......",
        "#................................##..............................##......##......#......",
        "########################################################################################",
        "................................##...............................##.....###......#......",
        "................................##...............................##.....##.......#......",
        ".........................####..###...............................##....####......#......",
        ".........................#####.###...............................##...#####......#......",
        "#........................########................................##..###.##......#......",
        "#........................########................................######..##......#......",
        "#..........................##.###................................######..##......#......",
        "########################################################################################",
        ".............................###.................................####...###......##.....",
        ".............................###.................................###...####......#......",
        ".............................##..................................###..#####......#......",
        "............................###..................................#######.##......#......",
        "............................###..................................######..##......#......",
        "............................##...................................#####...##......#......",
        "...........................###...................................####....##......#######",
        "...........................###...................................####...###......#######",
        "########################################################################################",
        ".................................................................###..###........#######",
        ".................................................................#######.........#######",
        ".................................................................#######.........#......",
        ".................................................................######..........#######",
        ".................................................................####............#######",
        ".................................................................###.............#######",
        ".................................................................###.............#######",
        ".................................................................##..............#######",
        ".................................................................##.....................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
        "........................................................................................",
    };
    TestRlePage page(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    page.dpi = 150;
    TestRlePage::FromRows(page, rows);
    ASSERT_TRUE(page.Build());
    TStaveInfo stave = LevelTestStave(10, 9, 0, page.width - 1);
    stave.columns[0].y = {10, 19, 28, 36, 45};
    std::vector<std::int16_t> scratch(4000, 0);
    TShortRect rect{0, 10, 12, 45};
    EXPECT_EQ(page.recognizer.ReadTimeSignature(rect, scratch.data(), stave), 0);
    EXPECT_EQ(rect.right, 12);
}

} // namespace
} // namespace jx
