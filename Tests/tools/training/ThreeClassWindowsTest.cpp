// The windows the three-class glyph classifier is trained on, placed by a
// small page's truth: the grace-note area left of each note and the jump
// signs with the other ink the segno and coda search hands on.
#include "ThreeClassWindows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using training::TruthBox;
using training::TruthToken;

// One stave of spacing 10, lines at rows 50 .. 90.
training::TrainingPage StavePage()
{
    training::TrainingPage page;
    page.image = vantor::Image(400, 200, 1, 1, 255);
    training::TruthStave stave;
    stave.left = 10;
    stave.right = 390;
    stave.spacing = 10;
    stave.lines = {50, 60, 70, 80, 90};
    page.staves.push_back(stave);
    return page;
}

// A note whose head is 12 wide at x, with its stem up to row 35.
TruthToken Note(double x, bool grace = false)
{
    TruthToken note;
    note.kind = "note";
    note.grace = grace;
    const double width = grace ? 7 : 12;
    note.boxes.push_back({x, grace ? 60.0 : 65.0, x + width, grace ? 66.0 : 75.0});
    note.stems.push_back({x + width - 1, grace ? 45.0 : 35.0, x + width + 1, grace ? 63.0 : 70.0});
    return note;
}

TruthToken Symbol(const char* kind, const TruthBox& box)
{
    TruthToken token;
    token.kind = kind;
    token.boxes.push_back(box);
    return token;
}

TEST(ThreeClassWindowsTest, TheAreaLeftOfANoteIsAGraceNoteOnlyWhenAGraceHeadLiesMostlyInIt)
{
    // Notes at 200 (a grace head at 184 .. 191 in its area, 182 .. 195),
    // 300 (nothing before it) and 100 (a grace head at 92 .. 99 that its
    // area, 82 .. 95, only clips: no window).
    training::TrainingPage page = StavePage();
    page.tokens = {Note(200), Note(184, true), Note(300), Note(100), Note(92, true)};
    const auto windows = training::GraceNoteWindows(page);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].label, training::kGraceSlashed);
    EXPECT_TRUE(windows[0].jitter);
    // From the stem's top to the stave's bottom line, ending 5 before the head.
    EXPECT_EQ(windows[0].rect.x, 182);
    EXPECT_EQ(windows[0].rect.y, 35);
    EXPECT_EQ(windows[0].rect.width, 13);
    EXPECT_EQ(windows[0].rect.height, 56);
    EXPECT_EQ(windows[1].label, training::kGraceNone);
    EXPECT_FALSE(windows[1].jitter);
    EXPECT_EQ(windows[1].rect.x, 282);

    // A page without ordinary notes has no head width and no windows.
    training::TrainingPage graces = StavePage();
    graces.tokens = {Note(184, true)};
    EXPECT_TRUE(training::GraceNoteWindows(graces).empty());
}

TEST(ThreeClassWindowsTest, JumpSignsAndInkOfTheirSizeAreCutAtTheirBoxes)
{
    training::TrainingPage page = StavePage();
    page.tokens = {Symbol("segno", {50, 20, 62, 40}), Symbol("coda", {100.5, 18.2, 116, 40}), Note(200),
                   // Too wide (text), too small (a dot): the search hands neither on.
                   Symbol("words", {10, 100, 300, 115}), Symbol("articulation", {250, 95, 255, 100})};
    std::mt19937 rng(1);
    const auto windows = training::JumpSignWindows(page, rng);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].label, training::kJumpSegno);
    EXPECT_TRUE(windows[0].jitter);
    EXPECT_EQ(windows[0].rect.x, 49);
    EXPECT_EQ(windows[0].rect.y, 19);
    EXPECT_EQ(windows[0].rect.width, 14);
    EXPECT_EQ(windows[0].rect.height, 22);
    EXPECT_EQ(windows[1].label, training::kJumpCoda);
    EXPECT_EQ(windows[1].rect.x, 99);
    EXPECT_EQ(windows[1].rect.y, 17);
    // The note with its stem: one box of head and stem.
    EXPECT_EQ(windows[2].label, training::kJumpNeither);
    EXPECT_FALSE(windows[2].jitter);
    EXPECT_EQ(windows[2].rect.x, 199);
    EXPECT_EQ(windows[2].rect.y, 34);
    EXPECT_EQ(windows[2].rect.width, 15);
    EXPECT_EQ(windows[2].rect.height, 42);
}

} // namespace
