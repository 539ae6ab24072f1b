#include "../Barlines/BarlinePageFixture.h"
#include "Job/RecogPageInfo.h"
#include "Symbols/MultiRestCheck.h"
#include "TextOcr/TextOcr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

// A multi-measure rest on a five-line stave (spacing 20, top line at row
// 100): end strokes from the second to the fourth line at x 96 and 250, the
// bar between them 12 rows high across the middle line.
struct MultiRestPage : BarlinePage {
    static constexpr int kTop = 100;

    MultiRestPage() : BarlinePage(340, 240)
    {
        AddStave(20, 320, kTop).lineInk = 5 * kThickness;
        Fill(96, LineY(kTop, 1), 101, LineY(kTop, 3) + kThickness);
        Fill(250, LineY(kTop, 1), 255, LineY(kTop, 3) + kThickness);
        const int middle = LineY(kTop, 2) + 1;
        Fill(101, middle - 6, 250, middle + 6);
    }
};

// An engine that reads the given characters, each with its first and
// second text.
TMultiRestCheck::TTextEngineMaker Reading(std::vector<std::pair<std::string, std::string>> texts)
{
    return [texts] {
        auto engine = std::make_unique<DummyOcr>();
        for (const auto& [first, second] : texts) {
            TOcrChar item;
            item.Recognized = first.c_str();
            item.Alternative = second.c_str();
            engine->GetChars().push_back(item);
        }
        return std::unique_ptr<CTextOcr>(std::move(engine));
    };
}

TEST(MultiRestCheckTest, TheBarBetweenItsStrokesIsFoundAndItsNumberRead)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> texts;
        int number;
        bool read;
    };
    for (const Case& c : {Case{"one and two", {{"1", ""}, {"2", ""}}, 12, true},
                          Case{"second text", {{"*", "7"}}, 7, true},
                          Case{"letter O", {{"O", ""}}, 2, false},
                          Case{"nothing read", {}, 2, false}}) {
        SCOPED_TRACE(c.name);
        MultiRestPage page;
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading(c.texts));
        const CRect candidate(60, 40, 300, 200);
        ASSERT_TRUE(check.Check(candidate));
        EXPECT_EQ(check.found.left, 96);
        EXPECT_EQ(check.found.right, 255);
        EXPECT_EQ(check.found.top, page.Stave(0).columns[0].y[1]);
        EXPECT_EQ(check.found.bottom, page.Stave(0).columns[0].y[3]);
        EXPECT_EQ(check.number, c.number);
        EXPECT_EQ(check.ReadNumber(candidate), c.read);
    }
}

// The music font's numerals are read where the text engine reads no digit,
// on the ink of the number: the reader's digit is taken, and a reader that
// names none leaves the count at 2.
TEST(MultiRestCheckTest, ANumberTheEngineLeavesUnreadIsAskedOfTheNumeralReader)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> texts;
        int numeral;
        int number;
        bool asked;
    };
    for (const Case& c : {Case{"engine reads nothing", {}, 6, 6, true},
                          Case{"engine reads no digit", {{"*", "ß"}}, 7, 7, true},
                          Case{"reader names none", {}, -1, 2, true},
                          Case{"reader names a nought", {}, 0, 2, true},
                          Case{"engine reads a digit", {{"4", ""}}, 6, 4, false}}) {
        SCOPED_TRACE(c.name);
        MultiRestPage page;
        // The number: a block above the top line, over the bar's middle.
        page.Fill(165, 60, 185, 90);
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        CRect asked;
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading(c.texts),
                              [&asked, &c](const CRect& ink) {
                                  asked = ink;
                                  return c.numeral;
                              });
        ASSERT_TRUE(check.Check(CRect(60, 40, 300, 200)));
        EXPECT_EQ(check.number, c.number);
        if (c.asked) {
            EXPECT_EQ(asked, CRect(165, 60, 185, 90));
        } else {
            EXPECT_TRUE(asked.IsRectEmpty());
        }
    }
}

// A worn page scatters specks over the number area: the reader is asked of
// the number's ink alone, one digit at a time, left to right, each digit
// boxed to its own rows.
TEST(MultiRestCheckTest, TheNumeralReaderIsAskedOfEachDigitWithoutTheSpecksAroundIt)
{
    struct Case {
        const char* name;
        std::vector<CRect> digits;
        std::vector<CRect> specks;
        int number;
    };
    const std::vector<CRect> around{CRect(138, 45, 140, 47), CRect(205, 70, 207, 72), CRect(170, 44, 172, 46)};
    const std::vector<CRect> two{CRect(158, 60, 172, 90), CRect(175, 64, 189, 90)};
    for (const Case& c : {Case{"one digit", {CRect(165, 60, 185, 90)}, around, 1},
                          Case{"two digits", two, around, 12},
                          Case{"a speck between the digits", two, {CRect(173, 86, 174, 88)}, 12}}) {
        SCOPED_TRACE(c.name);
        MultiRestPage page;
        for (const CRect& box : c.digits)
            page.Fill(box.left, box.top, box.right, box.bottom);
        for (const CRect& box : c.specks)
            page.Fill(box.left, box.top, box.right, box.bottom);
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        std::vector<CRect> asked;
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading({}),
                              [&asked](const CRect& ink) {
                                  asked.push_back(ink);
                                  return static_cast<int>(asked.size());
                              });
        ASSERT_TRUE(check.Check(CRect(60, 40, 300, 200)));
        EXPECT_EQ(asked, c.digits);
        EXPECT_EQ(check.number, c.number);
    }
}

// A bar one space thick centred on the middle line fills the second space
// from its middle row on and the third down to its middle row; it may reach
// a line's thickness further (a bar drawn a full space high does once
// rasterised), but a row more below is no bar of a multi-measure rest.
TEST(MultiRestCheckTest, ABarReachesFromMiddleToMiddleOfTheSpaces)
{
    struct Case {
        int rowsBelow;
        bool found;
    };
    for (const Case c : {Case{0, true}, Case{MultiRestPage::kThickness, true}, Case{MultiRestPage::kThickness + 1, false}}) {
        MultiRestPage page;
        const TStaveLines& lines = page.Stave(0).columns[0];
        page.Fill(101, (lines.y[1] + lines.y[2]) / 2, 250, (lines.y[2] + lines.y[3]) / 2 + 1 + c.rowsBelow);
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading({{"4", ""}}));
        EXPECT_EQ(check.Check(CRect(60, 40, 300, 200)), c.found) << c.rowsBelow;
    }
}

TEST(MultiRestCheckTest, ShapesAndPlacesOfNoMultiRestAreRefused)
{
    struct Case {
        const char* name;
        int lineCount;
        CRect candidate;
        bool gap;
    };
    for (const Case& c : {Case{"four-line stave", 4, CRect(60, 40, 300, 200), false},
                          Case{"left of the first column", 5, CRect(0, 40, 30, 200), false},
                          Case{"white gap in the bar", 5, CRect(60, 40, 300, 200), true}}) {
        SCOPED_TRACE(c.name);
        MultiRestPage page;
        for (TStaveLines& column : page.staves->staves[0].columns)
            column.lineCount = c.lineCount;
        if (c.gap)
            for (int y = 120; y < 170; ++y)
                for (int x = 170; x < 174; ++x)
                    page.page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = false;
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading({{"3", ""}}));
        EXPECT_FALSE(check.Check(c.candidate));
    }
}

TEST(MultiRestCheckTest, ABarOverLessThanHalfItsMeasureIsNoMultiRest)
{
    // The shape 44 columns wide: strokes at x 96 and 135, as a stack of
    // beams filled into a block on a thickened scan leaves it.
    struct Case {
        CRect candidate;
        bool found;
    };
    for (const Case& c : {Case{CRect(80, 40, 168, 200), true}, Case{CRect(60, 40, 300, 200), false}}) {
        SCOPED_TRACE(c.candidate.Width());
        BarlinePage page(340, 240);
        page.AddStave(20, 320, MultiRestPage::kTop).lineInk = 5 * BarlinePage::kThickness;
        page.Fill(96, BarlinePage::LineY(MultiRestPage::kTop, 1), 101,
                  BarlinePage::LineY(MultiRestPage::kTop, 3) + BarlinePage::kThickness);
        page.Fill(135, BarlinePage::LineY(MultiRestPage::kTop, 1), 140,
                  BarlinePage::LineY(MultiRestPage::kTop, 3) + BarlinePage::kThickness);
        const int middle = BarlinePage::LineY(MultiRestPage::kTop, 2) + 1;
        page.Fill(101, middle - 6, 135, middle + 6);
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading({{"3", ""}}));
        EXPECT_EQ(check.Check(c.candidate), c.found);
    }
}

// A rest of a few measures drawn as the old rest blocks hanging from the
// second line: four measures to a block down to the fourth line, two to one
// down to the third, one to a whole rest; the count is their sum, whatever
// the engine reads of the number above, and the number must be there,
// not a few specks.
TEST(MultiRestCheckTest, RestBlocksWithANumberAboveCountTheirMeasures)
{
    enum Block { Long, Breve, Whole };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        bool numberAbove;
        bool specksAbove;
        bool stem;
        bool found;
        int number;
    };
    for (const Case& c : {Case{"long and breve", {Long, Breve}, true, false, false, true, 6},
                          Case{"breve and whole", {Breve, Whole}, true, false, false, true, 3},
                          Case{"long alone", {Long}, true, false, false, true, 4},
                          Case{"whole rest alone", {Whole}, true, false, false, false, 0},
                          Case{"no number above", {Long}, false, false, false, false, 0},
                          Case{"specks above", {Long}, false, true, false, false, 0},
                          Case{"a stem in the measure", {Breve, Whole}, true, false, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        BarlinePage page(340, 240);
        const int top = MultiRestPage::kTop;
        page.AddStave(20, 320, top).lineInk = 5 * BarlinePage::kThickness;
        const int hang = BarlinePage::LineY(top, 1);
        int x = 150;
        for (const Block block : c.blocks) {
            const int width = block == Whole ? 22 : 10;
            const int bottom = block == Long    ? BarlinePage::LineY(top, 3) + BarlinePage::kThickness
                               : block == Breve ? BarlinePage::LineY(top, 2) + BarlinePage::kThickness
                                                : hang + 12;
            page.Fill(x, hang, x + width, bottom);
            x += width + 20;
        }
        if (c.numberAbove)
            page.Fill(160, 60, 175, 90);
        if (c.specksAbove) {
            page.Fill(150, 50, 153, 53);
            page.Fill(158, 70, 161, 73);
        }
        if (c.stem)
            page.Fill(270, 60, 272, BarlinePage::LineY(top, 2) + 5);
        ASSERT_TRUE(page.Build());
        TRecogPageInfo info{};
        TMultiRestCheck check(page.Recognizer().Image(), page.Stave(0), &info, Reading({{"2", ""}}));
        EXPECT_EQ(check.Check(CRect(60, 40, 300, 200)), c.found);
        if (c.found) {
            EXPECT_EQ(check.number, c.number);
            EXPECT_EQ(check.found.left, 150);
            EXPECT_EQ(check.found.top, page.Stave(0).columns[0].y[1]);
        }
    }
}

} // namespace
} // namespace jx
