#include "Locator/HeadStrokes.h"

#include "RlePageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace jx {
namespace {

// The head box every case asks about: 25 columns, 21 rows, middle row 110,
// right of a stem (an upright) at columns 96 .. 99 unless a case says
// otherwise.
const CRect kHead(100, 100, 125, 121);
const CRect kStem(96, 91, 100, 153);

struct Box {
    int left, top, right, bottom;   // right and bottom exclusive
};

struct Case {
    std::string what;
    std::vector<Box> ink;
    CRect head;
    bool crossed;
    CRect stem = kStem;
    std::vector<CRect> chord = {};
};

bool Crossed(const Case& c)
{
    TestRlePage page(240, 240);
    for (const Box& b : c.ink)
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                page.black[y][x] = 1;
    EXPECT_TRUE(page.Build());
    return HeadCrossedByStroke(page.recognizer.Image(), c.head, c.stem, c.chord);
}

TEST(HeadStrokesTest, AnUprightThroughTheHeadsMiddleMakesItAnAccidentalsBars)
{
    // A sharp's bars and its second upright, as a thickened scan leaves
    // them right of the upright taken for the stem.
    const Box stem{96, 91, 100, 153};
    const Box bars{95, 104, 126, 114};
    const Box upright{106, 91, 110, 153};
    const std::vector<Case> cases = {
        {"bars crossed by an upright reaching past both ends", {stem, bars, upright}, kHead, true},
        {"an upright just past the stem", {stem, bars, {102, 91, 105, 153}}, kHead, true},
        {"a head left of its stem, the upright near the stem",
         {{99, 104, 130, 114}, {119, 91, 122, 153}, {125, 91, 129, 153}},
         kHead,
         true,
         CRect(125, 91, 129, 153)},
        {"a thickened slanting upright: one column past both ends, its others past one",
         {stem, bars, {105, 104, 106, 153}, {106, 93, 107, 127}, {107, 91, 109, 118}},
         kHead,
         true},
        {"a filled head", {{100, 100, 125, 121}}, kHead, false},
        {"the middle of three heads stacked in a chord", {{100, 79, 125, 142}}, kHead, false},
        {"an upright ending with the head's bottom", {bars, {106, 91, 110, 122}}, kHead, false},
        {"an upright ending with the head's top", {bars, {106, 99, 110, 153}}, kHead, false},
        {"an upright in the far quarter, where another voice's stem may stand",
         {bars, {121, 91, 125, 153}},
         kHead,
         false},
        {"an upright wider than a quarter of the head", {bars, {104, 91, 114, 153}}, kHead, false},
        {"two uprights in the middle half", {bars, upright, {114, 91, 116, 153}}, kHead, false},
        {"a head too narrow to tell an upright from a chord's stem",
         {{95, 104, 114, 114}, {104, 91, 106, 153}},
         CRect(100, 100, 112, 121),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crossed(c), c.crossed) << c.what;
}

// Heads a third apart in the spaces of a stave, left of their stem: each
// head a tilted oval 25 columns wide and 19 rows high, the stave lines
// between them joining them into one run of ink in the few columns where
// they all reach a line.
TEST(HeadStrokesTest, TheMiddleOfHeadsAThirdApartIsTheChordsOwnInk)
{
    TestRlePage page(240, 240);
    const double tilt = -25.0 * std::acos(-1.0) / 180.0;
    for (const double cy : {90.5, 111.5, 132.5})
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                const double dx = x + 0.5 - 112.5, dy = y + 0.5 - cy;
                const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
                const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
                if (u * u / 169.0 + v * v / 81.0 <= 1.0)
                    page.black[y][x] = 1;
            }
    for (const int line : {79, 100, 121, 142})
        for (int y = line; y < line + 2; ++y)
            for (int x = 60; x < 180; ++x)
                page.black[y][x] = 1;
    for (int y = 40; y < 150; ++y)
        for (int x = 125; x < 127; ++x)
            page.black[y][x] = 1;
    ASSERT_TRUE(page.Build());
    const CRect stem(125, 40, 127, 150);
    const CRect above(100, 81, 125, 100), middle(100, 102, 125, 121), below(100, 123, 125, 142);
    struct Chord {
        std::string what;
        std::vector<CRect> heads;
        bool crossed;
    };
    const std::vector<Chord> chords = {
        {"the heads above and below on the stem", {above, below}, false},
        {"the heads in the other order", {below, above}, false},
        {"alone, the joined run reads as an upright", {}, true},
        {"heads on the stem's other side, not in the head's columns",
         {CRect(127, 81, 152, 100), CRect(127, 123, 152, 142)},
         true},
    };
    for (const Chord& c : chords)
        EXPECT_EQ(HeadCrossedByStroke(page.recognizer.Image(), middle, stem, c.heads), c.crossed) << c.what;
    EXPECT_FALSE(HeadCrossedByStroke(page.recognizer.Image(), above, stem, {middle, below}));

    // An upright through the stack that runs on below it: the heads are a
    // sign's bars on a false stem, whatever stands on them.
    for (int y = 81; y < 170; ++y)
        for (int x = 110; x < 112; ++x)
            page.black[y][x] = 1;
    ASSERT_TRUE(page.Build());
    EXPECT_TRUE(HeadCrossedByStroke(page.recognizer.Image(), middle, stem, {above, below}));
}

} // namespace
} // namespace jx
