#include "DynamicsPageFixture.h"
#include "RecogOptionScope.h"
#include "Job/RecogOptions.h"
#include "Options/IPropertiesOwner.h"
#include "Symbols/DynamicsRecognizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

// The recognizer with the features of each measured rectangle chosen by the
// test, so that the checks' decisions do not hang on how a drawn letter's
// moments come out.
class FeaturesByRect : public CDynamicsRecognizer {
public:
    FeaturesByRect(DynamicsPage& page, std::function<std::array<int, 6>(const CRect&)> choose)
        : CDynamicsRecognizer(page.page.recognizer.Image(), *page.staves, &page.Locator()),
          m_choose(std::move(choose))
    {
    }
    TGlyphFeatures MeasureFeatures(const CRect& rect) const override
    {
        TGlyphFeatures glyph = CDynamicsRecognizer::MeasureFeatures(rect);
        glyph.f = m_choose(rect);
        return glyph;
    }

private:
    std::function<std::array<int, 6>(const CRect&)> m_choose;
};

int Count(CLocPage& locator, EDynamicKind kind) { return locator.dynamics.Of(kind).GetCount(); }

TEST(DynamicsRecognizerTest, ABoxInsideOneExaminedOnItsStaveIsADuplicateEvenWhenThatOneFailed)
{
    DynamicsPage page;
    // A bar longer than four spacings: its fitting fails.
    page.Fill(50, 220, 170, 226);
    ASSERT_TRUE(page.Begin());
    FeaturesByRect recognizer(page, [](const CRect&) { return kPrototypeP; });
    EXPECT_FALSE(recognizer.Recognize(CRect(50, 215, 70, 230), 0));
    ASSERT_EQ(recognizer.Examined().GetCount(), 1);
    const CRect examined = recognizer.Examined().GetAt(0)->rect;
    EXPECT_GT(examined.Width(), 4 * DynamicsPage::kSpacing);

    EXPECT_FALSE(recognizer.Recognize(CRect(60, 218, 100, 228), 0));
    EXPECT_EQ(recognizer.Duplicates(), 1);
    // The same box on the other stave is examined afresh.
    EXPECT_FALSE(recognizer.Recognize(CRect(60, 218, 100, 228), 1));
    EXPECT_EQ(recognizer.Duplicates(), 1);
    EXPECT_EQ(recognizer.Calls(), 3);
}

TEST(DynamicsRecognizerTest, ABoxTouchingAStoredMarkIsRefusedBeforeFitting)
{
    DynamicsPage page;
    const CRect p = page.P(100, DynamicsPage::kGlyphTop);
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    locator.dynamics.Of(EDynamicKind::PedalUp).Add(0, CRect(60, 190, 100, 210));
    FeaturesByRect recognizer(page, [](const CRect&) { return kPrototypeP; });
    EXPECT_FALSE(recognizer.Recognize(p, 0));
    EXPECT_EQ(recognizer.Examined().GetCount(), 0);
    EXPECT_EQ(Count(locator, EDynamicKind::P), 0);
    // Away from the stored mark the same glyph is a p.
    locator.dynamics.Of(EDynamicKind::PedalUp).RemoveAll();
    EXPECT_TRUE(recognizer.Recognize(p, 0));
    EXPECT_EQ(Count(locator, EDynamicKind::P), 1);
}

TEST(DynamicsRecognizerTest, APWithAnMBeforeItIsStoredAsMpOnTheWidenedBox)
{
    // The widened box's features: the mp prototype, or a glyph far from
    // every prototype.
    struct Case {
        bool withM;
        std::array<int, 6> widened;
        EDynamicKind stored;
    };
    for (const Case& c : {Case{true, kPrototypeMP, EDynamicKind::MP}, Case{true, {}, EDynamicKind::P},
                          Case{false, kPrototypeMP, EDynamicKind::P}}) {
        DynamicsPage page;
        const CRect m = c.withM ? page.M(70, DynamicsPage::kGlyphTop) : CRect();
        const CRect p = page.P(100, DynamicsPage::kGlyphTop);
        ASSERT_TRUE(page.Begin());
        FeaturesByRect recognizer(page,
                                  [&](const CRect& rect) { return rect.left < p.left ? c.widened : kPrototypeP; });
        EXPECT_TRUE(recognizer.Recognize(p, 0));
        CLocPage& locator = page.Locator();
        EXPECT_EQ(Count(locator, EDynamicKind::MP) + Count(locator, EDynamicKind::P), 1);
        ASSERT_EQ(Count(locator, c.stored), 1);
        const CRect stored = locator.dynamics.Of(c.stored).GetAt(0)->rect;
        EXPECT_EQ(stored.left, c.stored == EDynamicKind::MP ? m.left : p.left);
        EXPECT_EQ(stored.right, p.right);
    }
}

TEST(DynamicsRecognizerTest, APWhoseBowlEnclosesNoWhiteIsNoP)
{
    // The open glyph passes the p's own check; only the closed bowl is kept.
    for (const bool open : {false, true}) {
        DynamicsPage page;
        const CRect p = page.P(100, DynamicsPage::kGlyphTop, open ? 3 : 0);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        ASSERT_EQ(locator.dynamics.Of(EDynamicKind::P).CheckShape(p, 0, page.Features(p, kPrototypeP)), 0) << open;
        FeaturesByRect recognizer(page, [](const CRect&) { return kPrototypeP; });
        EXPECT_EQ(recognizer.Recognize(CRect(p.left - 5, p.top - 5, p.right + 5, p.bottom + 5), 0), !open);
        EXPECT_EQ(Count(locator, EDynamicKind::P), open ? 0 : 1);
    }
}

TEST(DynamicsRecognizerTest, WithThePedalOptionOffNoPedalMarkIsChosen)
{
    RecogOptionScope option(kOptionPedals, false);
    DynamicsPage page;
    const CRect star = page.Star(100, DynamicsPage::kGlyphTop, 9);
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    FeaturesByRect recognizer(page, [](const CRect&) { return kPrototypeStar; });
    // The star's own check takes it; the recognizer does not ask it.
    EXPECT_EQ(locator.dynamics.Of(EDynamicKind::PedalUp).CheckShape(star, 0, page.Features(star, kPrototypeStar)), 0);
    EXPECT_FALSE(recognizer.Recognize(CRect(star.left - 5, star.top - 5, star.right + 5, star.bottom + 5), 0));
    for (int k = 0; k < CLocDynamics::kKinds; ++k)
        EXPECT_EQ(Count(locator, static_cast<EDynamicKind>(k)), 0);
}

TEST(DynamicsRecognizerTest, TheFitTakesInkRightOfTheBoxInRowsGainedAtTheTop)
{
    // Two leaning stems on one cross stroke, the second with a hook that
    // reaches past the stroke's end: from a box at the foot of the first
    // stem the top rows are gained only after the stroke widened the box.
    DynamicsPage page;
    page.Fill(100, 230, 107, 260);
    page.Fill(110, 200, 117, 225);
    page.Fill(95, 225, 140, 230);
    page.Fill(125, 200, 132, 245);
    page.Fill(125, 200, 150, 204);
    ASSERT_TRUE(page.Begin());
    CDynamicsRecognizer recognizer(page.page.recognizer.Image(), *page.staves, &page.Locator());
    CRect fitted(100, 250, 106, 259);
    ASSERT_TRUE(recognizer.FitBox(fitted, 0));
    EXPECT_EQ(fitted.top, 200);
    EXPECT_EQ(fitted.right, 149);
}

} // namespace
} // namespace jx
