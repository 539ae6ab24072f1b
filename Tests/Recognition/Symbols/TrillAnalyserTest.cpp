#include "../Locator/LocatorPageFixture.h"
#include "Locator/ComponentFinder.h"
#include "Locator/LocStave.h"
#include "Symbols/TrillAnalyser.h"
#include "vantor/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// The analyser with the net replaced: every square it would classify is
// kept and answered as a trill.
class NetAnswersTrill : public CTrillAnalyser {
public:
    using CTrillAnalyser::CTrillAnalyser;
    std::vector<vantor::Rect> asked;

protected:
    vantor::SymbolData Classify(const vantor::Rect& square) override
    {
        asked.push_back(square);
        vantor::SymbolData answer;
        answer.code = kTrillCode;
        return answer;
    }
};

// A stave (spacing 20) with its top line at row 101 and its bottom line at
// row 181, and the component finder over the page.
struct TrillPage : LocatorPage {
    std::shared_ptr<vantor::Image> image;
    std::unique_ptr<CComponentFinder> finder;

    TrillPage() : LocatorPage(300, 260) { AddStave(20, 280, 100); }
    // A "tr" 28 wide and 30 high at (x, y): the t's stem and bar, the r's
    // stem and arm, joined by a foot; armWidth stretches the r.
    TXYWHRect Trill(int x, int y, int armWidth = 14)
    {
        Fill(x, y, x + 6, y + 30);
        Fill(x, y + 8, x + 12, y + 12);
        Fill(x, y + 26, x + 18, y + 30);
        Fill(x + 14, y + 10, x + 19, y + 30);
        Fill(x + 14, y + 10, x + 14 + armWidth, y + 14);
        return {x, y, std::max(28, 14 + armWidth), 30};
    }
    bool Begin()
    {
        if (!LocatorPage::Begin())
            return false;
        Locator().InitStaveParams(0, &Stave(0), &Recognizer().Header(), 16, 16, 15);
        image = std::make_shared<vantor::Image>(page.width, page.height);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                image->Data()[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width)
                              + static_cast<std::size_t>(x)]
                    = page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] ? 0 : 255;
        finder = std::make_unique<CComponentFinder>(image.get());
        Locator().SetComponentFinder(finder.get());
        return true;
    }
    ~TrillPage() { Locator().SetComponentFinder(nullptr); }
};

TXYWHRect Around(const TXYWHRect& r) { return {r.x - 2, r.y - 2, r.width + 4, r.height + 4}; }

TEST(TrillAnalyserTest, ASignOverTheStaveGoesToTheNetWithItsAssembledBox)
{
    TrillPage page;
    const TXYWHRect sign = page.Trill(100, 40);
    ASSERT_TRUE(page.Begin());
    NetAnswersTrill analyser(page.Locator(), nullptr);
    const CTrillAnalyser::TResult result = analyser.FindTrill(Around(sign));
    ASSERT_EQ(analyser.asked.size(), 1u);
    EXPECT_EQ(result.code, CTrillAnalyser::kTrillCode);
    EXPECT_EQ(result.box.x, sign.x);
    EXPECT_EQ(result.box.y, sign.y);
    EXPECT_EQ(result.box.width, sign.width);
    EXPECT_EQ(result.box.height, sign.height);
    // A square twice the sign's larger side around its centre.
    EXPECT_EQ(analyser.asked[0].width, 60);
    EXPECT_EQ(analyser.asked[0].height, 60);
}

TEST(TrillAnalyserTest, MarksOnOrBelowTheStavesAndBadProportionsNeverReachTheNet)
{
    // Tops: over the stave, across its top line, below its bottom line.
    // Arms: 14 as drawn (28 x 30) or 34 (48 x 30, 1.6 times as wide as
    // high).
    struct Case {
        int top;
        int arm;
        bool asked;
    };
    for (const Case c : {Case{40, 14, true}, Case{85, 14, false}, Case{200, 14, false}, Case{40, 34, false}}) {
        TrillPage page;
        const TXYWHRect sign = page.Trill(100, c.top, c.arm);
        ASSERT_TRUE(page.Begin());
        NetAnswersTrill analyser(page.Locator(), nullptr);
        const CTrillAnalyser::TResult result = analyser.FindTrill(Around(sign));
        EXPECT_EQ(analyser.asked.size(), c.asked ? 1u : 0u) << c.top << " " << c.arm;
        EXPECT_EQ(result.code == CTrillAnalyser::kTrillCode, c.asked) << c.top << " " << c.arm;
    }
    // The t alone: 12 wide, 0.4 of its height.
    TrillPage page;
    page.Fill(100, 40, 106, 70);
    page.Fill(100, 48, 112, 52);
    ASSERT_TRUE(page.Begin());
    NetAnswersTrill analyser(page.Locator(), nullptr);
    analyser.FindTrill({98, 38, 32, 34});
    EXPECT_TRUE(analyser.asked.empty());
}

TEST(TrillAnalyserTest, ATrillWithABoldRGoesToTheNet)
{
    // A bold r ends its arm in a ball: its right third then outweighs the
    // middle one, where the t's foot and the r's thin stem stand, while the
    // t's stem keeps the left third and the left half the heaviest.
    TrillPage page;
    const TXYWHRect sign = page.Trill(100, 40);
    page.Fill(119, 47, 128, 60);
    ASSERT_TRUE(page.Begin());
    NetAnswersTrill analyser(page.Locator(), nullptr);
    const CTrillAnalyser::TResult result = analyser.FindTrill(Around(sign));
    EXPECT_EQ(analyser.asked.size(), 1u);
    EXPECT_EQ(result.code, CTrillAnalyser::kTrillCode);
}

TEST(TrillAnalyserTest, AnMWithInkAcrossItsWholeTopNeverReachesTheNet)
{
    // Three stems under one bar, 28 x 30: as even in its halves and thirds
    // as a trill and inked in its upper left corner, but the right half's
    // top is inked too, where a trill leaves room beside its t.
    TrillPage page;
    page.Fill(100, 40, 128, 45);
    for (const int x : {100, 111, 122})
        page.Fill(x, 40, x + 6, 70);
    ASSERT_TRUE(page.Begin());
    NetAnswersTrill analyser(page.Locator(), nullptr);
    analyser.FindTrill({98, 38, 32, 34});
    EXPECT_TRUE(analyser.asked.empty());
}

TEST(TrillAnalyserTest, AWordCoveringTheMarkWithInkedNeighboursOnBothSidesMakesItText)
{
    // Blocks of 20 x 20 in the sign-sized boxes left and right of it.
    struct Case {
        bool word;
        bool left;
        bool right;
        bool asked;
    };
    for (const Case c : {Case{true, true, true, false}, Case{true, true, false, true}, Case{false, true, true, true}}) {
        TrillPage page;
        const TXYWHRect sign = page.Trill(100, 40);
        if (c.left)
            page.Fill(76, 45, 96, 65);
        if (c.right)
            page.Fill(131, 45, 151, 65);
        ASSERT_TRUE(page.Begin());
        const std::vector<CRect> words{CRect(70, 35, 160, 75)};
        NetAnswersTrill analyser(page.Locator(), c.word ? &words : nullptr);
        analyser.FindTrill(Around(sign));
        EXPECT_EQ(analyser.asked.size(), c.asked ? 1u : 0u) << c.word << c.left << c.right;
    }
}

} // namespace
} // namespace jx
