/*
 * Checks how whole notes, which have no stem of their own, are gathered into chords and put among
 * a stave's stems. Groups of heads are added per stave and merged with a near chord or listed
 * anew, then the stem pass inserts the listed chords unless signatures or the measure's start rule
 * them out. The ledger line count and the removal of clashing seconds are tried separately. The
 * page must be ready before lists are built on its locator.
 */
#include "../Symbols/WholeNotePageFixture.h"
#include "Locator/LocStemLists.h"
#include "Locator/LocStem.h"
#include "StemNotePositions.h"
#include "Symbols/WholeNoteHeads.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace jx {

namespace {

// The box is 2S wide, so S is half a head's width in the offsets used below.
CRect HeadAt(int cx, int position)
{
    const int cy = WholeNotePage::Row(position);
    return CRect(cx - WholeNotePage::S, cy - WholeNotePage::S / 2, cx + WholeNotePage::S, cy + WholeNotePage::S / 2);
}

// The heads share one column and keep the order given; the tests list them from the top down.
CWholeNoteHeads Group(int cx, const std::vector<int>& positions)
{
    CWholeNoteHeads heads;
    for (int p : positions)
        heads.AddHead(HeadAt(cx, p), p);
    return heads;
}

} // namespace

TEST(LocStemListsTest, AGroupNearAListedChordAddsOnlyThePositionsItLacks)
{
    WholeNotePage page;
    page.Ready();
    CLocStemLists lists(page.Locator());
    // An empty group is refused, and so is a group for stave 1; neither leaves a chord behind.
    EXPECT_FALSE(lists.AddChord(0, CWholeNoteHeads()));
    EXPECT_FALSE(lists.AddChord(1, Group(100, {133})));
    ASSERT_TRUE(lists.AddChord(0, Group(100, {133, 131})));
    // Within two head widths of the chord: only 129 is new.
    ASSERT_TRUE(lists.AddChord(0, Group(100 + 3 * WholeNotePage::S, {131, 129})));
    // Further away: a chord of its own.
    ASSERT_TRUE(lists.AddChord(0, Group(100 + 8 * WholeNotePage::S, {131})));
    ASSERT_EQ(lists.Chords(0).size(), 2u);
    EXPECT_EQ(StemNotePositions(*lists.Chords(0)[0]), (std::vector<int>{133, 131, 129}));
    EXPECT_EQ(StemNotePositions(*lists.Chords(0)[1]), (std::vector<int>{131}));
    // The mark is set on the chord that took in the new position, 129.
    EXPECT_EQ(lists.Chords(0)[0]->notesChanged, 1);
}

TEST(LocStemListsTest, LedgerLinesAreCountedOnlyForHeadsOffTheStave)
{
    WholeNotePage page;
    page.Ledger(100, WholeNotePage::Row(126));
    page.Ledger(100, WholeNotePage::Row(124));
    page.Ready();
    CLocStemLists lists(page.Locator());
    struct Case {
        int position;
        int lines;
    };
    // 128 and 136 are the outer lines. 127 hangs directly under the stave and counts none,
    // although a line is drawn just below it at 126. 125 has passed 126, and 123 has passed both
    // 126 and 124.
    for (const Case& c : {Case{128, 0}, Case{136, 0}, Case{127, 0}, Case{125, 1}, Case{123, 2}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(lists.FindLedgerLines(c.position, HeadAt(100, c.position), 0), c.lines);
    }
}

TEST(LocStemListsTest, OfTwoHeadsASecondApartInOneColumnTheOneOnALineGoes)
{
    struct Case {
        const char* name;
        int offset;   // of the second head's left edge
        std::vector<int> kept;
    };
    // 132 is on a line and 131 in the space below. Shifted by 2 columns the heads cover each other
    // and 132 goes; shifted by half a head they can stand as a real second, and both stay.
    for (const Case& c : {Case{"one column", 2, {131}}, Case{"side by side", WholeNotePage::S, {132, 131}}}) {
        SCOPED_TRACE(c.name);
        CLocStem chord;
        chord.AddStemlessNote(132, HeadAt(100, 132));
        chord.AddStemlessNote(131, HeadAt(100 + c.offset, 131));
        CLocStemLists::RemoveSeconds(chord);
        EXPECT_EQ(StemNotePositions(chord), c.kept);
    }
}

TEST(LocStemListsTest, TheStemPassInsertsAChordAmongTheStemsUnlessItStandsAmongSignatures)
{
    const auto nothing = [](CLocPage&) {};
    struct Case {
        const char* name;
        std::function<void(CLocPage&)> setUp;
        bool inserted;
        int stems;   // left at the end
    };
    for (const Case& c : {Case{"in a measure", nothing, true, 2},
                          Case{"inside a time signature",
                               [](CLocPage& page) { page.timeSigns.Add(0, CRect(150, 100, 200, 182)); }, false, 1},
                          Case{"before the first measure",
                               [](CLocPage& page) {
                                   // The measure starts at 190, right of both the stem at 60 and
                                   // the chord at 175, so no stem is left at all.
                                   const int start[1] = {190};
                                   page.RemoveStemsBefore(start, 1);
                               },
                               false, 0},
                          Case{"after the line's last barline, among the next line's signatures",
                               [](CLocPage& page) {
                                   // The barline and the clef right of it both end before the head
                                   // at 175, which therefore falls in the next line's signatures.
                                   page.barlines.Add(0, CRect(120, 101, 123, 182), 0, 0);
                                   page.clefs.Add(0, CRect(125, 90, 150, 190), 1);
                               },
                               false, 1}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page(240);
        page.Head(175, WholeNotePage::Row(133));
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(&page.Locator());
        stem.rect = stem.bounds = CRect(60, 110, 63, 170);
        // The stem goes in before the case's set-up runs, because one set-up removes stems.
        stave.InsertStem(0, stem);
        c.setUp(page.Locator());
        CLocStemLists lists(page.Locator());
        ASSERT_TRUE(lists.AddChord(0, Group(175, {133})));
        // The pass returns true even where the chord is turned away, so the stem count has to tell
        // the cases apart.
        EXPECT_TRUE(lists.RunStemPass());
        ASSERT_EQ(stave.GetStemCount(), c.stems);
        // Right to left: the whole note, exported as one, then the stem.
        if (c.inserted) {
            // Index 0 is the rightmost stem: the chord at 175 comes before the stem at 60.
            EXPECT_EQ(StemNotePositions(*stave.GetStem(0)), (std::vector<int>{133}));
            EXPECT_EQ(stave.GetStem(0)->ExportDuration(0), 2);
            EXPECT_EQ(stave.GetStem(1)->rect.left, 60);
        }
    }
}

} // namespace jx
