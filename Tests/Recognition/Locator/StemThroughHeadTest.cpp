#include "Locator/StemThroughHead.h"

#include "Locator/LocStem.h"
#include "RlePageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

constexpr int kThroughStaveHeight = 84;   // stave height: a short stem is under 63 rows

struct InkBox {
    int left, top, right, bottom;   // right and bottom exclusive
};

struct ThroughCase {
    std::string what;
    std::vector<InkBox> ink;
    CRect stem;
    CRect head;
    int side;            // 1: the head left of the stem
    bool through;
    int heads = 1;
};

// A head 24 columns wide and 20 rows tall at rows 100 .. 119.
bool Through(const ThroughCase& c)
{
    TestRlePage page(240, 240);
    for (const InkBox& b : c.ink)
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                page.black[y][x] = 1;
    EXPECT_TRUE(page.Build());
    CLocStem stem(nullptr, true);
    stem.rect = stem.bounds = c.stem;
    for (int k = 0; k < c.heads; ++k) {
        CLocNote& note = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
        note.Init(130 + k, c.head, 1);
        note.side = c.side;
        note.solid = 1;
    }
    return StemRunsThroughHead(page.recognizer.Image(), stem, kThroughStaveHeight);
}

TEST(StemThroughHeadTest, AWedgeJoinedToItsHeadIsNoStem)
{
    const InkBox head{90, 100, 114, 120};
    // A wedge under the head's middle, joined to it: the upright taken
    // for a stem runs from the head's top to the wedge's tip.
    const InkBox wedge{100, 120, 104, 150};
    const std::vector<ThroughCase> cases = {
        {"a wedge under a head read as a stem down", {head, wedge}, CRect(100, 100, 104, 150),
         CRect(103, 100, 127, 120), 0, true},
        {"a wedge over a head read as a stem up", {head, {100, 70, 104, 100}}, CRect(100, 70, 104, 120),
         CRect(77, 100, 101, 120), 1, true},
        {"a short stem down at the head's left edge", {head, {90, 100, 93, 150}}, CRect(90, 100, 93, 150),
         CRect(90, 100, 114, 120), 0, false},
        {"a short stem up at the head's right edge", {head, {111, 70, 114, 120}}, CRect(111, 70, 114, 120),
         CRect(90, 100, 114, 120), 1, false},
        {"a long stem through a head", {head, {100, 100, 104, 170}}, CRect(100, 100, 104, 170),
         CRect(103, 100, 127, 120), 0, false},
        {"a head too narrow to tell", {{90, 100, 102, 120}, {95, 120, 98, 150}}, CRect(95, 100, 98, 150),
         CRect(98, 100, 110, 120), 0, false},
        {"two heads on the stem", {head, wedge}, CRect(100, 100, 104, 150), CRect(103, 100, 127, 120), 0, false,
         2},
    };
    for (const ThroughCase& c : cases)
        EXPECT_EQ(Through(c), c.through) << c.what;
}

} // namespace
} // namespace jx
