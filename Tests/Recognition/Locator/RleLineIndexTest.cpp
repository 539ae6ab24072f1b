// The line index finds every record and, at every position, the same first
// pair as a scan of the record's pairs.
#include "Locator/RleLineIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace jx {
namespace {

// Records as the run-length image lays them out: the 8-entry header, then
// the pairs, the last ending at the line length (the empty pair closing a
// line that ends white).
std::vector<std::int16_t> RleLineRecords(const std::vector<std::vector<int>>& lines, int lineLength, int lead)
{
    std::vector<std::int16_t> data(static_cast<std::size_t>(lead), 0);
    for (const std::vector<int>& changes : lines) {
        std::vector<std::int16_t> record(8, 0);
        for (int change : changes)
            record.push_back(static_cast<std::int16_t>(change));
        record.push_back(static_cast<std::int16_t>(lineLength));
        if (changes.size() % 2 == 0)
            record.push_back(static_cast<std::int16_t>(lineLength));
        record[0] = static_cast<std::int16_t>(record.size());
        data.insert(data.end(), record.begin(), record.end());
    }
    return data;
}

int RleScanFirstPair(const std::int16_t* record, int p)
{
    const int count = (record[0] - 8) / 2;
    int pair = 0;
    while (pair < count && record[9 + 2 * pair] <= p)
        ++pair;
    return pair;
}

TEST(RleLineIndexTest, FirstPairsMatchAScanOfTheRecord)
{
    struct Case {
        const char* name;
        int lineLength;
        std::vector<std::vector<int>> lines;   // colour changes, starting white
    };
    const Case cases[] = {
        {"one pixel", 1, {{}, {0}}},
        {"white and black lines", 40, {{}, {0}, {39}, {0, 40 - 1}}},
        {"runs on stretch edges", 96, {{31, 32, 63, 64, 95}, {0, 1, 32, 33, 64, 65}}},
        {"single pixels", 70, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30, 31, 32, 33, 34, 35, 68, 69}}},
        {"long runs", 200, {{5, 190}, {100}, {0, 199}}},
        {"length not a stretch multiple", 33, {{32}, {31, 32}, {0, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int lead = 6;
        const std::vector<std::int16_t> data = RleLineRecords(c.lines, c.lineLength, lead);
        CRleLineIndex index;
        const int lineCount = static_cast<int>(c.lines.size());
        ASSERT_TRUE(index.Build(data.data(), lead, lineCount, c.lineLength));
        ASSERT_EQ(index.LineCount(), lineCount);
        std::size_t offset = lead;
        for (int line = 0; line < lineCount; ++line) {
            ASSERT_EQ(index.RecordOffset(line), static_cast<std::int32_t>(offset)) << line;
            const std::int16_t* record = data.data() + offset;
            // Out of range on both sides as well as every position.
            for (int p = -3; p < c.lineLength + 3; ++p)
                ASSERT_EQ(index.FirstPairEndingAfter(line, p, record), RleScanFirstPair(record, p))
                    << "line " << line << " at " << p;
            offset += static_cast<std::size_t>(record[0]);
        }
    }
}

TEST(RleLineIndexTest, RefusesEmptyInputAndClearsToNoLines)
{
    const std::vector<std::int16_t> data = RleLineRecords({{3}}, 8, 0);
    CRleLineIndex index;
    EXPECT_FALSE(index.Build(nullptr, 0, 1, 8));
    EXPECT_FALSE(index.Build(data.data(), 0, 0, 8));
    EXPECT_EQ(index.LineCount(), 0);
    ASSERT_TRUE(index.Build(data.data(), 0, 1, 8));
    EXPECT_EQ(index.LineCount(), 1);
    index.Clear();
    EXPECT_EQ(index.LineCount(), 0);
}

} // namespace
} // namespace jx
