/*
 * Checks how a recognized page becomes a score skeleton of systems, staffs, measures, margins and
 * spacing, and how cursors walk it. A test lays out made-up staves in PageStaves, links them into
 * systems with Join, and hands the list to PageOfResult::Build, which drives a CPageResult writing
 * into the CScore beside it. Expected values are then read from both sides: the recognition
 * cursors and the system manager of part 0. Settings go through one shared pointer, which
 * PartLinkingScope swaps for the length of a scope. Margins and the page count are read only after
 * EndPage.
 */
#include "Items/COssiaChunk.h"
#include "Job/RecogOptions.h"
#include "PageResult/PageResult.h"

#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// "Part Linking" for one test, restored when it ends.
class PartLinkingScope {
public:
    explicit PartLinkingScope(int value)
    {
        m_options.CreateMainSet(false);
        m_options.AddInt(kOptionPartLinking, false, value);
        // Saved before the next line overwrites it. The destructor puts it back while m_options
        // still exists, since members are destroyed after the destructor's body.
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
    }
    ~PartLinkingScope() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner m_options;
    IPropertiesOwner* m_pPrevious = nullptr;
};

// Staves of five lines (or lines given), one measurement column at each
// end; a system's staves are joined by bit 4 (below) and 8 (above).
struct PageStaves {
    std::unique_ptr<TStaveList> list = std::make_unique<TStaveList>();

    // Appends at index count and returns the stored stave, so a caller can set further fields in
    // place, as the ossia test does with ossiaMark. With top 200 and spacing 20 the five lines lie
    // at 200 to 280.
    TStaveInfo& Add(int left, int right, int top, int spacing, int lines = 5)
    {
        TStaveInfo& stave = list->staves[static_cast<std::size_t>(list->count++)];
        stave.spacing = spacing;
        stave.leftX = left;
        stave.rightX = right;
        stave.columnCount = 2;
        const int xs[2] = {left, right};
        for (int c = 0; c < 2; ++c) {
            TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
            column.x = xs[c];
            column.lineCount = lines;
            for (int i = 0; i < lines; ++i)
                column.y[static_cast<std::size_t>(i)] = top + i * spacing;
        }
        return stave;
    }
    void Join(int first, int last)
    {
        // Each neighbouring pair gets both halves of its link: Join(0, 2) leaves stave 0 with 4,
        // stave 1 with 12 and stave 2 with 8. Equal arguments set nothing.
        for (int i = first; i < last; ++i) {
            list->staves[static_cast<std::size_t>(i)].joinFlags |= 4;
            list->staves[static_cast<std::size_t>(i + 1)].joinFlags |= 8;
        }
    }
};

// A page at 9144 dpi, where a pixel is one score unit.
struct PageOfResult {
    CScore score;
    // Must stay declared after score, which it is constructed from; members are initialized in
    // declaration order.
    CPageResult result{score, nullptr};
    CPageFormat format;

    // The part has to exist before Manager() can reach it. The format is handed over here, so a
    // test that needs its own page height sets it before calling.
    void Build(const TStaveList& staves, int resolution = 9144)
    {
        result.CreatePart();
        result.BeginPage(nullptr, 1, format, resolution);
        result.BuildSkeleton(staves);
    }
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    std::vector<bool> Used(std::size_t column)
    {
        std::vector<bool> used;
        const CSystem& system = *Manager().GetSystem(column);
        for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
            used.push_back(system.GetMeasure(s)->IsShown());
        return used;
    }
};

// The second system has two staves for three staffs, so one measure stays unused: the top one with
// linking 0, the bottom one with linking 1.
TEST(PageResultTest, SystemsOfThreeAndTwoStavesFillTheStavesWhereNewOnesDoNotGo)
{
    const struct {
        int linking;
        std::vector<bool> second;   // used measures of the second column, top down
    } cases[] = {{0, {false, true, true}}, {1, {true, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linking);
        PartLinkingScope linking(c.linking);
        PageStaves staves;
        // Right edges grow by 10 a stave, so a width tells which stave it came from: 2010 is stave
        // 1, the last of its system with a link downwards, and not stave 2 at 2020.
        for (int i = 0; i < 5; ++i)
            staves.Add(100, 2000 + 10 * i, 200 + 300 * i, 20);
        staves.Join(0, 2);
        staves.Join(3, 4);
        PageOfResult page;
        page.Build(*staves.list);
        ASSERT_EQ(page.Manager().GetStaffCount(), 3u);
        ASSERT_EQ(page.Manager().GetSystemCount(), 2u);
        EXPECT_EQ(page.Used(0), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(page.Used(1), c.second);
        // The width of a system is that of its last joined stave.
        EXPECT_EQ(page.Manager().GetSystem(0)->GetWidth(), 2010 - 100);
        EXPECT_EQ(page.Manager().GetSystem(1)->GetWidth(), 2030 - 100);
        EXPECT_EQ(page.result.GetRecogSystemCount(), 2);
        const TRecogStatistics& statistics = page.result.GetStatistics();
        EXPECT_EQ(statistics.systems, 2);
        EXPECT_EQ(statistics.largest, 3);
        EXPECT_EQ(statistics.smallest, 2);
        EXPECT_EQ(statistics.smallestPage, 1);
        page.result.EndPage();
        EXPECT_EQ(page.result.GetStatistics().pages, 1);
        EXPECT_EQ(page.score.GetPart(0)->PageFormats().GetPageFormatCount(), 1u);
    }
}

// The first argument picks one of several independent cursors, the second counts staves over the
// whole page. Stave 4 is the third of the system holding staves 2 to 4, hence system 1 and stave 2
// within it.
TEST(PageResultTest, SelectStaveCountsThroughTheSystems)
{
    PageStaves staves;
    for (int i = 0; i < 5; ++i)
        staves.Add(100, 2000, 200 + 300 * i, 20);
    staves.Join(0, 1);
    staves.Join(2, 4);
    PageOfResult page;
    page.Build(*staves.list);
    ASSERT_TRUE(page.result.SelectStave(0, 4));
    EXPECT_EQ(page.result.GetRecogSystemIndex(0), 1);
    EXPECT_EQ(page.result.GetStaveInSystem(0), 2);
    EXPECT_EQ(page.result.GetRecogStave(0)->pageStave, 4);
    EXPECT_FALSE(page.result.SelectStave(0, 5));
    EXPECT_EQ(page.result.GetStaveInSystem(0), 2) << "a failed selection leaves the cursor";

    // Stave 2 covers 800 to 880 and stave 3 starts at 1100, so 930 is 50 from the one and 170 from
    // the other.
    EXPECT_TRUE(page.result.SelectStaveNearY(1, 930));
    EXPECT_EQ(page.result.GetRecogStave(1)->pageStave, 2);
    // 300 lies just under stave 0, which ends at 280, so the next one down is chosen. A y below
    // everything falls back to the last stave.
    EXPECT_TRUE(page.result.SelectStaveBelowY(2, 300));
    EXPECT_EQ(page.result.GetRecogStave(2)->pageStave, 1);
    EXPECT_TRUE(page.result.SelectStaveBelowY(2, 99999));
    EXPECT_EQ(page.result.GetRecogStave(2)->pageStave, 4);

    // A cursor not used before enters the first system, whose two staves allow two moves. The
    // third returns 0 and resets the stave to -1; running out of systems resets the system index
    // likewise.
    EXPECT_EQ(page.result.MoveRecogSystem(3, CPageResult::kNext), 1);
    EXPECT_EQ(page.result.MoveStave(3, CPageResult::kNext), 1);
    EXPECT_EQ(page.result.MoveStave(3, CPageResult::kNext), 1);
    EXPECT_EQ(page.result.MoveStave(3, CPageResult::kNext), 0);
    EXPECT_EQ(page.result.GetStaveInSystem(3), -1);
    EXPECT_EQ(page.result.MoveRecogSystem(3, 1), 1);
    EXPECT_EQ(page.result.MoveRecogSystem(3, CPageResult::kNext), 0);
    EXPECT_EQ(page.result.GetRecogSystemIndex(3), -1);
}

TEST(PageResultTest, PitchWordsFromTheStaveCentre)
{
    TRecogStave five;
    five.top = 100;
    five.bottom = 180;
    five.lineCount = 5;
    five.lineSpacing = 20;
    // The centre is 0x800400, and 40 pixels to either outer line change the word by 0x400. Spread
    // evenly, that is 0x200 for a line space of 20 pixels.
    EXPECT_EQ(five.YToPitch(100), 0x800800);
    EXPECT_EQ(five.YToPitch(180), 0x800000);
    EXPECT_EQ(five.YToPitch(140), 0x800400);

    // A one-line stave gets the height of five lines around its line.
    PageStaves staves;
    // Four spaces of 16 make 64, so the stave reaches 32 to each side of its line at 300.
    staves.Add(10, 500, 300, 16, 1);
    PageOfResult page;
    page.Build(*staves.list);
    ASSERT_TRUE(page.result.SelectStave(0, 0));
    const TRecogStave& one = *page.result.GetRecogStave(0);
    EXPECT_EQ(one.top, 300 - 32);
    EXPECT_EQ(one.bottom, 300 + 32);
    EXPECT_EQ(one.YToPitch(300), 0x800400);
    EXPECT_EQ(page.Manager().GetSystem(0)->GetMeasure(0)->GetParam(measureParamLineSpacing), 16);
}

// At 9144 units an inch the limit is 6858. A stave at 10000 leaves 3142 as space above its first
// measure, while one at 1000 fits wholly into the margin.
TEST(PageResultTest, TheTopMarginTakesUpToThreeQuartersOfAnInch)
{
    const struct {
        int top;           // score units below the paper's top
        int margin, left;
    } cases[] = {{10000, 6858, 3142}, {1000, 1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        PageStaves staves;
        staves.Add(500, 3000, c.top, 20);
        PageOfResult page;
        page.Build(*staves.list);
        page.result.EndPage();
        const CPageFormat& format = page.score.GetPart(0)->PageFormats().GetPageFormat(0);
        EXPECT_EQ(format.m_nTopMargin, c.margin);
        EXPECT_EQ(page.Manager().GetSystem(0)->GetMeasure(0)->GetParam(measureParamSpaceAbove), c.left);
        EXPECT_EQ(format.m_nLeftMargin, 500);
        EXPECT_EQ(page.Manager().GetSystem(0)->GetParam(systemParamLeftIndent), 0);
        EXPECT_EQ(format.m_strName, CString("Recognized page 1"));
    }
}

TEST(PageResultTest, StavesShareTheirGapsAndALastStaveNearTheEdgeLeavesNoBottomMargin)
{
    PageStaves staves;
    staves.Add(100, 2000, 1000, 20);
    // The gap is halved, 160 going below the first stave and 160 above this one.
    staves.Add(100, 2000, 1400, 20);   // 320 below the first one's bottom
    // A negative gap gives no space to either side; the whole -80 becomes the top offset of the
    // third system.
    staves.Add(100, 2000, 1400, 20);   // touching: a gap of -80
    PageOfResult page;
    // The last stave's bottom line is at 1480, which leaves 50 units of paper under it.
    page.format.m_nHeight = 1480 + 50;
    page.Build(*staves.list);
    const CSystemManager& manager = page.Manager();
    ASSERT_EQ(manager.GetSystemCount(), 3u);
    EXPECT_EQ(manager.GetSystem(0)->GetMeasure(0)->GetParam(measureParamSpaceBelow), 160);
    EXPECT_EQ(manager.GetSystem(1)->GetMeasure(0)->GetParam(measureParamSpaceAbove), 160);
    EXPECT_EQ(manager.GetSystem(1)->GetMeasure(0)->GetParam(measureParamSpaceBelow), 0);
    EXPECT_EQ(manager.GetSystem(2)->GetMeasure(0)->GetParam(measureParamSpaceAbove), 0);
    EXPECT_EQ(manager.GetSystem(2)->GetParam(systemParamTopOffset), -80);
    page.result.EndPage();
    EXPECT_EQ(page.score.GetPart(0)->PageFormats().GetPageFormat(0).m_nBottomMargin, 0);
}

TEST(PageResultTest, PositionsFindTheirColumnAndMeasure)
{
    PageStaves staves;
    staves.Add(100, 2100, 200, 20);
    PageOfResult page;
    page.Build(*staves.list);
    ASSERT_TRUE(page.result.SelectStave(0, 0));
    std::int32_t offset = 0;
    CMeasure* measure = page.result.FindMeasure(0, 1100, offset);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(offset, 1000);
    // Offset 1000 is the middle of a measure 2000 wide, and 16384 stands for that middle.
    EXPECT_EQ(CPageResult::XToPosition(*measure, offset), 16384);
    EXPECT_EQ(page.result.FindColumn(0, 99999, offset), page.Manager().GetSystem(0)) << "past the end: the last";
    EXPECT_TRUE(page.result.EndsRecogSystem(page.Manager().GetSystem(0)));
}

TEST(PageResultTest, AnOssiaStaveBecomesAStaffAboveItsStaveWithARange)
{
    PageStaves staves;
    staves.Add(100, 2100, 400, 20);
    staves.Add(100, 2100, 800, 20);
    staves.Join(0, 1);
    PageOfResult page;
    page.Build(*staves.list);
    // The ossia search put an ossia stave above the second stave, from
    // x = 600 to 1600, into the list.
    PageStaves found;
    // The list repeats the two staves already built, with the ossia between them and all three
    // joined, so the former stave 1 is now page stave 2.
    found.Add(100, 2100, 400, 20);
    found.Add(600, 1600, 700, 12).ossiaMark = 1;
    found.Add(100, 2100, 800, 20);
    found.Join(0, 2);
    page.result.AddOssias(*found.list);

    const CSystemManager& manager = page.Manager();
    ASSERT_EQ(manager.GetStaffCount(), 3u);
    EXPECT_EQ(manager.GetStaff(1)->GetOssiaKind(), 1);
    EXPECT_EQ(manager.GetRegularStaffCount(), 2);
    EXPECT_EQ(page.Used(0), (std::vector<bool>{true, true, true}));
    const CMeasure& ossia = *manager.GetSystem(0)->GetMeasure(1);
    EXPECT_EQ(ossia.GetParam(measureParamLineSpacing), (748 - 700) / 4);
    // The ossia covers only 600 to 1600 of a measure running from 100 to 2100, so its measure
    // carries a begin and an end mark.
    EXPECT_NE(ossia.FindChunkByTag(COssiaChunkData::kBeginTag), nullptr);
    EXPECT_NE(ossia.FindChunkByTag(COssiaChunkData::kEndTag), nullptr);
    ASSERT_TRUE(page.result.SelectStave(0, 1));
    EXPECT_TRUE(page.result.GetRecogStave(0)->ossia);
    ASSERT_TRUE(page.result.SelectStave(0, 2));
    EXPECT_EQ(page.result.GetRecogStave(0)->pageStave, 2);
    EXPECT_FALSE(page.result.GetRecogStave(0)->ossia);
    // The ossia's space comes out of the gap above the stave below it.
    EXPECT_EQ(ossia.GetParam(measureParamSpaceAbove), (700 - 480) / 2);
}

} // namespace
} // namespace jx
