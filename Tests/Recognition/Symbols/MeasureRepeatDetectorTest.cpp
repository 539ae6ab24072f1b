#include "../Locator/LocatorPageFixture.h"
#include "Symbols/MeasureRepeatDetector.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A stave (spacing 20, lines 2 to 4 at rows 81, 101 and 121) with a
// measure-repeat sign drawn across its middle line at x: a slash rising to
// the right between two dots.
struct RepeatPage : LocatorPage {
    RepeatPage() : LocatorPage(300, 200) { AddStave(20, 280, 60); }
    CRect Sign(int x)
    {
        for (int y = 81; y <= 121; ++y) {
            const int left = x + (121 - y) * 3 / 4;
            Fill(left, y, left + 9, y + 1);
        }
        Fill(x, 87, x + 7, 94);
        Fill(x + 32, 108, x + 39, 115);
        return CRect(x - 2, 80, x + 41, 122);
    }
    CMeasureRepeatDetector Detector()
    {
        CMeasureRepeatDetector detector;
        detector.Bind(&page.recognizer.Image(), staves.get());
        return detector;
    }
};

TEST(MeasureRepeatDetectorTest, ASignAcrossTheMiddleLineIsFoundAndFittedBetweenLinesTwoAndFour)
{
    RepeatPage page;
    const CRect box = page.Sign(120);
    ASSERT_TRUE(page.Begin());
    CMeasureRepeatDetector detector = page.Detector();
    detector.SetBox(box);
    detector.SetLines(81, 101, 121);
    ASSERT_TRUE(detector.FitBox());
    const double score = detector.Score();
    EXPECT_GE(score, CMeasureRepeatDetector::kAcceptScore) << score;
    EXPECT_GE(detector.Box().top, 81);
    EXPECT_LE(detector.Box().bottom, 121);
    EXPECT_TRUE(page.Detector().Detect(0, box));
    // The bare stave beside it is no sign, nor is a box one column wide
    // reaching above line 2, where every row of the box counts as a line.
    EXPECT_FALSE(page.Detector().Detect(0, CRect(200, 80, 243, 122)));
    EXPECT_FALSE(page.Detector().Detect(0, CRect(220, 76, 221, 122)));
}

TEST(MeasureRepeatDetectorTest, RowsOutsideThePageHaveNoRun)
{
    // A turned page can put a sign's lines past the page's edge: the rows
    // there hold nothing, and the search through them ends.
    RepeatPage page;
    page.Sign(120);
    ASSERT_TRUE(page.Begin());
    CMeasureRepeatDetector detector = page.Detector();
    for (const int row : {-1, 200, 5000}) {
        int x = 10, end = 0;
        EXPECT_EQ(detector.FindRun(x, end, row), -1) << row;
    }
}

TEST(MeasureRepeatDetectorTest, StavesOtherThanFiveLinesAndBoxesBeyondTheMiddleLinesAreRefusedBeforeFitting)
{
    // 15 % of the 40 rows between lines 2 and 4 is 6 rows.
    struct Case {
        int lines;
        int stave;
        int top;
        int bottom;
        bool found;
    };
    for (const Case c : {Case{5, 0, 75, 122, true}, Case{5, 0, 74, 122, false}, Case{5, 0, 80, 127, true},
                         Case{5, 0, 80, 128, false}, Case{4, 0, 80, 122, false}, Case{6, 0, 80, 122, false},
                         Case{5, 36, 80, 122, false}}) {
        RepeatPage page;
        page.Sign(120);
        page.staves->staves[0].columns[0].lineCount = c.lines;
        ASSERT_TRUE(page.Begin());
        EXPECT_EQ(page.Detector().Detect(c.stave, CRect(118, c.top, 161, c.bottom)), c.found)
            << c.lines << " " << c.stave << " " << c.top << " " << c.bottom;
    }
}

TEST(MeasureRepeatDetectorTest, ScoresFromTheBoundAreAcceptedAndBelowTheSecondBoundWeak)
{
    struct Case {
        double score;
        bool accepted;
        bool weak;
    };
    for (const Case c : {Case{0.61, false, false}, Case{0.62, true, true}, Case{0.8, true, true},
                         Case{0.81, true, false}, Case{1.0, true, false}}) {
        bool weak = !c.weak;
        EXPECT_EQ(CMeasureRepeatDetector::AcceptScore(c.score, weak), c.accepted) << c.score;
        if (c.accepted)
            EXPECT_EQ(weak, c.weak) << c.score;
    }
}

} // namespace
} // namespace jx
