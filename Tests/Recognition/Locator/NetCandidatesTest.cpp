#include "../Symbols/RecogOptionScope.h"
#include "Keys/KeyTypes.h"
#include "Locator/NetCandidates.h"
#include "Locator/StaveLineRuns.h"
#include "LocatorPageFixture.h"
#include "vantor/Image.h"
#include "vantor/SymbolData.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace jx {
namespace {

// A stave whose top line starts at row 100 (lines 3 rows thick, 20 apart,
// centres 101, 121, ...; a = 20), its parameter block bound.
struct CandidatesPage : StaveParamsPage {
    static constexpr int kTop = 100;

    CandidatesPage() : StaveParamsPage(400, 300) { AddStave(20, 380, kTop); }
    // The drawn page as the erased recognizer image: 0 ink, 255 paper.
    std::shared_ptr<const vantor::Image> Erased() const
    {
        std::vector<std::uint8_t> samples;
        for (const auto& row : page.black)
            for (std::uint8_t ink : row)
                samples.push_back(ink != 0 ? 0 : 255);
        return std::make_shared<vantor::Image>(page.width, page.height, std::move(samples));
    }
};

bool Same(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(StaveLineRunsTest, LinesAreTracedColumnByColumnExceptWhereASymbolThickensThem)
{
    CandidatesPage page;
    // A blob across line 1: its columns there are 21 rows of ink.
    page.Fill(200, 112, 212, 133);
    page.Ready();
    CStaveLineRuns runs(&page.Locator());
    runs.Collect(page.Locator().GetImage());
    ASSERT_EQ(runs.GetStaveCount(), 1);
    const std::vector<TXYWHRect>& line1 = runs.Runs(0, 1);
    ASSERT_FALSE(line1.empty());
    for (const TXYWHRect& run : line1) {
        EXPECT_TRUE(run.x < 200 || run.x >= 212) << run.x;
        EXPECT_EQ(run.y, 120);
        EXPECT_EQ(run.height, 3);
    }
    EXPECT_EQ(line1.front().x, 20);
    // Line 0 runs on over the blob's columns.
    EXPECT_EQ(runs.Runs(0, 0).size(), line1.size() + 12);

    // Only line 1 passes the rows 110 .. 129; its runs either side of the
    // blob follow each other in the list.
    std::vector<CStaveLineRuns::TRange> ranges;
    runs.RunsInRect({195, 110, 20, 20}, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].line, 1);
    EXPECT_EQ(ranges[0].end - ranges[0].first, 5 + 3);
}

TEST(StaveLineRunsTest, ALineBrokenByARowLeftInkIsFollowedToTheNearRunBesideIt)
{
    CandidatesPage page;
    // Line 2 (rows 140 .. 142) lies two rows lower from x 300 on, where its
    // measured centre row 141 is paper.
    page.Fill(300, 140, 380, 143);
    for (int x = 300; x < 380; ++x)
        for (int y = 140; y < 142; ++y)
            page.page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 0;
    page.Fill(300, 142, 380, 145);
    page.Ready();
    CStaveLineRuns runs(&page.Locator());
    runs.Collect(page.Locator().GetImage());
    const std::vector<TXYWHRect>& line2 = runs.Runs(0, 2);
    ASSERT_FALSE(line2.empty());
    int moved = 0;
    for (const TXYWHRect& run : line2)
        if (run.x >= 300) {
            EXPECT_EQ(run.y, 142);
            EXPECT_EQ(run.height, 3);
            ++moved;
        }
    EXPECT_EQ(moved, 379 - 300);
}

TEST(NetCandidatesTest, ABoxCutByAStaveLineGrowsOverTheLineUntilItStopsChanging)
{
    CandidatesPage page;
    // A hook: a stem crossing line 2 with a bar on top, and a second stem
    // under the bar's end that only line 2 joins to the first.
    page.Fill(250, 125, 253, 146);
    page.Fill(250, 125, 271, 129);
    page.Fill(266, 130, 271, 159);
    page.Ready();
    CStaveLineRuns runs(&page.Locator());
    runs.Collect(page.Locator().GetImage());
    // A bound page is grown on a copy; a taken one is grown on itself, its
    // lines painted out (row 121 is line 1's centre, far from the hook).
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take);
        auto erased = std::const_pointer_cast<vantor::Image>(page.Erased());
        CNetCandidates candidates(nullptr);
        if (take)
            candidates.BindAndTake(&page.Locator(), erased, nullptr);
        else
            candidates.Bind(&page.Locator(), erased, nullptr);
        candidates.SetLineRuns(&runs);
        candidates.Run({{250, 125, 3, 5}, {40, 40, 10, 10}}, nullptr);

        // The hook whole; the empty box has no ink and grows to nothing.
        ASSERT_EQ(candidates.Grown().size(), 2u);
        EXPECT_TRUE(Same(candidates.Grown()[0], {-1, -1, -1, -1}));
        EXPECT_TRUE(Same(candidates.Grown()[1], {250, 125, 21, 34}));
        EXPECT_EQ(candidates.RejectedBySize().size(), 1u);
        EXPECT_EQ(candidates.ToClassify().size(), 1u);
        EXPECT_EQ(erased->At(100, 121), take ? 255 : 0);
    }
}

TEST(NetCandidatesTest, OnlyBoxesOfASymbolsSizeAreClassified)
{
    CandidatesPage page;
    page.Ready();
    CNetCandidates candidates(nullptr);
    candidates.Bind(&page.Locator(), page.Erased(), nullptr);
    // a = 20: more than 10 high and wide, narrower than 110, lower than 200.
    const struct {
        int width, height;
        bool kept;
    } cases[] = {{8, 20, false}, {110, 20, false}, {108, 20, true}, {20, 10, false},
                 {11, 11, true}, {20, 200, false}, {20, 199, true}};
    for (const auto& c : cases)
        EXPECT_EQ(candidates.HasSymbolSize({40, 20, c.width, c.height}), c.kept) << c.width << " x " << c.height;
}

TEST(NetCandidatesTest, ConfidentSymbolsGoToTheRestAndPedalManagersByCode)
{
    // Line 1 at row 121, line 2 at 141; the bottom line at 181; H = 80.
    const struct {
        int code;
        TXYWHRect box;
        bool pedals;
        int restKind;    // -1: no rest
        bool pedalMark;
    } cases[] = {
        {112, {200, 121, 24, 10}, false, 2, false},   // hanging from line 1
        {113, {240, 132, 24, 10}, false, 3, false},   // resting on line 2
        {113, {240, 132, 10, 10}, false, -1, false},  // as high as wide
        {112, {200, 127, 24, 8}, false, -1, false},   // touching neither line
        {116, {280, 110, 12, 38}, false, -1, false},  // 1.9 a high
        {116, {280, 110, 12, 42}, false, 6, false},
        {117, {280, 95, 12, 60}, false, -1, false},   // above the top line
        {158, {100, 200, 40, 30}, false, -1, false},
        {158, {100, 200, 40, 30}, true, -1, true},
        {159, {100, 150, 40, 30}, true, -1, false},   // inside the stave
        {159, {100, 200, 40, 18}, true, -1, false},   // lower than a spacing
        {130, {100, 200, 40, 30}, true, -1, false},
    };
    for (const auto& c : cases) {
        CandidatesPage page;
        page.Ready();
        RecogOptionScope option(kOptionPedals, c.pedals);
        CNetCandidates candidates(nullptr);
        candidates.Bind(&page.Locator(), page.Erased(), nullptr);
        auto symbol = std::make_shared<vantor::SymbolData>();
        *symbol = {c.box.x, c.box.y, c.box.width, c.box.height, c.code, 1.0f};
        candidates.HandToManagers({symbol});

        CLocPage& locator = page.Locator();
        const int pedals = locator.dynamics.Of(EDynamicKind::PedalDown).GetCount()
                           + locator.dynamics.Of(EDynamicKind::PedalUp).GetCount();
        ASSERT_EQ(locator.rests.GetCount(), c.restKind >= 0 ? 1 : 0) << c.code;
        if (c.restKind >= 0)
            EXPECT_EQ(static_cast<CLocMgrRest::TRestData*>(locator.rests.GetAt(0))->kind, c.restKind) << c.code;
        EXPECT_EQ(pedals, c.pedalMark ? 1 : 0) << c.code;
        EXPECT_EQ(candidates.Handed().size() + candidates.NotUsed().size(), 1u);
        EXPECT_EQ(candidates.Handed().size(), c.restKind >= 0 || c.pedalMark ? 1u : 0u) << c.code;
    }
}

// A block resting on line 2 (x 240 to 264) with a stem beside it: a beam's
// short piece at its stem, within a quarter spacing (5 px) of the block.
TEST(NetCandidatesTest, ARestBlockBesideAStemIsABeamsPiece)
{
    const struct {
        CRect stem;
        bool rest;
    } cases[] = {
        {CRect(264, 60, 267, 140), false},  // touching its right edge
        {CRect(269, 60, 272, 140), false},  // a quarter spacing off
        {CRect(234, 60, 237, 140), false},  // left of it
        {CRect(270, 60, 273, 140), true},   // farther off
        {CRect(264, 60, 267, 131), true},   // ending above the block
    };
    for (const auto& c : cases) {
        CandidatesPage page;
        page.Ready();
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = c.stem;
        page.Locator().GetStave(0)->InsertStemSorted(stem);
        CNetCandidates candidates(nullptr);
        candidates.Bind(&page.Locator(), page.Erased(), nullptr);
        auto symbol = std::make_shared<vantor::SymbolData>();
        *symbol = {240, 132, 24, 10, 113, 1.0f};
        candidates.HandToManagers({symbol});
        EXPECT_EQ(page.Locator().rests.GetCount(), c.rest ? 1 : 0) << c.stem.left << " " << c.stem.bottom;
    }
}

TEST(NetCandidatesTest, APedalMarkCrossingOneStoredIsThatMarkAgain)
{
    CandidatesPage page;
    page.Ready();
    RecogOptionScope option(kOptionPedals, true);
    CNetCandidates candidates(nullptr);
    candidates.Bind(&page.Locator(), page.Erased(), nullptr);
    std::vector<CNetCandidates::TSymbol> symbols;
    for (const auto& [code, box] : std::vector<std::pair<int, TXYWHRect>>{
             {158, {100, 200, 40, 30}}, {158, {120, 200, 40, 30}}, {159, {130, 205, 30, 25}}, {159, {250, 200, 30, 30}}}) {
        symbols.push_back(std::make_shared<vantor::SymbolData>());
        *symbols.back() = {box.x, box.y, box.width, box.height, code, 1.0f};
    }
    candidates.HandToManagers(symbols);
    CLocPage& locator = page.Locator();
    ASSERT_EQ(locator.dynamics.Of(EDynamicKind::PedalDown).GetCount(), 1);
    EXPECT_EQ(locator.dynamics.Of(EDynamicKind::PedalDown).GetAt(0)->rect, CRect(100, 200, 140, 230));
    ASSERT_EQ(locator.dynamics.Of(EDynamicKind::PedalUp).GetCount(), 1);
    EXPECT_EQ(locator.dynamics.Of(EDynamicKind::PedalUp).GetAt(0)->rect, CRect(250, 200, 280, 230));
    EXPECT_EQ(candidates.NotUsed().size(), 2u);
}

TEST(NetCandidatesTest, AccidentalsGoToTheHeadTheyStandBefore)
{
    // A head on the middle line (row 141, position 132) left of a stem at
    // x 200; an accidental's right edge points at it from the left.
    const struct {
        int code;
        TXYWHRect box;
        bool taken;      // the head has an accidental already
        int accidental;  // -1: not handed
    } cases[] = {
        {120, {180, 128, 12, 26}, false, kNoteSharp},
        {122, {180, 128, 12, 26}, false, kNoteNatural},
        {124, {180, 134, 12, 12}, false, kNoteDoubleSharp},
        {121, {180, 120, 12, 30}, false, kNoteFlat},   // the bowl's row: 139
        {123, {176, 120, 16, 30}, false, kNoteDoubleFlat},
        {121, {180, 128, 12, 30}, false, -1},          // row 147: the space below
        {120, {182, 128, 10, 26}, false, -1},          // half a spacing wide
        {120, {100, 128, 12, 26}, false, -1},          // more than 3 spacings off
        {120, {180, 128, 12, 26}, true, -1},
    };
    for (const auto& c : cases) {
        CandidatesPage page;
        page.Ready();
        CLocStave& stave = *page.Locator().GetStave(0);
        CLocStem stem(nullptr, true);
        stem.rect = stem.bounds = CRect(200, 60, 203, 170);
        stem.AddStemlessNote(132, CRect(200, 136, 214, 146));
        stem.ComputeNoteBounds();
        stave.InsertStemSorted(stem);
        CLocNote& note = stave.GetStem(0)->notes[0];
        if (c.taken)
            note.accidental = kNoteFlat;

        CNetCandidates candidates(nullptr);
        candidates.Bind(&page.Locator(), page.Erased(), nullptr);
        auto symbol = std::make_shared<vantor::SymbolData>();
        *symbol = {c.box.x, c.box.y, c.box.width, c.box.height, c.code, 1.0f};
        candidates.HandToManagers({symbol});
        if (c.accidental < 0) {
            EXPECT_EQ(note.accidental, c.taken ? kNoteFlat : -1) << c.code << " at " << c.box.x;
            EXPECT_EQ(candidates.NotUsed().size(), 1u);
            continue;
        }
        EXPECT_EQ(note.accidental, c.accidental) << c.code;
        EXPECT_EQ(note.accidentalRect, CRect(c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height));
        EXPECT_EQ(candidates.Handed().size(), 1u);
    }
}

} // namespace
} // namespace jx
