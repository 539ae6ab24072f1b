#include "../Locator/LocatorPageFixture.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Managers/LocMgrFingering.h"
#include "Managers/LocMgrGraceNotes.h"
#include "Managers/LocMgrRest.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Locator/LocStave.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace jx {
namespace {

// A page with one stave whose line spacing the rest manager reads as 10.
struct RestPage {
    LocatorPage page{600, 300};
    RestPage()
    {
        TStaveInfo& info = page.AddStave(20, 580, 100);
        EXPECT_TRUE(page.Begin());
        info.spacing = 10;
    }
};

// The rest exported with the stave's work buffers set for the time of the
// export, as the dot search needs them, and the only rest of the first
// measure; null (with a failure) when the measure holds no single rest.
const CDurationChunk* ExportedRest(LocatorPage& page, int left, int top, int right, int bottom, int kind,
                                   const char* what)
{
    std::vector<std::vector<std::int16_t>> storage(CStaveParams::kScratchBuffers, std::vector<std::int16_t>(4000));
    std::vector<std::int16_t*> buffers;
    for (auto& buffer : storage)
        buffers.push_back(buffer.data());
    page.Locator().InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), 16, 16, 15);
    page.Locator().GetStave(0)->Params().SetTrBufs(buffers.data());
    page.Locator().rests.Add(0, CRect(left, top, right, bottom), kind, 0);
    page.Locator().ExportAll(&page.result, 0);
    page.Locator().GetStave(0)->Params().SetTrBufs(nullptr);
    CMeasure* measure = page.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    const auto* event = measure->GetChunkCount() == 1u ? dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(0))
                                                       : nullptr;
    const CDurationChunk* rest = event != nullptr ? event->GetDurationVoice(0) : nullptr;
    EXPECT_NE(rest, nullptr) << what;
    return rest;
}

TEST(LocMgrRestTest, PiecesOfOneRestMergeAndRepeatsAreDropped)
{
    struct Case {
        const char* what;
        CRect first;
        int firstKind, firstCode;
        CRect second;
        int secondKind, secondCode;
        int count;
        CRect merged;   // the first entry's rectangle afterwards
    };
    const Case cases[] = {
        {"quarter piece 2 below", CRect(100, 100, 110, 120), 4, 197, CRect(100, 122, 110, 130), 4, 198, 1,
         CRect(100, 100, 110, 130)},
        {"quarter piece 6 below", CRect(100, 100, 110, 120), 4, 197, CRect(100, 126, 110, 134), 4, 198, 2,
         CRect(100, 100, 110, 120)},
        {"eighth pieces stacked", CRect(100, 100, 110, 120), 5, 199, CRect(102, 121, 108, 130), 5, 200, 1,
         CRect(100, 100, 110, 130)},
        {"quarter over an eighth piece", CRect(100, 100, 110, 120), 5, 199, CRect(100, 121, 110, 130), 4, 114, 2,
         CRect(100, 100, 110, 120)},
        {"same kind overlapping", CRect(100, 100, 110, 120), 4, 0, CRect(105, 110, 115, 125), 4, 0, 1,
         CRect(100, 100, 110, 120)},
        {"other kind overlapping", CRect(100, 100, 110, 120), 4, 0, CRect(105, 110, 115, 125), 5, 0, 2,
         CRect(100, 100, 110, 120)},
        {"whole-rest block beside a narrow rest", CRect(100, 110, 104, 115), 2, 0, CRect(106, 110, 112, 115), 2, 112,
         1, CRect(100, 110, 112, 115)},
        {"whole-rest block beside a wide rest", CRect(100, 110, 106, 115), 2, 0, CRect(108, 110, 114, 115), 2, 112, 1,
         CRect(100, 110, 106, 115)},
        {"quarter read on the upper half of a thirty-second", CRect(100, 100, 110, 140), 7, 0,
         CRect(100, 100, 108, 125), 4, 114, 1, CRect(100, 100, 110, 140)},
        {"sixteenth found around the eighth read on its lower hook", CRect(100, 112, 108, 130), 5, 0,
         CRect(100, 100, 110, 130), 6, 0, 1, CRect(100, 100, 110, 130)},
    };
    for (const Case& c : cases) {
        RestPage fixture;
        CLocMgrRest& rests = fixture.page.Locator().rests;
        rests.Add(0, c.first, c.firstKind, c.firstCode);
        rests.Add(0, c.second, c.secondKind, c.secondCode);
        EXPECT_EQ(rests.GetCount(), c.count) << c.what;
        EXPECT_EQ(rests.GetAt(0)->rect, c.merged) << c.what;
        // The entry keeps the kind of the rest whose rectangle it took.
        const int kind = static_cast<CLocMgrRest::TRestData*>(rests.GetAt(0))->kind;
        EXPECT_EQ(kind, c.merged == c.second && c.count == 1 ? c.secondKind : c.firstKind) << c.what;
    }
}

TEST(LocMgrRestTest, RestsReachThePageResult)
{
    RestPage fixture;
    CLocMgrRest& rests = fixture.page.Locator().rests;
    rests.Add(0, CRect(300, 120, 310, 150), 4, 0);
    fixture.page.Locator().ExportAll(&fixture.page.result, 0);
    CMeasure* measure = fixture.page.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    EXPECT_EQ(measure->GetChunkCount(), 1u) << "the rest's event";
}

// A quarter rest at columns 300 .. 310, rows 120 .. 150 (S 10), beside a
// common-time sign or a key the case places: a rest touching the sign is a
// broken-off piece of its glyph. A key of one accidental is not asked.
TEST(LocMgrRestTest, ARestTouchingATimeSignatureIsAPieceOfIt)
{
    struct Case {
        const char* what;
        CRect sign;
        bool exported;
        int accidentals = 0;   // a key of this many, side by side over the sign's box
    };
    const Case cases[] = {
        {"the sign ending at the rest's left edge", CRect(280, 110, 300, 160), false},
        {"the sign one column clear", CRect(280, 110, 299, 160), false},
        {"the sign overlapping the rest", CRect(290, 110, 305, 160), false},
        {"the sign right of the rest, touching", CRect(310, 110, 330, 160), false},
        {"the sign a spacing away", CRect(270, 110, 290, 160), true},
        {"the sign touching in columns, above the rest's rows", CRect(280, 60, 300, 120), true},
        {"a key of two sharps touching", CRect(280, 110, 300, 160), false, 2},
        {"a key of one flat touching", CRect(290, 110, 300, 160), true, 1},
    };
    for (const Case& c : cases) {
        RestPage fixture;
        CLocPage& locator = fixture.page.Locator();
        if (c.accidentals == 0) {
            locator.timeSigns.AddOrExtendLast(true, 0, c.sign, 0, 4);
        } else {
            std::vector<TShortRect> marks;
            const int width = c.sign.Width() / c.accidentals;
            for (int k = 0; k < c.accidentals; ++k)
                marks.push_back({static_cast<std::int16_t>(c.sign.left + k * width), static_cast<std::int16_t>(c.sign.top),
                                 static_cast<std::int16_t>(c.sign.left + (k + 1) * width),
                                 static_cast<std::int16_t>(c.sign.bottom)});
            locator.keySigns.AddLocated(0, c.accidentals == 1 ? 1 : 0, c.accidentals, marks.data());
        }
        locator.rests.Add(0, CRect(300, 120, 310, 150), 4, 0);
        locator.ExportAll(&fixture.page.result, 0);
        CMeasure* measure = fixture.page.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
        int events = 0;
        for (std::size_t k = 0; k < measure->GetChunkCount(); ++k)
            events += dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(k)) != nullptr ? 1 : 0;
        EXPECT_EQ(events, c.exported ? 1 : 0) << c.what;
    }
}

// A quarter rest (S 10, lines ending at column 580) after the barlines the
// case places: past a barline within four spacings of the lines' end it
// stands among the next system's courtesy signs.
TEST(LocMgrRestTest, ARestPastTheClosingBarlineIsNoRestOfTheSystem)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> barlines;
        int left;
        bool exported;
    };
    const Case cases[] = {
        {"past a closing barline with room for a time signature", {{300, 303, 2}, {541, 543, 2}}, 555, false},
        {"before the closing barline", {{300, 303, 2}, {541, 543, 2}}, 520, true},
        {"touching the closing barline's left", {{541, 543, 2}}, 531, true},
        {"past a barline five spacings from the end (closing one missed)", {{300, 303, 2}, {528, 530, 2}}, 555,
         true},
        {"no barline located", {}, 555, true},
        {"inside the last measure, another barline right of it", {{541, 543, 2}, {570, 572, 2}}, 555, true},
    };
    for (const Case& c : cases) {
        RestPage fixture;
        fixture.page.SetBarlines(0, c.barlines);
        CLocPage& locator = fixture.page.Locator();
        locator.rests.Add(0, CRect(c.left, 120, c.left + 10, 150), 4, 0);
        locator.ExportAll(&fixture.page.result, 0);
        CMeasure* measure = fixture.page.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
        int events = 0;
        for (std::size_t k = 0; k < measure->GetChunkCount(); ++k)
            events += dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(k)) != nullptr ? 1 : 0;
        EXPECT_EQ(events, c.exported ? 1 : 0) << c.what;
    }
}

// A quarter rest (S 20) at columns 300 .. 311, rows 120 .. 159, with what
// the case draws beside it, exported with the stave's scratch buffers.
TEST(LocMgrRestTest, ARestTakesItsDotsAndItsFermata)
{
    // A dot 6 pixels across with its corners cut.
    const auto disc = [](LocatorPage& page, int cx, int cy) {
        page.Fill(cx - 2, cy - 3, cx + 2, cy + 3);
        page.Fill(cx - 3, cy - 2, cx + 3, cy + 2);
    };
    // Half an ellipse 3 pixels thick over (up) or under a base row, and
    // the fermata's dot in its opening.
    const auto fermata = [&](LocatorPage& page, int base, bool up) {
        for (int i = 0; i <= 720; ++i) {
            const double t = 3.14159265358979 * i / 720;
            const int x = static_cast<int>(std::lround(306 + 15 * std::cos(t))) - 1;
            const int y = static_cast<int>(std::lround(base + (up ? -1 : 1) * 16 * std::sin(t))) - 1;
            page.Fill(x, y, x + 3, y + 3);
        }
        disc(page, 306, base + (up ? -4 : 4));
    };
    struct Case {
        const char* what;
        int dots;
        bool above, below;
        std::int8_t fermata;   // the chord's byte: 255 (above) reads -1
        int boxRight = 312;    // a rest set tight against its dot may take it into its box
        int firstDot = 321;    // the first dot's centre column
        bool stray = false;    // one dot drawn that is not the rest's
        int barlineKind = 0;   // a barline listed at columns 330 .. 332
    };
    const Case cases[] = {
        {"two dots", 2, false, false, 0},
        {"no dot", 0, false, false, 0},
        {"a fermata above", 0, true, false, -1},
        {"fermatas above and below", 1, true, true, 1},
        {"a dot inside the rest's box", 1, false, false, 0, 325},
        {"two dots, the first inside the box", 2, false, false, 0, 325},
        {"a box reaching past the glyph without a dot", 0, false, false, 0, 325},
        {"a dot one column clear of the rest", 1, false, false, 0, 312, 317},
        {"a next chord's staccato dot past the dot search's reach", 0, false, false, 0, 312, 337, true},
        {"a repeat barline's dot", 0, false, false, 0, 312, 321, true, kBarlineThin | kBarlineRepeatDots},
        {"a dot before a plain barline", 1, false, false, 0, 312, 321, false, kBarlineThin},
    };
    for (const Case& c : cases) {
        LocatorPage page(600, 300);
        page.AddStave(20, 580, 100).lineInk = 15;
        page.Fill(300, 120, 312, 160);
        for (int d = 0; d < (c.stray ? 1 : c.dots); ++d)
            disc(page, c.firstDot + 10 * d, 150);
        if (c.above)
            fermata(page, 85, true);
        if (c.below)
            fermata(page, 200, false);
        ASSERT_TRUE(page.Begin());
        if (c.barlineKind != 0)
            page.SetBarlines(0, {{330, 333, c.barlineKind}});
        const CDurationChunk* rest = ExportedRest(page, 300, 120, c.boxRight, 160, 4, c.what);
        if (rest == nullptr)
            continue;
        EXPECT_EQ(rest->GetDots(), c.dots) << c.what;
        EXPECT_EQ(rest->GetFermata(), c.fermata) << c.what;
    }
}

// A half rest's block (S 20) on the middle line, columns 300 .. 331 and
// rows 130 .. 139, located over its left part only, with the ink the case
// draws on its top.
TEST(LocMgrRestTest, AHalfRestsDotSunkIntoItsBlockShowsAsACapOnItsTop)
{
    struct Case {
        const char* what;
        CRect cap;   // empty: none drawn
        int dots;
    };
    const Case cases[] = {
        {"a plain block", CRect(), 0},
        {"a dot's cap towards the right end", CRect(323, 129, 326, 130), 1},
        {"a cap two rows high", CRect(322, 128, 327, 130), 1},
        {"a cap over the left half", CRect(305, 129, 308, 130), 0},
        {"a top edge rising to the right end", CRect(318, 129, 332, 130), 0},
        {"a stroke rising from the top", CRect(323, 104, 326, 130), 0},
        {"a cap wider than a dot", CRect(316, 129, 328, 130), 0},
    };
    for (const Case& c : cases) {
        LocatorPage page(600, 300);
        page.AddStave(20, 580, 100).lineInk = 15;
        page.Fill(300, 130, 332, 140);
        if (!c.cap.IsRectEmpty())
            page.Fill(c.cap.left, c.cap.top, c.cap.right, c.cap.bottom);
        ASSERT_TRUE(page.Begin());
        const CDurationChunk* rest = ExportedRest(page, 300, 130, 316, 143, 3, c.what);
        if (rest == nullptr)
            continue;
        EXPECT_EQ(rest->GetDots(), c.dots) << c.what;
    }
}

// A whole rest's block (S 20) hanging from the second line, columns
// 300 .. 331 and rows 120 .. 130, with the dot the case draws.
TEST(LocMgrRestTest, AWholeRestsDotStandsInTheSpaceAboveItsLine)
{
    struct Case {
        const char* what;
        int kind;
        int cx, cy;   // the dot's centre; 0: none drawn
        int dots;
        int boxRight = 332;   // thickened ink may leave the block located over its left part
    };
    const Case cases[] = {
        {"a plain block", 2, 0, 0, 0},
        {"a dot right of it in the space above", 2, 342, 111, 1},
        {"a dot over the block in the space above", 2, 316, 111, 0},
        {"a dot in a higher space", 2, 342, 91, 0},
        {"a half rest's block with a dot so placed", 3, 342, 111, 0},
        {"a dot beside the block, at the dot search's start", 2, 340, 127, 1, 331},
        {"a dot beside the block located over its left half", 2, 340, 127, 1, 316},
        {"a half rest's dot beside the block located over its left half", 3, 340, 127, 1, 316},
        // One column short: the box keeps its edge, and the window above
        // starts at the dot.
        {"a dot in the space above at its window's start, the block located a column short", 2, 339, 111, 1, 330},
    };
    for (const Case& c : cases) {
        LocatorPage page(600, 300);
        page.AddStave(20, 580, 100).lineInk = 15;
        page.Fill(300, 120, 332, 131);
        if (c.cx != 0) {
            page.Fill(c.cx - 2, c.cy - 3, c.cx + 2, c.cy + 3);
            page.Fill(c.cx - 3, c.cy - 2, c.cx + 3, c.cy + 2);
        }
        ASSERT_TRUE(page.Begin());
        const CDurationChunk* rest = ExportedRest(page, 300, 120, c.boxRight, 131, c.kind, c.what);
        if (rest == nullptr)
            continue;
        EXPECT_EQ(rest->GetDots(), c.dots) << c.what;
    }
}

// An eighth rest (S 20) at columns 300 .. 311 with a slightly sloped beam
// 5 rows deep passing right of it through the second space, and under the
// beam the ink the case draws, joined to it.
TEST(LocMgrRestTest, ARestsDotABeamRunsIntoIsStillItsDot)
{
    struct Case {
        const char* what;
        int beamRight;   // 0: no beam, the second line thickened instead
        int inkWidth, inkHeight;   // an ellipse centred at column 324; 0: none
        int dots;
    };
    const Case cases[] = {
        {"a dot under the beam", 360, 8, 8, 1},
        {"the beam alone", 360, 0, 0, 0},
        {"a stem hanging from the beam", 360, 3, 30, 0},
        {"a head under the beam", 360, 17, 11, 0},
        {"a dot under a beam ending short of the dot search's reach", 330, 8, 8, 0},
        {"a dot hanging from a worn scan's thickened line", 0, 8, 8, 0},
    };
    const auto beamTop = [](int x) { return 123 + (x - 290) / 24; };
    for (const Case& c : cases) {
        LocatorPage page(600, 300);
        page.AddStave(20, 580, 100).lineInk = 15;
        page.Fill(300, 112, 312, 158);
        for (int x = 290; x < c.beamRight; ++x)
            page.Fill(x, beamTop(x), x + 1, beamTop(x) + 5);
        if (c.beamRight == 0)
            page.Fill(290, 119, 360, 125);
        if (c.inkWidth > 0) {
            // The ellipse's top row meets the beam's lowest, or the line's.
            const int from = c.beamRight > 0 ? beamTop(324) + 4 : 124;
            const double a = c.inkWidth / 2.0, b = c.inkHeight / 2.0;
            const double cy = from + b;
            for (int y = from; y < from + c.inkHeight + 1; ++y)
                for (int x = 324 - c.inkWidth; x <= 324 + c.inkWidth; ++x) {
                    const double dx = (x + 0.5 - 324) / a, dy = (y + 0.5 - cy) / b;
                    if (dx * dx + dy * dy <= 1)
                        page.Fill(x, y, x + 1, y + 1);
                }
        }
        ASSERT_TRUE(page.Begin());
        const CDurationChunk* rest = ExportedRest(page, 300, 112, 312, 158, 5, c.what);
        if (rest == nullptr)
            continue;
        EXPECT_EQ(rest->GetDots(), c.dots) << c.what;
    }
}

// A quarter rest's box at columns 300 .. 317, rows 120 .. 166 (S 10) and a
// located head right of it whose accidental's box the case gives: half a
// heavy sharp passes for a quarter rest, and the sign read as the head's
// accidental claims it.
TEST(LocMgrRestTest, ARestHalfInsideAHeadsAccidentalIsAPieceOfIt)
{
    struct Case {
        const char* what;
        CRect accidental;   // empty: the head has none
        unsigned chunks;    // the head's chord, and the rest's event where it stays
    };
    const Case cases[] = {
        {"no accidental", CRect(), 2u},
        {"a sharp over the rest's upper part", CRect(302, 117, 334, 151), 1u},
        {"a sharp beside the rest, overlapping a third of it", CRect(311, 117, 343, 166), 2u},
        {"the rest itself read as the head's flat", CRect(300, 125, 318, 168), 2u},
    };
    for (const Case& c : cases) {
        RestPage fixture;
        CLocStave& stave = *fixture.page.Locator().GetStave(0);
        CLocStem stem(&fixture.page.Locator());
        stem.rect = stem.bounds = stem.fullBounds = CRect(360, 90, 363, 150);
        stave.InsertStem(0, stem);
        CLocStem& located = *stave.GetStem(0);
        CLocNote& head = located.notes[static_cast<std::size_t>(located.noteCount++)];
        head.Init(130, CRect(340, 140, 360, 155), 1);
        if (!c.accidental.IsRectEmpty()) {
            head.accidental = 128;
            head.accidentalRect = c.accidental;
        }
        fixture.page.Locator().rests.Add(0, CRect(300, 120, 317, 166), 4, 0);
        fixture.page.Locator().ExportAll(&fixture.page.result, 0);
        CMeasure* measure = fixture.page.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
        EXPECT_EQ(measure->GetChunkCount(), c.chunks) << c.what;
    }
}

TEST(LocMgrFingeringTest, TooFewRecurringDigitsDropEveryFingering)
{
    const auto run = [](const std::vector<int>& digits) {
        LocatorPage page(600, 300);
        page.AddStave(20, 580, 100);
        EXPECT_TRUE(page.Begin());
        CLocMgrFingering& fingerings = page.Locator().fingerings;
        int x = 30;
        for (int digit : digits) {
            fingerings.Add(0, CRect(x, 60, x + 8, 72), digit);
            x += 20;
        }
        fingerings.Sort();
        return fingerings.GetCount();
    };
    EXPECT_EQ(run({1, 2, 3, 1, 2, 3, 1, 2, 3}), 9);
    EXPECT_EQ(run({1, 2, 1, 2, 1, 2, 6, 6, 6}), 0);
}

TEST(LocMgrFingeringTest, CoverageAndTextHeight)
{
    LocatorPage page(600, 300);
    page.AddStave(20, 580, 100);
    ASSERT_TRUE(page.Begin());
    CLocMgrFingering& fingerings = page.Locator().fingerings;
    fingerings.Add(0, CRect(100, 40, 110, 50), 1);
    fingerings.Add(0, CRect(200, 40, 210, 52), 2);
    fingerings.Add(0, CRect(300, 40, 310, 54), 3);
    // 6 of 10 columns of the first digit: 60 %.
    EXPECT_TRUE(page.Locator().HasFingeringOver(CRect(104, 30, 120, 60)));
    EXPECT_FALSE(page.Locator().HasFingeringOver(CRect(105, 30, 120, 60)));
    // Twice the mean height of the stave's digits (10, 12, 14).
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fingerings.GetTextHeight(i), 24);
    fingerings.Add(1, CRect(100, 240, 110, 260), 4);
    EXPECT_EQ(fingerings.GetTextHeight(3), 40) << "another stave's digits have their own mean";
}

TEST(LocMgrGraceNotesTest, AnOverlapOfHalfTheSmallerAreaIsTheSameGraceNote)
{
    LocatorPage page(600, 300);
    CLocMgrGraceNotes& grace = page.Locator().graceNotes;
    ASSERT_NE(grace.AddUnlessOverlapping(0, {0, 100, 1000, 1}), nullptr);
    EXPECT_EQ(grace.AddUnlessOverlapping(0, {500, 100, 1000, 1}), nullptr) << "half of the smaller area";
    EXPECT_NE(grace.AddUnlessOverlapping(0, {501, 100, 1000, 1}), nullptr) << "499 permille";
    EXPECT_EQ(grace.GetCount(), 2);
}

// An accidental sign read after the grace-note search goes to the nearest
// grace head right of it on its stave, at its step or one beside it.
TEST(LocMgrGraceNotesTest, AnAccidentalFindsTheNearestGraceHeadRightOfIt)
{
    LocatorPage page(600, 300);
    CLocMgrGraceNotes& grace = page.Locator().graceNotes;
    const auto add = [&](int stave, int left, int position) {
        CLocMgrGraceNotes::TGraceData* entry = grace.AddUnlessOverlapping(stave, {left, 100, 20, 50});
        ASSERT_NE(entry, nullptr);
        CLocStem stem(&page.Locator());
        stem.notes[0].Init(position, CRect(left, 100, left + 20, 150), 1);
        stem.noteCount = 1;
        entry->stems.push_back(stem);
    };
    add(0, 100, 130);
    add(0, 140, 130);
    add(1, 60, 130);
    add(0, 200, 134);
    struct Case {
        const char* what;
        int x, position, reach;
        int left;   // of the head found, 0 for none
    };
    for (const Case& c : {Case{"nearest of two", 90, 130, 60, 100}, Case{"a step above", 90, 131, 60, 100},
                          Case{"two steps off", 90, 128, 60, 0}, Case{"the head left of the sign", 101, 130, 60, 140},
                          Case{"out of reach", 40, 130, 60, 0}, Case{"another stave's nearer", 50, 130, 200, 100}}) {
        SCOPED_TRACE(c.what);
        const CLocNote* head = grace.FindHeadAfter(0, c.x, c.position, c.reach);
        EXPECT_EQ(head != nullptr ? head->rect.left : 0, c.left);
    }
}

} // namespace
} // namespace jx
