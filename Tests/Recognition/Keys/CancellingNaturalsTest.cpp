// Cancelling naturals after a barline on a drawn stave: the first natural
// from the stave's strokes, the later ones at the previous key's places.
#include "../Locator/RlePageFixture.h"
#include "Keys/KeyTypes.h"
#include "Locator/LocPage.h"
#include "Managers/LocMgrKeySign.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// A stave of spacing 20 (top line at row 60) on a 300 dpi page, naturals
// drawn at given rows from x = 100, 24 columns apart unless told.
class CancellingNaturalsTest : public ::testing::Test {
protected:
    static constexpr int kTop = 60, kSpacing = 20;

    // softEdge: each right stroke ends in two shorter columns.
    void Draw(int count, const std::vector<int>& rows, int pitch = 24, bool softEdge = false)
    {
        page = std::make_unique<TestRlePage>(400, 220);
        for (int line = 0; line < 5; ++line)
            Fill(0, kTop + line * kSpacing, 400, kTop + line * kSpacing + 1);
        strokes.clear();
        for (int k = 0; k < count; ++k) {
            const int x = 100 + pitch * k, y = rows[static_cast<std::size_t>(k)];
            // Left stroke high, right stroke low, two crossbars.
            Fill(x, y - 30, x + 3, y + 12);
            Fill(x + 10, y - 12, x + 13, y + 30);
            if (softEdge)
                Fill(x + 13, y + 5, x + 15, y + 30);
            Fill(x, y - 11, x + 13, y - 6);
            Fill(x, y + 6, x + 13, y + 11);
            if (k == 0) {
                strokes.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y - 30),
                                   static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(y + 12)});
                strokes.push_back({static_cast<std::int16_t>(x + 10), static_cast<std::int16_t>(y - 12),
                                   static_cast<std::int16_t>(x + 13), static_cast<std::int16_t>(y + 30)});
            }
        }
        ASSERT_TRUE(page->Build());
        staves = std::make_unique<TStaveList>();
        staves->count = 1;
        staves->staves[0] = LevelTestStave(kTop, kSpacing, 0, 399);
        buffer.assign(2000, 0);
    }
    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }
    int Match(int clef, int key, TShortRect& window)
    {
        return page->recognizer.MatchCancellingNaturals(clef, key, window, staves->staves[0], strokes, buffer.data());
    }
    // Rows of the treble sharps F5 C5 G5 D5 A4 E5 B4.
    static int SharpRow(int k)
    {
        const int halfSpaces[] = {0, 3, -1, 2, 5, 1, 4};
        return kTop + halfSpaces[k] * kSpacing / 2;
    }
    static std::vector<int> SharpRows()
    {
        std::vector<int> rows;
        for (int k = 0; k < 7; ++k)
            rows.push_back(SharpRow(k));
        return rows;
    }

    std::unique_ptr<TestRlePage> page;
    std::unique_ptr<TStaveList> staves;
    std::vector<TShortRect> strokes;
    std::vector<std::int16_t> buffer;
};

TEST_F(CancellingNaturalsTest, NaturalsMustCancelMoreThanHalfTheKey)
{
    const std::vector<int> rows = SharpRows();
    struct Case {
        int drawn, key, expected;
    };
    // Three naturals against seven sharps are too few; four cancel all
    // seven; two against two sharps cancel both.
    const Case cases[] = {{3, 7 | kKeyWordSharps, 0}, {4, 7 | kKeyWordSharps, 7}, {2, 2 | kKeyWordSharps, 2}};
    for (const Case& c : cases) {
        Draw(c.drawn, rows);
        TShortRect window{90, 0, 95, 0};
        EXPECT_EQ(Match(kClefTreble, c.key, window), c.expected) << c.drawn;
        // The window spans the naturals found from the first one's left.
        EXPECT_EQ(window.left, 100) << c.drawn;
        EXPECT_EQ(window.right, 100 + 24 * (c.drawn - 1) + 13) << c.drawn;
    }
}

TEST_F(CancellingNaturalsTest, OneRemainingAccidentalAndRefusals)
{
    // A natural at the second sharp's place (C5) of a 2-sharp key: 1.
    Draw(1, {SharpRow(1)});
    TShortRect window{90, 0, 95, 0};
    EXPECT_EQ(Match(kClefTreble, 2 | kKeyWordSharps, window), 1);
    // Not among the key's positions (a 1-sharp key has only F5): 0, and
    // the window moves to the middle of where it was and where it went.
    window = {90, 0, 95, 0};
    EXPECT_EQ(Match(kClefTreble, 1 | kKeyWordSharps, window), 0);
    EXPECT_EQ(window.left, (100 + 90) / 2);
    EXPECT_EQ(window.right, window.left);
    // Without two strokes right of the window: 0.
    window = {200, 0, 205, 0};
    EXPECT_EQ(Match(kClefTreble, 2 | kKeyWordSharps, window), 0);
    EXPECT_EQ(window.left, 200);
}

TEST_F(CancellingNaturalsTest, NaturalsWhoseStrokesRunTogetherAreMeasuredAtTheKeysPlaces)
{
    // Packed naturals: the first one's right stroke and the second's left
    // stroke come as one wide stroke, so the strokes give no natural.
    struct Case {
        int firstSharp, drawn, key, expected;
    };
    // Four naturals still cancel seven sharps; a single natural (a note's,
    // after the barline) cancels nothing. Six sharps down to one: the
    // naturals begin at the second sharp's place, since the F sharp stays.
    const Case cases[] = {
        {0, 4, 7 | kKeyWordSharps, 7}, {0, 1, 2 | kKeyWordSharps, 0}, {1, 5, 6 | kKeyWordSharps, 5}};
    for (const Case& c : cases) {
        std::vector<int> rows;
        for (int k = 0; k < c.drawn; ++k)
            rows.push_back(SharpRow(c.firstSharp + k));
        Draw(c.drawn, rows);
        strokes[1].right = static_cast<std::int16_t>(strokes[1].left + 17);
        TShortRect window{90, 0, 95, 0};
        EXPECT_EQ(Match(kClefTreble, c.key, window), c.expected) << c.drawn;
        if (c.expected != 0) {
            EXPECT_EQ(window.left, 100) << c.drawn;
            EXPECT_EQ(window.right, 100 + 24 * (c.drawn - 1) + 13) << c.drawn;
        }
    }
}

TEST_F(CancellingNaturalsTest, ASofterRightStrokeEdgeIsNoNextNatural)
{
    // The right strokes end in shorter columns that the stroke measure
    // leaves out; the next search must not start its natural there.
    Draw(7, SharpRows(), 18, true);
    TShortRect window{90, 0, 95, 0};
    EXPECT_EQ(Match(kClefTreble, 7 | kKeyWordSharps, window), 7);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.right, 100 + 18 * 6 + 13);
}

TEST_F(CancellingNaturalsTest, NaturalsStandAnOctaveAwayWhereTheKeyLocationLooksToo)
{
    const auto row = [](int code) { return kTop + (136 - code) * kSpacing / 2; };
    struct Case {
        int clef, key;
        std::vector<int> rows;
        int expected;
    };
    const Case cases[] = {
        // Seven flats down to five: naturals at C5 and at F4, an octave
        // below the list's F5, where the seventh flat is engraved; and the
        // first natural at F4 itself.
        {kClefTreble, 7 | kKeyWordFlats, {row(133), row(129)}, 2},
        {kClefTreble, 7 | kKeyWordFlats, {row(129)}, 1},
        // Five alto sharps: the fifth one's natural an octave down; alone
        // there it may be a note's and cancels nothing.
        {kClefAlto, 5 | kKeyWordSharps, {row(133), row(130)}, 2},
        {kClefAlto, 5 | kKeyWordSharps, {row(130)}, 0},
    };
    for (const Case& c : cases) {
        Draw(static_cast<int>(c.rows.size()), c.rows);
        TShortRect window{90, 0, 95, 0};
        EXPECT_EQ(Match(c.clef, c.key, window), c.expected) << c.clef << " " << c.rows.size();
    }
}

TEST_F(CancellingNaturalsTest, NaturalsAloneAfterABarlineAreAKeyOfNoAccidentals)
{
    const std::vector<int> rows = SharpRows();
    struct Case {
        int drawn, key, expected;
    };
    // Four naturals cancel seven sharps, two cancel two; three against
    // seven change nothing.
    const Case cases[] = {{4, 7 | kKeyWordSharps, -7}, {2, 2 | kKeyWordSharps, -2}, {3, 7 | kKeyWordSharps, 0}};
    for (const Case& c : cases) {
        Draw(c.drawn, rows);
        std::vector<std::int16_t> work(40000, 0);
        CLocPage& locator = page->recognizer.Locator();
        CPageRecognizer::TStartBlock block{};
        std::int16_t key = 99;
        const bool changed = page->recognizer.CheckMeasureStart(0, 90, kClefTreble, c.key, key, block,
                                                                 staves->staves[0], strokes, work.data(), locator);
        EXPECT_EQ(changed, c.expected != 0) << c.drawn;
        EXPECT_EQ(key, c.expected) << c.drawn;
        ASSERT_EQ(locator.keySigns.GetCount(), c.expected != 0 ? 1 : 0) << c.drawn;
        if (c.expected != 0) {
            const CLocMgrKeySign::TKeySignData& entry = locator.keySigns.Entry(0);
            EXPECT_EQ(entry.accidentalCount, 0);
            EXPECT_GT(entry.naturalCount, 0);
            // Located, so the clean-up of small recognized keys beside
            // stems leaves it.
            EXPECT_EQ(entry.fromRecognizer, 0);
            // A time signature is looked for after the naturals.
            EXPECT_GE(block[8].right, 100 + 24 * (c.drawn - 1) + 13);
        }
        locator.Reset();
    }
}

} // namespace
} // namespace jx
