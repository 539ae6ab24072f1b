#include "../Locator/LocatorPageFixture.h"
#include "../PageResult/TextPageResult.h"

#include "Items/CBarlineChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTieChunkData.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Managers/LocMgrSigns.h"
#include "Staves/StaveRecords.h"
#include "Symbols/LocArches.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// The holder of a locator page, exporting into a page result of one stave
// (lines 1000 .. 1400, a barline at 3000) with three quarter notes: two on
// the middle line (x 1500 and 2000), one a step higher (x 2500). The
// locator holds the stave (spacing 100) and the same chords, stems up.
struct HolderPage {
    LocatorPage locator;
    TextPageResult page;
    CLocArches& holder = locator.Locator().arcs;
    TStaveInfo staveInfo;

    // The page's image is as large as asked; only drawn ink is on it.
    explicit HolderPage(int width = 200, int height = 200) : locator(width, height)
    {
        staveInfo.spacing = 100;
        locator.Locator().GetStave(0)->Params().staveInfo = &staveInfo;
        const struct {
            int x, position, top;
        } heads[] = {{1500, 132, 1180}, {2000, 132, 1180}, {2500, 134, 1130}};
        for (const auto& head : heads) {
            const CRect rect(head.x - 10, head.top, head.x + 20, head.top + 40);
            page.result.AddChord(0, head.x, 5, 0, 1, nullptr);
            page.result.AddNote(head.position, 0, 0, rect);
            Chord(rect);
        }
    }
    // A chord of the locator: a head with its stem up from its right edge.
    void Chord(const CRect& head)
    {
        CLocStem stem(&locator.Locator());
        stem.rect = CRect(head.right - 3, head.top - 350, head.right, head.top + 20);
        stem.notes[0].Init(132, head, 1);
        stem.noteCount = 1;
        CLocStave& stave = *locator.Locator().GetStave(0);
        stave.InsertStem(stave.GetStemCount(), stem);
    }
    // A low arc below the heads from x1 to x2, the right end at y2.
    CArcheInfo& Arc(int x1, int x2, int y2, int code)
    {
        auto arc = std::make_unique<CArcheInfo>(nullptr, &locator.Locator());
        arc->end1 = CPoint(x1, 1230);
        arc->end2 = CPoint(x2, y2);
        arc->rect = CRect(x1 + 50, 1240, x2 - 50, 1245);
        arc->below = 1;
        arc->code = code;
        arc->UpdateEndsRect();
        holder.arcs.push_back(std::move(arc));
        return *holder.arcs.back();
    }
    CArcheInfo& Hairpin(const CRect& rect)
    {
        auto wedge = std::make_unique<CArcheInfo>(nullptr, &locator.Locator());
        wedge->rect = wedge->endsRect = rect;
        wedge->code = kArcCrescendo;
        holder.arcs.push_back(std::move(wedge));
        return *holder.arcs.back();
    }
    template <class Data>
    std::size_t Count()
    {
        std::size_t n = 0;
        for (CLongChunkData* data : page.Staff().GetLongChunkData())
            n += dynamic_cast<Data*>(data) != nullptr ? 1 : 0;
        return n;
    }
};

TEST(ArcHolderTest, TiesAndHairpinsGoFirstTheRestAsSlursDuplicatesNever)
{
    HolderPage h;
    CArcheInfo& tie = h.Arc(1510, 2000, 1230, kArcSlur);      // one pitch
    CArcheInfo& slur = h.Arc(2010, 2500, 1180, kArcTie);      // two pitches
    CArcheInfo& small = h.Hairpin(CRect(1500, 1500, 1900, 1540));
    CArcheInfo& large = h.Hairpin(CRect(1500, 1500, 1950, 1545));
    h.holder.ExportAll(h.page.result, 0);
    EXPECT_EQ(tie.taken, 1);
    EXPECT_EQ(tie.code, kArcTie);
    EXPECT_EQ(slur.taken, 1);
    EXPECT_EQ(slur.code, kArcSlur);
    // The tie was not offered again as a slur, and the smaller hairpin
    // stayed out in both passes.
    EXPECT_EQ(h.Count<CTieChunkData>(), 1u);
    EXPECT_EQ(h.Count<CSlurChunkData>(), 1u);
    EXPECT_EQ(small.taken, 0);
    EXPECT_EQ(large.taken, 1);
    EXPECT_EQ(h.Count<CHairpinChunkData>(), 1u);
}

TEST(ArcHolderTest, ASlurNeedsAChordAtEachEndOrTheLineBeyondOne)
{
    // Ends as far from the chords at 2000 and 2500 as the case says; a
    // coda sign drawn around the arc when asked.
    const struct {
        int x1, x2, y;
        bool cap, coda, slur;
        const char* what;
    } cases[] = {
        {2010, 2500, 1230, false, false, true, "under both heads"},
        {2010, 2500, 700, false, false, false, "curving down over both stem ends"},
        {2010, 2500, 300, false, false, false, "five spaces and more over both stem ends"},
        {2010, 2500, 1800, false, false, false, "five spaces and more under both heads"},
        {2010, 2500, 1400, false, false, true, "curving down, two spaces under both heads"},
        {2010, 2500, 1400, true, false, false, "curving up, two spaces under both heads: a letter's bowl"},
        {2010, 2250, 1230, false, false, true, "short, right under its heads"},
        {2010, 2250, 1400, false, false, false, "as short, two spaces under both heads: a letter's bowl"},
        {2010, 2500, 700, true, false, true, "curving up over the stem ends"},
        {2010, 2250, 850, true, false, true, "short, curving up right over the stem ends"},
        {2010, 2250, 550, true, false, false, "as short, two spaces and more over both stem ends"},
        {2010, 2900, 1230, false, false, true, "from the last chord to the line's end"},
        {2360, 2500, 1230, false, false, false, "under a space and a half between chords: a flag's curl"},
        {2350, 2500, 1230, false, false, true, "a space and a half between chords"},
        {2440, 2560, 1230, false, false, true, "as short, on to the line's end"},
        {2010, 2500, 1230, false, true, false, "inside a coda sign"},
    };
    for (const auto& c : cases) {
        HolderPage h;
        CArcheInfo& arc = h.Arc(c.x1, c.x2, c.y, kArcSlur);
        arc.end1.y = c.y;
        if (c.cap) {
            arc.below = 0;
            arc.rect = CRect(c.x1 + 50, c.y - 60, c.x2 - 50, c.y - 55);
        }
        arc.UpdateEndsRect();
        if (c.coda)
            h.locator.Locator().jumps.Add(0, CRect(c.x1 - 60, 900, c.x2 + 60, 1300), 'C');
        h.holder.ExportAll(h.page.result, 0);
        EXPECT_EQ(h.Count<CSlurChunkData>(), c.slur ? 1u : 0u) << c.what;
    }
}

TEST(ArcHolderTest, ALongStrokeRunningStraightFromEndToEndIsNoSlur)
{
    // Twenty spaces from a chord at 500 to the one at 2500, lowest at its
    // left end, as a stave line of a skewed scan or a hairpin's leg is; a
    // steep slur with those ends bends a space and a half away from the
    // line joining them.
    for (const int bend : {0, 150}) {
        HolderPage h(2600, 1500);
        for (int x = 510; x < 2510; ++x) {
            const int t = x - 510;
            const int y = 1230 - 50 * t / 2000 - 4 * bend * t / 2000 * (2000 - t) / 2000;
            h.locator.Fill(x, y, x + 1, y + 4);
        }
        ASSERT_TRUE(h.locator.Begin());
        h.locator.Locator().GetStave(0)->Params().staveInfo = &h.staveInfo;
        h.Chord(CRect(490, 1180, 520, 1220));
        CArcheInfo& arc = h.Arc(510, 2510, 1180, kArcSlur);
        arc.rect = CRect(510, 1226, 560, 1234);
        arc.UpdateEndsRect();
        h.holder.ExportAll(h.page.result, 0);
        EXPECT_EQ(h.Count<CSlurChunkData>(), bend != 0 ? 1u : 0u) << bend;
    }
}

TEST(ArcHolderTest, OnlyAWrittenTupletsBracketTakesAnArc)
{
    // A tie of the two notes on the middle line inside a tuplet's box.
    const struct {
        int kind, left, right;
        bool tie;
        const char* what;
    } cases[] = {
        {1, 1500, 2010, false, "the bracket of a written tuplet, hook to hook"},
        {3, 1500, 2010, true, "a tuplet never confirmed"},
        {1, 1000, 2900, true, "a written tuplet twice as wide as the arc"},
    };
    for (const auto& c : cases) {
        HolderPage h;
        h.Arc(1510, 2000, 1230, kArcTie);
        auto tuplet = std::make_unique<CTuplet>(&h.locator.Locator());
        tuplet->kind = c.kind;
        tuplet->rect = CRect(c.left, 1200, c.right, 1260);
        tuplet->leftPart = CRect(c.left, 1200, c.left + 20, 1260);
        tuplet->rightPart = CRect(c.right - 20, 1200, c.right, 1260);
        h.holder.tuplets.push_back(std::move(tuplet));
        h.holder.ExportAll(h.page.result, 0);
        EXPECT_EQ(h.Count<CTieChunkData>(), c.tie ? 1u : 0u) << c.what;
    }
}

TEST(ArcHolderTest, AnArcBetweenTwoTiesIsNoSlur)
{
    HolderPage h;
    CArcheInfo& above = h.Arc(1510, 2000, 1230, kArcTie);
    above.rect.OffsetRect(0, -100);
    CArcheInfo& middle = h.Arc(2010, 2500, 1180, kArcSlur);
    middle.endsRect.left = 1600;
    CArcheInfo& below = h.Arc(1520, 1990, 1230, kArcTie);
    below.rect.OffsetRect(0, 100);
    below.end1.y = below.end2.y = 1330;
    below.UpdateEndsRect();
    h.holder.ExportAll(h.page.result, 0);
    EXPECT_EQ(middle.taken, 0);
    // The lower arc, refused as a second tie of the same notes, has a tie
    // above it only and is the one slur.
    EXPECT_EQ(below.taken, 1);
    EXPECT_EQ(h.Count<CSlurChunkData>(), 1u);
}

TEST(ArcHolderTest, UnconfirmedTupletsAreNeverExportedButStillMakeDuplicates)
{
    const struct {
        int firstKind, secondKind, secondSide;
        bool firstExported, secondExported;
    } cases[] = {
        {3, 2, 1, false, false},
        {3, 0, 1, false, false},
        {3, 2, -1, false, true},   // the other side: no duplicate
        {2, 2, 1, true, false},    // of one kind the earlier stays
        {0, 2, 1, false, true},    // kind 0 yields to kind 2, never the reverse
    };
    for (const auto& c : cases) {
        HolderPage h;
        for (const auto& [kind, side] : {std::pair{c.firstKind, 1}, std::pair{c.secondKind, c.secondSide}}) {
            auto tuplet = std::make_unique<CTuplet>(&h.locator.Locator());
            tuplet->kind = kind;
            tuplet->side = side;
            tuplet->rect = CRect(1500, 900, 2000, 960);
            tuplet->leftPart = CRect(1500, 900, 1520, 960);
            tuplet->rightPart = CRect(1980, 900, 2000, 960);
            h.holder.tuplets.push_back(std::move(tuplet));
        }
        EXPECT_EQ(h.holder.IsTupletExportable(0), c.firstExported) << c.firstKind << " " << c.secondKind;
        EXPECT_EQ(h.holder.IsTupletExportable(1), c.secondExported) << c.firstKind << " " << c.secondKind;
    }
}

TEST(ArcHolderTest, EndingsWithoutANumberArePassedAsNone)
{
    HolderPage h;
    auto ending = std::make_unique<CEnding>();
    ending->rect = CRect(2900, 800, 3500, 900);
    ending->startHook = 1;
    h.holder.endings.push_back(std::move(ending));
    h.holder.ExportAll(h.page.result, 0);
    EXPECT_EQ(h.page.Manager().GetSystem(1)->GetStartBarline()->GetEndingNumbers(), 255u);
}

TEST(ArcHolderTest, ArcsOverlapWhenTheirEndsShareHalfTheWidth)
{
    const struct {
        int otherLeft, otherRight, otherStave, otherCode;
        bool listed;
    } cases[] = {
        {1050, 1150, 0, kArcSlur, true},          // 50 of 100: half
        {1051, 1150, 0, kArcSlur, false},         // 49 of 100
        {900, 1200, 0, kArcTie, true},            // covers it all
        {1000, 1100, 1, kArcSlur, false},         // another stave
        {1000, 1100, 0, kArcCrescendo, false},    // a wedge has no ends
    };
    for (const auto& c : cases) {
        HolderPage h;
        CArcheInfo& a = h.Arc(1000, 1100, 1230, kArcSlur);
        CArcheInfo& b = h.Arc(c.otherLeft, c.otherRight, 1230, c.otherCode);
        b.stave = c.otherStave;
        const auto list = h.holder.OverlappingArcs(0);
        EXPECT_EQ(list.size(), c.listed ? 1u : 0u) << c.otherLeft << " " << c.otherRight;
        // No width, no list, however much the others cover it.
        a.endsRect.right = a.endsRect.left;
        EXPECT_TRUE(h.holder.OverlappingArcs(0).empty());
    }
}

TEST(ArcHolderTest, TwoTiesNearestOneNoteOfAChordTieTwoOfItsNotes)
{
    HolderPage h;
    // Two chords of two notes (middle line and a third lower) at 3500 and
    // 4000, in the second measure.
    CNoteChunk* upper[2] = {};
    CNoteChunk* lower[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int x = 3500 + 500 * i;
        h.page.result.AddChord(0, x, 5, 0, 1, nullptr);
        upper[i] = h.page.result.AddNote(132, 0, 0, CRect(x - 10, 1180, x + 20, 1220));
        lower[i] = h.page.result.AddNote(130, 0, 0, CRect(x - 10, 1280, x + 20, 1320));
    }
    // Two ties over the chords, both ends of each nearest to the upper
    // notes: alone the second would find them taken and be lost.
    for (const int y : {1215, 1240}) {
        CArcheInfo& tie = h.Arc(3515, 3995, y, kArcTie);
        tie.end1.y = y;
        tie.below = 0;
        tie.rect = CRect(3560, y - 40, 3950, y - 35);
        tie.UpdateEndsRect();
    }
    h.holder.ExportAll(h.page.result, 0);
    EXPECT_EQ(upper[0]->GetNextTiedNote(), upper[1]);
    EXPECT_EQ(lower[0]->GetNextTiedNote(), lower[1]);
    EXPECT_EQ(h.Count<CTieChunkData>(), 2u);
}

TEST(ArcHolderTest, AnEmptyHolderExportsNothingAndResetEmptiesIt)
{
    HolderPage h;
    h.holder.ExportAll(h.page.result, 0);
    EXPECT_TRUE(h.page.Staff().GetLongChunkData().empty());
    h.Arc(1510, 2000, 1230, kArcTie);
    h.holder.endings.push_back(std::make_unique<CEnding>());
    h.holder.Reset();
    EXPECT_TRUE(h.holder.arcs.empty());
    EXPECT_TRUE(h.holder.endings.empty());
}

} // namespace
} // namespace jx
