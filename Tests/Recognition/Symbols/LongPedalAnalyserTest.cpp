#include "ArcPageFixture.h"

#include "Managers/LocMgrSigns.h"
#include "Symbols/LongPedalAnalyser.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Stave 0's lines run from row 101 to 181 between x 50 and 649; the line
// weight 15 over five lines makes the tolerance 7.
struct PedalPage : ArcPage {
    PedalPage() { Stave5(100); }
    // A pedal line three rows thick on row y with hooks two columns wide
    // rising the given heights (0 for none) at its ends.
    void PedalLine(int left, int right, int y, int leftHook, int rightHook)
    {
        Fill(left, y, right, y + 3);
        if (leftHook > 0)
            Fill(left, y - leftHook, left + 2, y + 3);
        if (rightHook > 0)
            Fill(right - 2, y - rightHook, right, y + 3);
    }
    // A notch rising ten rows between x and x + 20.
    void Notch(int x, int y)
    {
        Line(x, y, x + 10, y - 10, 3);
        Line(x + 10, y - 10, x + 20, y, 3);
    }
};

TEST(LongPedalAnalyserTest, HookedLinesUnderTheStaveArePedalLines)
{
    const struct {
        const char* what;
        int left, right, leftHook, rightHook;
        bool found;
    } cases[] = {
        {"hooks at both ends", 150, 450, 20, 20, true},
        {"hooks just taller than the tolerance", 150, 450, 6, 6, true},
        {"hooks as short as the tolerance", 150, 450, 5, 5, false},
        {"a straight line", 150, 450, 0, 0, false},
        {"one hook", 150, 450, 20, 0, false},
        {"too short to fit well", 150, 205, 20, 20, false},
        {"its middle right of the stave", 620, 700, 20, 20, false},
    };
    for (const auto& c : cases) {
        PedalPage page;
        page.PedalLine(c.left, c.right, 300, c.leftHook, c.rightHook);
        page.Ready();
        CLongPedalAnalyser analyser(&page.Locator().GetImage(), &page.Locator().GetStave(0)->Params());
        EXPECT_EQ(analyser.Analyse(CRect(c.left, 285, c.right, 300)), c.found) << c.what;
        if (!c.found)
            continue;
        EXPECT_EQ(analyser.line, CRect(c.left, 300 - c.leftHook, c.right, 303)) << c.what;
        EXPECT_EQ(analyser.leftKind, CLongPedalAnalyser::kHook) << c.what;
        EXPECT_EQ(analyser.rightKind, CLongPedalAnalyser::kHook) << c.what;
        EXPECT_TRUE(analyser.notches.empty()) << c.what;
    }
}

TEST(LongPedalAnalyserTest, ALineIsFollowedOverItsNotches)
{
    PedalPage page;
    page.PedalLine(150, 301, 300, 20, 0);
    page.Notch(300, 300);
    page.PedalLine(320, 450, 300, 0, 20);
    page.Ready();
    CLongPedalAnalyser analyser(&page.Locator().GetImage(), &page.Locator().GetStave(0)->Params());
    ASSERT_TRUE(analyser.Analyse(CRect(150, 285, 300, 300)));
    EXPECT_EQ(analyser.line, CRect(150, 280, 450, 303));
    EXPECT_EQ(analyser.notches, std::vector<int>{310});
}

// A line with a hook at its right end and a rounded plain left end, whose
// first column holds ink only in the middle row; on request a number and the
// bracket's left half before it.
TEST(LongPedalAnalyserTest, ALineBrokenForANumberIsNoPedalLine)
{
    const struct {
        const char* what;
        bool number, leftHalf;
        bool found;
    } cases[] = {
        {"a plain end with nothing beyond", false, false, true},
        {"a number beyond the plain end", true, false, true},
        {"a bracket's halves around its number", true, true, false},
        {"a bracket's halves around a gap", false, true, false},
    };
    for (const auto& c : cases) {
        PedalPage page;
        page.PedalLine(300, 450, 300, 0, 20);
        page.Fill(299, 301, 300, 302);
        if (c.number)
            page.Fill(275, 290, 290, 310);
        if (c.leftHalf)
            page.PedalLine(150, 265, 300, 20, 0);
        page.Ready();
        CLongPedalAnalyser analyser(&page.Locator().GetImage(), &page.Locator().GetStave(0)->Params());
        EXPECT_EQ(analyser.Analyse(CRect(300, 285, 450, 300)), c.found) << c.what;
        EXPECT_EQ(analyser.leftKind, CLongPedalAnalyser::kPlain) << c.what;
    }
}

TEST(LongPedalAnalyserTest, FoundLinesGoToTheLongPedalsOnce)
{
    PedalPage page;
    page.PedalLine(150, 450, 300, 20, 20);
    page.PedalLine(150, 450, 400, 0, 0);
    CLocArches& arcs = page.Ready();
    EXPECT_FALSE(arcs.TryLongPedalLine(CRect(150, 385, 450, 400)));
    EXPECT_TRUE(arcs.TryLongPedalLine(CRect(150, 285, 450, 300)));
    EXPECT_TRUE(arcs.TryLongPedalLine(CRect(200, 285, 300, 300)));
    CLocMgrLongPedal& pedals = page.Locator().longPedals;
    ASSERT_EQ(pedals.GetCount(), 1);
    EXPECT_EQ(pedals.GetAt(0)->rect, CRect(150, 280, 450, 303));
    EXPECT_EQ(pedals.GetAt(0)->stave, 0);
}

} // namespace
} // namespace jx
