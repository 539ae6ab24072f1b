#include "ArcPageFixture.h"

#include "Job/RecogPageInfo.h"
#include "Locator/LocStem.h"
#include "TextOcr/TextOcr.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Stave 0's first line is row 101 and its last 181 (S 20, H 80); stave 1's
// first line is row 401. A bracket between them belongs to stave 1.
struct BracketPage : ArcPage {
    BracketPage() : ArcPage(700, 600)
    {
        Stave5(100);
        Stave5(400);
    }
    // A line of the given thickness from x left, width wide, at row top,
    // with hooks of the given depths (0 for none) two columns wide.
    void Bracket(int left, int top, int width, int leftDepth, int rightDepth, int thickness = 2)
    {
        Fill(left, top, left + width, top + thickness);
        if (leftDepth > 0)
            Fill(left, top, left + 2, top + leftDepth);
        if (rightDepth > 0)
            Fill(left + width - 2, top, left + width, top + rightDepth);
    }
};

TEST(EndingBracketTest, BracketsAreMeasuredAndRefusedByTheirShape)
{
    // The cases come in pairs on either side of a limit. The stave above ends at row 181, so a
    // line at 201 is exactly one S below and refused, while 202 passes. A hook needs 1.5 x 20 = 30
    // rows. From row 320 a depth of 82 gives 402, past the first line at 401; 78 gives 398 and
    // stops short.
    const struct {
        const char* what;
        int top, width, leftDepth, rightDepth, thickness;
        bool found;
    } cases[] = {
        {"both hooks", 320, 200, 40, 40, 2, true},
        {"a start hook only", 320, 200, 40, 0, 2, true},
        {"an end hook only", 320, 200, 0, 40, 2, true},
        {"one spacing under the stave above", 201, 200, 40, 40, 2, false},
        {"a pixel lower", 202, 200, 40, 40, 2, true},
        {"exactly five heads wide", 320, 5 * ArcPage::kN, 40, 40, 2, true},
        {"a pixel shorter", 320, 5 * ArcPage::kN - 1, 40, 40, 2, false},
        {"hooks exactly 1.5 S deep", 320, 200, 30, 0, 2, true},
        {"hooks a pixel shorter", 320, 200, 29, 29, 2, false},
        {"no hooks", 320, 200, 0, 0, 2, false},
        {"hooks reaching the first line", 320, 200, 82, 0, 2, false},
        {"hooks ending just above it", 320, 200, 78, 0, 2, true},
        {"as thick as a beam", 320, 200, 40, 40, 9, false},
        {"a little thinner", 320, 200, 40, 40, 7, true},
        {"a line one pixel thin", 320, 200, 40, 40, 1, true},
    };
    for (const auto& c : cases) {
        // A new page for each case keeps an ending found earlier out of the count.
        BracketPage page;
        page.Bracket(200, c.top, c.width, c.leftDepth, c.rightDepth, c.thickness);
        CLocArches& arcs = page.Ready();
        EXPECT_EQ(arcs.FindEnding(CRect(200, c.top, 200 + c.width, c.top)), c.found) << c.what;
        // A refusal must leave nothing behind, and the size has to be certain before the first
        // ending is read below.
        ASSERT_EQ(arcs.endings.size(), c.found ? 1u : 0u) << c.what;
        if (!c.found)
            continue;
        const CEnding& ending = *arcs.endings[0];
        EXPECT_EQ(ending.stave, 1u) << c.what;
        // The deeper hook sets the bottom: depths 40 and 0 from row 320 give 360.
        EXPECT_EQ(ending.rect, CRect(200, c.top, 200 + c.width, c.top + std::max(c.leftDepth, c.rightDepth)))
            << c.what;
        EXPECT_EQ(ending.startHook, c.leftDepth >= 30 ? 1 : 0) << c.what;
        EXPECT_EQ(ending.endHook, c.rightDepth >= 30 ? 1 : 0) << c.what;
        EXPECT_EQ(ending.number, 0) << c.what << ": no text reader";
    }
}

TEST(EndingBracketTest, AStrokeCrossingTheLineFromAboveIsNoHook)
{
    // The stroke ends 5 rows above stave 1; from 130 rows up it is what an
    // erased system barline leaves between the staves, under a slur's top.
    for (const auto& [rise, found] : {std::pair{0, true}, {9, true}, {10, false}, {130, false}}) {
        BracketPage page;
        // The bracket has no hooks of its own; the stroke drawn next serves as its start hook.
        // With a rise of 0 it runs down from the line and counts. A rise of 9 rows is still
        // tolerated, while 10, half a spacing, makes it a crossing stroke.
        page.Bracket(200, 320, 200, 0, 0);
        page.Fill(200, 320 - rise, 202, 396);
        CLocArches& arcs = page.Ready();
        EXPECT_EQ(arcs.FindEnding(CRect(200, 320, 400, 320)), found) << rise;
    }
}

TEST(EndingBracketTest, ABracketUnderTheLastStaveHasNoStave)
{
    BracketPage page;
    // Stave 1 ends at row 481, so this line is 39 rows clear of it and its hooks are deep enough.
    // What it lacks is a stave below to belong to.
    page.Bracket(200, 520, 200, 40, 40);
    CLocArches& arcs = page.Ready();
    ASSERT_TRUE(arcs.SetCurrentStave(*page.staves, 1));
    EXPECT_FALSE(arcs.FindEnding(CRect(200, 520, 400, 520)));
    EXPECT_TRUE(arcs.endings.empty());
}

TEST(EndingBracketTest, ASecondRunOfTheLineAddsNothing)
{
    BracketPage page;
    // Three rows thick, so the run at row 321 below still lies within the same line.
    page.Bracket(200, 320, 200, 40, 40, 3);
    CLocArches& arcs = page.Ready();
    EXPECT_TRUE(arcs.FindEnding(CRect(200, 320, 400, 320)));
    EXPECT_FALSE(arcs.FindEnding(CRect(200, 321, 400, 321)));
    EXPECT_EQ(arcs.endings.size(), 1u);
}

TEST(EndingBracketTest, OnlyRunsSeenFromAboveAreTriedAsBrackets)
{
    BracketPage page;
    page.Bracket(200, 320, 200, 40, 40);
    CLocArches& arcs = page.Ready();
    // The result is true both times and does not tell whether a bracket was stored; just the
    // endings list shows that. The first call must not keep the second from trying the same run.
    EXPECT_TRUE(arcs.HandleLongRun(CRect(200, 320, 400, 320), false));
    EXPECT_TRUE(arcs.endings.empty());
    EXPECT_TRUE(arcs.HandleLongRun(CRect(200, 320, 400, 320), true));
    EXPECT_EQ(arcs.endings.size(), 1u);
}

TEST(EndingBracketTest, ALineWhereABeamLeavesAStemIsNoBracket)
{
    // The stem stands there in both passes and only its endLines entry differs, so the refusal is
    // due to the beam and not to the stem.
    for (const bool beamed : {false, true}) {
        BracketPage page;
        page.Bracket(200, 320, 200, 40, 40);
        CLocArches& arcs = page.Ready();
        // A stem with a head whose upper end the line crosses.
        CLocStem stem(&page.Locator());
        // The stem runs from row 310 to 380 with its head at the lower end, so the line at 320
        // crosses it 10 rows below its free end.
        stem.rect = CRect(300, 310, 302, 380);
        stem.notes[0].Init(120, CRect(286, 372, 302, 386), 1);
        stem.noteCount = 1;
        if (beamed)
            stem.endLines[0] = {1, 0, 318, 324, 318, 0, 0};
        // The stem goes to stave 1, the stave this bracket would belong to.
        CLocStave& stave = *page.Locator().GetStave(1);
        stave.InsertStem(0, stem);
        EXPECT_EQ(arcs.FindEnding(CRect(200, 320, 400, 320)), !beamed) << beamed;
    }
}

// An engine that reports the characters it was given wherever it reads.
class BracketNumberOcr final : public DummyOcr {
public:
    // The characters are set at construction and do not depend on the area read, so the test has
    // to check the areas separately. The vector belongs to the test and must outlive the engine.
    BracketNumberOcr(TOcrCharList chars, std::vector<CRect>* areas) : m_areas(areas) { GetChars() = std::move(chars); }
    void RecognizeArea(const TRecogPageInfo&, const CRect& area) override { m_areas->push_back(area); }

private:
    std::vector<CRect>* m_areas;
};

TOcrChar ReadAt(const char* text, int left, int top)
{
    TOcrChar c;
    c.Rect = CRect(left, top, left + 10, top + 14);
    c.Recognized = text;
    c.Group = 1;
    return c;
}

TEST(EndingBracketTest, NumbersReadUnderTheStartHookBecomeBits)
{
    // A pass n sets bit n - 1: 1 and 2 give 1 + 2 = 3, 1 and 3 give 1 + 4 = 5. In the fourth case
    // the 2 ends at column 216 and the 3 starts at 260, so only the 2 counts and the number is 2.
    const struct {
        const char* what;
        TOcrCharList chars;
        int number;
    } cases[] = {
        {"1 and 2 apart", {ReadAt("1", 206, 326), ReadAt(",", 217, 326), ReadAt("2", 222, 326)}, 3},
        {"an l for a 1, then a 3", {ReadAt("l", 206, 326), ReadAt("3", 218, 326)}, 5},
        {"a 9 is no pass", {ReadAt("9", 206, 326)}, 0},
        {"too far right of the last", {ReadAt("2", 206, 326), ReadAt("3", 260, 326)}, 2},
        {"too far down", {ReadAt("2", 206, 370)}, 0},
        {"nothing read", {}, 0},
    };
    for (const auto& c : cases) {
        BracketPage page;
        page.Bracket(200, 320, 200, 40, 40);
        // Ink where the number would stand; what is read comes from the case, not from this block.
        page.Fill(206, 326, 214, 340);
        CLocArches& arcs = page.Ready();
        TRecogPageInfo info{};
        std::vector<CRect> areas;
        arcs.SetTextAccess({&info, nullptr, [&] { return std::make_unique<BracketNumberOcr>(c.chars, &areas); }});
        // The bracket is kept whatever the text yields; an unusable number just leaves 0.
        ASSERT_TRUE(arcs.FindEnding(CRect(200, 320, 400, 320))) << c.what;
        EXPECT_EQ(arcs.endings[0]->number, c.number) << c.what;
        ASSERT_EQ(areas.size(), 1u) << c.what;
        // Below the line, right of the hook, no lower than the number.
        EXPECT_GT(areas[0].top, 321) << c.what;
        // The start hook covers columns 200 and 201, so the area begins past it and the hook
        // cannot be read as a 1.
        EXPECT_GT(areas[0].left, 201) << c.what;
        EXPECT_LE(areas[0].bottom, 380) << c.what;
    }
}

TEST(EndingBracketTest, WithoutAStartHookOrAnEngineNothingIsRead)
{
    // Each pass removes one condition only: the first has an engine but no start hook, the second
    // a start hook but a factory that returns null. The end hook keeps the bracket valid in both.
    for (const bool engine : {true, false}) {
        BracketPage page;
        page.Bracket(200, 320, 200, engine ? 0 : 40, 40);
        CLocArches& arcs = page.Ready();
        TRecogPageInfo info{};
        std::vector<CRect> areas;
        arcs.SetTextAccess({&info, nullptr, [&]() -> std::unique_ptr<CTextOcr> {
                                if (!engine)
                                    return nullptr;
                                return std::make_unique<BracketNumberOcr>(TOcrCharList{ReadAt("1", 206, 326)},
                                                                          &areas);
                            }});
        ASSERT_TRUE(arcs.FindEnding(CRect(200, 320, 400, 320))) << engine;
        // Had the engine been read, its "1" would have set the lowest bit.
        EXPECT_EQ(arcs.endings[0]->number, 0) << engine;
        EXPECT_TRUE(areas.empty()) << engine;
    }
}

} // namespace
} // namespace jx
