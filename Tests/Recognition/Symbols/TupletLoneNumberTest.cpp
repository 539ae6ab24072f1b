#include "TupletPageFixture.h"

#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// A chord of one head left of its stem at x, on the stave whose lines run
// from row 150 to row 230; its columns are x - N .. x + 2.
int Chord(TupletPage& page, int x)
{
    CLocStave& stave = *page.Locator().GetStave(0);
    CLocStem stem(&page.Locator(), true);
    stem.rect = stem.bounds = CRect(x, 160, x + 2, 225);
    stem.noteCount = 1;
    stem.notes[0].rect = CRect(x - ArcPage::kN, 212, x, 228);
    const int slot = stave.GetStemCount();
    stave.InsertStem(slot, stem);
    return slot;
}

TEST(TupletLoneNumberTest, ADigitBeyondTheStaveMidwayBetweenTwoUnbeamedChordsNumbersThem)
{
    // Chords at 200 .. 218, 250 .. 268 and 300 .. 318: a number under the
    // middle one stands 50 from the centres of the outer two.
    const struct {
        const char* name;
        int x, y, digit;
        bool found;
        int side = 0;
        bool beamed = false, barline = false, numberedAlready = false;
    } cases[] = {
        {"a three under the group", 253, 250, 3, true, 1},
        {"a five over it", 253, 110, 5, true, -1},
        {"a four", 253, 250, 4, false},
        {"among the lines", 253, 180, 3, false},
        // The first line's rows are 150 .. 152, its middle 151.
        {"a five standing on the first line", 253, 137, 5, true, -1},
        {"a five across the first line, ending in the first space", 253, 140, 5, true, -1},
        {"a five beginning on the first line", 253, 151, 5, false},
        {"nearer one chord than the other", 270, 250, 3, false},
        {"beside a beamed chord", 253, 250, 3, false, 0, true},
        {"a barline between the chords", 253, 250, 3, false, 0, false, true},
        {"a digit a tuplet holds already", 253, 250, 3, false, 0, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        const int first = Chord(page, 216);
        const int middle = Chord(page, 266);
        Chord(page, 316);
        if (c.beamed) {
            // Eighths: one beam line joins the two stems.
            page.Locator().GetStave(0)->GetStem(first)->endLines[0].rightCount = 1;
            page.Locator().GetStave(0)->GetStem(middle)->endLines[0].leftCount = 1;
            CLocBeamPage beam(&page.Locator());
            beam.AddStem(0, first, 0);
            beam.AddStem(0, middle, 0);
            page.Locator().beams.AddPage(beam);
        }
        if (c.barline)
            page.Locator().barlines.Add(0, CRect(284, 150, 287, 231), 0, 0);
        if (c.numberedAlready) {
            auto held = std::make_unique<CTuplet>(&page.Locator());
            held->SetSide(1);
            held->SetLeftPart(CRect(200, 250, 253, 266));
            held->SetRightPart(CRect(265, 250, 318, 266));
            arcs.tuplets.push_back(std::move(held));
        }
        page.Digit(c.x, c.y, 12, 16, c.digit);
        arcs.FindLoneNumberTuplets();
        const std::size_t before = c.numberedAlready ? 1u : 0u;
        ASSERT_EQ(arcs.tuplets.size(), before + (c.found ? 1u : 0u));
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets.back();
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.kind, 1);
        EXPECT_EQ(t.number, c.digit);
        EXPECT_EQ(t.side, c.side);
        EXPECT_EQ(t.stave, 0);
        EXPECT_EQ(t.numberRect, CRect(c.x, c.y, c.x + 12, c.y + 16));
        EXPECT_EQ(t.rect.left, 200);
        EXPECT_EQ(t.rect.right, 318);
    }
}

// Sixteenths broken by rests and beam pieces: the number centres the group
// from its first member to its last, here a rest, not the chords nearest it.
TEST(TupletLoneNumberTest, ANumberOverSixteenthsBrokenByRestsCentresTheWholeGroup)
{
    // A sixteenth chord at 200 .. 218 beamed to one at 250 .. 268, a rest at
    // 300 .. 314, a flagged chord at 340 .. 358 and a rest at 380 .. 394:
    // the group's ends stand 89 from x 298.
    const struct {
        const char* name;
        int digit, y;
        bool found;
        bool grace = false, longStem = false, quarterRest = false;
    } cases[] = {
        {"a five under the group", 5, 250, true},
        {"a six, one more than it holds", 6, 250, false},
        {"a five with a quarter rest in it", 5, 250, false, false, false, true},
        {"a five far below the notes", 5, 250 + 3 * ArcPage::kN, false},
        {"a grace note's flag read as a five", 5, 250, false, true},
        {"a stem of the group reaching past the number", 5, 250, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        const int first = Chord(page, 216);
        const int second = Chord(page, 266);
        const int third = Chord(page, 356);
        stave.GetStem(first)->endLines[0].rightCount = 2;
        stave.GetStem(second)->endLines[0].leftCount = 2;
        stave.GetStem(third)->flagCount = 2;
        CLocBeamPage beam(&page.Locator());
        beam.AddStem(0, first, 0);
        beam.AddStem(0, second, 0);
        page.Locator().beams.AddPage(beam);
        page.Locator().rests.Add(0, CRect(300, 170, 314, 200), c.quarterRest ? 4 : 6, 0);
        page.Locator().rests.Add(0, CRect(380, 170, 394, 200), 6, 0);
        if (c.longStem)
            stave.GetStem(third)->rect.bottom = 270;
        if (c.grace)
            page.Locator().graceNotes.AddUnlessOverlapping(0, {290, 245, 20, 30});
        page.Digit(292, c.y, 12, 16, c.digit);
        arcs.FindLoneNumberTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets.back();
        EXPECT_EQ(t.number, 5);
        EXPECT_EQ(t.side, 1);
        EXPECT_EQ(t.rect.left, 200);
        EXPECT_EQ(t.rect.right, 394);
    }
}

// A number too tall for a fingering digit has not been read by the net:
// the text engine reads it, and only once the chords frame it.
TEST(TupletLoneNumberTest, ATallBoxTheChordsFrameIsReadByTheTextEngine)
{
    const struct {
        const char* name;
        int x;
        const char* text;
        bool found;
    } cases[] = {
        {"a three midway", 253, "3", true},
        {"a six midway", 253, "6", true},
        {"a four midway", 253, "4", false},
        {"nearer one chord", 270, "3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        page.Fill(c.x, 250, c.x + 12, 290);
        CLocArches& arcs = page.Ready();
        Chord(page, 216);
        Chord(page, 266);
        Chord(page, 316);
        page.engineReads = {TupletPage::Char(c.text, CRect(c.x, 250, c.x + 12, 290))};
        page.Locator().digits.tallBoxes.push_back({c.x, 250, 12, 40});
        arcs.FindLoneNumberTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        EXPECT_EQ(page.asked.empty(), c.x != 253);
        if (!c.found)
            continue;
        const CTuplet& t = *arcs.tuplets.back();
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(t.number, c.text[0] - '0');
        EXPECT_EQ(t.side, 1);
        EXPECT_EQ(t.numberRect, CRect(c.x, 250, c.x + 12, 290));
    }
}

// A six the digit net does not know is in the page's text reading: a
// character read alone there numbers the group, one of a longer word not.
TEST(TupletLoneNumberTest, ADigitThePageTextReadsAloneNumbersTheGroup)
{
    const struct {
        const char* text;
        bool found;
    } cases[] = {{"6", true}, {"63", false}, {".", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        Chord(page, 216);
        Chord(page, 266);
        Chord(page, 316);
        page.words.front().push_back(TupletPage::Char(c.text, CRect(253, 250, 265, 268)));
        arcs.FindLoneNumberTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (c.found)
            EXPECT_EQ(arcs.tuplets.back()->number, 6);
    }
}

TEST(TupletLoneNumberTest, BareChordsOfAThreeRoundAShortRestTakeTheRestsValue)
{
    // Chords at 200 .. 218 and 300 .. 318, the number midway under them.
    const struct {
        const char* name;
        int digit;
        std::vector<int> rests;
        int firstFlags;
        int durations[2];
    } cases[] = {
        {"an eighth rest", 3, {5}, 0, {5, 5}},
        {"a sixteenth rest", 3, {6}, 0, {6, 6}},
        {"a quarter rest", 3, {4}, 0, {4, 4}},
        {"no rest", 3, {}, 0, {4, 4}},
        {"two rests", 3, {5, 5}, 0, {4, 4}},
        {"a flagged chord", 3, {5}, 1, {5, 4}},
        {"a five", 5, {5}, 0, {4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        const int first = Chord(page, 216);
        const int second = Chord(page, 316);
        CLocStave& stave = *page.Locator().GetStave(0);
        stave.GetStem(first)->flagCount = c.firstFlags;
        for (std::size_t i = 0; i < c.rests.size(); ++i) {
            const int x = 240 + 20 * static_cast<int>(i);
            page.Locator().rests.Add(0, CRect(x, 170, x + 14, 200), c.rests[i], 0);
        }
        page.Digit(253, 250, 12, 16, c.digit);
        arcs.FindLoneNumberTuplets();
        ASSERT_EQ(arcs.tuplets.size(), 1u);
        EXPECT_EQ(stave.GetStem(first)->ExportDuration(0), c.durations[0]);
        EXPECT_EQ(stave.GetStem(second)->ExportDuration(0), c.durations[1]);
    }
}

TEST(TupletLoneNumberTest, AChordOfABeamedGroupWithOnlyRestsBesideTakesTheirValue)
{
    // The chord's head 200 .. 216 left of its stem 216 .. 218 pointing up,
    // rests at 250 .. 264 and 290 .. 304: a number midway between the stem
    // and the far rest's middle stands two heads' halves off the midpoint
    // of the chord's and the rest's middles.
    const struct {
        const char* name;
        std::vector<int> rests;
        int y;
        bool found;
        int duration = 0;
    } cases[] = {
        {"two eighth rests under a three", {5, 5}, 110, true, 5},
        {"two sixteenth rests", {6, 6}, 110, true, 6},
        {"a quarter and an eighth rest", {4, 5}, 110, false},
        {"the number on the side away from the stem", {5, 5}, 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TupletPage page;
        page.Stave5(150);
        CLocArches& arcs = page.Ready();
        const int chord = Chord(page, 216);
        for (std::size_t i = 0; i < c.rests.size(); ++i) {
            const int x = 250 + 40 * static_cast<int>(i);
            page.Locator().rests.Add(0, CRect(x, 170, x + 14, 200), c.rests[i], 0);
        }
        page.Digit(252, c.y, 12, 16, 3);
        arcs.FindLoneNumberTuplets();
        ASSERT_EQ(arcs.tuplets.size(), c.found ? 1u : 0u);
        if (c.found)
            EXPECT_EQ(page.Locator().GetStave(0)->GetStem(chord)->ExportDuration(0), c.duration);
    }
}

} // namespace
} // namespace jx
