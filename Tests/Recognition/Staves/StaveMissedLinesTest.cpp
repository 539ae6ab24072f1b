// A stave's lines that the row scan missed are looked for where the lines it
// found carry ink, and runs between its lines are passed by.
#include "../Locator/RlePageFixture.h"

#include "Staves/LongRuns.h"
#include "Staves/StaveCandidate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace jx {
namespace {

TEST(StaveMissedLinesTest, AShortStavesMissedLineIsFoundLeftOfTheWindowItsLinesEndIn)
{
    // A last system of one measure, its lines ending at x 524; the scan found
    // them in the window from 520 whose middle (the runs' core) is past that
    // end, and missed the fourth line.
    constexpr int kLeft = 54, kEnd = 524, kCoreLeft = 594, kCoreRight = 646;
    const int rows[5] = {799, 820, 842, 863, 884};
    auto page = std::make_unique<TestRlePage>(2480, 1000);
    for (const int row : rows)
        for (int y = row - 1; y <= row + 1; ++y)
            for (int x = kLeft; x < kEnd; ++x)
                page->black[y][x] = 1;
    ASSERT_TRUE(page->Build());
    auto list = std::make_unique<TLongRunList>();
    for (const int row : {rows[0], rows[1], rows[2], rows[4]}) {
        const auto r = static_cast<std::int16_t>(row);
        list->runs[list->count++] = TLongRun{kLeft, r, kCoreRight, r, kCoreLeft, kCoreRight, r, r, 0, 0};
    }
    list->spacing = 21;
    list->mergeDistance = 12;
    TStaveCandidate candidate;
    page->recognizer.CollectStaveLines(1, candidate, *list);
    ASSERT_EQ(candidate.LineCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_LE(std::abs(candidate.PointY(candidate.FirstSlot() + k, 1) - rows[k]), 1) << k;
}

TEST(StaveMissedLinesTest, TheEdgesOfAMeasureRestsBarDoNotSetTheSpacing)
{
    // A measure rest's bar over the middle line, 19 rows tall, where the
    // row scan's window lies: its edges and the middle line make runs half
    // a spacing apart, four gaps against the stave's own one or two, which
    // must not narrow the spacing the candidate's lines are taken at.
    constexpr int kLeft = 60, kRight = 2420;
    const int lines[5] = {3168, 3187, 3205, 3224, 3243};
    auto page = std::make_unique<TestRlePage>(2480, 3508);
    for (const int row : lines)
        for (int y = row; y <= row + 1; ++y)
            for (int x = kLeft; x < kRight; ++x)
                page->black[y][x] = 1;
    for (int y = 3196; y <= 3214; ++y)
        for (int x = 1095; x < 1320; ++x)
            page->black[y][x] = 1;
    ASSERT_TRUE(page->Build());
    auto list = std::make_unique<TLongRunList>();
    list->count = 1;
    for (const int row : {3168, 3186, 3196, 3205, 3214, 3224, 3243}) {
        const auto r = static_cast<std::int16_t>(row);
        list->runs[list->count++] = TLongRun{kLeft, r, kRight, r, 1140, 1340, r, r, 0, 0};
    }
    list->spacing = 19;
    list->mergeDistance = 12;
    TStaveCandidate candidate;
    page->recognizer.CollectStaveLines(1, candidate, *list);
    ASSERT_EQ(candidate.LineCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_LE(std::abs(candidate.PointY(candidate.FirstSlot() + k, 1) - lines[k]), 1) << k;
}

} // namespace
} // namespace jx
