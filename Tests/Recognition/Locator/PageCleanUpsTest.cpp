#include "LocatorPageFixture.h"
#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "TextOcr/OcrRecords.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

struct CleanUpPage {
    CLocPage page{nullptr, nullptr, nullptr};

    CLocStem& AddStem(int x, std::vector<CRect> heads)
    {
        CLocStem stem(&page);
        stem.rect = stem.bounds = stem.fullBounds = CRect(x, 0, x + 3, 80);
        for (const CRect& head : heads)
            stem.notes[static_cast<std::size_t>(stem.noteCount++)].Init(130, head, 1);
        CLocStave& s = *page.GetStave(0);
        s.InsertStem(s.GetStemCount(), stem);
        return *s.GetStem(s.GetStemCount() - 1);
    }
};

TEST(PageCleanUpsTest, HeadsHalfInsideAGraceNoteGo)
{
    struct Case {
        const char* what;
        CRect head, grace;
        bool removed;
    };
    // The head is 1000 pixels in one row; the overlap counts per mille.
    for (const Case& c : {Case{"half", CRect(0, 50, 1000, 51), CRect(500, 50, 1500, 51), true},
                          Case{"just under half", CRect(0, 50, 1000, 51), CRect(501, 50, 1501, 51), false},
                          Case{"grace note without area", CRect(0, 50, 1000, 51), CRect(10, 50, 10, 51), false},
                          Case{"head without area", CRect(10, 50, 10, 51), CRect(0, 40, 100, 60), false}}) {
        CleanUpPage fixture;
        fixture.AddStem(2000, {c.head, CRect(3000, 10, 3020, 20)});
        fixture.page.graceNotes.Add(0, c.grace);
        fixture.page.RemoveGraceNoteHeads();
        const CLocStem& stem = *fixture.page.StaveAt(0)->GetStem(0);
        EXPECT_EQ(stem.noteCount, c.removed ? 1 : 2) << c.what;
        EXPECT_EQ(stem.notes[0].rect, c.removed ? CRect(3000, 10, 3020, 20) : c.head) << c.what;
    }
}

// The stem search fits an ordinary head's box beside a grace note's stem,
// wider than the grace head: less than half of it lies in the grace note's
// entry, centred on the stem, and still goes when its flagged stem lies in
// the entry.
TEST(PageCleanUpsTest, TheHeadsOfAFlaggedStemInsideAGraceNoteGo)
{
    struct Case {
        const char* what;
        CRect stem;
        int flags;
        bool removed;
    };
    const CRect grace(666, 1637, 691, 1689), head(654, 1671, 678, 1692);
    for (const Case& c : {Case{"the grace note's stem", CRect(678, 1637, 680, 1682), 1, true},
                          Case{"a stem without a flag", CRect(678, 1637, 680, 1682), 0, false},
                          Case{"a stem rising above the grace note", CRect(678, 1600, 680, 1682), 1, false},
                          Case{"a stem beside it", CRect(692, 1637, 694, 1682), 1, false}}) {
        CleanUpPage fixture;
        CLocStem& stem = fixture.AddStem(0, {head});
        stem.rect = stem.bounds = stem.fullBounds = c.stem;
        stem.flagCount = c.flags;
        fixture.page.graceNotes.Add(0, grace);
        fixture.page.RemoveGraceNoteHeads();
        EXPECT_EQ(fixture.page.StaveAt(0)->GetStemCount(), c.removed ? 0 : 1) << c.what;
    }
}

// The heads a grace note takes from a stem stay with it, so that what the
// stem search located can still be told.
TEST(PageCleanUpsTest, AGraceNoteKeepsTheHeadsItTakes)
{
    CleanUpPage fixture;
    fixture.AddStem(200, {CRect(190, 60, 200, 70), CRect(190, 100, 200, 110)});
    CLocMgrGraceNotes::TGraceData* grace = fixture.page.graceNotes.AddUnlessOverlapping(0, {185, 55, 17, 17});
    ASSERT_NE(grace, nullptr);
    fixture.page.RemoveGraceNoteHeads();
    ASSERT_EQ(grace->takenHeads.size(), 1u);
    EXPECT_EQ(grace->takenHeads[0].rect, CRect(190, 60, 200, 70));
    EXPECT_EQ(grace->takenHeads[0].position, 130);
    EXPECT_EQ(fixture.page.StaveAt(0)->GetStem(0)->noteCount, 1);
}

// An arpeggio's wavy line, worn thicker, passes for a grace stem: a grace
// note whose middle column runs inside an arpeggio over its rows is none. The
// symbol pass may read a real grace note's stem and flag as an arpeggio,
// shorter than the grace note (boxes from a page): that grace note stays,
// and so does one beside an arpeggio.
TEST(PageCleanUpsTest, AGraceNoteStandingOnAnArpeggioIsNone)
{
    struct Case {
        const char* what;
        CRect grace, arpeggio;
        bool kept;
    };
    for (const Case& c : {Case{"on an arpeggio", CRect(1727, 679, 1754, 739), CRect(1726, 679, 1751, 768), false},
                          Case{"its stem and flag read as an arpeggio", CRect(1275, 1795, 1302, 1859),
                               CRect(1287, 1806, 1307, 1839), true},
                          Case{"beside an arpeggio", CRect(1727, 679, 1754, 739), CRect(1745, 660, 1765, 768), true}}) {
        CleanUpPage fixture;
        CLocMgrGraceNotes::TGraceData* grace = fixture.page.graceNotes.AddUnlessOverlapping(
            0, {c.grace.left, c.grace.top, c.grace.Width(), c.grace.Height()});
        ASSERT_NE(grace, nullptr);
        grace->stems.emplace_back(&fixture.page);
        fixture.page.arpeggios.Add(c.arpeggio.left, c.arpeggio.top, c.arpeggio.right, c.arpeggio.bottom, 0);
        fixture.page.RemoveGraceNoteHeads();
        EXPECT_EQ(!grace->stems.empty(), c.kept) << c.what;
    }
}

// The grace-note search looks for no accidental: the one the stem search
// found before a head it gives up goes with it to the grace note, unless
// the grace note has one already.
TEST(PageCleanUpsTest, AGraceNoteTakesTheAccidentalOfAHeadItTakes)
{
    struct Case {
        const char* what;
        int taken, own, kept;
    };
    for (const Case& c : {Case{"flat before the taken head", 32, -1, 32}, Case{"no accidental", -1, -1, -1},
                          Case{"the grace note's own", 128, 8, 8}}) {
        SCOPED_TRACE(c.what);
        CleanUpPage fixture;
        fixture.AddStem(200, {CRect(190, 60, 200, 70), CRect(190, 100, 200, 110)});
        fixture.page.StaveAt(0)->GetStem(0)->notes[0].accidental = c.taken;
        fixture.page.StaveAt(0)->GetStem(0)->notes[0].accidentalRect = CRect(175, 52, 184, 78);
        CLocMgrGraceNotes::TGraceData* grace = fixture.page.graceNotes.AddUnlessOverlapping(0, {185, 55, 17, 17});
        ASSERT_NE(grace, nullptr);
        CLocStem stem(&fixture.page);
        stem.notes[0].Init(130, CRect(185, 55, 202, 72), 1);
        stem.notes[0].accidental = c.own;
        stem.noteCount = 1;
        grace->stems.push_back(stem);
        fixture.page.RemoveGraceNoteHeads();
        ASSERT_EQ(grace->takenHeads.size(), 1u);
        const CLocNote& head = grace->stems.front().notes[0];
        EXPECT_EQ(head.accidental, c.kept);
        if (c.taken > 0 && c.own <= 0)
            EXPECT_EQ(head.accidentalRect, CRect(175, 52, 184, 78));
    }
}

TEST(PageCleanUpsTest, AStemLosingItsLastHeadLeavesItsStaveAndItsBeams)
{
    CleanUpPage fixture;
    CLocPage& page = fixture.page;
    fixture.AddStem(300, {CRect(290, 60, 300, 70)});
    fixture.AddStem(200, {CRect(190, 60, 200, 70)});   // under the grace note
    fixture.AddStem(100, {CRect(90, 60, 100, 70)});
    CLocBeamPage both(&page), last(&page);
    both.AddStem(0, 1, 0);
    both.AddStem(0, 2, 0);
    last.AddStem(0, 2, 0);
    page.beams.AddPage(both);
    page.beams.AddPage(last);
    page.graceNotes.Add(0, CRect(185, 55, 202, 72));
    page.RemoveGraceNoteHeads();

    CLocStave& stave = *page.StaveAt(0);
    ASSERT_EQ(stave.GetStemCount(), 2);
    EXPECT_EQ(stave.GetStem(0)->rect.left, 300);
    EXPECT_EQ(stave.GetStem(1)->rect.left, 100);
    ASSERT_EQ(page.beams.GetBeamCount(), 2);
    for (int b = 0; b < 2; ++b) {
        const CLocBeamPage& beam = page.beams.PageAt(b);
        EXPECT_EQ(beam.HasStem(0, 1), 1) << b;   // the stem at 100, moved down
        EXPECT_EQ(beam.HasStem(0, 2), 0) << b;
    }
}

TEST(PageCleanUpsTest, DynamicsUnderWordsGoByTheWordsLength)
{
    struct Case {
        const char* word;
        EDynamicKind kind;
        bool removed;
    };
    for (const Case& c : {Case{"dolce", EDynamicKind::MF, true}, Case{"mf", EDynamicKind::MF, false},
                          Case{"mf", EDynamicKind::P, true}, Case{"a", EDynamicKind::P, false},
                          Case{"poco", EDynamicKind::FFFF, false}}) {
        CleanUpPage fixture;
        CLocMgr& manager = fixture.page.dynamics.Of(c.kind);
        manager.Add(0, CRect(100, 40, 130, 60));
        TOcrChar word;
        word.Rect = CRect(130, 45, 200, 58);   // touching the mark's right edge
        word.Recognized = c.word;
        fixture.page.RemoveDynamicsUnderWords({{word}});
        EXPECT_EQ(manager.GetCount(), c.removed ? 0 : 1) << c.word;
    }
}

TEST(PageCleanUpsTest, AWordReadOnTheMarkAloneLeavesIt)
{
    struct Case {
        CRect word;
        bool removed;
    };
    // The mark's own glyph read as two characters, with the engine's
    // edges one past the fitted ones; the same text reaching past the mark.
    for (const Case& c : {Case{CRect(100, 40, 131, 61), false}, Case{CRect(104, 44, 126, 58), false},
                          Case{CRect(100, 40, 140, 61), true}, Case{CRect(95, 40, 131, 61), true}}) {
        CleanUpPage fixture;
        CLocMgr& manager = fixture.page.dynamics.Of(EDynamicKind::F);
        manager.Add(0, CRect(100, 40, 130, 60));
        TOcrChar word;
        word.Rect = c.word;
        word.Recognized = "f'";
        fixture.page.RemoveDynamicsUnderWords({{word}});
        EXPECT_EQ(manager.GetCount(), c.removed ? 0 : 1) << c.word.left << " " << c.word.right;
    }
}

TEST(PageCleanUpsTest, ARemovedDynamicTakesOverTheWordsPlace)
{
    CleanUpPage fixture;
    CLocDynamics& dynamics = fixture.page.dynamics;
    // The word touches the pp only; the ff touches the pp, not the word.
    dynamics.Of(EDynamicKind::PP).Add(0, CRect(100, 40, 130, 60));
    dynamics.Of(EDynamicKind::FF).Add(0, CRect(60, 40, 100, 60));
    dynamics.Of(EDynamicKind::F).Add(0, CRect(20, 40, 50, 60));
    TOcrChar word;
    word.Rect = CRect(125, 45, 200, 58);
    word.Recognized = "pesante";
    fixture.page.RemoveDynamicsUnderWords({{word}});
    EXPECT_EQ(dynamics.Of(EDynamicKind::PP).GetCount(), 0);
    EXPECT_EQ(dynamics.Of(EDynamicKind::FF).GetCount(), 0);
    EXPECT_EQ(dynamics.Of(EDynamicKind::F).GetCount(), 1);
}

// The loops of an ottava's 8 beside a short stroke of its own pass for two
// open heads on a stem; once the ottava finder has read the numeral before
// its dashes, the heads on it go, with the stem they leave bare. A head
// beside the numeral, one before it that the word read there takes in, and
// a line that is no ottava's keep theirs.
TEST(PageCleanUpsTest, HeadsOnAnOttavasNumeralGo)
{
    for (const char* word : {"8va", "12"}) {
        SCOPED_TRACE(word);
        LocatorPage page(400, 300);
        page.AddStave(20, 380, 100);
        for (int x = 140; x < 200; x += 12)
            page.Fill(x, 60, x + 6, 62);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        locator.ottava.SetTextReader([word](const CRect&) -> std::optional<std::vector<TOcrChar>> {
            TOcrChar found;
            found.Recognized = word;
            found.Rect = CRect(60, 50, 124, 92);
            return std::vector<TOcrChar>{found};
        });
        locator.ottava.Run(*page.staves, nullptr);
        const bool line = word[0] == '8';
        ASSERT_EQ(locator.ottava.Lines().size(), line ? 1u : 0u);

        CLocStave& stave = *locator.GetStave(0);
        CLocStem numeral(&locator);
        numeral.rect = numeral.bounds = numeral.fullBounds = CRect(124, 53, 127, 88);
        numeral.notes[0].Init(130, CRect(100, 50, 124, 71), 1);
        numeral.notes[1].Init(130, CRect(100, 71, 124, 92), 1);
        numeral.noteCount = 2;
        stave.InsertStem(0, numeral);
        CLocStem beside(&locator);
        beside.rect = beside.bounds = beside.fullBounds = CRect(150, 90, 153, 160);
        beside.notes[0].Init(130, CRect(118, 84, 141, 104), 1);
        beside.notes[1].Init(130, CRect(127, 140, 150, 160), 1);
        beside.noteCount = 2;
        stave.InsertStem(1, beside);
        CLocStem before(&locator);
        before.rect = before.bounds = before.fullBounds = CRect(80, 60, 83, 130);
        before.notes[0].Init(130, CRect(57, 60, 80, 80), 1);
        before.noteCount = 1;
        stave.InsertStem(2, before);

        locator.RemoveHeadsOnOttavaNumerals();
        ASSERT_EQ(stave.GetStemCount(), line ? 2 : 3);
        EXPECT_EQ(stave.GetStem(line ? 0 : 1)->noteCount, 2);
        EXPECT_EQ(stave.GetStem(line ? 1 : 2)->noteCount, 1);
    }
}

// A coda's ring beside its upright stroke passes for a head on a stem:
// heads half or more inside a jump sign the stave scan read go, a head
// less than half inside stays.
TEST(PageCleanUpsTest, HeadsHalfInsideAJumpSignGo)
{
    struct Case {
        const char* what;
        CRect head;
        bool removed;
    };
    // The sign spans columns 1000 .. 1099; the heads are 20 wide.
    for (const Case& c : {Case{"inside", CRect(1020, 20, 1040, 40), true},
                          Case{"half over the left edge", CRect(990, 20, 1010, 40), true},
                          Case{"just under half over it", CRect(989, 20, 1009, 40), false}}) {
        CleanUpPage fixture;
        fixture.AddStem(2000, {c.head, CRect(3000, 10, 3020, 20)});
        fixture.page.jumps.Add(0, CRect(1000, 0, 1100, 100), 'C');
        fixture.page.RemoveHeadsInJumpSigns();
        const CLocStem& stem = *fixture.page.StaveAt(0)->GetStem(0);
        EXPECT_EQ(stem.noteCount, c.removed ? 1 : 2) << c.what;
    }
}

// A heavy barline's stretch between staves reads as a column of heads on a
// stem when its ink is thickened: heads within the barline's columns and
// rows go, with their stem. A note's head beside a stem the barline took
// in sticks out of the barline's columns and stays.
TEST(PageCleanUpsTest, HeadsWithinASystemBarlineGo)
{
    LocatorPage page(400, 200);
    page.AddStave(20, 380, 40);   // lines at rows 41 .. 121
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    locator.barlines.AddCandidate({200, 41, 16, 81});
    locator.barlines.Sort();
    ASSERT_EQ(locator.barlines.Groups().size(), 1u);

    CLocStave& stave = *locator.GetStave(0);
    const auto add = [&](int x, std::vector<CRect> heads) {
        CLocStem stem(&locator);
        stem.rect = stem.bounds = stem.fullBounds = CRect(x, 41, x + 2, 122);
        for (const CRect& head : heads)
            stem.notes[static_cast<std::size_t>(stem.noteCount++)].Init(130, head, 1);
        stave.InsertStem(stave.GetStemCount(), stem);
    };
    add(200, {CRect(200, 60, 216, 80), CRect(201, 81, 217, 101)});   // on the barline, a pixel of rounding
    add(203, {CRect(195, 60, 215, 80)});                             // sticks out to the left
    add(212, {CRect(210, 110, 230, 130)});                           // sticks out to the right and below
    locator.RemoveHeadsOnSystemBarlines();
    ASSERT_EQ(stave.GetStemCount(), 2);
    EXPECT_EQ(stave.GetStem(0)->notes[0].rect, CRect(195, 60, 215, 80));
    EXPECT_EQ(stave.GetStem(1)->notes[0].rect, CRect(210, 110, 230, 130));
}

} // namespace
} // namespace jx
