#include "HeadPageFixture.h"
#include "Locator/LocStem.h"
#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// The stave of the head page has its lines' middle rows at 101, 121, 141,
// 161 and 181.
struct LinesFound {
    std::vector<int> rows;
    int counted = 0;
    int top = 0;
    CRect extent;
};

LinesFound FindLinesIn(HeadPage& page, const CRect& window, const CRect& exclusion = CRect(0, 1, 0, 0))
{
    CStaveParams& params = page.Ready();
    const TStaveLines lines = StaveLinesAt(page.Stave(0), (window.left + window.right) / 2);
    int out[32] = {};
    LinesFound found;
    int count = -1;
    found.counted = CLocStem::FindLines(window, lines, out, count, found.top, found.extent, 32, exclusion, params,
                                        page.Locator().GetImage());
    found.rows.assign(out, out + count);
    return found;
}

TEST(HeadTrialsTest, LedgerLinesAreListedWithTheStavesLinesAndOnlyInkIsCounted)
{
    HeadPage page;
    page.staves->staves[0].lineInk = 15;
    for (int row : {200, 220})
        page.Fill(90, row, 130, row + 3);
    page.Fill(90, 79, 130, 82);

    // Below: the third line has no ink; it is listed at its expected row.
    LinesFound below = FindLinesIn(page, CRect(90, 150, 131, 251));
    EXPECT_EQ(below.rows, (std::vector<int>{161, 181, 201, 221, 241}));
    EXPECT_EQ(below.counted, 2);
    EXPECT_EQ(below.top, 130);
    EXPECT_EQ(below.extent.top, 201);
    EXPECT_EQ(below.extent.bottom, 222);

    // Rows a beam takes are listed but not counted.
    EXPECT_EQ(FindLinesIn(page, CRect(90, 150, 131, 251), CRect(90, 215, 131, 230)).counted, 1);

    // Above: found upwards from the top line and listed top to bottom; the
    // staff lines down to the first one past the window.
    LinesFound above = FindLinesIn(page, CRect(90, 40, 131, 151));
    EXPECT_EQ(above.rows, (std::vector<int>{40, 60, 80, 101, 121, 141, 161}));
    EXPECT_EQ(above.counted, 1);
    EXPECT_EQ(above.top, 142);

    // A window three columns wide is no window.
    LinesFound narrow = FindLinesIn(page, CRect(90, 150, 93, 251));
    EXPECT_EQ(narrow.counted, 0);
    EXPECT_TRUE(narrow.rows.empty());
}

TEST(HeadTrialsTest, TrialsCoverEveryLineAndSpaceBetweenTheStemsEndsOnBothSides)
{
    HeadPage page;
    page.staves->staves[0].lineInk = 15;
    for (int row : {200, 220})
        page.Fill(175, row, 229, row + 3);
    CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    stem.rect = CRect(HeadPage::kStemX, 150, HeadPage::kStemX + 3, 270);

    const int count = stem.FillTrials(params);
    EXPECT_EQ(stem.ledgerCount, 2);
    const TStaveLines lines = StaveLinesAt(page.Stave(0), HeadPage::kStemX);
    // From the space under the line at 141 (the stem's top is near it) to
    // the space under the last listed line, 261.
    ASSERT_EQ(count, 26);
    for (int k = 0; k < count; ++k) {
        const THeadTrial& trial = stem.trials[static_cast<std::size_t>(k)];
        const int side = k < 13 ? 0 : 1;
        const int position = 131 - k % 13;
        EXPECT_EQ(trial.side, side) << k;
        EXPECT_EQ(trial.position, position) << k;
        EXPECT_NEAR(trial.rect.CenterPoint().y, lines.GetPositionY(136 - position), 1) << k;
        if (side == 0)
            EXPECT_EQ(trial.rect.right, HeadPage::kStemX + 1) << k;
        else
            EXPECT_EQ(trial.rect.left, HeadPage::kStemX + 2) << k;
    }

    // A filled table is kept as it is.
    stem.trialCount = 3;
    EXPECT_EQ(stem.FillTrials(params), 3);
}

} // namespace
} // namespace jx
