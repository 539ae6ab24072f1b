#include "../Locator/LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Managers/LocMgr.h"
#include "Managers/LocMgrBarline.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Records at each export whether the cursor still has its stave, then
// clears it: a stave selected once serves only the first entry.
class SelectionProbe : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void ExportEntry(int, CPageResult* result, int cursor) override
    {
        selected.push_back(result->GetRecogStave(cursor) != nullptr);
        result->ClearStave(cursor);
    }
    std::vector<bool> selected;
};

TEST(LocMgrTest, SortExportRemovalAndOverlaps)
{
    LocatorPage page(600, 900);
    for (int i = 0; i < 4; ++i)
        page.AddStave(20, 580, 40 + 200 * i);
    ASSERT_TRUE(page.Begin());

    SelectionProbe manager(&page.Locator());
    manager.Add(1, CRect(10, 0, 20, 10));
    manager.Add(0, CRect(50, 0, 60, 10));
    manager.Add(1, CRect(30, 0, 40, 10));
    manager.Sort();
    const int expected[3][2] = {{0, 50}, {1, 30}, {1, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.GetAt(i)->stave, expected[i][0]);
        EXPECT_EQ(manager.GetAt(i)->rect.left, expected[i][1]);
    }
    try {
        manager.RemoveAt(3);
        FAIL() << "index 3 of 3 was removed";
    } catch (const CLocExc_BadNum& error) {
        EXPECT_EQ(error.Number(), 3);
    }
    EXPECT_EQ(manager.GetCount(), 3);

    // Touching is no overlap; an empty rectangle asks nothing.
    EXPECT_EQ(manager.MaxOverlapArea({60, 0, 10, 10}), 0);
    EXPECT_EQ(manager.MaxOverlapArea({55, 5, 10, 10}), 25);
    EXPECT_FALSE(manager.IsOverlapAtLeast({50, 0, 0, 10}, 0));
    EXPECT_TRUE(manager.IsOverlapAtLeast({50, 0, 10, 10}, 1000));

    SelectionProbe third(&page.Locator());
    for (int left : {10, 20, 30})
        third.Add(3, CRect(left, 0, left + 5, 5));
    third.ExportAll(&page.result, 1);
    EXPECT_EQ(third.selected, (std::vector<bool>{true, false, false}));
    SelectionProbe empty(&page.Locator());
    empty.ExportAll(&page.result, 1);
    EXPECT_TRUE(empty.selected.empty());
}

// One stave with a barline candidate group checked against it.
struct BarlineGroups : LocatorPage {
    BarlineGroups() : LocatorPage(400, 200)
    {
        AddStave(20, 380, 40);   // lines at rows 41 .. 121, spacing 20
    }
    CLocMgrBarline& Manager() { return Locator().barlines; }
};

TEST(LocMgrBarlineTest, CandidatesJoinAcrossOneEmptyColumn)
{
    for (const int second : {14, 15}) {
        SCOPED_TRACE(second);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        page.Manager().AddCandidate({10 + 100, 41, 3, 81});
        page.Manager().AddCandidate({second + 100, 41, 2, 81});
        page.Manager().AddCandidate({200, 150, 2, 10});   // touches no stave and no group
        page.Manager().AddCandidate({111, 150, 2, 10});   // touches no stave, joins the group
        page.Manager().Sort();
        // The validation keeps the groups that fill the stave.
        EXPECT_EQ(page.Manager().Groups().size(), second == 14 ? 1u : 2u);
        for (const TBarlineGroup& group : page.Manager().Groups()) {
            EXPECT_EQ(group.bounds.y, 41);
            EXPECT_EQ(group.bounds.height, 81);
        }
    }
}

TEST(LocMgrBarlineTest, AGapAtTheTopIsBridgedOnlyByInkOnNineTenthsOfItsRows)
{
    // Tested rows 46 .. 116 (q = 5); the group leaves 46 .. 48 open.
    for (const int blackRows : {3, 2}) {
        SCOPED_TRACE(blackRows);
        BarlineGroups page;
        page.Fill(201, 46, 202, 46 + blackRows);
        ASSERT_TRUE(page.Begin());
        page.Manager().AddCandidate({200, 49, 3, 73});
        page.Manager().Sort();
        EXPECT_EQ(page.Manager().Groups().size(), blackRows == 3 ? 1u : 0u);
    }
    BarlineGroups page;
    ASSERT_TRUE(page.Begin());
    TBarlineGroup inner;
    inner.rects[0] = {200, 46, 3, 20};
    inner.rects[1] = {200, 70, 3, 47};
    inner.rectCount = 2;
    EXPECT_TRUE(CLocMgrBarline::FindGaps(inner, 46, 116).empty()) << "an inner gap is not reported";
}

TEST(LocMgrBarlineTest, MarksAreNotExportedAndArpeggiosRemoveTheirGroup)
{
    BarlineGroups page;
    ASSERT_TRUE(page.Begin());
    CLocMgrBarline& manager = page.Manager();
    manager.AddEntry(0, CRect(150, 41, 153, 122), 1, 1);
    manager.ExportAll(&page.result, 0);
    EXPECT_EQ(page.Columns(), 1u);
    manager.AddEntry(0, CRect(150, 0, 0, 0), 0, 3);
    EXPECT_EQ(manager.GetAt(0)->rect.top, 0) << "a new entry goes before an equal one";
    manager.ExportAll(&page.result, 0);
    ASSERT_EQ(page.Columns(), 2u);
    EXPECT_EQ(page.result.GetPart()->GetSystemManager()->GetSystem(1)->GetStartBarline()->GetKind(), 3);

    manager.AddCandidate({200, 41, 3, 81});
    manager.AddCandidate({300, 41, 3, 81});
    manager.Sort();
    ASSERT_EQ(manager.Groups().size(), 2u);
    const CLocMgrBarline::TStroke strokes[2] = {{199, 60, 201, 70}, {201, 60, 202, 70}};
    manager.RemoveGroupsOnArpeggios(strokes, 2);
    ASSERT_EQ(manager.Groups().size(), 1u);
    EXPECT_EQ(manager.Groups().front().bounds.x, 300);
}

TEST(LocMgrBarlineTest, TheLinesStartBarlineOpensItHoweverFarItsBoxReaches)
{
    // The start barline's box runs on over the clef and key the pass driver
    // wrote into it: 12 columns wide or 100, its centre then past half the
    // stave's height from the line's start at 20; a barline at 200 follows.
    for (const int width : {12, 100}) {
        SCOPED_TRACE(width);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        page.Manager().AddCandidate({18, 41, width, 81});
        page.Manager().AddCandidate({200, 41, 3, 81});
        page.Manager().Sort();
        ASSERT_EQ(page.Manager().Groups().size(), 2u);
        page.Manager().ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), 2u) << "no empty measure before the signatures";
    }
}

TEST(LocMgrBarlineTest, ARepeatStartAfterTheOpeningSignaturesOpensTheLine)
{
    // Clef and key at page x 25 .. 75 on a stave from 20; the repeat start's
    // entry at 70 from the stave's left (page x 90), a plain system barline
    // found on it, and a repeat end at 200 with its own system barline. A
    // repeat start whose dots were missed is a double barline there. The
    // system barline's group can start at the repeat start and run on over
    // what follows it, its centre more than a spacing past it.
    struct Case {
        const char* name;
        bool signatures;
        int stemAt;   // page x of a stem, 0 for none
        int kind;
        std::size_t columns;
        int groupLeft = 93, groupWidth = 3;
    };
    for (const Case& c : {Case{"after the signatures", true, 0, barlineStartRepeat, 2u},
                          Case{"after a note", true, 80, barlineStartRepeat, 3u},
                          Case{"a signature's own stroke", true, 62, barlineStartRepeat, 2u},
                          Case{"no signatures", false, 0, barlineStartRepeat, 3u},
                          Case{"without its dots", true, 0, barlineDouble, 2u},
                          Case{"a wide group from it", true, 0, barlineStartRepeat, 2u, 90, 50}}) {
        SCOPED_TRACE(c.name);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        if (c.signatures) {
            page.Locator().clefs.Add(0, CRect(25, 30, 55, 130));
            page.Locator().keySigns.Add(0, CRect(60, 40, 75, 110));
        }
        if (c.stemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.stemAt, 50, c.stemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        manager.AddEntry(0, CRect(70, 41, 78, 122), 0, c.kind);
        manager.AddEntry(0, CRect(200, 41, 208, 122), 0, barlineEndRepeat);
        manager.AddCandidate({c.groupLeft, 41, c.groupWidth, 81});
        manager.AddCandidate({223, 41, 3, 81});
        manager.Sort();
        ASSERT_EQ(manager.Groups().size(), 2u);
        manager.ExportAll(&page.result, 0);
        ASSERT_EQ(page.Columns(), c.columns);
        const CSystemManager& systems = *page.result.GetPart()->GetSystemManager();
        // The system barlines confirm the entries and keep their kinds.
        if (c.kind == barlineStartRepeat)
            EXPECT_EQ(systems.GetSystem(static_cast<int>(c.columns) - 2)->GetStartBarline()->GetKind(),
                      barlineStartRepeat);
        EXPECT_EQ(systems.GetSystem(static_cast<int>(c.columns) - 2)->GetEndBarline()->GetKind(), barlineEndRepeat);
    }
}

TEST(LocMgrBarlineTest, ARepeatSignJoinsTheBarlineBeforeIt)
{
    // A barline at page x 100 (entries hold x from the stave's left at 20),
    // then a repeat sign at page x 150 or 200 with its system barline, and
    // what stands between them (spacing 20).
    struct Case {
        const char* name;
        int before, after;   // the two entries' kinds
        int afterX;          // page x of the repeat sign
        bool key;            // a key change at 110 .. 140
        int stemAt;          // page x of a stem, 0 for none
        bool rest;           // a rest at 150 .. 165
        std::size_t columns;
        int kind;            // the start barline's kind at page x 100
        bool thick = false;  // the system barline's box reaches 4 columns left of the sign's entry
    };
    for (const Case& c : {
             Case{"a key change, then a repeat start", 1, barlineStartRepeat, 150, true, 0, false, 2u,
                  barlineStartRepeat},
             Case{"a note after the key change", 1, barlineStartRepeat, 150, true, 145, false, 3u, 1},
             Case{"a plain barline and a repeat start, the key change lost", 1, barlineStartRepeat, 150, false, 0,
                  false, 2u, barlineStartRepeat},
             Case{"a rest after a plain barline", 1, barlineStartRepeat, 200, false, 0, true, 3u, 1},
             Case{"a plain barline six spacings before", 1, barlineStartRepeat, 220, false, 0, false, 3u, 1},
             Case{"a plain barline and a repeat end", 1, barlineEndRepeat, 150, false, 0, false, 3u, 1},
             Case{"a repeat end, then a repeat start", barlineEndRepeat, barlineStartRepeat, 200, false, 0, false, 2u,
                  barlineEndAndStartRepeat},
             Case{"two repeat ends", barlineEndRepeat, barlineEndRepeat, 200, false, 0, false, 2u, barlineEndRepeat},
             Case{"two repeat starts", barlineStartRepeat, barlineStartRepeat, 200, false, 0, false, 2u,
                  barlineStartRepeat},
             Case{"a note between", barlineEndRepeat, barlineStartRepeat, 200, false, 150, false, 3u, barlineEndRepeat},
             Case{"a piece of the thick stroke taken for a stem", barlineEndRepeat, barlineStartRepeat, 200, false,
                  197, false, 2u, barlineEndAndStartRepeat, true},
             Case{"a rest between", barlineEndRepeat, barlineStartRepeat, 200, false, 0, true, 3u, barlineEndRepeat},
             Case{"six spacings apart", barlineEndRepeat, barlineStartRepeat, 220, false, 0, false, 3u,
                  barlineEndRepeat},
         }) {
        SCOPED_TRACE(c.name);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        page.Locator().clefs.Add(0, CRect(25, 30, 55, 130));
        if (c.key)
            page.Locator().keySigns.Add(0, CRect(110, 40, 140, 110));
        if (c.stemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.stemAt, 50, c.stemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        if (c.rest)
            page.Locator().rests.Add(0, CRect(150, 60, 165, 100), 3, 0);
        manager.AddEntry(0, CRect(80, 0, 0, 0), 0, c.before);
        manager.AddEntry(0, CRect(c.afterX - 20, 0, 0, 0), 0, c.after);
        manager.AddCandidate(c.thick ? TXYWHRect{c.afterX - 4, 41, 10, 81} : TXYWHRect{c.afterX + 3, 41, 3, 81});
        manager.Sort();
        ASSERT_EQ(manager.Groups().size(), 1u);
        manager.ExportAll(&page.result, 0);
        ASSERT_EQ(page.Columns(), c.columns);
        EXPECT_EQ(page.result.GetPart()->GetSystemManager()->GetSystem(1)->GetStartBarline()->GetKind(), c.kind);
    }
}

TEST(LocMgrBarlineTest, TwoRepeatEndsAtTheLinesEndCloseIt)
{
    // A barline at page x 100, a repeat end at 270 and a second one later
    // (spacing 20, the line ends at 380), each with its system barline: a
    // grace note of the next measure may stand between them, drawn small
    // with no stem of its own.
    struct Case {
        const char* name;
        int secondX;   // page x of the second repeat end
        int stemAt;    // page x of a stem, 0 for none
        std::size_t columns;
    };
    for (const Case& c : {Case{"the second at the line's end", 360, 0, 2u},
                          Case{"the second short of the end", 310, 0, 3u},
                          Case{"a note between", 360, 320, 3u}}) {
        SCOPED_TRACE(c.name);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        if (c.stemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.stemAt, 50, c.stemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        manager.AddEntry(0, CRect(80, 41, 83, 122), 0, 1);
        manager.AddEntry(0, CRect(250, 41, 253, 122), 0, barlineEndRepeat);
        manager.AddEntry(0, CRect(c.secondX - 20, 41, c.secondX - 17, 122), 0, barlineEndRepeat);
        manager.AddCandidate({273, 41, 3, 81});
        manager.AddCandidate({c.secondX + 3, 41, 3, 81});
        manager.Sort();
        ASSERT_EQ(manager.Groups().size(), 2u);
        manager.ExportAll(&page.result, 0);
        ASSERT_EQ(page.Columns(), c.columns);
        EXPECT_EQ(page.result.GetPart()->GetSystemManager()->GetSystem(1)->GetEndBarline()->GetKind(),
                  barlineEndRepeat);
    }
}

TEST(LocMgrBarlineTest, AClefChangeAfterAStemlessMeasureKeepsTheMeasure)
{
    // Clef and key at page x 25 .. 75 on a stave from 20, then a measure of
    // a whole note (no stem), a clef change at 200 .. 230 and a barline at
    // 240: at the line's start, or after a barline at 120 and a key change.
    for (const bool midLine : {false, true}) {
        SCOPED_TRACE(midLine);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        page.Locator().clefs.Add(0, CRect(25, 30, 55, 130));
        page.Locator().keySigns.Add(0, CRect(60, 40, 75, 110));
        page.Locator().clefs.Add(0, CRect(200, 40, 230, 120));
        if (midLine) {
            page.Locator().keySigns.Add(0, CRect(125, 40, 150, 110));
            manager.AddEntry(0, CRect(100, 0, 0, 0), 0, 1);
        }
        manager.AddEntry(0, CRect(220, 0, 0, 0), 0, midLine ? barlineStartRepeat : 1);
        manager.ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), midLine ? 3u : 2u);
    }
}

TEST(LocMgrBarlineTest, TheNextLinesSignaturesAfterTheLastBarlineAddNoMeasure)
{
    // A barline at page x 270, 110 columns before the line's end at 380 (a
    // stave height is 80), then what follows it.
    struct Case {
        const char* name;
        std::vector<CRect> signatures;
        int stemAt;   // page x of a stem, 0 for none
        bool group;   // a system barline rather than a stave check's entry
        std::size_t columns;
        CRect inGap = {};       // a rest in the gap before the key, or with barline a barline
        bool barline = false;
    };
    const CRect key(282, 45, 310, 110), time(318, 41, 350, 122);
    // The key's first signs lost: it starts two and a half spacings on.
    const std::vector<CRect> shortKey{CRect(320, 45, 340, 110), CRect(345, 41, 370, 122)};
    for (const Case& c :
         {Case{"key and time to the end", {key, time}, 0, false, 2u},
          Case{"found as a system barline", {key, time}, 0, true, 2u},
          Case{"a note after the barline", {key, time}, 276, false, 3u},
          Case{"a key read short", shortKey, 0, false, 2u},
          Case{"a key read short after a system barline", shortKey, 0, true, 2u},
          Case{"a rest before the key", shortKey, 0, false, 3u, CRect(285, 60, 300, 100)},
          Case{"a barline before the key", shortKey, 0, false, 3u, CRect(290, 41, 293, 122), true},
          Case{"short of the line's end", {key, CRect(315, 41, 330, 122)}, 0, false, 3u},
          Case{"nothing after it", {}, 0, false, 3u}}) {
        SCOPED_TRACE(c.name);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        page.Locator().keySigns.Add(0, c.signatures.empty() ? CRect(30, 45, 50, 110) : c.signatures.front());
        if (c.signatures.size() > 1)
            page.Locator().timeSigns.Add(0, c.signatures[1]);
        if (c.stemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.stemAt, 50, c.stemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        if (c.barline)
            manager.AddEntry(0, CRect(c.inGap.left - 20, c.inGap.top, c.inGap.right - 20, c.inGap.bottom), 0, 1);
        else if (!c.inGap.IsRectEmpty())
            page.Locator().rests.Add(0, c.inGap, 4, 0);
        manager.AddEntry(0, CRect(80, 41, 83, 122), 0, 1);
        if (c.group) {
            manager.AddCandidate({270, 41, 3, 81});
            manager.Sort();
            ASSERT_EQ(manager.Groups().size(), 1u);
        } else {
            manager.AddEntry(0, CRect(250, 41, 253, 122), 0, 1);
        }
        manager.ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), c.columns);
    }
}

TEST(LocMgrBarlineTest, AClefChangeBeforeTheLastBarlineAddsNoMeasure)
{
    // Barlines at page x 100, 200 and 290 (spacing 20, the line ends at
    // 380), a clef change (the next line's) at 230 .. 255 between the last
    // two, and the next line's key and time from 320 to the end; the gap
    // before the key holds the last barline, so the signatures alone do not
    // close the line at 200.
    struct Case {
        const char* name;
        bool clef;
        bool signaturesAfter;
        int stemAt;   // page x of a stem, 0 for none
        CRect rest;   // empty for none
        std::size_t columns;
        bool time = false;   // a time change in the clef's place
    };
    for (const Case& c : {Case{"only the clef between", true, true, 0, {}, 2u},
                          Case{"only a time change between", false, true, 0, {}, 3u, true},
                          Case{"a note between", true, true, 215, {}, 3u},
                          Case{"a rest between", true, true, 0, CRect(205, 60, 220, 100), 3u},
                          Case{"nothing between", false, true, 0, {}, 3u},
                          Case{"the last barline short of the end", true, false, 0, {}, 4u}}) {
        SCOPED_TRACE(c.name);
        BarlineGroups page;
        ASSERT_TRUE(page.Begin());
        CLocMgrBarline& manager = page.Manager();
        if (c.clef)
            page.Locator().clefs.Add(0, CRect(230, 30, 255, 130));
        if (c.time)
            page.Locator().timeSigns.Add(0, CRect(230, 41, 255, 122));
        if (c.signaturesAfter) {
            page.Locator().keySigns.Add(0, CRect(320, 45, 345, 110));
            page.Locator().timeSigns.Add(0, CRect(350, 41, 375, 122));
        }
        if (c.stemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.stemAt, 50, c.stemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        if (!c.rest.IsRectEmpty())
            page.Locator().rests.Add(0, c.rest, 4, 0);
        for (const int x : {100, 200, 290})
            manager.AddEntry(0, CRect(x - 20, 41, x - 17, 122), 0, 1);
        manager.ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), c.columns);
    }
}

TEST(LocMgrBarlineTest, TheLastBarlineClosesTheLineOnEveryStaveOfItsSystem)
{
    // Two staves joined into one system, a barline at page x 270 on both,
    // 110 columns before the line's end at 380 (spacing 20); the next
    // line's key after it found on the lower stave only, with or without
    // the time signature after it.
    struct Case {
        const char* name;
        bool timeRead;
        int timeRight;       // the time signature's right edge when read
        int upperStemAt;     // page x of a stem on the upper stave, 0 for none
        std::size_t columns;
    };
    const CRect key(282, 245, 310, 310);
    for (const Case& c : {Case{"the time not read", false, 0, 0, 1u},
                          Case{"the time read to the end", true, 350, 0, 1u},
                          Case{"a read time short of the end", true, 330, 0, 2u},
                          Case{"a note on the other stave", false, 0, 290, 2u}}) {
        SCOPED_TRACE(c.name);
        LocatorPage page(400, 400);
        page.AddStave(20, 380, 40);
        page.AddStave(20, 380, 240);
        page.JoinSystem(0, 1);
        ASSERT_TRUE(page.Begin());
        ASSERT_EQ(page.result.FindSystemOfStave(1), page.result.FindSystemOfStave(0));
        CLocMgrBarline& manager = page.Locator().barlines;
        page.Locator().keySigns.Add(1, key);
        if (c.timeRead)
            page.Locator().timeSigns.Add(1, CRect(318, 241, c.timeRight, 322));
        if (c.upperStemAt != 0) {
            CLocStem stem(nullptr, true);
            stem.rect = stem.bounds = CRect(c.upperStemAt, 50, c.upperStemAt + 3, 110);
            page.Locator().GetStave(0)->InsertStem(0, stem);
        }
        manager.AddEntry(0, CRect(250, 41, 253, 122), 0, 1);
        manager.ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), c.columns);
    }
}

TEST(LocMgrBarlineTest, TheNextLinesChangedSignaturesFillTheLinesEnd)
{
    // Two lines of one stave each (page x 20 to 380, spacing 20). The upper
    // one opens with a clef and no key; after its last barline stands a
    // stroke that no key or time search read (a flat's stem, say). The
    // lower line opens with a clef and what the case gives: a key of three
    // flats (page x 60 .. 111) and a time signature (118 .. 150) announce
    // themselves at the upper line's end, where they take 143 columns.
    struct Case {
        const char* name;
        bool nextKey;
        bool nextTime;
        int barline;   // page x of the upper line's last barline
        bool rest;     // a rest after it
        std::size_t columns;
    };
    for (const Case& c : {Case{"a new key and time", true, true, 270, false, 2u},
                          Case{"a new key", true, false, 290, false, 2u},
                          Case{"a new key, the stretch past its room", true, false, 270, false, 3u},
                          Case{"the key kept", false, false, 290, false, 3u},
                          Case{"a rest after the barline", true, true, 270, true, 3u}}) {
        SCOPED_TRACE(c.name);
        LocatorPage page(400, 400);
        page.AddStave(20, 380, 40);
        page.AddStave(20, 380, 240);
        ASSERT_TRUE(page.Begin());
        ASSERT_NE(page.result.FindSystemOfStave(0), page.result.FindSystemOfStave(1));
        page.Locator().clefs.Add(0, CRect(25, 30, 55, 130));
        page.Locator().clefs.Add(1, CRect(25, 230, 55, 330));
        if (c.nextKey) {
            const TShortRect flats[] = {{60, 250, 75, 300}, {78, 240, 93, 290}, {96, 255, 111, 305}};
            page.Locator().keySigns.AddLocated(1, 1, 3, flats);
        }
        if (c.nextTime)
            page.Locator().timeSigns.AddOrExtendLast(true, 1, CRect(118, 241, 150, 322), 3, 4);
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = CRect(320, 50, 323, 110);
        page.Locator().GetStave(0)->InsertStem(0, stem);
        if (c.rest)
            page.Locator().rests.Add(0, CRect(335, 60, 350, 100), 4, 0);
        page.Locator().barlines.AddEntry(0, CRect(c.barline - 20, 41, c.barline - 17, 122), 0, 1);
        page.Locator().barlines.ExportAll(&page.result, 0);
        EXPECT_EQ(page.Columns(), c.columns);
    }
}

} // namespace
} // namespace jx
