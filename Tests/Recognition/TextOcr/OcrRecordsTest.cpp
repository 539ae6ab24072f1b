/*
 * Checks the plain data behind text lines without running an engine: hand-made characters with
 * pixel rectangles go through dumping, merging and line fitting, and then into a line model that
 * takes one height or one character at a time. The model tests depend on their order, because a
 * call changes the clusters or the baseline that the next expectation reads. The rounding tests
 * stand apart and hold the function against fixed cases and a slow reference formula.
 */
#include "TextOcr/OcrLineModel.h"
#include "TextOcr/OcrRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace jx {
namespace {

// Group 1 marks a character that was read; the tests pass -1 for a rejected glyph.
TOcrChar RecordChar(const char* text, CRect rect, int group = 1)
{
    TOcrChar c;
    c.Recognized = text;
    c.Rect = rect;
    c.Group = group;
    return c;
}

TEST(OcrRecordsTest, NewRecordsDumpTheirInitialValues)
{
    std::string out;
    // The number is the depth in tabs, and the flag chooses between all fields on one line, as
    // here, and one field per line, as for the TOcrLine below. A new character starts out like a
    // rejected glyph, with "*" and group -1.
    TOcrChar().Dump(out, 0, false);
    EXPECT_EQ(out, "Rect: [0 0 0 0] Recognized: * Alternative:  Group: -1 Line: 0 sLine: 0 iItalic: 0 "
                   "countBlack: -1 Umlaut: -1 bInserted: false ");
    out.clear();
    TOcrLine line;
    line.Dump(out, 1, true);
    EXPECT_EQ(out, "\tnLine: 0\n\trcLine: [0 0 0 0]\n\tnChar: 0\n\tgroup: -1\n\tlineHeight: 0\n\tAnchorPoint: [-1 -1]\n");
    // An unset anchor stands at the line's top-left.
    EXPECT_EQ(line.GetAnchorPoint(), CPoint(0, 0));
    line.rcLine = CRect(5, 6, 50, 60);
    EXPECT_EQ(line.GetAnchorPoint(), CPoint(5, 6));
    line.AnchorPoint = CPoint(7, 8);
    EXPECT_EQ(line.GetAnchorPoint(), CPoint(7, 8));

    EXPECT_TRUE(UnionCharRects({}).IsRectNull());
    out.clear();
    // The dump gives left, top, width and height, not the four edges. The two characters together
    // span 10 to 35 across and 5 to 30 down, hence 10 5 25 25.
    DumpCharList({RecordChar("a", CRect(10, 10, 20, 30)), RecordChar("b", CRect(25, 5, 35, 28))}, out, 0, false);
    EXPECT_EQ(out.substr(0, out.find("\tRect")), "Rect: [10 5 25 25]\n");
}

TEST(OcrRecordsTest, MergedCharactersAddTheirItalicCounts)
{
    TOcrChar word = RecordChar("a", CRect(0, 10, 10, 30));
    word.iItalic = 1;
    for (const char* text : {"b", "c"}) {
        TOcrChar next = RecordChar(text, CRect(12, 5, 20, 28), 3);
        next.iItalic = 1;
        next.Alternative = "x";
        // Merging appends both texts, widens the rectangle to hold both characters and adds the
        // italic count, so a word's count can be set against its number of letters.
        word.Merge(next);
    }
    EXPECT_EQ(word.iItalic, 3);
    EXPECT_EQ(word.Recognized, "abc");
    EXPECT_EQ(word.Alternative, "xx");
    EXPECT_EQ(word.Group, 3);
    EXPECT_EQ(word.Rect, CRect(0, 5, 20, 30));
    EXPECT_TRUE(word.IsItalic());
    // Three italic counts on six letters are exactly half, which is not enough; on the three
    // letters of "abc" they were.
    word.Recognized = "abcdef";
    EXPECT_FALSE(word.IsItalic());
    EXPECT_FALSE(IsItalicList({word, RecordChar("x", CRect())}));
}

TEST(OcrRecordsTest, FitsLineLetsAPointStandBehindItsLine)
{
    const TOcrChar previous = RecordChar("e", CRect(0, 100, 60, 120));
    const TOcrChar rejected = RecordChar("*", CRect(), -1);
    // Reaching less far right than the line's end refuses a letter after a
    // rejected reference, never a point.
    EXPECT_FALSE(RecordChar("e", CRect(40, 100, 50, 120)).FitsLine(previous, 20, rejected));
    EXPECT_TRUE(RecordChar(".", CRect(40, 116, 44, 120)).FitsLine(previous, 20, rejected));
    EXPECT_TRUE(RecordChar("x", CRect(62, 101, 70, 120)).FitsLine(previous, 20, previous));
    // Against a reference that was read, the vertical place separates these two: a top of 101 lies
    // within the previous 100 to 120, while 130 starts below it.
    EXPECT_FALSE(RecordChar("x", CRect(62, 130, 70, 150)).FitsLine(previous, 20, previous));
    EXPECT_TRUE(RecordChar("'", CRect(70, 95, 72, 101)).IsSmallMarkAfter(RecordChar("d", CRect(60, 98, 69, 120))));
}

TEST(OcrRecordsTest, RoundTwoStageRoundsUpFromTheTenthsDigitSix)
{
    // Two steps decide, and a digit must exceed 5 to carry. 2.56 gives 256, whose 6 lifts it to
    // 266, then 26.6, whose 6 lifts it to 36.6, then 3.66 and so 3. 2.55 stops at the 5 and stays
    // 2, and 0.46 only reaches 0.56.
    const struct {
        double x;
        int expected;
    } cases[] = {{2.47, 2}, {2.5, 2}, {2.55, 2}, {2.56, 3}, {2.6, 3}, {0.46, 0},
                 {0.95, 1}, {1.9, 2}, {-0.7, 0}, {-1.6, -1}, {7, 7}, {30, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundTwoStage(c.x), c.expected) << c.x;
}

// The rounding takes its digits through whole numbers where they hold them
// exactly; everywhere it answers as the remainders of fmod do.
TEST(OcrRecordsTest, RoundTwoStageAnswersAsFmodDoes)
{
    // For a negative x the remainder of fmod is negative or zero and never exceeds 5, so nothing
    // is added and the value is just cut towards zero: -1.6 gives -1.
    const auto plain = [](double x) {
        double y = x * 100;
        if (std::fmod(std::trunc(y), 10.0) > 5)
            y += 10;
        y /= 10;
        if (std::fmod(std::trunc(y), 10.0) > 5)
            y += 10;
        y /= 10;
        return static_cast<int>(std::trunc(y));
    };
    // The large values stay within int, as the final cast needs, but a hundred times 2.1e9 no
    // longer fits 32 bits. They cover the range where a shortcut through whole numbers could
    // overflow.
    std::vector<double> values = {0.0,  -0.0,        0.055,         0.056,        -0.056,       -0.066,
                                  99.96, -99.96,     1e7,           -1e7,         2e7 + 0.66,   2.1e9 + 0.56,
                                  -2.1e9 - 0.56, 2147483646.0, -2147483648.0};
    // A fixed seed keeps the values the same in each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> near(-120.0, 120.0);
    for (int i = 0; i < 20000; ++i)
        values.push_back(near(random));
    // Values cut to thousandths land often on or right beside the digits where the rounding
    // changes.
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::round(near(random) * 1000) / 1000);
    for (const double x : values)
        ASSERT_EQ(RoundTwoStage(x), plain(x)) << x;
}

TEST(OcrLineModelTest, HeightsFallIntoASmallAndATallCluster)
{
    COcrLineModel model;
    model.AddHeight(20);
    EXPECT_EQ(model.T, 20);
    model.AddHeight(12);
    EXPECT_EQ(model.S, 12);
    EXPECT_EQ(model.nS, 2);
    model.AddHeight(12);
    // 21 joins the tall cluster at 20 and 12 the small one, so each later height is judged against
    // what the earlier ones left.
    model.AddHeight(21);
    EXPECT_EQ(model.T, 20);
    EXPECT_EQ(model.nT, 2);
    EXPECT_EQ(model.S, 12);
    EXPECT_EQ(model.nS, 3);
    // A height of 7 is too far below the small cluster of 12 to count, so nS stays as it was.
    model.AddHeight(7);
    EXPECT_EQ(model.nS, 3);
    EXPECT_EQ(model.LineHeight(), 20);
    // A capital's height wins while the tall cluster is more than half of it.
    model.capitalCount = 1;
    model.capitalSum = 30;
    EXPECT_EQ(model.LineHeight(), 30);
    // Half of 41 is 20.5, just above the tall height of 20, so the capital loses; half of 30 was
    // 15.
    model.capitalSum = 41;
    EXPECT_EQ(model.LineHeight(), 20);
}

TEST(OcrLineModelTest, CharactersBuildTheLineAndItsMarks)
{
    TOcrChar first = RecordChar("g", CRect(0, 10, 10, 34));
    COcrLineModel model = COcrLineModel::NewLine(first);
    EXPECT_EQ(model.x1, 0);
    EXPECT_EQ(model.AnchorPoint, CPoint(0, 10));
    EXPECT_EQ(model.nChar, 1);
    TOcrChar second = RecordChar("H", CRect(12, 4, 24, 28));
    // The baseline point moves to the middle of the "H", (12 + 24) / 2 = 18, and to its bottom at
    // 28. The "g" reached 34 with its descender, and the line's rectangle gives that up for 28
    // too.
    model.AddCharToLine(second);
    EXPECT_EQ(model.x1, 18);
    EXPECT_EQ(model.y1, 28);
    EXPECT_EQ(model.capitalCount, 1);
    EXPECT_EQ(model.nChar, 2);
    EXPECT_EQ(model.rcLine, CRect(0, 4, 24, 28));
    // A slim piece at the line's top is an apostrophe.
    TOcrChar mark = RecordChar("l", CRect(26, 3, 28, 9), -1);
    // The call writes into the character it is given: text, group and line number all change, so
    // the argument must be one the caller can let go of in its old form.
    model.AddCharToLine(mark);
    EXPECT_EQ(mark.Recognized, "'");
    EXPECT_EQ(mark.Group, 1);
    EXPECT_EQ(mark.Line, model.nLine);
    const TOcrLine info = model.ToLineInfo();
    EXPECT_EQ(info.rcLine.right, 28);
    EXPECT_EQ(info.lineHeight, 24);
}

} // namespace
} // namespace jx
