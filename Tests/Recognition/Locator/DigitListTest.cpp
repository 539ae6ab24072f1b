#include "LocatorPageFixture.h"
#include "Locator/DigitList.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

// One stave (spacing 20) whose digit list reads every sample as a 3 and
// knows the words given.
struct DigitPage : LocatorPage {
    std::vector<TOcrCharList> words{TOcrCharList{}};
    int classified = 0;

    DigitPage() : LocatorPage(600, 400)
    {
        AddStave(50, 550, 150).lineInk = 15;
        AddStave(50, 550, 270).lineInk = 15;
    }
    CDigitList& Ready()
    {
        EXPECT_TRUE(Begin());
        for (int i = 0; i < staves->count; ++i)
            Locator().InitStaveParams(i, &Stave(i), &Recognizer().Header(), 16, 16, 15);
        CDigitList& digits = Locator().digits;
        digits.SetWords(&words);
        digits.SetClassifier([this](const TXYWHRect&) {
            ++classified;
            return 20;
        });
        return digits;
    }
    const CStaveParams& Params(int i) { return Locator().StaveAt(i)->Params(); }
    void Word(const char* text, const CRect& rect)
    {
        TOcrChar word;
        word.Recognized = text;
        word.Rect = rect;
        words.front().push_back(word);
    }
};

// Boxes taller than a fingering, up to 2.1 spacings and three quarters as
// wide as tall, are kept unread for the tuplet numbers.
TEST(DigitListTest, OnlySmallUprightBoxesAreReadAsDigits)
{
    const struct {
        int width, height;
        bool kept, tall;
    } cases[] = {{5, 15, true, false},  {4, 15, false, false},  {5, 14, false, false}, {27, 30, false, false},
                 {10, 33, false, true}, {20, 15, false, false}, {26, 32, true, false}, {26, 42, false, true},
                 {10, 43, false, false}, {27, 40, false, true},  {30, 40, false, true}, {31, 40, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        DigitPage page;
        CDigitList& digits = page.Ready();
        EXPECT_EQ(digits.TryAdd({200, 100, c.width, c.height}, 0, page.Params(0)), c.kept);
        ASSERT_EQ(digits.items.size(), c.kept ? 1u : 0u);
        if (c.kept)
            EXPECT_EQ(digits.items[0].digit, 3);
        ASSERT_EQ(digits.tallBoxes.size(), c.tall ? 1u : 0u);
        EXPECT_EQ(page.classified, c.kept ? 1 : 0);
        if (c.tall)
            EXPECT_EQ(digits.tallBoxes[0].height, c.height);
    }
}

// A number drawn 42 rows tall and joined to the stave's outer line, as a
// thickened copy joins them, comes as a box holding the line's three rows
// too: without them it is kept for the tuplet numbers. A shape as tall
// standing clear of the lines is still too tall.
TEST(DigitListTest, ANumberJoinedToAnOuterLineIsTakenWithoutTheLinesRows)
{
    const struct {
        const char* name;
        int digitTop, digitHeight;
        TXYWHRect candidate;
        bool tall;
    } cases[] = {{"under the last line", 233, 42, {200, 230, 24, 45}, true},
                 {"over the first line", 108, 42, {300, 108, 24, 45}, true},
                 {"clear of the lines", 40, 45, {400, 40, 24, 45}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DigitPage page;
        const int x = c.candidate.x;
        // A digit's outline: narrower at its top and foot than at its bowl.
        page.Fill(x + 3, c.digitTop, x + 21, c.digitTop + c.digitHeight);
        page.Fill(x, c.digitTop + 10, x + 24, c.digitTop + 30);
        CDigitList& digits = page.Ready();
        EXPECT_FALSE(digits.TryAdd(c.candidate, 0, page.Params(0)));
        ASSERT_EQ(digits.tallBoxes.size(), c.tall ? 1u : 0u);
        if (c.tall) {
            EXPECT_EQ(digits.tallBoxes[0].y, c.digitTop);
            EXPECT_EQ(digits.tallBoxes[0].height, 42);
        }
    }
}

TEST(DigitListTest, SignaturesWordsAndAMissingEngineKeepCandidatesOut)
{
    const TXYWHRect box{200, 100, 8, 16};
    {
        // A key signature of the box's own stave shares its columns; one of
        // the other stave does not count.
        DigitPage page;
        CDigitList& digits = page.Ready();
        static_cast<CLocMgr&>(page.Locator().keySigns).Add(1, CRect(190, 270, 204, 350));
        EXPECT_TRUE(digits.TryAdd(box, 0, page.Params(0)));
        static_cast<CLocMgr&>(page.Locator().keySigns).Add(0, CRect(207, 150, 220, 230));
        EXPECT_FALSE(digits.TryAdd(box, 0, page.Params(0)));
    }
    const struct {
        const char* text;
        bool kept;
    } words[] = {{"3rd", false}, {"~3", true}, {"Allegro", false}, {"*", true}, {"ab", true}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.text);
        DigitPage page;
        CDigitList& digits = page.Ready();
        page.Word(w.text, CRect(196, 98, 240, 118));
        EXPECT_EQ(digits.TryAdd(box, 0, page.Params(0)), w.kept);
    }
    DigitPage page;
    CDigitList& digits = page.Ready();
    digits.SetWords(nullptr);
    EXPECT_FALSE(digits.TryAdd(box, 0, page.Params(0)));
    EXPECT_EQ(page.classified, 0);
}

TEST(DigitListTest, FindDigitAtTakesTheFirstItemCoveringSixTenthsOfTheSmallerBox)
{
    DigitPage page;
    CDigitList& digits = page.Ready();
    digits.items = {{100, 100, 10, 10, 5}, {200, 100, 10, 10, 6}};
    TXYWHRect inside{90, 90, 40, 40};
    EXPECT_EQ(digits.FindDigitAt(inside), 5);
    EXPECT_EQ(inside.x, 100);
    EXPECT_EQ(inside.width, 10);
    TXYWHRect sixty{204, 100, 10, 10};
    EXPECT_EQ(digits.FindDigitAt(sixty), 6);
    TXYWHRect less{205, 101, 10, 10};
    EXPECT_EQ(digits.FindDigitAt(less), -1);
    EXPECT_EQ(less.x, 205);
}

} // namespace
} // namespace jx
