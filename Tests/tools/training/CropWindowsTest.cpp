// The head nets' squares cut at the truth: they must be the squares the
// note passes cut around the same head's pixels, or the nets learn heads a
// pixel off from where they are asked about them.
#include "CropWindows.h"

#include "Locator/LocNote.h"
#include "Locator/RectHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct HeadSquareCase {
    training::TruthBox box;     // the drawn outline, edges between pixels
    jx::TXYWHRect ink;          // the pixels it covers
};

// A stave of spacing 12 with one whole note at the box.
training::TrainingPage HeadSquarePage(const training::TruthBox& box)
{
    training::TrainingPage page;
    page.image = vantor::Image(400, 160, 1, 1, 255);
    training::TruthStave stave;
    stave.left = 20;
    stave.right = 390;
    stave.spacing = 12;
    for (int y = 60; y <= 108; y += 12)
        stave.lines.push_back(y);
    page.staves.push_back(stave);
    training::TruthToken note;
    note.kind = "note";
    note.value = "1";
    note.boxes.push_back(box);
    page.tokens.push_back(note);
    return page;
}

vantor::Rect HeadSquarePositive(const std::string& net, const training::TrainingPage& page)
{
    std::mt19937 rng(3);
    for (const training::CropWindow& w : training::PageWindows(net, page, rng))
        if (w.jitter)
            return w.rect;
    ADD_FAILURE() << net << " cut no positive";
    return {};
}

TEST(CropWindowsHeadSquareTest, SquaresAreCentredOnTheHeadsMiddlePixelAsTheNotePassesCutThem)
{
    const HeadSquareCase cases[] = {
        {{199.6, 77.4, 226.3, 89.6}, {200, 77, 26, 13}},   // even width, odd height
        {{300.5, 70.8, 327.4, 84.4}, {301, 71, 26, 13}},   // an edge on a half pixel
        {{90.2, 95.6, 117.4, 108.2}, {90, 96, 27, 12}},    // odd width, even height
    };
    const int spacing = 12;
    for (const HeadSquareCase& c : cases) {
        const training::TrainingPage page = HeadSquarePage(c.box);
        const jx::TXYWHRect square = jx::MakeSquareAround(c.ink, spacing);
        for (const char* net : {"wholeNotesNet", "noteheadsNet"}) {
            const vantor::Rect got = HeadSquarePositive(net, page);
            EXPECT_EQ(got.x, square.x) << net << " at x " << c.box.x0;
            EXPECT_EQ(got.y, square.y) << net << " at x " << c.box.x0;
            EXPECT_EQ(got.width, square.width) << net;
            EXPECT_EQ(got.height, square.height) << net;
        }
        // The stem pass's square of 3S + 1 around the same middle pixel.
        const jx::TXYWHRect solidSquare = jx::MakeSolidHeadSquare(c.ink, spacing);
        EXPECT_EQ(solidSquare.width, 3 * spacing + 1);
        EXPECT_EQ(solidSquare.x + solidSquare.width / 2, (2 * c.ink.x + c.ink.width - 1) / 2) << "at x " << c.box.x0;
        EXPECT_EQ(solidSquare.y + solidSquare.height / 2, (2 * c.ink.y + c.ink.height - 1) / 2) << "at x " << c.box.x0;
        const vantor::Rect solid = HeadSquarePositive("solidNoteheadsNet", page);
        EXPECT_EQ(solid.x, solidSquare.x) << "at x " << c.box.x0;
        EXPECT_EQ(solid.y, solidSquare.y) << "at x " << c.box.x0;
        EXPECT_EQ(solid.width, solidSquare.width);
    }
}

} // namespace
