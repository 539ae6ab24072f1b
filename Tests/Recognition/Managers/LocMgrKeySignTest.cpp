// The key-signature manager: located rows, the arbitration between the
// recognizers' candidates, the replacement of weaker rows, cancelling
// naturals, the exported rectangle and the next line's key at a line's end.
#include "../Locator/LocatorPageFixture.h"
#include "Items/CKeySignatureChunk.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Managers/LocMgrKeySign.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// A candidate of count accidentals w wide, spacing apart, from x.
TKeySigCandidate Row(int stave, int kind, int count, int x, int spacing = 20, int w = 14)
{
    TKeySigCandidate c;
    c.stave = stave;
    c.kind = kind;
    c.count = count;
    for (int i = 0; i < count; ++i)
        c.rects[static_cast<std::size_t>(i)] = {x + i * spacing, 100, w, 60};
    return c;
}

TEST(LocMgrKeySignTest, LocatedRowKeepsEightAccidentalsAndTheirUnion)
{
    CLocMgrKeySign keys(nullptr);
    TShortRect rects[9];
    for (int i = 0; i < 9; ++i)
        rects[i] = {static_cast<std::int16_t>(100 + 20 * i), static_cast<std::int16_t>(90 + i),
                    static_cast<std::int16_t>(114 + 20 * i), 150};
    keys.AddLocated(3, 1, 9, rects);
    ASSERT_EQ(keys.GetCount(), 1);
    const auto& e = keys.Entry(0);
    EXPECT_EQ(e.stave, 3);
    EXPECT_EQ(e.flat, 1);
    EXPECT_EQ(e.accidentalCount, 8);
    EXPECT_EQ(e.fromRecognizer, 0);
    EXPECT_EQ(e.rect, CRect(100, 90, 254, 150));
}

TEST(LocMgrKeySignTest, ArbitrationKeepsMoreAccidentalsThenTheLeftOne)
{
    CLocMgrKeySign::TCandidateLists lists;
    // 3 and 4 sharps overlapping, from two lists: the 4 stays.
    lists[0].push_back(Row(0, 0, 4, 100));
    lists[4].push_back(Row(0, 0, 3, 104));
    // Two 2-flat rows, one 3 pixels further left: the left one stays.
    lists[1].push_back(Row(1, 1, 2, 103));
    lists[3].push_back(Row(1, 1, 2, 100));
    // Another stave's row and one far off on the same stave stay.
    lists[3].push_back(Row(0, 1, 2, 600));
    lists[2].push_back(Row(2, 0, 2, 100));
    CLocMgrKeySign::ArbitrateCandidates(lists);
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_TRUE(lists[4].empty());
    EXPECT_TRUE(lists[1].empty());
    ASSERT_EQ(lists[3].size(), 2u);
    EXPECT_EQ(lists[3][0].rects[0].x, 100);
    EXPECT_EQ(lists[2].size(), 1u);

    // The 3-sharp row first in the lists loses just the same.
    CLocMgrKeySign::TCandidateLists swapped;
    swapped[0].push_back(Row(0, 0, 3, 104));
    swapped[4].push_back(Row(0, 0, 4, 100));
    CLocMgrKeySign::ArbitrateCandidates(swapped);
    EXPECT_TRUE(swapped[0].empty());
    EXPECT_EQ(swapped[4].size(), 1u);
}

TEST(LocMgrKeySignTest, RecognizedRowsReplaceWeakerLocatedOnes)
{
    const auto located = [](CLocMgrKeySign& keys, int count, int lastGap) {
        std::vector<TShortRect> rects;
        for (int i = 0; i < count; ++i) {
            const int x = 100 + 20 * i + (i + 1 == count ? lastGap : 0);
            rects.push_back({static_cast<std::int16_t>(x), 100, static_cast<std::int16_t>(x + 14), 160});
        }
        keys.AddLocated(0, 1, count, rects.data());
    };
    const auto recognized = [](CLocMgrKeySign& keys, int count) {
        const TKeySigCandidate row = Row(0, 1, count, 100);
        return keys.AddRecognized(0, 1, count, row.rects.data());
    };
    struct Case {
        int located, lastGap, recognized;
        bool added;
    };
    const Case cases[] = {
        {4, 0, 2, false},    // fewer than 3 against more
        {4, 0, 4, false},    // as many
        {4, 0, 3, false},    // the fourth follows as closely as the others
        {4, 40, 3, true},    // the fourth stands apart: replaced
        {2, 0, 3, true},     // more than before
    };
    for (const Case& c : cases) {
        CLocMgrKeySign keys(nullptr);
        located(keys, c.located, c.lastGap);
        EXPECT_EQ(recognized(keys, c.recognized), c.added) << c.located << " " << c.recognized;
        ASSERT_EQ(keys.GetCount(), 1);
        EXPECT_EQ(keys.Entry(0).accidentalCount, c.added ? c.recognized : c.located);
        EXPECT_EQ(keys.Entry(0).fromRecognizer, c.added ? 1 : 0);
    }
    // Sharps over a located row of flats replace it.
    CLocMgrKeySign keys(nullptr);
    located(keys, 4, 0);
    const TKeySigCandidate sharps = Row(0, 0, 2, 100);
    EXPECT_TRUE(keys.AddRecognized(0, 0, 2, sharps.rects.data()));
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(keys.Entry(0).flat, 0);
    // Flats read over naturals matched after a barline are those naturals.
    CLocMgrKeySign cancelled(nullptr);
    EXPECT_TRUE(cancelled.AddLocatedNaturals(Row(0, 2, 4, 100)));
    EXPECT_FALSE(recognized(cancelled, 2));
    ASSERT_EQ(cancelled.GetCount(), 1);
    EXPECT_EQ(cancelled.Entry(0).naturalCount, 4);
}

TEST(LocMgrKeySignTest, CancellingNaturalsBeforeAKeyOrAlone)
{
    // One stave, lines 20 apart: the naturals reach three spacings (60).
    auto list = std::make_unique<TStaveList>();
    list->count = 1;
    TStaveInfo& stave = list->staves[0];
    stave.spacing = 20;
    stave.columnCount = 1;
    stave.columns[0].lineCount = 5;
    for (int i = 0; i < 5; ++i)
        stave.columns[0].y[static_cast<std::size_t>(i)] = 100 + 20 * i;
    TStaveList* staves = list.get();
    CLocPage page(nullptr, &staves, nullptr);
    CLocMgrKeySign& keys = page.keySigns;

    TShortRect key[2] = {{300, 100, 314, 160}, {320, 100, 334, 160}};
    keys.AddLocated(0, 0, 2, key);
    // Three naturals ending two spacings before the key: merged.
    const TKeySigCandidate naturals = Row(0, 2, 3, 206, 20, 14);   // 206 .. 260
    EXPECT_TRUE(keys.AddNaturals(naturals));
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(keys.Entry(0).naturalCount, 3);
    EXPECT_EQ(keys.Entry(0).accidentalCount, 2);
    EXPECT_EQ(keys.Entry(0).rect.left, 206);
    // Exported from 5 pixels right of the first natural.
    EXPECT_EQ(keys.ExportRect(0), CRect(225, 100, 334, 160));

    // Naturals over the key are dropped; naturals far from any key stand
    // alone as a key of no accidentals.
    EXPECT_FALSE(keys.AddNaturals(Row(0, 2, 2, 300)));
    EXPECT_TRUE(keys.AddNaturals(Row(0, 2, 2, 600)));
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys.Entry(1).accidentalCount, 0);
    EXPECT_EQ(keys.Entry(1).naturalCount, 2);
    EXPECT_EQ(keys.Entry(1).fromRecognizer, 1);
    EXPECT_EQ(keys.ExportRect(1).left, 619);
}

// The next line's key and time printed after the last barline announce that
// line: the measure they stand in keeps its own key. A key change followed
// by notes is the measure's, but not under a percussion clef.
TEST(LocMgrKeySignTest, TheNextLinesKeyBeforeItsTimeIsNotExported)
{
    const struct {
        const char* name;
        int keyLeft;
        bool time;   // the next line's time signature after it, to the end
        bool percussion;
        bool exported;
    } cases[] = {{"before the time at the line's end", 1010, true, false, false},
                 {"after a barline inside the line", 610, false, false, true},
                 {"under a percussion clef", 610, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One stave of lines 100 .. 180 over columns 50 .. 1149.
        LocatorPage page(1200, 400);
        page.AddStave(50, 1150, 100);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        locator.barlines.Add(0, CRect(c.keyLeft - 10, 100, c.keyLeft - 7, 181), 0, 0);
        if (c.time)
            locator.timeSigns.Add(0, CRect(1060, 100, 1140, 181));
        if (c.percussion)
            locator.clefs.Add(0, CRect(60, 120, 80, 161), 10);
        TShortRect rects[2];
        for (int i = 0; i < 2; ++i)
            rects[i] = {static_cast<std::int16_t>(c.keyLeft + 20 * i), 90,
                        static_cast<std::int16_t>(c.keyLeft + 14 + 20 * i), 150};
        locator.keySigns.AddLocated(0, 1, 2, rects);
        locator.keySigns.ExportAll(&page.result, 0);
        const CKeySignatureChunk* key = nullptr;
        for (std::size_t k = 0; k < page.Columns() && key == nullptr; ++k)
            if (const CMeasure* measure = page.result.GetPart()->GetSystemManager()->GetSystem(k)->GetMeasure(0))
                key = measure->GetKeySignature();
        EXPECT_EQ(key != nullptr, c.exported);
        EXPECT_EQ(locator.keySigns.IsExported(0), c.exported);
    }
}

// Signs after a rest of their own measure belong to the music, not to a
// key change; so do signs a head follows closely at their height, for a key
// keeps its distance from the first note; signs on a clef are its strokes.
// A rest of the measure before the barline leaves the key.
TEST(LocMgrKeySignTest, SignsOfTheMusicOrOnAClefAreNoKey)
{
    const struct {
        const char* name;
        int restLeft;   // -1 for no rest
        bool clef;      // a clef change over the first sharp
        int headLeft;   // a head at the last sharp's height; -1 for none
        bool exported;
    } cases[] = {{"after a rest of the measure before", 560, false, -1, true},
                 {"after a rest of its own measure", 620, false, -1, false},
                 {"on a clef change", -1, true, -1, false},
                 {"a head close after the last sharp", -1, false, 698, false},
                 {"a head a spacing after the last sharp", -1, false, 714, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One stave of lines 100 .. 180 (spacing 20) over columns 50 ..
        // 1149, a barline at 600 and two sharps from 660 to 694.
        LocatorPage page(1200, 400);
        page.AddStave(50, 1150, 100);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        locator.InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), 16, 16, 15);
        // Barline entries stand in columns from the stave's left.
        locator.barlines.Add(0, CRect(550, 0, 0, 0), 0, 1);
        locator.barlines.ExportAll(&page.result, 0);
        if (c.restLeft >= 0)
            locator.rests.Add(0, CRect(c.restLeft, 120, c.restLeft + 20, 160), 5, 0);
        if (c.clef)
            locator.clefs.Add(0, CRect(650, 80, 690, 200), 0x81);
        if (c.headLeft >= 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.headLeft + 20, 40, c.headLeft + 23, 125);
            stem.AddStemlessNote(134, CRect(c.headLeft, 115, c.headLeft + 22, 130));
            stem.ComputeNoteBounds();
            locator.GetStave(0)->InsertStemSorted(stem);
        }
        TShortRect rects[2];
        for (int i = 0; i < 2; ++i)
            rects[i] = {static_cast<std::int16_t>(660 + 20 * i), 90, static_cast<std::int16_t>(674 + 20 * i), 150};
        locator.keySigns.AddLocated(0, 1, 2, rects);
        locator.keySigns.ExportAll(&page.result, 0);
        const CKeySignatureChunk* key = nullptr;
        for (std::size_t k = 0; k < page.Columns() && key == nullptr; ++k)
            if (const CMeasure* measure = page.result.GetPart()->GetSystemManager()->GetSystem(k)->GetMeasure(0))
                key = measure->GetKeySignature();
        EXPECT_EQ(key != nullptr, c.exported);
    }
}

// The key a line closes with opens the next line, which need not print it
// (a change to C shows only its naturals there); a key the next line
// prints is its own.
TEST(LocMgrKeySignTest, TheClosingKeyOpensTheNextLineUnlessItPrintsOne)
{
    for (const bool printed : {false, true}) {
        SCOPED_TRACE(printed);
        // Two lines of one stave each: lines 100 .. 180 and 350 .. 430.
        LocatorPage page(1200, 600);
        page.AddStave(50, 1150, 100);
        page.AddStave(50, 1150, 350);
        ASSERT_TRUE(page.Begin());
        ASSERT_EQ(page.result.GetSystemStarts().size(), 2u);
        CLocPage& locator = page.Locator();
        locator.barlines.Add(0, CRect(1000, 100, 1003, 181), 0, 0);
        locator.timeSigns.Add(0, CRect(1060, 100, 1140, 181));
        TShortRect closing[2];
        for (int i = 0; i < 2; ++i)
            closing[i] = {static_cast<std::int16_t>(1010 + 20 * i), 90, static_cast<std::int16_t>(1024 + 20 * i), 150};
        locator.keySigns.AddLocated(0, 1, 2, closing);
        if (printed) {
            const TShortRect sharp[1] = {{150, 340, 164, 400}};
            locator.keySigns.AddLocated(1, 0, 1, sharp);
        }
        locator.keySigns.ExportAll(&page.result, 0);
        const CMeasure* opening = page.result.GetSystemStarts()[1]->GetMeasure(0);
        ASSERT_NE(opening, nullptr);
        ASSERT_NE(opening->GetKeySignature(), nullptr);
        EXPECT_EQ(opening->GetKeySignature()->GetKey(), printed ? 1 : -2);
        EXPECT_EQ(page.result.GetSystemStarts()[0]->GetMeasure(0)->GetKeySignature(), nullptr);
    }
}

// A key change opens its measure: it follows the barline, or the line's
// start, with at most a clef and its naturals before it. A recognized key
// further into the measure is a note's accidental and stem; the next line's
// key after the last barline and the located rows stay.
TEST(LocMgrKeySignTest, RecognizedKeysAwayFromAMeasureStartGo)
{
    const struct {
        const char* name;
        int keyLeft;
        int clefLeft;     // a clef change 50 wide; -1 for none
        int naturalLeft;  // a natural of its own before the key; -1 for none
        bool located;
        bool lastBarline; // the line's end barline after the key
        bool kept;
    } cases[] = {{"just after a barline", 620, -1, -1, false, true, true},
                 {"a key read short, 7 spacings after it", 743, -1, -1, false, true, true},
                 {"in mid-measure", 900, -1, -1, false, true, false},
                 {"after a clef change", 780, 700, -1, false, true, true},
                 {"after a clef change, too far on", 860, 700, -1, false, true, false},
                 {"after naturals of its own", 790, -1, 740, false, true, true},
                 {"as far on without them", 790, -1, -1, false, true, false},
                 {"after the clef at the line's start", 150, 60, -1, false, true, true},
                 {"the next line's, after the last barline", 900, -1, -1, false, false, true},
                 {"located in mid-measure", 900, -1, -1, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One stave of lines 100 .. 180 (spacing 20) over columns 50 ..
        // 1149, a barline ending at 603.
        LocatorPage page(1200, 400);
        page.AddStave(50, 1150, 100);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        if (c.lastBarline)
            page.SetBarlines(0, {{{600, 603, 2}}, {{1146, 1149, 2}}});
        else
            page.SetBarlines(0, {{{600, 603, 2}}});
        if (c.clefLeft >= 0)
            locator.clefs.Add(0, CRect(c.clefLeft, 80, c.clefLeft + 50, 200), c.clefLeft < 600 ? 1 : 0x81);
        if (c.naturalLeft >= 0)
            locator.keySigns.AddNaturals(Row(0, 2, 1, c.naturalLeft));
        if (c.located) {
            TShortRect rects[2];
            for (int i = 0; i < 2; ++i)
                rects[i] = {static_cast<std::int16_t>(c.keyLeft + 20 * i), 100,
                            static_cast<std::int16_t>(c.keyLeft + 14 + 20 * i), 160};
            locator.keySigns.AddLocated(0, 1, 2, rects);
        } else {
            const TKeySigCandidate row = Row(0, 1, 2, c.keyLeft);
            locator.keySigns.AddRecognized(0, 1, 2, row.rects.data());
        }
        const int entries = locator.keySigns.GetCount();
        locator.keySigns.DropAwayFromMeasureStarts(page.Recognizer().BarLines());
        EXPECT_EQ(locator.keySigns.GetCount(), c.kept ? entries : entries - 1);
        bool keyStays = false;
        for (int e = 0; e < locator.keySigns.GetCount(); ++e)
            keyStays = keyStays || locator.keySigns.Entry(e).rect.left == c.keyLeft;
        EXPECT_EQ(keyStays, c.kept);
    }
}

// The staves of a system print one key: a key short of another stave's,
// starting where it does, takes the missing accidentals back where its own
// stave shows a stroke at each. A stave with nothing at one of them, or in
// another system, or of the other kind keeps what it read.
TEST(LocMgrKeySignTest, AKeyShortOfItsSystemsTakesBackTheMissingAccidentals)
{
    const struct {
        const char* name;
        bool joined, flats;
        int read, strokes;  // accidentals read on the second stave; strokes drawn from the fourth sign back
        bool time;          // the stroke is the second stave's time signature
        int count;
    } cases[] = {{"a stroke where the fourth sharp stands", true, false, 3, 1, false, 4},
                 {"strokes where the second to fourth stand", true, false, 1, 3, false, 4},
                 {"nothing at the third: a key of its own", true, false, 2, 1, false, 2},
                 {"nothing there: a key of its own", true, false, 3, 0, false, 3},
                 {"the stave's own time signature there", true, false, 3, 1, true, 3},
                 {"another system", false, false, 3, 1, false, 3},
                 {"flats under sharps", true, true, 3, 1, false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Staves of lines 100 .. 180 and 300 .. 380 (spacing 20); the
        // accidentals 14 wide from x 100, 20 apart.
        LocatorPage page(1200, 500);
        page.AddStave(50, 1150, 100);
        page.AddStave(50, 1150, 300);
        if (c.joined)
            page.JoinSystem(0, 1);
        for (int k = 0; k < c.strokes; ++k)
            page.Fill(163 - 20 * k, 290, 166 - 20 * k, 350);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        if (c.time)
            locator.timeSigns.Add(1, CRect(160, 300, 175, 381));
        const auto row = [&](int stave, int flat, int count, int top) {
            TShortRect rects[4];
            for (int i = 0; i < count; ++i)
                rects[i] = {static_cast<std::int16_t>(100 + 20 * i), static_cast<std::int16_t>(top),
                            static_cast<std::int16_t>(114 + 20 * i), static_cast<std::int16_t>(top + 60)};
            locator.keySigns.AddLocated(stave, flat, count, rects);
        };
        row(0, 0, 4, 90);
        row(1, c.flats ? 1 : 0, c.read, 290);
        locator.keySigns.CompleteSystemKeys();
        ASSERT_EQ(locator.keySigns.GetCount(), 2);
        EXPECT_EQ(locator.keySigns.Entry(0).accidentalCount, 4);
        EXPECT_EQ(locator.keySigns.Entry(1).accidentalCount, c.count);
        EXPECT_EQ(locator.keySigns.Entry(1).rect.right, 114 + 20 * (c.count - 1));
    }
}

} // namespace
} // namespace jx
