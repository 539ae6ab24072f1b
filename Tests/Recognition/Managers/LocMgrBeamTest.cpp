#include "../Locator/BeamPageFixture.h"
#include "Managers/LocMgrBeam.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace jx {
namespace {

TLocBeam Line(CLocPage* page, int x0, int x1, int row, int thickness = 8)
{
    TLocBeam beam(page);
    beam.present = 1;
    beam.start = CPoint(x0, row);
    beam.end = CPoint(x1, row);
    beam.thickness = thickness;
    beam.lines = 1;
    return beam;
}

CLocBeamPage Page(CLocPage* page, const TLocBeam& beam, const TStemEntries& entries, int initial = 2)
{
    CLocBeamPage record(page);
    record.SetBeam(beam);
    for (const auto& [stave, stem, side] : entries)
        record.AddStem(stave, stem, side);
    record.initialStemCount = initial;
    return record;
}

// Stems at the given columns in stave 0, slot 0 the rightmost (the
// stave's order), each from row 40 to 170; those flagged carry the beam
// drawn at rows 40 .. 47 as their traced top-end beam.
void AddStems(BeamPage& drawn, const std::vector<std::pair<int, bool>>& stems, const TLocBeam& beam)
{
    CLocStave& stave = *drawn.Locator().GetStave(0);
    for (const auto& [x, traced] : stems) {
        CLocStem stem = drawn.Stem(x, 40, 170);
        stem.SetPage(&drawn.Locator());
        if (traced)
            stem.BeamAt(0) = beam;
        stave.InsertStem(0, stem);
    }
}

TEST(LocMgrBeamTest, JoinedStemBeamsMakeOneBeamThatTakesTheStemsUnderIt)
{
    BeamPage drawn;
    drawn.Fill(140, 40, 320, 48);
    drawn.Ready();
    CLocPage& locator = drawn.Locator();
    // Two stems traced the beam; the middle one found none of its own.
    AddStems(drawn, {{150, true}, {220, false}, {290, true}}, Line(&locator, 140, 319, 40));
    locator.beams.Sort();

    ASSERT_EQ(locator.beams.GetBeamCount(), 1);
    const CLocBeamPage& page = locator.beams.PageAt(0);
    EXPECT_EQ(page.initialStemCount, 2);
    EXPECT_EQ(StemEntries(page), (TStemEntries{{0, 2, 0}, {0, 1, 0}, {0, 0, 0}}));
    // Cut to its stems, the beam leaves the outer stems lines on one side.
    EXPECT_EQ(page.beam.start.x, 150);
    EXPECT_EQ(page.beam.end.x, 294);
    struct Counts {
        int slot, left, right;
    };
    for (const Counts& c : std::vector<Counts>{{2, 0, 1}, {1, 1, 1}, {0, 1, 0}}) {
        const TStemEndLines& lines = locator.StaveAt(0)->GetStem(c.slot)->endLines[0];
        EXPECT_EQ(lines.leftCount, c.left) << c.slot;
        EXPECT_EQ(lines.rightCount, c.right) << c.slot;
    }

    // Stems removed and inserted on the stave keep the beam's references.
    locator.RemoveStem(0, 1);
    EXPECT_EQ(StemEntries(locator.beams.PageAt(0)), (TStemEntries{{0, 1, 0}, {0, 0, 0}}));
    locator.StaveAt(0)->InsertStem(0, drawn.Stem(400, 40, 170));
    EXPECT_EQ(StemEntries(locator.beams.PageAt(0)), (TStemEntries{{0, 2, 0}, {0, 1, 0}}));
}

// A stem run on under its beam takes the stems it mostly covers, from the
// highest slot down, and grows to the furthest of them away from the beam.
TEST(LocMgrBeamTest, AStemRunOnTakesTheStemsItMostlyCovers)
{
    BeamPage drawn;
    drawn.Ready();
    CLocPage& locator = drawn.Locator();
    CLocStave& stave = *locator.GetStave(0);
    // Beside the stem to run on (x 150, rows 40 .. 100): a piece under
    // the run-on rect reaching past its foot, one within it, one far off in
    // columns and one beside it sharing no rows.
    for (const auto& [x, top, bottom] : std::vector<std::tuple<int, int, int>>{
             {300, 104, 170}, {150, 150, 170}, {149, 104, 130}, {150, 40, 100}, {146, 200, 260}}) {
        CLocStem stem = drawn.Stem(x, top, bottom);
        stem.SetPage(&locator);
        stave.InsertStem(0, stem);
    }
    ASSERT_EQ(stave.GetStemCount(), 5);
    int slot = -1;
    for (int j = 0; j < stave.GetStemCount(); ++j)
        if (stave.GetStem(j)->rect.top == 40)
            slot = j;
    locator.beams.AddPage(Page(&locator, Line(&locator, 140, 319, 40), {{0, slot, 0}}));

    EXPECT_TRUE(locator.beams.AbsorbStems(0, slot, {150, 40, 4, 120}, 0));
    ASSERT_EQ(stave.GetStemCount(), 3);
    std::vector<std::array<int, 2>> rows;
    for (int j = 0; j < stave.GetStemCount(); ++j)
        rows.push_back({stave.GetStem(j)->rect.top, stave.GetStem(j)->rect.bottom});
    // The run-on stem reaches the foot of the piece below its own end.
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::array<int, 2>{40, 170}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::array<int, 2>{200, 260}), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::array<int, 2>{104, 170}), rows.end());
    // The beam still names the run-on stem.
    const TBeamStemEntry& entry = locator.beams.PageAt(0).stems[0];
    EXPECT_EQ(stave.GetStem(entry.stem)->rect.top, 40);
    EXPECT_EQ(stave.GetStem(entry.stem)->rect.bottom, 170);

    // Nothing covered: nothing changes.
    EXPECT_FALSE(locator.beams.AbsorbStems(0, entry.stem, {150, 40, 4, 10}, 0));
    EXPECT_EQ(stave.GetStemCount(), 3);
}

// A head box touching a beam's end box, edges included, lies on it; beams
// shorter than the limit do not count.
TEST(LocMgrBeamTest, ARectTouchingABeamsBoxLiesOnIt)
{
    BeamPage drawn;
    drawn.Ready();
    CLocPage& locator = drawn.Locator();
    TLocBeam beam = Line(&locator, 140, 240, 40);
    beam.end.y = 60;
    locator.beams.AddPage(Page(&locator, beam, {}));
    struct Case {
        CRect rect;
        int minLength;
        bool on;
    };
    for (const Case& c : {Case{CRect(241, 61, 250, 70), 0, false}, Case{CRect(240, 60, 250, 70), 0, true},
                          Case{CRect(120, 30, 141, 41), 0, true}, Case{CRect(120, 30, 140, 41), 0, false},
                          Case{CRect(200, 50, 210, 55), 100, true}, Case{CRect(200, 50, 210, 55), 101, false}}) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " limit " << c.minLength);
        CRect rect = c.rect;
        EXPECT_EQ(locator.IsOnBeam(rect, c.minLength), c.on);
        EXPECT_EQ(rect == (RECT{140, 40, 240, 60}), c.on);
    }
}

TEST(LocMgrBeamTest, BeamsWithOneStemOrTooShortForTheStaveGo)
{
    struct Case {
        int stems, length, initial;
        bool kept;
    };
    // A stave 40 high: a beam first grouped with two stems must exceed
    // 14 columns, one that gained its second stem later 20.
    const std::vector<Case> cases = {
        {1, 100, 1, false}, {2, 10, 2, false}, {2, 15, 2, true}, {2, 15, 1, false}, {2, 21, 1, true},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Ready().staveHeight = 40;
        CLocMgrBeam& beams = drawn.Locator().beams;
        TStemEntries entries;
        for (int k = 0; k < c.stems; ++k)
            entries.push_back({0, k, 0});
        beams.AddPage(Page(&drawn.Locator(), Line(&drawn.Locator(), 200, 200 + c.length, 40), entries, c.initial));
        beams.DropShortAndMergeShared();
        EXPECT_EQ(beams.GetBeamCount(), c.kept ? 1 : 0) << c.stems << " stems, length " << c.length;
    }
}

TEST(LocMgrBeamTest, AShortBeamTracedFromOneStemStaysWhenItsLineEndsOnTheOtherStem)
{
    // A stave 40 high and a line 8 thick over columns 200 .. 215 traced
    // from the stem at 211 alone: the stem it gained later must hold the
    // line's other end, or stand at most half the line's thickness short of
    // it with the band's rows inked up to it (a mark on the beam lifted the
    // traced edge there), and be held by no other beam.
    const struct {
        const char* name;
        int second;
        bool otherBeam, inked, kept;
    } cases[] = {
        {"the line ends on the stem", 200, false, false, true},
        {"the stem a column short of the end", 196, false, false, true},
        {"the stem under the line's middle", 205, false, false, false},
        {"the stem beyond the end", 190, false, false, false},
        {"a line of another beam", 200, true, false, false},
        {"the stem two columns short, the band inked up to it", 194, false, true, true},
        {"the stem two columns short, white between", 194, false, false, false},
        {"the stem further than half the thickness, inked", 190, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeamPage drawn;
        if (c.inked)
            drawn.Fill(c.second + 4, 40, 200, 48);
        drawn.Ready().staveHeight = 40;
        CLocPage& locator = drawn.Locator();
        AddStems(drawn, {{120, false}, {c.second, false}, {211, false}}, TLocBeam());
        CLocMgrBeam& beams = locator.beams;
        if (c.otherBeam)
            beams.AddPage(Page(&locator, Line(&locator, 120, 204, 60), {{0, 2, 0}, {0, 1, 0}}));
        beams.AddPage(Page(&locator, Line(&locator, 200, 215, 40), {{0, 1, 0}, {0, 0, 0}}, 1));
        beams.DropShortAndMergeShared();
        bool found = false;
        for (int i = 0; i < beams.GetBeamCount(); ++i)
            found = found || beams.PageAt(i).beam.start.x == 200;
        EXPECT_EQ(found, c.kept);
    }
}

TEST(LocMgrBeamTest, OfStackedBeamsSharingStemsTheOuterStays)
{
    struct Case {
        int outerRow, innerRow, side;
        TStemEntries inner;
        TStemEntries kept;
    };
    const std::vector<Case> cases = {
        // The inner line's stems are all the outer one's: dropped as it is.
        {40, 52, 0, {{0, 1, 0}, {0, 2, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}},
        // At the bottom ends the outer line is the lower one.
        {212, 200, 1, {{0, 1, 1}, {0, 2, 1}}, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}}},
        // A stem only the inner line holds goes to the outer one.
        {40, 52, 0, {{0, 1, 0}, {0, 3, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        AddStems(drawn, {{140, false}, {180, false}, {220, false}, {260, false}}, TLocBeam());
        CLocMgrBeam& beams = locator.beams;
        const TStemEntries outer = {{0, 0, c.side}, {0, 1, c.side}, {0, 2, c.side}};
        beams.AddPage(Page(&locator, Line(&locator, 180, 264, c.outerRow), outer));
        beams.AddPage(Page(&locator, Line(&locator, 182, 240, c.innerRow), c.inner));
        beams.DropShortAndMergeShared();
        ASSERT_EQ(beams.GetBeamCount(), 1);
        EXPECT_EQ(beams.PageAt(0).beam.start.y, c.outerRow);
        EXPECT_EQ(StemEntries(beams.PageAt(0)), c.kept);
    }
}

// A beam met by stems from above (bottom ends) and from below (top ends)
// at rows 92 .. 100, and a shorter line at rows 116 .. 124 sharing stems
// with it: a stem from above reaching through the beam to that line makes
// it a further line of the beam, which stays; a stem from below ending at
// that line makes it a beam of its own, and the lower of the two stays.
TEST(LocMgrBeamTest, OfLinesSharingStemsBetweenStemsFromBothSidesTheOneTheStemsReachThroughStays)
{
    struct Case {
        const char* name;
        int top, bottom, side, keptRow;
    };
    const Case cases[] = {
        {"a stem from above down to the shorter line", 40, 124, 1, 92},
        {"a stem from below up to the shorter line", 116, 200, 0, 116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeamPage drawn;
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        CLocStave& stave = *locator.GetStave(0);
        // Slot 0 is the rightmost stem: from below; slot 1 the shared one;
        // slot 2 from above.
        for (const auto& [x, top, bottom] : {std::tuple{140, 40, 100}, std::tuple{180, c.top, c.bottom},
                                             std::tuple{220, 100, 200}}) {
            CLocStem stem = drawn.Stem(x, top, bottom);
            stem.SetPage(&locator);
            stave.InsertStem(0, stem);
        }
        CLocMgrBeam& beams = locator.beams;
        beams.AddPage(Page(&locator, Line(&locator, 140, 224, 92), {{0, 2, 1}, {0, 1, c.side}, {0, 0, 0}}));
        beams.AddPage(Page(&locator, Line(&locator, 160, 222, 116), {{0, 1, c.side}, {0, 0, 0}}));
        beams.DropShortAndMergeShared();
        ASSERT_EQ(beams.GetBeamCount(), 1);
        EXPECT_EQ(beams.PageAt(0).beam.start.y, c.keptRow);
    }
}

// The two lines of a double beam traced from its two stems: the lower from
// the left stem's bottom end, the upper from the right stem's top end, each
// stopping at the other stem, so neither spans the other exactly.
TEST(LocMgrBeamTest, LinesOfOneBeamTracedFromItsTwoStemsMerge)
{
    struct Case {
        int upperStart, upperEnd, pages;
    };
    const std::vector<Case> cases = {
        {184, 259, 1}, // within the lower line's columns
        {185, 260, 1}, // a column past it at each end
        {185, 270, 2}, // running well past it: another beam's line
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        AddStems(drawn, {{180, false}, {260, false}}, TLocBeam());
        CLocMgrBeam& beams = locator.beams;
        beams.AddPage(Page(&locator, Line(&locator, 184, 259, 52), {{0, 1, 1}}, 1));
        beams.AddPage(Page(&locator, Line(&locator, c.upperStart, c.upperEnd, 40), {{0, 0, 0}}, 1));
        beams.MergePages();
        ASSERT_EQ(beams.GetBeamCount(), c.pages) << c.upperEnd;
        if (c.pages == 1)
            EXPECT_EQ(StemEntries(beams.PageAt(0)), (TStemEntries{{0, 1, 1}, {0, 0, 0}}));
    }
}

TEST(LocMgrBeamTest, ExportStopsAtABeamWhoseStaveThePageResultLacks)
{
    for (const bool unknownStaveFirst : {false, true}) {
        BeamPage drawn;
        drawn.Fill(140, 40, 320, 48);
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        AddStems(drawn, {{150, true}, {290, true}}, Line(&locator, 140, 319, 40));
        locator.beams.Sort();
        ASSERT_EQ(locator.beams.GetBeamCount(), 1);
        for (int k = 0; k < 2; ++k)
            locator.StaveAt(0)->GetStem(k)->noteCount = 1;
        if (unknownStaveFirst)
            locator.beams.AddPage(Page(&locator, Line(&locator, 20, 60, 300), {{5, 0, 0}, {5, 1, 0}}));
        locator.beams.ExportAll(&drawn.result, 0);
        SCOPED_TRACE(unknownStaveFirst);
        EXPECT_EQ(locator.beams.GetBeamCount(), unknownStaveFirst ? 2 : 1);
        const CLocBeamPage& page = locator.beams.PageAt(unknownStaveFirst ? 1 : 0);
        EXPECT_EQ(page.beam.chunk != nullptr, !unknownStaveFirst);
        EXPECT_EQ(locator.StaveAt(0)->GetStem(0)->exported, unknownStaveFirst ? 0 : 1);
    }
}

// Two staves of one system on a page 500 x 600, their parameters set.
bool BeginTwoStaveSystem(LocatorPage& drawn)
{
    drawn.AddStave(20, 480, 40);
    drawn.AddStave(20, 480, 240);
    drawn.JoinSystem(0, 1);
    if (!drawn.Begin())
        return false;
    for (int i = 0; i < 2; ++i)
        drawn.Locator().InitStaveParams(i, &drawn.Stave(i), &drawn.Recognizer().Header(), 16, 16, 15);
    return true;
}

// A beam between the two staves of a system goes with the stave of its
// leftmost stem, though the other stave holds more of its stems: all its
// chords are written into that stave's measure, the heads of the other
// stave placed on the staff below or above.
TEST(LocMgrBeamTest, ABeamBetweenTwoStavesGoesWithItsLeftmostStem)
{
    for (const int first : {0, 1}) {
        SCOPED_TRACE(first);
        LocatorPage drawn(500, 600);
        ASSERT_TRUE(BeginTwoStaveSystem(drawn));
        CLocPage& locator = drawn.Locator();
        // Stems at 100, 200 and 300 meeting the beam at row 190: the first
        // on stave `first`, the other two on the other stave; a stem of
        // stave 0 reaches down to the beam, one of stave 1 up to it.
        TStemEntries entries;
        for (const int x : {100, 200, 300}) {
            const int stave = x == 100 ? first : 1 - first;
            CLocStem stem(&locator, true);
            const int head = stave == 0 ? 100 : 280;
            stem.AddStemlessNote(130, CRect(x - 12, head, x, head + 12));
            stem.rect = stem.bounds = stave == 0 ? CRect(x, 106, x + 3, 198) : CRect(x, 190, x + 3, 286);
            const int side = stave == 0 ? 1 : 0;
            stem.endLines[static_cast<std::size_t>(side)].rightCount = 1;
            CLocStave& owner = *locator.StaveAt(stave);
            entries.push_back({stave, owner.GetStemCount(), side});
            owner.InsertStem(owner.GetStemCount(), stem);
        }
        locator.beams.AddPage(Page(&locator, Line(&locator, 100, 303, 190), entries));
        locator.beams.ExportAll(&drawn.result, 0);

        const CSystem& column = *drawn.result.GetPart()->GetSystemManager()->GetSystem(0);
        std::vector<int> anchors[2];
        for (int staff = 0; staff < 2; ++staff) {
            const CMeasure& bar = *column.GetMeasure(static_cast<std::size_t>(staff));
            for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
                if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i)))
                    if (const auto* chord = dynamic_cast<const CStemChunk*>(event->GetDurationVoice(0)))
                        anchors[staff].push_back(chord->GetFirstNote()->GetPitch() & kNoteAnchorMask);
        }
        const int other = first == 0 ? kNoteAnchorBelow : kNoteAnchorAbove;
        EXPECT_EQ(anchors[first], (std::vector<int>{kNoteAnchorOwn, other, other}));
        EXPECT_TRUE(anchors[1 - first].empty());
    }
}

// A beam traced from the stems of the lower stave stops at the column next
// to a stem of the upper stave coming down to it: that stem joins at its
// bottom end when it runs through the beam's band (8 rows from 190) or ends
// a row short of its far edge, not when it ends further inside it, and a
// stem of the beam's own stave there does not join that way. A beamed stem
// that the upper stave holds too, until its heads tell whose it is, does
// not make the beam the upper stave's, unless the reaching stem's own beam
// joins it to another stem already.
TEST(LocMgrBeamTest, AStemOfTheOtherStaveTouchingTheBeamsEndJoinsThroughItsBand)
{
    enum Held { kNone, kAlone, kWithAnother };
    struct Case {
        int stave, bottom;
        bool shared;
        Held held;
        bool joins;
    };
    const std::vector<Case> cases = {{0, 205, false, kNone, true},      {0, 197, false, kNone, true},
                                     {0, 196, false, kNone, false},
                                     {1, 205, false, kNone, false},     {0, 205, true, kNone, true},
                                     {0, 205, true, kAlone, true},      {0, 205, true, kWithAnother, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stave * 1000 + c.bottom + (c.shared ? 10000 : 0) + c.held * 100000);
        LocatorPage drawn(500, 600);
        ASSERT_TRUE(BeginTwoStaveSystem(drawn));
        CLocPage& locator = drawn.Locator();
        CLocStave& lower = *locator.StaveAt(1);
        TStemEntries beamed = {{1, 0, 0}, {1, 1, 0}};
        for (const int x : {300, 200}) {
            CLocStem stem(&locator, true);
            stem.rect = stem.bounds = CRect(x, 190, x + 3, 286);
            lower.InsertStem(lower.GetStemCount(), stem);
            if (c.shared && x == 300) {
                CLocStave& upper = *locator.StaveAt(0);
                beamed.push_back({0, upper.GetStemCount(), 0});
                upper.InsertStem(upper.GetStemCount(), stem);
            }
        }
        CLocStem reaching(&locator, true);
        reaching.rect = reaching.bounds = CRect(100, 106, 104, c.bottom);
        CLocStave& owner = *locator.StaveAt(c.stave);
        const int slot = owner.GetStemCount();
        owner.InsertStem(slot, reaching);
        // The beam runs from the column after the reaching stem.
        locator.beams.AddPage(Page(&locator, Line(&locator, 104, 303, 190), beamed));
        if (c.held != kNone) {
            // A beam of the reaching stem's own, on the left of it.
            TStemEntries own = {{c.stave, slot, 1}};
            if (c.held == kWithAnother) {
                CLocStem other(&locator, true);
                other.rect = other.bounds = CRect(40, 106, 44, 150);
                own.push_back({c.stave, owner.GetStemCount(), 1});
                owner.InsertStem(owner.GetStemCount(), other);
            }
            locator.beams.AddPage(Page(&locator, Line(&locator, 40, 101, 150), own));
        }
        locator.beams.AttachStems();
        // The pages stand in the order of their starts.
        const TStemEntries entries = StemEntries(locator.beams.PageAt(c.held != kNone ? 1 : 0));
        const bool listed = std::find(entries.begin(), entries.end(), std::array<int, 3>{c.stave, slot, 1})
                            != entries.end();
        EXPECT_EQ(listed, c.joins);
        EXPECT_EQ(entries.size(), beamed.size() + (c.joins ? 1u : 0u));
    }
}

// A stem whose top end a beam already joins to another stem does not take
// a second beam lying just above its end (within the reach a stem is given
// towards a beam), as a beam of another group drawn close over it; a stem
// with no beam yet takes it, and so does a held stem that runs into the
// second beam's band (a further line of its stack).
TEST(LocMgrBeamTest, AStemEndCarryingABeamDoesNotTakeAnotherItStopsShortOf)
{
    struct Case {
        bool held;
        int row;
        bool joins;
    };
    for (const Case& c : std::vector<Case>{{true, 180, false}, {false, 180, true}, {true, 188, true}}) {
        SCOPED_TRACE(c.row + (c.held ? 1000 : 0));
        LocatorPage drawn(500, 600);
        ASSERT_TRUE(BeginTwoStaveSystem(drawn));
        CLocPage& locator = drawn.Locator();
        CLocStave& lower = *locator.StaveAt(1);
        for (const int x : {120, 200, 300, 400}) {
            CLocStem stem(&locator, true);
            stem.rect = stem.bounds = CRect(x, 190, x + 3, 286);
            lower.InsertStem(lower.GetStemCount(), stem);
        }
        if (c.held)
            locator.beams.AddPage(Page(&locator, Line(&locator, 120, 203, 190), {{1, 0, 0}, {1, 1, 0}}));
        locator.beams.AddPage(Page(&locator, Line(&locator, 204, 403, c.row), {{1, 2, 0}, {1, 3, 0}}));
        locator.beams.AttachStems();
        const TStemEntries entries = StemEntries(locator.beams.PageAt(c.held ? 1 : 0));
        const bool listed = std::find(entries.begin(), entries.end(), std::array<int, 3>{1, 1, 0}) != entries.end();
        EXPECT_EQ(listed, c.joins);
    }
}

// A stem of the upper stave reaching down to a beam is shared with the
// lower stave, and the beam traced from it lists both copies until the
// heads settle which stays. Such a beam is either stave's: a lower stem
// touching its end joins it; with a lower stem of its own there instead of
// the copy the beam is the lower stave's and it does not.
TEST(LocMgrBeamTest, ABeamTracedFromOneSharedStemTakesAStemOfEitherStave)
{
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared);
        LocatorPage drawn(500, 600);
        ASSERT_TRUE(BeginTwoStaveSystem(drawn));
        CLocPage& locator = drawn.Locator();
        CLocStave& upper = *locator.StaveAt(0);
        CLocStave& lower = *locator.StaveAt(1);
        CLocStem rising(&locator, true);
        rising.rect = rising.bounds = CRect(304, 182, 307, 286);
        lower.InsertStem(0, rising);
        CLocStem reaching(&locator, true);
        reaching.rect = reaching.bounds = CRect(100, 106, 103, 195);
        reaching.inserted = 1;
        upper.InsertStem(0, reaching);
        if (!shared) {
            reaching.inserted = 0;
            reaching.rect.top = reaching.bounds.top = 150;
        }
        lower.InsertStem(1, reaching);
        // The beam runs from the reaching stem to the column before the
        // rising one.
        locator.beams.AddPage(Page(&locator, Line(&locator, 104, 303, 190), {{0, 0, 1}, {1, 1, 1}}, 1));
        locator.beams.AttachStems();
        const TStemEntries entries = StemEntries(locator.beams.PageAt(0));
        const bool listed = std::find(entries.begin(), entries.end(), std::array<int, 3>{1, 0, 0}) != entries.end();
        EXPECT_EQ(listed, shared);
    }
}

TEST(LocMgrBeamTest, StemReferencesFollowRemovalsAndInsertions)
{
    CLocMgrBeam beams(nullptr);
    beams.AddPage(Page(nullptr, Line(nullptr, 100, 200, 40), {{2, 5, 0}, {2, 7, 0}, {1, 5, 0}, {2, 3, 1}}));
    beams.AddPage(Page(nullptr, Line(nullptr, 300, 400, 40), {{2, 5, 1}}));
    beams.RemoveStemRefs(2, 5);
    ASSERT_EQ(beams.GetBeamCount(), 1);
    EXPECT_EQ(StemEntries(beams.PageAt(0)), (TStemEntries{{2, 6, 0}, {1, 5, 0}, {2, 3, 1}}));

    struct Case {
        int flag;
        TStemEntries shifted;
    };
    const TStemEntries before = {{2, 4, 0}, {2, 4, 1}, {2, 6, 0}, {2, 3, 0}, {1, 4, 0}};
    const std::vector<Case> cases = {
        {0, {{2, 5, 0}, {2, 5, 1}, {2, 7, 0}, {2, 3, 0}, {1, 4, 0}}},
        {1, {{2, 4, 0}, {2, 5, 1}, {2, 7, 0}, {2, 3, 0}, {1, 4, 0}}},
    };
    for (const Case& c : cases) {
        CLocMgrBeam shifted(nullptr);
        shifted.AddPage(Page(nullptr, Line(nullptr, 100, 200, 40), before));
        shifted.ShiftStemRefs(2, 4, c.flag);
        EXPECT_EQ(StemEntries(shifted.PageAt(0)), c.shifted) << c.flag;
    }
}

// Each band the manager erases: x0, top0, bottom0, x1, top1, bottom1.
class BandRecorder : public CSymbolEraser {
public:
    void AddRect(const CRect&) override { ADD_FAILURE() << "a beam is erased as bands"; }
    void EraseBand(int x0, int top0, int bottom0, int x1, int top1, int bottom1) override
    {
        bands.push_back({x0, top0, bottom0, x1, top1, bottom1});
    }
    std::vector<std::array<int, 6>> bands;
};

// Stems in stave 0 with the given top-end line stacks, listed by the beam
// in the given order; their slots come back in that order.
std::vector<int> AddStemsWithLines(BeamPage& drawn, const std::vector<std::pair<int, TStemEndLines>>& stems)
{
    CLocStave& stave = *drawn.Locator().GetStave(0);
    for (const auto& [x, lines] : stems) {
        CLocStem stem = drawn.Stem(x, 40, 170);
        stem.SetPage(&drawn.Locator());
        stem.endLines[0] = lines;
        stave.InsertStem(stave.GetStemCount(), stem);
    }
    std::vector<int> order;
    for (const auto& [x, lines] : stems)
        for (int j = 0; j < stave.GetStemCount(); ++j)
            if (stave.GetStem(j)->rect.left == x)
                order.push_back(j);
    return order;
}

TEST(LocMgrBeamTest, BeamsAreErasedBetweenNeighbouringStemsWithFacingLines)
{
    using B = std::vector<std::array<int, 6>>;
    struct Case {
        TStemEndLines right;   // the rightmost stem's stack
        B bands;
    };
    // Thickness 9 widens each band by 3 rows; the middle stem carries two
    // lines on its left, the outer stems one on their inner side. The band
    // to the middle stem is two lines high at the left stem too, so that
    // the middle stem's second line, a stub, goes whole.
    const std::vector<Case> cases = {
        {{1, 0, 44, 52, 44, 8, 0.0}, {{154, 37, 59, 220, 39, 61}, {224, 39, 53, 290, 41, 55}}},
        // A stem whose lines point away from its neighbour: no band there.
        {{0, 1, 44, 44, 52, 8, 0.0}, {{154, 37, 59, 220, 39, 61}}},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Ready().beamThickness = 9;
        CLocPage& locator = drawn.Locator();
        const std::vector<int> order = AddStemsWithLines(
            drawn, {{290, c.right}, {150, {0, 1, 40, 40, 48, 8, 0.0}}, {220, {2, 1, 42, 58, 50, 8, 0.0}}});
        locator.beams.AddPage(Page(&locator, Line(&locator, 150, 294, 40), {{0, order[0], 0}, {0, order[1], 0},
                                                                            {0, order[2], 0}}));
        BandRecorder recorder;
        locator.beams.EraseRects(&recorder);
        EXPECT_EQ(recorder.bands, c.bands);
    }
}

// Two beam lines over three stems: the outer two come up from below to
// the upper line, the middle one comes down from above to the lower line.
// Whichever line the beam holds, each stem ends up counting the lines
// beyond its end; beyond a stem's outer line nothing is added.
TEST(LocMgrBeamTest, StemsMeetingTheBeamFromBothSidesCountTheLinesBeyondTheirEnd)
{
    struct StemCase {
        int x, top, bottom, side;
        int left, right;   // the stack's counts afterwards
    };
    struct Case {
        int lineRow;   // the beam's line: the upper one (40) or the lower one (52)
        std::vector<StemCase> stems;
    };
    const std::vector<Case> cases = {
        // The line is the outer line of the two stems from below.
        {40, {{150, 40, 170, 0, 0, 1}, {220, 4, 48, 1, 2, 2}, {290, 40, 170, 0, 1, 0}}},
        // The line is the middle stem's outer line: the two from below,
        // though the majority, find the upper line beyond their ends.
        {52, {{150, 40, 170, 0, 0, 2}, {220, 4, 60, 1, 1, 1}, {290, 40, 170, 0, 2, 0}}},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.Fill(140, 40, 320, 48);
        drawn.Fill(140, 52, 320, 60);
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        CLocStave& stave = *locator.GetStave(0);
        TStemEntries entries;
        for (const StemCase& s : c.stems) {
            CLocStem stem = drawn.Stem(s.x, s.top, s.bottom);
            stem.SetPage(&locator);
            ASSERT_EQ(stem.InitEndLines(c.lineRow, 150, 293, 8, 0.0, s.side), 1);
            stave.InsertStem(static_cast<int>(entries.size()), stem);
            entries.push_back({0, static_cast<int>(entries.size()), s.side});
        }
        locator.beams.AddPage(Page(&locator, Line(&locator, 150, 293, c.lineRow), entries));
        locator.beams.AddOuterLinesOffMajority();
        for (std::size_t k = 0; k < c.stems.size(); ++k) {
            const TStemEndLines& lines =
                stave.GetStem(static_cast<int>(k))->endLines[static_cast<std::size_t>(c.stems[k].side)];
            EXPECT_EQ(lines.leftCount, c.stems[k].left) << c.lineRow << " " << c.stems[k].x;
            EXPECT_EQ(lines.rightCount, c.stems[k].right) << c.lineRow << " " << c.stems[k].x;
        }
    }
}

// A two-line beam between a stem coming down to its upper line and a stem
// coming up from below, whose stack holds both lines: the band erased at
// the first stem grows upwards from its end, as the other stem's stack is
// two lines high, and slanting to the second stem it cuts into the lower
// line beyond the first stem's end. That line is counted all the same,
// on the page as it was, and the erased page stays the work image.
TEST(LocMgrBeamTest, TheLineBeyondAStemsEndIsCountedWhereTheErasedBandCutIntoIt)
{
    BeamPage drawn;
    drawn.Fill(140, 40, 185, 48);
    drawn.Fill(140, 52, 185, 60);
    drawn.Ready().beamThickness = 9;
    std::vector<std::uint8_t> block = drawn.BitmapBlock();
    CLocPage& locator = drawn.Locator();
    CLocStave& stave = *locator.GetStave(0);
    CLocStem down = drawn.Stem(150, 4, 48);
    down.SetPage(&locator);
    ASSERT_EQ(down.InitEndLines(40, 150, 178, 8, 0.0, 1), 1);
    CLocStem up = drawn.Stem(175, 40, 170);
    up.SetPage(&locator);
    ASSERT_EQ(up.InitEndLines(40, 150, 178, 8, 0.0, 0), 1);
    up.endLines[0].leftCount = 2;
    up.endLines[0].leftEndRow = 60;
    stave.InsertStem(0, down);
    stave.InsertStem(1, up);
    locator.beams.AddPage(Page(&locator, Line(&locator, 150, 178, 40), {{0, 0, 1}, {0, 1, 0}}));
    locator.EraseLocatedSymbols(reinterpret_cast<BITMAPINFOHEADER*>(block.data()), *drawn.staves);
    std::vector<std::int16_t> rows(400);
    const auto lowerLine = [&] { return drawn.Recognizer().Image().CountBlack(155, 52, 15, 8, rows.data()); };
    const int erased = lowerLine();
    ASSERT_LT(erased, 15 * 8 / 2);
    locator.beams.AddOuterLinesOffMajority();
    EXPECT_EQ(stave.GetStem(0)->endLines[1].rightCount, 2);
    EXPECT_EQ(stave.GetStem(1)->endLines[0].leftCount, 2);
    EXPECT_EQ(lowerLine(), erased);
}

TEST(LocMgrBeamTest, StavesOfOneSizeShareTheirBeamThickness)
{
    struct Case {
        int height1, weight0, weight1;
        int thickness0, thickness1;
    };
    // Stave 0 is 40 high with thickness 6, stave 1 has thickness 9.
    const std::vector<Case> cases = {
        {48, 2, 2, 6, 9},   // 48 reaches (7 * 40 + 3) / 6: another size
        {44, 2, 2, 8, 8},
        {44, 2, 1, 6, 6},   // only well-measured estimates make the mean
        {44, 1, 1, 6, 9},
    };
    for (const Case& c : cases) {
        BeamPage drawn;
        drawn.AddStave(20, 480, 250);
        drawn.Ready();
        CLocPage& locator = drawn.Locator();
        locator.InitStaveParams(1, &drawn.Stave(1), &drawn.Recognizer().Header(), 16, 16, 15);
        const std::array<int, 2> heights{40, c.height1}, weights{c.weight0, c.weight1}, thickness{6, 9};
        for (int s = 0; s < 2; ++s) {
            CStaveParams& params = locator.StaveAt(s)->Params();
            params.staveHeight = heights[static_cast<std::size_t>(s)];
            params.beamThickness = thickness[static_cast<std::size_t>(s)];
            params.beamWeight = weights[static_cast<std::size_t>(s)];
        }
        locator.beams.EqualizeThickness();
        EXPECT_EQ(locator.StaveAt(0)->Params().beamThickness, c.thickness0) << c.height1;
        EXPECT_EQ(locator.StaveAt(1)->Params().beamThickness, c.thickness1) << c.height1;
    }
}

// A beam between the two staves whose chords change stave along it, traced
// as two halves: two chords of the upper stave meeting it from above trace
// its lower line (rows 200 .. 208), two of the lower stave meeting it from
// below its upper line. They are one beam when the lower stave's line lies
// above the upper's within the stack the stems count and the band runs on
// between the halves; two beams otherwise.
TEST(LocMgrBeamTest, HalvesOfABeamChangingStaveAreOneBeam)
{
    const struct {
        const char* name;
        int lowerRow, lines;
        bool inkedBetween, oneStave, joined;
    } cases[] = {
        {"a double beam, the upper line from below", 184, 2, true, false, true},
        {"one line met from both sides", 200, 1, true, false, true},
        {"white between the halves", 184, 2, false, false, false},
        {"the lower stave's line below the upper's", 216, 2, true, false, false},
        {"single lines a stack apart", 184, 1, true, false, false},
        {"both halves on one stave", 184, 2, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocatorPage drawn(500, 600);
        const int lowerLeft = c.inkedBetween ? 100 : 250, upperRight = c.inkedBetween ? 304 : 154;
        drawn.Fill(100, 200, upperRight, 208);
        drawn.Fill(lowerLeft, c.lowerRow, 304, c.lowerRow + 8);
        ASSERT_TRUE(BeginTwoStaveSystem(drawn));
        CLocPage& locator = drawn.Locator();
        TStemEntries upper, lower;
        for (const int x : {100, 150, 250, 300}) {
            const bool fromAbove = x < 200 || c.oneStave;
            const int stave = x < 200 || c.oneStave ? 0 : 1, side = fromAbove ? 1 : 0;
            CLocStem stem(&locator, true);
            stem.rect = stem.bounds = fromAbove ? CRect(x, 106, x + 4, 208) : CRect(x, c.lowerRow, x + 4, 286);
            stem.endLines[static_cast<std::size_t>(side)].rightCount = c.lines;
            CLocStave& owner = *locator.StaveAt(stave);
            (x < 200 ? upper : lower).push_back({stave, owner.GetStemCount(), side});
            owner.InsertStem(owner.GetStemCount(), stem);
        }
        CLocMgrBeam& beams = locator.beams;
        beams.AddPage(Page(&locator, Line(&locator, 100, 153, 200), upper));
        beams.AddPage(Page(&locator, Line(&locator, 250, 303, c.lowerRow), lower));
        beams.JoinCrossStaffHalves();
        ASSERT_EQ(beams.GetBeamCount(), c.joined ? 1 : 2);
        if (c.joined) {
            TStemEntries both = upper;
            both.insert(both.end(), lower.begin(), lower.end());
            EXPECT_EQ(StemEntries(beams.PageAt(0)), both);
            EXPECT_EQ(beams.PageAt(0).beam.start.x, 100);
            EXPECT_EQ(beams.PageAt(0).beam.end.x, 303);
        }
    }
}

} // namespace
} // namespace jx
