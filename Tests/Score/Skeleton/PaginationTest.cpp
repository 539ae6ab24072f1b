#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/IScorePageLayout.h"
#include "SkeletonFixture.h"
#include "Support/TestPageLayout.h"
#include "Tables/CPageFormat.h"

#include <string>

namespace jx::test {
namespace {

// A format whose usable width and height are given, margins 4572.
CPageFormat PaginationFormat(std::int32_t usableWidth, std::int32_t usableHeight = 80000)
{
    CPageFormat format;
    format.m_nWidth = usableWidth + 2 * 4572;
    format.m_nHeight = usableHeight + 2 * 4572;
    return format;
}

class Pagination : public SkeletonFixture {
protected:
    Pagination()
    {
        GrowTo(5);
        for (std::size_t k = 0; k < 5; ++k)
            System(k).SetWidth(10000);
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, PaginationFormat(35000));
    }

    std::string Paginate(bool longView = false)
    {
        Part().Paginate(layout, longView);
        return layout.Describe();
    }

    CTestPageLayout layout;
};

TEST_F(Pagination, SystemsFillLinesAndBarlineModesBreakOrJoinThem)
{
    struct Case {
        const char* name;
        std::size_t system;   // whose start barline gets the mode
        std::int32_t mode;
        bool longView;
        std::int32_t usableWidth;
        const char* pages;
    };
    const Case cases[] = {
        {"plain", 0, 0, false, 35000, "3 2"},
        // The third is tested together with the fourth joined to it.
        {"third joined to the fourth", 3, 2, false, 35000, "2 3"},
        {"fourth forced onto a full line", 3, 2, false, 40000, "4 1"},
        {"an exact fit fits", 0, 0, false, 30000, "3 2"},
        {"fourth starts a page", 3, 1, false, 35000, "3 | 2"},
        {"page breaks ignored in the long view", 3, 1, true, 35000, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t k = 0; k < 5; ++k)
            System(k).GetStartBarline()->SetParamRaw(barlineParamBreakMode, 0);
        System(c.system).GetStartBarline()->SetParamRaw(barlineParamBreakMode, c.mode);
        Part().PageFormats().SetDefaultFormat(0, PaginationFormat(c.usableWidth));
        EXPECT_EQ(Paginate(c.longView), c.pages);
        for (const auto& page : layout.pages)
            for (const auto& line : page->lines)
                EXPECT_TRUE(line->finished);
    }
}

TEST_F(Pagination, ALongViewIsOnePageAsWideAsTheSystemsAndTheFirstIndents)
{
    System(0).SetParam(systemParamLeftIndent, 2000);
    System(0).SetParam(systemParamRightIndent, 500);
    System(2).SetParam(systemParamLeftIndent, 9000);
    EXPECT_EQ(Paginate(true), "5");
    const CTestPage& page = *layout.pages.front();
    EXPECT_EQ(page.format.m_nWidth, 50000 + 2500 + 2 * 4572);
    EXPECT_EQ(page.format.m_nHeight, 10000 + 2 * 4572);
    // The line fills its width: the systems keep their widths.
    EXPECT_EQ(System(4).GetDisplayWidth(), 10000);
}

TEST_F(Pagination, TitleAndComposerReserveHeaderSpaceOnTheFirstPageOnly)
{
    Part().SetParam(partParamTitleShown, 1);
    Part().SetParam(partParamComposerShown, 1);
    // One system per line; the header leaves room for two lines of three.
    Part().PageFormats().SetDefaultFormat(0, PaginationFormat(10000, 30000));
    EXPECT_EQ(Paginate(), "1 1 | 1 1 1");
    EXPECT_EQ(layout.pages[0]->titleReserve, 4572);
    EXPECT_EQ(layout.pages[0]->composerReserve, 3048);
    EXPECT_EQ(layout.pages[1]->titleReserve, 0);
    EXPECT_EQ(layout.pages[1]->composerReserve, 0);
}

// Each page holds one line of 20000; the format list gives each page's
// width in turn (the last one for all further pages).
TEST_F(Pagination, ARefusedLineIsRetestedAgainstTheNextPagesWidth)
{
    layout.lineHeight = 20000;
    CPageFormatList& formats = Part().PageFormats();
    formats.SetMode(0);
    formats.AddRecognizedPage(PaginationFormat(35000, 30000));
    formats.AddRecognizedPage(PaginationFormat(15000, 30000));
    for (std::size_t k = 0; k < 3; ++k)
        System(k).SetWidth(5000);
    System(3).SetWidth(30000);
    // The line of the fourth system no longer fits the narrow page: it is
    // its first line anyway, squeezed into its width.
    EXPECT_EQ(Paginate(), "3 | 1 | 1");
    EXPECT_EQ(layout.pages[1]->index, 1);
    EXPECT_EQ(System(3).GetDisplayWidth(), 15000);
}

TEST_F(Pagination, ALineRefusedByANarrowPageStaysOpenOnAWiderOne)
{
    layout.lineHeight = 20000;
    CPageFormatList& formats = Part().PageFormats();
    formats.SetMode(0);
    formats.AddRecognizedPage(PaginationFormat(15000, 30000));
    formats.AddRecognizedPage(PaginationFormat(50000, 30000));
    for (std::size_t k = 0; k < 3; ++k)
        System(k).SetWidth(5000);
    EXPECT_EQ(Paginate(), "3 | 2");
}

TEST_F(Pagination, LineMaskCollectsTheShownMeasuresOfItsSystems)
{
    AddStaff(1);
    System(0).GetMeasure(1)->SetShown(false);
    System(1).GetMeasure(1)->SetShown(true);
    std::vector<std::uint32_t> mask;
    System(0).AddToLineMask(mask);
    EXPECT_EQ(mask, std::vector<std::uint32_t>{1u});
    System(1).AddToLineMask(mask);
    EXPECT_EQ(mask, std::vector<std::uint32_t>{3u});
    System(2).ApplyLineScale(0.75);
    EXPECT_EQ(System(2).GetDisplayWidth(), 7500);
}

TEST_F(Pagination, APaginationAdvancesTheLayoutCounterTwice)
{
    const std::int32_t before = score.GetLayoutCounter();
    Paginate();
    EXPECT_EQ(score.GetLayoutCounter(), before + 2);
}

} // namespace
} // namespace jx::test
