/*
 * Looks up the beam group in constant rows: the denominator picks the row, then the numerator is
 * searched among that row's entries.
 */
#include "CBeatGroupTable.h"

namespace jx {

namespace {

struct BeatGroupEntry {
    int numerator;
    int beats;
};

struct BeatGroupRow {
    int denominator;
    int defaultBeats;
    const BeatGroupEntry* entries;
    int count;
};

constexpr BeatGroupEntry kQuarterEntries[] = {{2, 1}, {3, 1}, {4, 1}, {6, 3}};
constexpr BeatGroupEntry kEighthEntries[] = {{3, 3}, {4, 2}, {6, 3}, {8, 2}, {9, 3}, {12, 3}};

// Each count must equal the length of its entry array, as Get reads that far.
constexpr BeatGroupRow kBeatGroupRows[] = {
    {2, 1, nullptr, 0},
    {4, 2, kQuarterEntries, 4},
    {8, 3, kEighthEntries, 6},
};

constexpr int kUnknownDenominatorBeats = 2;

} // namespace

// So 6/8 gives 3 from its entry, 5/4 gives the row's 2, and 4/16 has no row and gives 2.
int CBeatGroupTable::Get(int numerator, int denominator)
{
    for (const BeatGroupRow& row : kBeatGroupRows) {
        if (row.denominator != denominator)
            continue;
        for (int k = 0; k < row.count; ++k)
            if (row.entries[k].numerator == numerator)
                return row.entries[k].beats;
        return row.defaultBeats;
    }
    return kUnknownDenominatorBeats;
}

} // namespace jx
