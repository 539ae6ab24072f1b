/*
 * Checks the search for short ties on small drawn pages that hold an arc, a few heads with stems
 * on one stave, and a fake net with a fixed answer. A test draws its ink first, then calls Ready
 * to get the arcs object, installs the net's answer and runs FindShortTies. The outcome is read
 * from the arcs vector, while the asked counter tells a candidate dropped on its geometry from one
 * the net was shown and refused.
 */
#include "ArcPageFixture.h"

#include "Locator/LocStem.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Stave 0 from row 101 to 181 (S 20, H 80); the heads stand well below
// it on rows 320 to 333, and the ties drawn under them are cups whose
// flat row 345 rises eight rows to each end.
struct TiePage : ArcPage {
    TiePage() { Stave5(100); }
    std::vector<int> heads;

    // Heads of equal position at the given x, one stem each, left to right.
    CLocArches& Ready(const std::vector<int>& xs)
    {
        heads = xs;
        CLocArches& arcs = ArcPage::Ready();
        CLocStave& stave = *Locator().GetStave(0);
        for (auto x = xs.rbegin(); x != xs.rend(); ++x) {
            CLocStem stem(&Locator());
            // The stem takes columns x + 15 and x + 16, at the right edge of a head covering x to
            // x + 15. For x = 200 the head's last column is therefore 215.
            stem.rect = stem.bounds = stem.fullBounds = CRect(*x + 15, 260, *x + 17, 334);
            stem.notes[0].Init(120, CRect(*x, 320, *x + 16, 334), 1);
            stem.noteCount = 1;
            stave.InsertStem(stave.GetStemCount(), stem);
        }
        return arcs;
    }
    // With a = 222 and length 30 the flat row covers columns 222 to 251, and the ends lie at
    // columns 214 and 259 on row 337.
    void Cup(int a, int length) { FlatArc(a, 345, length, 8, 8, false); }
    // The net answers code to every square it is shown; asked counts them.
    int asked = 0;
    void NetAnswers(CLocArches& arcs, int code)
    {
        // The callback holds a pointer to the page, so the page must outlive every search made
        // through arcs. The width of 80 is the stave's height H.
        arcs.classifyShortTie = [this, code](const TXYWHRect& square) {
            ++asked;
            EXPECT_EQ(square.width, 80);
            return code;
        };
    }
};

TEST(ShortTieSearchTest, TiesBetweenEqualHeadsAreConfirmedByTheNet)
{
    // Distance counts from the left head's last column: 315 - 215 = 100 = S + H still pairs, 316
    // gives 101 and does not. With heads at 200, 240 and 280 the arc ends at column 269, past the
    // nearer head at 240, so no tie is found.
    const struct {
        const char* what;
        std::vector<int> heads;
        int tie, length, answer;
        int found;
    } cases[] = {
        {"a tie under two heads", {200, 260}, 222, 30, 207, 1},
        {"the net says it curves the other way", {200, 260}, 222, 30, 208, 0},
        {"the net sees no tie", {200, 260}, 222, 30, 171, 0},
        {"heads exactly S + H apart", {200, 315}, 240, 30, 207, 1},
        {"a pixel further", {200, 316}, 240, 30, 207, 0},
        {"an apex as wide as half a spacing", {200, 260}, 232, 10, 207, 1},
        {"a pixel narrower", {200, 260}, 232, 9, 207, 0},
        {"a head between is the nearer partner", {200, 240, 280}, 222, 40, 207, 0},
        {"without it the far head pairs", {200, 280}, 222, 40, 207, 1},
        {"a tie leaving the last note", {300}, 316, 30, 207, 1},
        {"a tie reaching the first note", {300}, 254, 30, 207, 1},
    };
    for (const auto& c : cases) {
        TiePage page;
        page.Cup(c.tie, c.length);
        CLocArches& arcs = page.Ready(c.heads);
        page.NetAnswers(arcs, c.answer);
        arcs.FindShortTies();
        ASSERT_EQ(arcs.arcs.size(), static_cast<std::size_t>(c.found)) << c.what;
        // A case that finds nothing although the net would say 207 must fail on geometry, before
        // the net is asked; the answers 208 and 171 can only refuse after it was asked.
        EXPECT_EQ(page.asked > 0, c.found > 0 || c.answer != 207) << c.what;
        if (c.found == 0)
            continue;
        const CArcheInfo& tie = *arcs.arcs[0];
        EXPECT_EQ(tie.code, kArcTie) << c.what;
        EXPECT_EQ(tie.below, 1) << c.what;
        EXPECT_EQ(tie.end1, CPoint(c.tie - 8, 337)) << c.what;
        // The last flat column is tie + length - 1 and the arm adds eight more: 222 + 30 + 7 =
        // 259.
        EXPECT_EQ(tie.end2, CPoint(c.tie + c.length + 7, 337)) << c.what;
    }
}

TEST(ShortTieSearchTest, ARunEndingOnAHeadIsNoTie)
{
    TiePage page;
    page.Cup(222, 30);
    // This bar climbs from the left end of the flat row to row 332, level with the heads' lowest
    // rows.
    page.Fill(222, 332, 224, 346);
    CLocArches& arcs = page.Ready({200, 260});
    page.NetAnswers(arcs, 207);
    arcs.FindShortTies();
    EXPECT_TRUE(arcs.arcs.empty());
    EXPECT_EQ(page.asked, 0);
}

TEST(ShortTieSearchTest, ATieKnownAlreadyIsNotStoredAgain)
{
    TiePage page;
    page.Cup(222, 30);
    CLocArches& arcs = page.Ready({200, 260});
    page.NetAnswers(arcs, 207);
    arcs.FindShortTies();
    ASSERT_EQ(arcs.arcs.size(), 1u);
    EXPECT_EQ(page.asked, 1) << "the net sees each pair of ends once";
    arcs.FindShortTies();
    EXPECT_EQ(arcs.arcs.size(), 1u);
    // An unchanged count shows that the stored tie is recognised before the net is consulted.
    EXPECT_EQ(page.asked, 1);
}

TEST(ShortTieSearchTest, AnArcKnownBeforeHidesTheTieOnlyWhenItsEndsBoxIsAboutTheTies)
{
    // The tie's ends box runs from column 214 to 259 and row 337 to 345.
    const struct {
        const char* what;
        int code;
        CRect rect, ends;
        bool stored;
    } cases[] = {
        {"a slur curving round the tie", kArcSlur, CRect(150, 380, 330, 386), CRect(150, 300, 330, 386), true},
        {"the tie as the row scan found it", kArcTie, CRect(222, 345, 252, 346), CRect(214, 337, 260, 346), false},
        {"the tie with its ends followed down the heads", kArcTie, CRect(222, 345, 252, 346),
         CRect(214, 320, 260, 346), false},
    };
    // The slur's box encloses the tie's but is 180 by 86 against roughly 45 by 8, so it counts as
    // another arc. The other two share the tie's columns, and growing up to row 320 does not make
    // a box a different tie.
    for (const auto& c : cases) {
        TiePage page;
        page.Cup(222, 30);
        CLocArches& arcs = page.Ready({200, 260});
        page.NetAnswers(arcs, 207);
        auto known = std::make_unique<CArcheInfo>(nullptr, &page.Locator());
        known->code = c.code;
        known->rect = c.rect;
        known->endsRect = c.ends;
        // The known arc goes in before the search, so a newly stored tie lands at index 1.
        arcs.arcs.push_back(std::move(known));
        arcs.FindShortTies();
        ASSERT_EQ(arcs.arcs.size(), c.stored ? 2u : 1u) << c.what;
        if (c.stored)
            EXPECT_EQ(arcs.arcs[1]->endsRect, CRect(214, 337, 259, 345)) << c.what;
    }
}

TEST(ShortTieSearchTest, ATieAboveTheHeadsIsKeptOnlyWhenTheNetSaysAbove)
{
    // A cap whose flat row 305 falls eight rows to each end, between the
    // stems and over the heads' tops on row 320.
    for (const int answer : {208, 207}) {
        SCOPED_TRACE(answer);
        TiePage page;
        // The cap's ends fall on columns 228 and 273 at row 313, clear of the stems at 215 and
        // 315.
        page.FlatArc(236, 305, 30, 8, 8);
        CLocArches& arcs = page.Ready({200, 300});
        page.NetAnswers(arcs, answer);
        arcs.FindShortTies();
        // The net is asked in both runs, so 207 is refused for naming the wrong side and not for
        // the arc's shape.
        EXPECT_GT(page.asked, 0);
        ASSERT_EQ(arcs.arcs.size(), answer == 208 ? 1u : 0u);
        if (answer == 208)
            EXPECT_EQ(arcs.arcs[0]->below, 0);
    }
}

} // namespace
} // namespace jx
