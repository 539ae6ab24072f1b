#include "HeadPageFixture.h"

#include <algorithm>

namespace jx {
namespace {

// A stem up with a filled head left of it in the space below the stave's
// first ledger position (code 121), and whatever dot is drawn (its side
// given); with a flag box given, the stem carries one flag there.
CLocStem& StemWithDot(HeadPage& page, bool dot, const CRect& flag = CRect(), int side = 6)
{
    page.HeadLeftAt(250);
    if (dot)
        page.Fill(212, 247, 212 + side, 247 + side);
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator());
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    stem.notes[0].Init(121, CRect(180, 240, 200, 260), 1);
    stem.notes[0].side = 1;
    stem.notes[0].solid = 1;
    stem.noteCount = 1;
    stem.flagRect = flag;
    stem.flagCount = flag.IsRectEmpty() ? 0 : 1;
    stem.SettleHeads();
    stave.InsertStem(0, stem);
    page.Locator().AssignStemDots();
    return *stave.GetStem(0);
}

TEST(StemDotsTest, ADotBesideTheHeadIsTheStemsDot)
{
    HeadPage page;
    const CLocStem& stem = StemWithDot(page, true);
    EXPECT_EQ(stem.notes[0].dotCount, 1);
    EXPECT_EQ(stem.notes[0].dotRect, CRect(212, 247, 218, 253));
    EXPECT_EQ(stem.dotCount, 1);
    EXPECT_EQ(stem.dotRight, 218);

    HeadPage bare;
    EXPECT_EQ(StemWithDot(bare, false).dotCount, 0) << "the stem beside the head is no dot";
}

TEST(StemDotsTest, TheTipOfTheStemsOwnFlagIsNoDot)
{
    // A blob less than a third of a spacing across where the stem's flag
    // hangs down beside the head is the flag's end; a dot's size there, or
    // the small blob clear of the flag, is a dot.
    struct Case {
        CRect flag;
        int side;
        int dots;
    };
    for (const Case& c : {Case{CRect(203, 160, 220, 254), 6, 0}, Case{CRect(203, 160, 220, 254), 8, 1},
                          Case{CRect(203, 160, 220, 230), 6, 1}}) {
        SCOPED_TRACE(testing::Message() << c.flag.bottom << " " << c.side);
        HeadPage page;
        EXPECT_EQ(StemWithDot(page, true, c.flag, c.side).notes[0].dotCount, c.dots);
    }
}

TEST(StemDotsTest, ADotPastAnotherStemsHeadIsNotTheStemsDot)
{
    // A small head with its own stem close right of the head, and a dot
    // right of that: the dot (a grace flag's end or the small head's dot)
    // is not the first head's. Without the second stem it is.
    for (const bool between : {false, true}) {
        SCOPED_TRACE(between);
        HeadPage page;
        page.HeadLeftAt(250);
        page.Fill(217, 247, 223, 253);
        if (between) {
            page.Fill(203, 244, 213, 256);
            page.Fill(213, 200, 215, 250);
        }
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        const auto add = [&](const CRect& stemRect, const CRect& head) {
            CLocStem stem(&page.Locator());
            stem.rect = stem.bounds = stemRect;
            stem.notes[0].Init(121, head, 1);
            stem.notes[0].side = 1;
            stem.notes[0].solid = 1;
            stem.noteCount = 1;
            stem.SettleHeads();
            stave.InsertStem(stave.GetStemCount(), stem);
        };
        add(CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270), CRect(180, 240, 200, 260));
        if (between)
            add(CRect(213, 200, 215, 250), CRect(203, 244, 213, 256));
        page.Locator().AssignStemDots();
        EXPECT_EQ(stave.GetStem(0)->notes[0].dotCount, between ? 0 : 1);
    }
}

TEST(StemDotsTest, DotsInARowRightOfTheHeadsCountTogether)
{
    // A second dot beside the first makes a double dot; a blob right of the
    // first but above its rows (a tie's end) is no second dot.
    struct Case {
        int top;
        int dots;
        CRect rect;
    };
    for (const Case& c : {Case{247, 2, CRect(212, 247, 227, 253)}, Case{238, 1, CRect(212, 247, 218, 253)}}) {
        SCOPED_TRACE(c.top);
        HeadPage page;
        page.Fill(221, c.top, 227, c.top + 6);
        const CLocStem& stem = StemWithDot(page, true);
        EXPECT_EQ(stem.notes[0].dotCount, c.dots);
        EXPECT_EQ(stem.notes[0].dotRect, c.rect);
        EXPECT_EQ(stem.dotCount, c.dots);
    }
}

TEST(StemDotsTest, AFlagsTailTaperingBetweenTwoLinesIsNoDot)
{
    // The tail's last piece in a space beside the head, a dot's size: a
    // stroke three columns wide slanting down, or a round dot the tail
    // touches at its top; only inside the flag's box is a stroke the tail.
    HeadPage page;
    for (int y = 247; y < 256; ++y) {
        const int x = 218 - (y - 247) * 3 / 4;
        page.Fill(x, y, x + 3, y + 1);
    }
    page.Fill(302, 247, 305, 251);
    page.Fill(300, 251, 309, 256);
    page.Fill(301, 256, 308, 259);
    CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    stem.flagCount = 1;
    stem.flagRect = CRect(203, 160, 320, 256);
    const TXYWHRect stroke{212, 247, 9, 9}, dot{300, 247, 9, 12};
    EXPECT_TRUE(stem.IsFlagTip(stroke, params));
    EXPECT_FALSE(stem.IsFlagTip(dot, params)) << "a dot the tail runs into is a dot";
    stem.flagRect = CRect(203, 160, 220, 230);
    EXPECT_FALSE(stem.IsFlagTip(stroke, params)) << "clear of the flag";
}

TEST(StemDotsTest, EachHeadOfAChordOnLinesKeepsTheDotAboveIt)
{
    // Two heads on adjacent lines below the stave, each dotted in the space
    // above it: the upper head's search reaches both dots and must take its
    // own, or the lower head finds none and the chord loses its dot.
    HeadPage page;
    page.HeadLeftAt(240);
    page.HeadLeftAt(260);
    page.Fill(212, 227, 218, 233);
    page.Fill(212, 247, 218, 253);
    page.Ready();
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator());
    stem.rect = stem.bounds = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);
    for (int i = 0; i < 2; ++i) {
        stem.notes[i].Init(122 - 2 * i, CRect(180, 230 + 20 * i, 200, 250 + 20 * i), 1);
        stem.notes[i].side = 1;
        stem.notes[i].solid = 1;
    }
    stem.noteCount = 2;
    stem.SettleHeads();
    stave.InsertStem(0, stem);
    page.Locator().AssignStemDots();
    const CLocStem& dotted = *stave.GetStem(0);
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < dotted.noteCount; ++i)
        rows.emplace_back(dotted.notes[i].rect.top, dotted.notes[i].dotRect.top);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{230, 227}, {250, 247}}));
    EXPECT_EQ(dotted.dotCount, 1);
}

TEST(StemDotsTest, AHeadOnALineLooksInBothSpaces)
{
    CLocStem stem;
    CLocNote head;
    head.Init(130, CRect(180, 140, 200, 160), 1);
    const TXYWHRect onLine = stem.DotRegion(head, 20);
    EXPECT_EQ(onLine.y, 150 - 20);
    EXPECT_EQ(onLine.height, 41);
    EXPECT_EQ(onLine.x, 201);
    EXPECT_EQ(onLine.width, 35);
    head.position = 131;
    const TXYWHRect inSpace = stem.DotRegion(head, 20);
    EXPECT_EQ(std::make_pair(inSpace.y, inSpace.height), std::make_pair(140, 20)) << "a space searches its own rows";
}

} // namespace
} // namespace jx
