/*
 * Draws synthetic pages and checks how whole-note heads are found on and around a stave, from the
 * ring measure on single windows, through merging, clipping and net scans, to the chords that come
 * out. Drawing comes before Ready in each test, and the nets are attached after it through
 * ScannerNets; where a table does not load, the test is skipped. A crop dump shows whether a
 * candidate reached a net, so most tests leave the net's own verdict open. The locator keeps a
 * bare pointer to the front, which each test clears before its checks.
 */
#include "WholeNotePageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocStemLists.h"
#include "Symbols/WholeNoteScanner.h"
#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace jx {

namespace {

// This is 20, so one step of the position code, half a spacing, is 10 rows.
constexpr int kScanS = WholeNotePage::S;
// The head-wide window of the ring measures.
constexpr int kRingWindow = (3 * kScanS + 1) / 2;

// A head drawn as a solid ellipse of the open head's size.
void SolidHeadForScan(WholeNotePage& page, int cx, int cy)
{
    // The ellipse has half axes of 19 columns and 11.2 rows, the outer axes of
    // WholeNotePage::Head, so the missing hole is the one difference between the two drawings.
    for (int y = cy - kScanS; y <= cy + kScanS; ++y)
        for (int x = cx - kScanS; x <= cx + kScanS; ++x)
            if (std::pow((x - cx) / (0.95 * kScanS), 2) + std::pow((y - cy) / (0.56 * kScanS), 2) <= 1)
                page.Fill(x, y, x + 1, y + 1);
}

// The windows across a head at cx whose ring measure succeeds, over the
// space rows of staff position code 133.
int RingWindowsAcross(WholeNotePage& page, int cx)
{
    // A higher position code lies further up the page, so 134 gives the top row. The two rows are
    // a spacing apart and both count, which makes the window 21 rows high.
    const int top = WholeNotePage::Row(134), bottom = WholeNotePage::Row(132);
    int found = 0;
    // x is the window's left edge. Taking off half of the 30 columns lets the window's middle run
    // from cx - 20 to cx + 20, which is 41 windows.
    for (int x = cx - kScanS - kRingWindow / 2; x <= cx + kScanS - kRingWindow / 2; ++x)
        found += MeasureRingProfile(page.Locator(), x, top, kRingWindow, bottom - top + 1).ok ? 1 : 0;
    return found;
}

// A front with both heads' nets and a record of what they were shown; null
// when a table cannot be loaded.
struct ScannerNets {
    // Both members are lent out by address, the dump to the front and the front to the locator, so
    // the struct has to stay in place while a scan runs.
    vantor::Vantor front;
    vantor::CropDump dump;
    bool Attach(WholeNotePage& page)
    {
        // Both loads come first, so a failure leaves the locator without a front and the caller
        // can skip with nothing to undo.
        if (!front.Net(vantor::NetKind::WholeNotesOnLine).Load()
            || !front.Net(vantor::NetKind::WholeNotesOnSpace).Load())
            return false;
        front.SetImage(page.Recognizer().GetBilevelImage());
        front.SetCropDump(&dump);
        page.Locator().SetFront(&front);
        return true;
    }
};

// A whole note on a ledger line above the stave (position 138), at x 200,
// with the whole-note nets attached when their tables load.
struct LedgerWholeNote {
    // Declared before nets, so the page outlives them; a test clears the locator's front before
    // the two go.
    WholeNotePage page;
    ScannerNets nets;
    // Ten steps above the bottom line are 100 rows, of which the stave takes 80, so the head's
    // middle lies one spacing above the top line.
    const int cy = WholeNotePage::Row(138);
    bool ready = false;
    LedgerWholeNote()
    {
        page.HeadOnLedger(200, cy);
        page.Ready();
        ready = nets.Attach(page);
    }
};

} // namespace

TEST(WholeNoteScannerTest, TheRingMeasureWantsDarkSidesAroundALightMiddle)
{
    struct Case {
        const char* name;
        std::function<void(WholeNotePage&, int, int)> draw;
        bool ring;
    };
    for (const Case& c : {Case{"an open head", [](WholeNotePage& p, int x, int y) { p.Head(x, y); }, true},
                          Case{"a filled head", SolidHeadForScan, false},
                          Case{"an open head filled by a stroke",
                               [](WholeNotePage& p, int x, int y) {
                                   // The hole reaches about 8 columns to either side of its
                                   // middle, so a block 18 columns wide fills it and leaves the
                                   // head's outline as it was.
                                   p.Head(x, y);
                                   p.Fill(x - 9, y - kScanS / 2, x + 9, y + kScanS / 2);
                               },
                               false},
                          Case{"a single upright stroke",
                               [](WholeNotePage& p, int x, int y) { p.Fill(x - 2, y - kScanS / 2, x + 2, y + kScanS / 2); },
                               false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        c.draw(page, 200, WholeNotePage::Row(133));
        page.Ready();
        // A ring needs to show in just one of the 41 windows, while the other drawings must fail
        // in all of them.
        EXPECT_EQ(RingWindowsAcross(page, 200) > 0, c.ring);
    }
    WholeNotePage page;
    page.Ready();
    // With no head drawn, a window of three rows must fail, and a box one column wide has no room
    // for two sides and a middle.
    EXPECT_FALSE(MeasureRingProfile(page.Locator(), 100, 120, kRingWindow, 3).ok);
    EXPECT_FALSE(HasRingSides(page.Locator(), {100, 120, 1, 20}));
}

TEST(WholeNoteScannerTest, CandidatesMergeAcrossAGapButNeverAcrossABarline)
{
    // The first two boxes leave columns 120 to 124 free between them. The third is 155 columns
    // further on and stays apart in both runs.
    const std::vector<TXYWHRect> candidates{{100, 120, 20, 20}, {125, 122, 20, 20}, {300, 120, 20, 20}};
    for (const bool barline : {false, true}) {
        SCOPED_TRACE(barline);
        WholeNotePage page;
        page.Ready();
        // The barline fills columns 121 to 123, inside the gap, and that alone must keep the two
        // boxes apart.
        if (barline)
            page.Locator().barlines.Add(0, CRect(121, 100, 124, 181), 0, 1);
        CWholeNoteScanner scanner(page.Locator());
        const std::vector<TXYWHRect> merged = scanner.MergeCandidates(candidates);
        ASSERT_EQ(merged.size(), barline ? 3u : 2u);
        if (!barline) {
            // The union runs from column 100 to 145 and from row 120 to 142, as the second box
            // sits two rows lower: 45 by 22.
            EXPECT_EQ(merged[0].x, 100);
            EXPECT_EQ(merged[0].width, 45);
            EXPECT_EQ(merged[0].height, 22);
        }
    }
}

TEST(WholeNoteScannerTest, MergedBoxesAreCutToTheStaveAndTheRowsJustAroundIt)
{
    WholeNotePage page;
    page.Ready();
    CWholeNoteScanner scanner(page.Locator());
    // The zone runs from a spacing above the top line to a spacing below
    // the bottom line.
    const int top = page.Stave(0).columns[0].y[0] - kScanS, bottom = page.Stave(0).columns[0].y[4] + kScanS;
    // The first box overruns the zone at both ends and is cut. The second ends on the zone's top
    // row and the third starts on its bottom row: sharing a single row is not enough to stay. The
    // fourth lies inside and passes unchanged.
    const std::vector<TXYWHRect> zones = scanner.ClipToStaveZones(
        {{100, 10, 30, 280}, {150, 20, 30, top - 20 + 1}, {200, bottom, 30, 20}, {250, 110, 30, 20}});
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].y, top);
    EXPECT_EQ(zones[0].height, bottom - top + 1);
    EXPECT_EQ(zones[1].y, 110);
    EXPECT_EQ(zones[1].height, 20);
}

TEST(WholeNoteScannerTest, OnlyWideCandidatesThatNoRestCoversReachTheNets)
{
    struct Case {
        const char* name;
        TXYWHRect candidate;
        bool restOver;
        bool seen;
    };
    const int cy = WholeNotePage::Row(133);
    // Three quarters of a spacing, rounded: 62 / 4 gives 15, so the narrow case is 14 columns
    // wide.
    const int minimum = (3 * kScanS + 2) / 4;
    for (const Case& c : {Case{"a head's box", {200 - kScanS, cy - kScanS / 2, 2 * kScanS, kScanS}, false, true},
                          Case{"the same box mostly a rest's", {200 - kScanS, cy - kScanS / 2, 2 * kScanS, kScanS}, true, false},
                          Case{"a box too narrow for a head", {200 - minimum / 2, cy - kScanS / 2, minimum - 1, kScanS}, false,
                               false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        page.Head(200, cy);
        page.Ready();
        ScannerNets nets;
        if (!nets.Attach(page))
            GTEST_SKIP() << "the heads' nets' tables could not be loaded";
        // The rest covers 30 of the box's 40 columns over its full height, three quarters of it,
        // with the same head still drawn beneath.
        if (c.restOver)
            page.Locator().rests.Add(0, CRect(200 - kScanS, cy - kScanS / 2, 200 + kScanS / 2, cy + kScanS / 2), 4, 0);
        CWholeNoteScanner scanner(page.Locator());
        // The candidates are set by hand, so the outcome turns on the filters in ScanCandidates
        // and not on how candidates are found.
        scanner.Candidates() = {c.candidate};
        TWholeNoteHits hits;
        scanner.ScanCandidates(hits);
        page.Locator().SetFront(nullptr);
        // A crop in the dump means that the box got as far as a net, whatever the net then said of
        // it.
        EXPECT_EQ(!nets.dump.Crops().empty(), c.seen);
        // What the space net confirms stands at the head's position.
        for (const TWholeNoteHit& hit : hits) {
            EXPECT_EQ(hit.position, 133);
            EXPECT_EQ(hit.stave, 0);
        }
    }
}

TEST(WholeNoteScannerTest, ALedgerGroupGivesEachLineAndTheSpaceBeyondIt)
{
    WholeNotePage page;
    page.Ready();
    const TStaveInfo& stave = page.Stave(0);
    // Ledger lines a spacing beyond the outer lines; the space beyond the
    // last one is half a spacing further out.
    const int up = stave.columns[0].y[0] - kScanS, down = stave.columns[0].y[4] + kScanS, h = kScanS / 2;
    struct Case {
        const char* name;
        std::vector<TXYWHRect> group;
        std::vector<int> rows;
    };
    // The group names the line nearest the stave first, and the result keeps that order while
    // stepping outwards by 10 rows: two lines above give up, up - 10, up - 20 and up - 30.
    for (const Case& c : {Case{"one line above", {{90, up, 40, 1}}, {up, up - h}},
                          Case{"two lines above", {{90, up, 40, 1}, {92, up - 2 * h, 36, 1}},
                           {up, up - h, up - 2 * h, up - 3 * h}},
                          Case{"one line below", {{90, down, 40, 1}}, {down, down + h}}}) {
        SCOPED_TRACE(c.name);
        const std::vector<TXYWHRect> items = InterleaveLedgerGaps(c.group, stave);
        std::vector<int> rows;
        for (const TXYWHRect& item : items)
            rows.push_back(item.y);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(items.back().height, 1);
    }
}

TEST(WholeNoteScannerTest, LedgerItemsLeaveOutTheHeadsOfStems)
{
    struct Case {
        const char* name;
        CRect head;
        std::vector<std::pair<int, int>> pieces;   // x, width
    };
    // The item covers columns 100 to 179. A head over 130 to 149 leaves 30 columns on either side,
    // which are kept; one over 110 to 169 leaves 10 on either side, and both are dropped.
    const TXYWHRect item{100, 80, 80, 1};
    for (const Case& c : {Case{"no head there", CRect(300, 70, 320, 90), {{100, 80}}},
                          Case{"a head in the middle", CRect(130, 70, 150, 90), {{100, 30}, {150, 30}}},
                          Case{"a head leaving a sliver", CRect(110, 70, 170, 90), {}},
                          Case{"a head over the whole item", CRect(90, 70, 190, 90), {}}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        page.Ready();
        CLocStem stem(&page.Locator());
        // The head enters as the one note of a stem standing at its right edge; it is the note's
        // rectangle, not the stem's, that is cut out of the item.
        stem.rect = stem.bounds = CRect(c.head.right, 20, c.head.right + 2, 80);
        stem.notes[0].rect = c.head;
        stem.noteCount = 1;
        page.Locator().GetStave(0)->InsertStem(0, stem);
        CWholeNoteScanner scanner(page.Locator());
        std::vector<std::pair<int, int>> pieces;
        for (const TXYWHRect& piece : scanner.PiecesBesideHeads(item, 0))
            pieces.emplace_back(piece.x, piece.width);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(WholeNoteScannerTest, AHeadOnALedgerLineAboveTheStaveIsShownToTheLineNet)
{
    LedgerWholeNote note;
    if (!note.ready)
        GTEST_SKIP() << "the heads' nets' tables could not be loaded";
    WholeNotePage& page = note.page;
    const int cy = note.cy;
    CWholeNoteScanner scanner(page.Locator());
    TWholeNoteHits hits;
    scanner.ScanLedgerGroups(hits);
    page.Locator().SetFront(nullptr);
    bool shown = false;
    // The dump may hold other crops too, so one is enough that names the line net and is centred
    // within 2 rows and 10 columns of the head.
    for (const vantor::DumpedCrop& crop : note.nets.dump.Crops())
        shown = shown
                || (crop.consumer.find("OnLine") != std::string::npos
                    && std::abs(crop.rect.y + crop.rect.height / 2 - cy) <= 2
                    && std::abs(crop.rect.x + crop.rect.width / 2 - 200) <= kScanS / 2);
    EXPECT_TRUE(shown);
    // The net may turn the head down without failing this test; a hit at another position does
    // fail it.
    for (const TWholeNoteHit& hit : hits)
        EXPECT_EQ(hit.position, 138);
}

TEST(WholeNoteScannerTest, OnlyALedgerLineWiderThanAWholeNotesReachesTheNet)
{
    // A whole note's ledger line reaches past the head on both sides; the
    // short strokes of letters and accents above a stave do not.
    struct Case {
        const char* name;
        int width;
        bool shown;
    };
    const int cy = WholeNotePage::Row(138);
    for (const Case& c : {Case{"a ledger line under a whole note", 56, true},
                          Case{"two and a half spacings", 5 * kScanS / 2, true},
                          Case{"just shorter", 5 * kScanS / 2 - 1, false},
                          Case{"a letter's stroke", 40, false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        page.HeadOnLedger(200, cy);
        page.Ready();
        ScannerNets nets;
        if (!nets.Attach(page))
            GTEST_SKIP() << "the heads' nets' tables could not be loaded";
        TWholeNoteHits hits;
        ReportLedgerPiece(page.Locator(), {200 - c.width / 2, cy, c.width, 1}, 0, -2, hits);
        page.Locator().SetFront(nullptr);
        EXPECT_EQ(!nets.dump.Crops().empty(), c.shown);
    }
}

TEST(WholeNoteScannerTest, ARingTheNetTakesIsKeptOnlyWhereItStandsAloneOnABareLine)
{
    // Beams, letters and stemmed heads above a stave are taken for heads on
    // ledger lines; an open head on its own line is kept.
    struct Case {
        const char* name;
        bool ledger;
        std::function<void(WholeNotePage&, int, int)> draw;
        bool kept;
    };
    const int cy = WholeNotePage::Row(138);
    for (const Case& c :
         {Case{"a whole note on its ledger line", true, [](WholeNotePage&, int, int) {}, true},
          Case{"a stroke reaching down from the ring", true,
               [](WholeNotePage& p, int x, int y) { p.Fill(x - 1, y, x + 2, y + kScanS); }, false},
          Case{"a thick bar for the line beside the head", true,
               [](WholeNotePage& p, int x, int y) {
                   // The bar is ten rows thick where a ledger line has three, and it keeps clear
                   // of the hole, so the ring itself stays open.
                   p.Fill(x - 28, y - kScanS / 2 + 2, x - 16, y + 2);
                   p.Fill(x + 16, y - kScanS / 2 + 2, x + 28, y + 2);
               },
               false},
          Case{"a line broken on both sides of the head", false,
               [](WholeNotePage& p, int x, int y) {
                   p.Fill(x - 28, y - 1, x - kScanS - 4, y + 2);
                   p.Fill(x + kScanS + 4, y - 1, x + 28, y + 2);
               },
               false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        if (c.ledger)
            page.HeadOnLedger(200, cy);
        c.draw(page, 200, cy);
        page.Ready();
        ScannerNets nets;
        if (!nets.Attach(page))
            GTEST_SKIP() << "the heads' nets' tables could not be loaded";
        TWholeNoteHits hits;
        // The piece spans the 56 columns that Ledger draws about 200. Here the net has to accept
        // the plain whole note, since kept means that a hit came out.
        ReportLedgerPiece(page.Locator(), {172, cy, 56, 1}, 0, -2, hits);
        page.Locator().SetFront(nullptr);
        EXPECT_EQ(!hits.empty(), c.kept);
    }
}

TEST(WholeNoteScannerTest, AStrokeRunningOnPastTheHeadsWindowMarksATallerSign)
{
    // A dynamic mark's stem below a stave passes for a whole note on a
    // ledger line; a whole note's ring ends at its window, and a tie's tip
    // or a neighbour's sign beside the middle does not count.
    struct Case {
        const char* name;
        std::function<void(WholeNotePage&, int, int)> draw;
        bool leaves;
    };
    const int cy = WholeNotePage::Row(138);
    for (const Case& c :
         {Case{"a whole note on its ledger line", [](WholeNotePage&, int, int) {}, false},
          Case{"a stem leaving the ring upwards",
               [](WholeNotePage& p, int x, int y) { p.Fill(x - 1, y - 2 * kScanS, x + 1, y - kScanS / 2); }, true},
          Case{"a stem leaving the ring downwards",
               [](WholeNotePage& p, int x, int y) { p.Fill(x - 1, y + kScanS / 2, x + 1, y + 2 * kScanS); }, true},
          Case{"a tick of half a spacing",
               [](WholeNotePage& p, int x, int y) { p.Fill(x - 1, y - kScanS, x + 1, y - kScanS / 2); }, false},
          Case{"a stroke beside the middle half",
               [](WholeNotePage& p, int x, int y) {
                   // These columns, 182 and 183, lie left of the window's middle half, 190 to 210,
                   // so the 30 rows by which the stroke leaves the window do not count.
                   p.Fill(x - kScanS + 2, y - 2 * kScanS, x - kScanS + 4, y - kScanS / 2);
               },
               false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        page.HeadOnLedger(200, cy);
        c.draw(page, 200, cy);
        page.Ready();
        // The window runs from cy - 10 to cy + 10. The head's half height is 11.2, so one row of
        // its ink lies beyond either end and must not pass for a stroke.
        const TXYWHRect window{200 - kScanS, cy - kScanS / 2, 2 * kScanS, kScanS + 1};
        EXPECT_EQ(StrokeLeavesWindow(page.Locator(), window, kScanS), c.leaves);
    }
}

TEST(WholeNoteScannerTest, TheLocatorsSymbolPassPutsAWholeNoteOnALedgerLineAmongTheStems)
{
    LedgerWholeNote note;
    if (!note.ready)
        GTEST_SKIP() << "the heads' nets' tables could not be loaded";
    WholeNotePage& page = note.page;
    page.Locator().RunSymbolPass(*page.staves, nullptr, nullptr);
    page.Locator().SetFront(nullptr);
    const CLocStave& stave = *page.Locator().StaveAt(0);
    ASSERT_EQ(stave.GetStemCount(), 1);
    // A whole note has no stem, yet it is stored as a CLocStem with one note, the same form that
    // stemmed chords take.
    const CLocStem& chord = *stave.GetStem(0);
    ASSERT_EQ(chord.noteCount, 1);
    EXPECT_EQ(chord.notes[0].position, 138);
    EXPECT_LE(std::abs(chord.notes[0].rect.CenterPoint().x - 200), kScanS / 2);
}

TEST(WholeNoteScannerTest, HitsAtOneColumnOnDifferentPositionsMakeOneChord)
{
    WholeNotePage page(600);
    page.Ready();
    CLocStemLists lists(page.Locator());
    // A hit's box starts at its top-left corner, so half a spacing comes off to centre it on the
    // position's row.
    const auto hit = [](int x, int position) {
        return TWholeNoteHit{x, WholeNotePage::Row(position) - kScanS / 2, 2 * kScanS, kScanS, position, 0};
    };
    // Columns 100 and 102 are near enough for one chord, even with the hit at 400 between them in
    // the list.
    const TWholeNoteHits hits{hit(100, 133), hit(400, 131), hit(102, 129)};
    AddWholeNoteChords(hits, lists);
    ASSERT_EQ(lists.Chords(0).size(), 2u);
    std::vector<std::vector<int>> chords;
    for (const auto& chord : lists.Chords(0)) {
        std::vector<int> positions;
        for (int n = 0; n < chord->noteCount; ++n)
            positions.push_back(chord->notes[static_cast<std::size_t>(n)].position);
        // The order of the notes and of the chords is left open, so both are sorted before
        // comparing.
        std::sort(positions.begin(), positions.end());
        chords.push_back(positions);
    }
    std::sort(chords.begin(), chords.end());
    EXPECT_EQ(chords, (std::vector<std::vector<int>>{{129, 133}, {131}}));
    // The list handed in is the symbol pass's to clear its boxes with.
    EXPECT_EQ(hits.size(), 3u);
}

} // namespace jx
