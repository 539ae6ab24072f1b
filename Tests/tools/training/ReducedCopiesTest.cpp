// The grace accidentals' extra crops: which windows are cut again at
// reduced resolutions, and the size and ink of those cuts, on a small drawn
// stave with a grace note's flat and an ordinary note's flat.
#include "CropWindows.h"
#include "MusicWindows.h"
#include "ReducedCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A flat's ink: stem and belly, x and y of its top left corner.
void DrawFlat(vantor::Image& image, int x, int y)
{
    image.FillRect(x, y, 3, 39, 0);
    image.FillRect(x, y + 24, 14, 12, 0);
}

training::TruthToken Token(const char* kind, const char* value, training::TruthBox box, bool grace = false)
{
    training::TruthToken token;
    token.kind = kind;
    token.value = value;
    token.grace = grace;
    token.boxes.push_back(box);
    return token;
}

// A stave of spacing 12: a grace note's flat at x 100 before its head, an
// ordinary flat at x 300 before an ordinary head.
training::TrainingPage TwoFlatsPage()
{
    training::TrainingPage page;
    page.image = vantor::Image(400, 160, 1, 1, 255);
    training::TruthStave stave;
    stave.left = 20;
    stave.right = 390;
    stave.spacing = 12;
    for (int y = 60; y <= 108; y += 12) {
        stave.lines.push_back(y);
        page.image.FillRect(20, y - 1, 370, 2, 0);
    }
    page.staves.push_back(stave);
    DrawFlat(page.image, 100, 50);
    DrawFlat(page.image, 300, 50);
    page.image.FillRect(118, 76, 12, 9, 0);
    page.image.FillRect(318, 74, 15, 12, 0);
    page.tokens.push_back(Token("accidental", "flat", {99.6, 49.4, 114.4, 89.5}));
    page.tokens.push_back(Token("note", "16", {117.6, 75.5, 130.4, 85.5}, true));
    page.tokens.push_back(Token("accidental", "flat", {299.6, 49.4, 314.4, 89.5}));
    page.tokens.push_back(Token("note", "4", {317.6, 73.5, 333.4, 86.5}));
    return page;
}

TEST(ReducedCopiesTest, OnlyAGraceNotesAccidentalAtItsInkBoxIsCutReduced)
{
    std::mt19937 rng(1);
    const std::vector<training::CropWindow> windows = training::MusicSymbolWindows(TwoFlatsPage(), rng);
    std::vector<vantor::Rect> reduced;
    for (const training::CropWindow& w : windows)
        if (w.reduced)
            reduced.push_back(w.rect);
    ASSERT_EQ(reduced.size(), 1U);
    EXPECT_EQ(reduced[0].x, 99);
    EXPECT_EQ(reduced[0].y, 49);
    EXPECT_EQ(reduced[0].width, 16);
    EXPECT_EQ(reduced[0].height, 41);
}

TEST(ReducedCopiesTest, EachCopyIsTheWindowAtAReducedScaleWithItsInk)
{
    const training::TrainingPage page = TwoFlatsPage();
    const vantor::Rect window{99, 49, 16, 41};
    std::mt19937 rng(7);
    const std::vector<vantor::Image> copies = training::ReducedCopies(page.image, window, rng);
    ASSERT_EQ(static_cast<int>(copies.size()), training::kReducedCopies);
    double smallest = 1, largest = 0;
    for (const vantor::Image& copy : copies) {
        // The jitter scales by up to a tenth, the outward rounding adds a pixel each way.
        const double sx = static_cast<double>(copy.Width()) / window.width;
        const double sy = static_cast<double>(copy.Height()) / window.height;
        EXPECT_GE(std::min(sx, sy), training::kReducedScaleLow * 0.9 - 1.0 / window.width);
        EXPECT_LE(sy, training::kReducedScaleHigh * 1.1 + 2.0 / window.height);
        smallest = std::min(smallest, sy);
        largest = std::max(largest, sy);
        int ink = 0;
        for (int y = 0; y < copy.Height(); ++y)
            for (int x = 0; x < copy.Width(); ++x)
                ink += copy.At(x, y) == 0;
        // The flat covers about two fifths of its window; reduced, about as much.
        EXPECT_GT(ink * 5, copy.Width() * copy.Height()) << copy.Width() << " x " << copy.Height();
        EXPECT_LT(ink * 5, copy.Width() * copy.Height() * 4) << copy.Width() << " x " << copy.Height();
    }
    // The scales spread over the range: as small as the held-out engraver's flat at 150 dpi and larger.
    EXPECT_LT(smallest, 0.47);
    EXPECT_GT(largest, 0.53);
}

} // namespace
