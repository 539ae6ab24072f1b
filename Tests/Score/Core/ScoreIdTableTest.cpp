// Values by id over a table of the ids' range, or a map where the ids lie
// too far apart; an id outside the range it was sized for still finds its
// value.
#include "Core/CScoreIdTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

TEST(ScoreIdTable, DenseAndScatteredIdsKeepTheirValues)
{
    const std::vector<std::vector<ScoreId>> sets{{100, 101, 103, 107}, {5, 90000, 0xFFFFFFF0u, 77}};
    for (const auto& ids : sets) {
        CScoreIdTable<int> table(ids, -1);
        for (std::size_t i = 0; i < ids.size(); ++i)
            table[ids[i]] = static_cast<int>(i);
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(table.Find(ids[i]), static_cast<int>(i)) << ids[i];
        // Ids it was not given: nothing until written, then their value.
        for (ScoreId other : {ScoreId{0}, ScoreId{102}, ScoreId{99}, ScoreId{0xFFFFFFFFu}}) {
            EXPECT_EQ(table.Find(other), -1) << other;
            table[other] = 9;
            EXPECT_EQ(table.Find(other), 9) << other;
        }
    }
    EXPECT_EQ(CScoreIdTable<int>({}, -1).Find(1), -1);
}

} // namespace
} // namespace jx
