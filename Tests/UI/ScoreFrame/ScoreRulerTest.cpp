// The rulers' scale (labels and ticks for a unit size) and their markers:
// hit testing by band half, dragging markers of one id together, drops.
#include "CScoreRuler.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace jx::test {
namespace {

// A page at device x 100 (unscrolled), zoom 1: one page unit per 100 pixels
// would be too coarse, so zoom 10 gives 10 device pixels per 100 units.
class RulerTestOwner : public IScoreRulerOwner {
public:
    double GetRulerZoom() const override { return zoom; }
    double GetRulerScale() const override { return 20; }
    CPoint GetRulerScroll() const override { return scroll; }
    CPoint GetRulerPageOrigin() const override { return CPoint(100, 100); }
    CSize GetRulerPageSize() const override { return CSize(75600, 106920); }
    CSize GetRulerClientSize() const override { return CSize(800, 600); }
    void ChangeRulerPosition(int id, int position) override { drops.emplace_back(id, position); }

    double zoom = 10;
    CPoint scroll{0, 0};
    std::vector<std::pair<int, int>> drops;
};

TEST(ScoreRulerScale, LabelSpacingFollowsTheUnitSize)
{
    struct Case {
        double d;
        int unitsPerLabel;
        bool ticks;
    };
    for (const Case& c : {Case{20, 2, false}, Case{30, 1, true}, Case{40, 1, true}, Case{7, 5, false}}) {
        const ScoreRulerScale scale = ComputeScoreRulerScale(0, 0, 400, c.d);
        EXPECT_EQ(scale.unitsPerLabel, c.unitsPerLabel) << c.d;
        EXPECT_EQ(!scale.halfTicks.empty(), c.ticks) << c.d;
        EXPECT_EQ(!scale.quarterTicks.empty(), c.ticks) << c.d;
    }
    // At 20 pixels per centimetre: a label every second centimetre.
    const ScoreRulerScale scale = ComputeScoreRulerScale(0, 0, 200, 20);
    ASSERT_GE(scale.labels.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(scale.labels[k].position, static_cast<int>(k) * 40);
        EXPECT_EQ(scale.labels[k].text, std::to_string(2 * k));
    }
}

TEST(ScoreRulerScale, LabelsBeforeThePageOriginCountUpward)
{
    // Page origin at 100 pixels, 40 pixels per unit: 60 is one unit before it.
    const ScoreRulerScale scale = ComputeScoreRulerScale(0, 100, 300, 40);
    std::vector<std::string> texts;
    for (const ScoreRulerLabel& label : scale.labels)
        texts.push_back(label.text);
    EXPECT_EQ(scale.labels.front().position, 20);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1", "0", "1", "2", "3", "4", "5"}));
}

TEST(ScoreRuler, NegativePositionsAreStoredAsZero)
{
    CScoreRuler ruler(false);
    ruler.AddMarker(-50, 1, 1, 0);
    ruler.AddColouredMarker(300, 2, 0, 1, 0x0000FF, 0x000080, 0x8080FF);
    ASSERT_EQ(ruler.GetMarkers().size(), 2u);
    EXPECT_EQ(ruler.GetMarkers()[0].position, 0);
    EXPECT_EQ(ruler.GetMarkers()[0].fill, 0x00C400u) << "default green";
    EXPECT_EQ(ruler.GetMarkers()[1].fill, 0x0000FFu);
}

TEST(ScoreRuler, PressPicksTheLastMarkerOfItsBandHalf)
{
    RulerTestOwner owner;
    CScoreRuler ruler(false);
    ruler.SetOwner(&owner);
    // Page unit 1000 lies at device 100 + 1000 * 10 / 100 + 20 = 220.
    ruler.AddMarker(1000, 7, 1, 0);
    ruler.AddMarker(1010, 8, 1, 0);
    ruler.AddMarker(1000, 9, 0, 0);
    struct Case {
        int x, y, id;
    };
    for (const Case& c : {Case{220, 5, 8}, Case{220, 9, 8}, Case{220, 10, 9}, Case{220, 15, 9}, Case{300, 5, 0},
                          Case{226, 15, 0}}) {
        ruler.BeginDrag(c.x, c.y);
        EXPECT_EQ(ruler.GetDraggedId(), c.id) << c.x << "," << c.y;
    }
    ruler.EndDrag();
    EXPECT_TRUE(owner.drops.empty()) << "a press on nothing drops nothing";
}

TEST(ScoreRuler, MarkersOfOneIdMoveTogetherAndTheLaterOneIsReported)
{
    RulerTestOwner owner;
    CScoreRuler ruler(true);
    ruler.SetOwner(&owner);
    ruler.AddMarker(2000, 4, 0, 1);
    ruler.AddMarker(2600, 5, 0, 1);
    ruler.AddMarker(5000, 4, 0, 1);
    // The left ruler measures along y: 2000 units lie at 100 + 200 + 20.
    ruler.BeginDrag(15, 320);
    ASSERT_EQ(ruler.GetDraggedId(), 4);
    ruler.DragTo(420);
    EXPECT_EQ(ruler.GetMarkers()[0].position, 3000);
    EXPECT_EQ(ruler.GetMarkers()[1].position, 2600);
    EXPECT_EQ(ruler.GetMarkers()[2].position, 3000);
    ruler.DragTo(40);
    EXPECT_EQ(ruler.GetMarkers()[0].position, 0) << "before the page origin";
    ruler.EndDrag();
    ASSERT_EQ(owner.drops.size(), 1u);
    EXPECT_EQ(owner.drops[0], std::make_pair(4, 0));
    EXPECT_EQ(ruler.GetDraggedId(), 0);

    owner.scroll = CPoint(0, 200);
    ruler.BeginDrag(15, 180);
    EXPECT_EQ(ruler.GetDraggedId(), 5) << "the scroll position moves the ruler";
}

} // namespace
} // namespace jx::test
