// MusicalSymbolsNet's windows and dumped-box labels on the accidentals of a
// key signature, on a small drawn stave: three accidentals side by side that
// the truth boxes as one signature; and the labels on a grace note's flat.
#include "CropSet.h"
#include "CropWindows.h"
#include "MusicWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using training::kMusicUnsure;
using training::kNoClass;

// The accidentals' ink, left to right: x, y, width, height.
const vantor::Rect kDrawn[] = {{100, 50, 8, 32}, {113, 64, 8, 30}, {126, 52, 8, 30}};

int OutputOf(int code)
{
    const auto& codes = vantor::DescribeNet(training::NetKindNamed("musicalSymbolsNet")).codes;
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// A stave of spacing 12 with the drawn accidentals and a key token of the
// given value over them.
training::TrainingPage SignaturePage(const std::string& value)
{
    training::TrainingPage page;
    page.image = vantor::Image(200, 160, 1, 1, 255);
    training::TruthStave stave;
    stave.left = 20;
    stave.right = 190;
    stave.spacing = 12;
    for (int y = 60; y <= 108; y += 12) {
        stave.lines.push_back(y);
        page.image.FillRect(20, y - 1, 170, 2, 0);
    }
    page.staves.push_back(stave);
    for (const vantor::Rect& r : kDrawn)
        page.image.FillRect(r.x, r.y, r.width, r.height, 0);
    training::TruthToken key;
    key.kind = "key";
    key.value = value;
    key.boxes.push_back({99.6, 49.4, 134.3, 94.4});
    page.tokens.push_back(key);
    return page;
}

bool SameRect(const vantor::Rect& a, const vantor::Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(MusicWindowsTest, DumpedBoxesOnASignatureAreLabelledByTheAccidentalsTheyHold)
{
    const int sharp = OutputOf(120), flat = OutputOf(121);
    struct Case {
        const char* what;
        std::string value;
        vantor::Rect rect;
        int label;
    };
    const Case cases[] = {
        {"the middle sharp's ink", "3", {113, 64, 8, 30}, sharp},
        {"the key search's box on it", "3", {109, 61, 16, 37}, sharp},
        {"the middle flat's ink", "-3", {113, 64, 8, 30}, flat},
        {"two neighbours together", "3", {100, 50, 21, 44}, kNoClass},
        {"the whole signature", "3", {100, 50, 34, 44}, kNoClass},
        {"half of one sharp", "3", {113, 64, 4, 30}, kMusicUnsure},
        // A flat search's box on the strokes of two neighbouring sharps.
        {"halves of two neighbours", "3", {117, 50, 13, 44}, kNoClass},
        // The ink does not come apart into four: no accidental is placed.
        {"one of a signature of four", "4", {113, 64, 8, 30}, kMusicUnsure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(training::MusicDumpLabel(c.rect, SignaturePage(c.value)), c.label) << c.what;
}

TEST(MusicWindowsTest, EachAccidentalOfASignatureIsCutWithItsNeighbourPairsAsNone)
{
    std::mt19937 rng(1);
    const std::vector<training::CropWindow> windows = training::MusicSymbolWindows(SignaturePage("3"), rng);
    const int sharp = OutputOf(120);
    std::vector<vantor::Rect> sharps;
    for (const training::CropWindow& w : windows)
        if (w.label == sharp)
            sharps.push_back(w.rect);
    // Each accidental at its ink box and at the key search's box.
    ASSERT_EQ(sharps.size(), 6U);
    for (const vantor::Rect& drawn : kDrawn)
        EXPECT_TRUE(std::any_of(sharps.begin(), sharps.end(), [&](const vantor::Rect& r) { return SameRect(r, drawn); }))
            << drawn.x;
    auto noneAt = [&](const vantor::Rect& rect) {
        return std::any_of(windows.begin(), windows.end(),
                           [&](const training::CropWindow& w) { return w.label == kNoClass && SameRect(w.rect, rect); });
    };
    EXPECT_TRUE(noneAt({100, 50, 21, 44}));
    EXPECT_TRUE(noneAt({113, 52, 21, 42}));
    // And between the centres of neighbours, half of each.
    EXPECT_TRUE(noneAt({104, 50, 13, 44}));
    EXPECT_TRUE(noneAt({117, 52, 13, 42}));

    std::mt19937 again(1);
    const std::vector<training::CropWindow> unsplit = training::MusicSymbolWindows(SignaturePage("4"), again);
    EXPECT_TRUE(std::none_of(unsplit.begin(), unsplit.end(), [&](const training::CropWindow& w) { return w.label == sharp; }));
}

// A grace note's flat, 14 x 39 pixels of ink on a stave of spacing 12, and
// its truth box: the drawn outline, a little wider and higher than the ink.
training::TrainingPage SmallFlatPage()
{
    training::TrainingPage page;
    page.image = vantor::Image(200, 160, 1, 1, 255);
    training::TruthStave stave;
    stave.left = 20;
    stave.right = 190;
    stave.spacing = 12;
    for (int y = 60; y <= 108; y += 12) {
        stave.lines.push_back(y);
        page.image.FillRect(20, y - 1, 170, 2, 0);
    }
    page.staves.push_back(stave);
    page.image.FillRect(100, 50, 3, 39, 0);     // stem
    page.image.FillRect(100, 74, 14, 12, 0);    // belly
    training::TruthToken flat;
    flat.kind = "accidental";
    flat.value = "flat";
    flat.boxes.push_back({99.6, 49.4, 114.4, 89.5});
    page.tokens.push_back(flat);
    return page;
}

TEST(MusicWindowsTest, DumpedBoxesOnASmallAccidentalAreMeasuredAgainstItsInk)
{
    const training::TrainingPage page = SmallFlatPage();
    struct Case {
        const char* what;
        vantor::Rect rect;
        int label;
    };
    const Case cases[] = {
        {"the flat's ink", {100, 50, 14, 39}, OutputOf(121)},
        // Six sevenths of the ink, five sevenths of the outline's pixels.
        {"the ink but the belly's last two columns", {100, 50, 12, 39}, OutputOf(121)},
        {"its left half", {100, 50, 7, 39}, kMusicUnsure},
    };
    for (const Case& c : cases)
        EXPECT_EQ(training::MusicDumpLabel(c.rect, page), c.label) << c.what;
}

} // namespace
