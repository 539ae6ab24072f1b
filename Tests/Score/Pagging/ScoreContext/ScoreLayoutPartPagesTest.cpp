// The score lays its parts out through the page lists of the score layout:
// one list per part, the global page index gathered after the layout, and
// the lines of the real pages given one layout after recognition.
#include <gtest/gtest.h>

#include "CScoreLayout.h"
#include "Pagging/PageLayoutFixture.h"
#include "Skeleton/CScore.h"

namespace jx::test {

namespace {

// Three systems a line each on one page, and a second part of one system.
class ScoreLayoutPartPages : public PageLayoutFixture {
protected:
    void SetUp() override
    {
        MakeSystems({10000, 10000, 10000});
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, Format(10000, 100000));
        const ScoreId id = document.NextObjectId();
        score.InsertPartAt(1, id, id + 1, id + 2, id + 3, id + 4, id + 5);
        *document.GetIdCounter() = id + 5;
    }

    CScoreLayout layout{score};
};

TEST_F(ScoreLayoutPartPages, PartsLaidOutThroughTheLayoutAreIndexedInPartOrder)
{
    IScorePageLayout& first = layout.PagesOf(Part());
    EXPECT_EQ(&layout.PagesOf(Part()), &first);
    const std::int32_t counter = score.GetLayoutCounter();
    score.UpdateLayout(layout);
    EXPECT_NE(score.GetLayoutCounter(), counter);
    ASSERT_EQ(layout.GetPageCount(), 2);
    EXPECT_EQ(layout.GetPage(0)->GetPart(), &Part());
    EXPECT_EQ(layout.GetPage(1)->GetPart(), score.GetPart(1));
    EXPECT_EQ(layout.GetPage(1)->GetScorePageIndex(), 1);
    int lines = 0;
    layout.ForEachPageLine(&Part(), [&](CPageLine&) { ++lines; });
    EXPECT_EQ(lines, 3);

    // A part that went takes its pages with it from the global index.
    score.RemovePartAt(1);
    layout.PagesOf(Part());
    EXPECT_EQ(layout.GetPageCount(), 0) << "nothing listed while the part paginates";
    layout.PagesChanged();
    EXPECT_EQ(layout.GetPageCount(), 1);
    EXPECT_EQ(layout.GetPage(0)->GetPart(), &Part());
}

TEST_F(ScoreLayoutPartPages, AfterRecognitionALineOfRealStripsIsDrawnWithItsFirstSystemsLayout)
{
    Part().PageFormats().SetDefaultFormat(0, Format(30000, 100000));
    System(1).SetParam(systemParamLeftIndent, 700);
    System(2).SetParam(systemParamLeftIndent, 900);
    score.FinishRecognition(nullptr, layout);
    std::vector<std::size_t> systemsPerLine;
    layout.ForEachPageLine(&Part(), [&](CPageLine& line) { systemsPerLine.push_back(line.GetSystems().size()); });
    ASSERT_EQ(systemsPerLine, (std::vector<std::size_t>{3}));
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_EQ(System(k).GetParam(systemParamLeftIndent), System(0).GetParam(systemParamLeftIndent)) << k;
}

} // namespace

} // namespace jx::test
