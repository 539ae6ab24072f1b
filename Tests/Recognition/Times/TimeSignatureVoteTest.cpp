// The vote of a system's staves for one time signature.
#include "Times/TimeSignatureCodes.h"
#include "Times/TimeSignatureVote.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

TEST(TimeSignatureVoteTest, TheStavesAgreeOnOneSignature)
{
    const int c34 = TimeCode(3, 4), c44 = TimeCode(4, 4), c84 = TimeCode(8, 4);
    struct Case {
        const char* name;
        std::vector<int> codes;
        bool accepted, kept, symbol;
        int numerator, denominator, value;
    } cases[] = {
        // Numerators 3:3 and 8:1, denominators 4:4.
        {"three 3/4 and an 8/4", {c34, c34, c34, c84}, true, true, false, 3, 4, 0},
        // One numerator and one denominator vote are enough, but one
        // stave of five is too few to keep it.
        {"one 4/4 of five", {c44, 0, 0, 0, 0}, true, false, false, 4, 4, 0},
        {"one 4/4 of three", {c44, 0, 0}, true, true, false, 4, 4, 0},
        // No numbers at all: the single common-time vote wins.
        {"common time and none", {kTimeCommon, 0}, true, true, true, 0, 0, kTimeCommon},
        {"cut time of three", {kTimeCut, 0, 0}, false, true, true, 0, 0, kTimeCut},
        // A tie between 8 and 3 goes to 3.
        {"8:2 against 3:2", {c84, c84, c34, c34}, true, true, false, 3, 4, 0},
        // An 8 needs more than the bare minimum of votes.
        {"one 8/4 of two", {c84, 0}, false, true, false, 8, 4, 0},
        {"one 8/4 alone", {c84}, true, true, false, 8, 4, 0},
        {"nothing", {0, 0}, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TTimeSignatureVote vote = VoteTimeSignature(c.codes);
        EXPECT_EQ(vote.accepted, c.accepted) << c.name;
        EXPECT_EQ(vote.symbol, c.symbol) << c.name;
        if (c.symbol)
            EXPECT_EQ(vote.value, c.value) << c.name;
        else if (c.numerator != 0) {
            EXPECT_EQ(vote.numerator, c.numerator) << c.name;
            EXPECT_EQ(vote.denominator, c.denominator) << c.name;
        }
        if (vote.accepted)
            EXPECT_EQ(KeepsTimeSignature(c.codes), c.kept) << c.name;
    }
}

TEST(TimeSignatureVoteTest, TheDigitReaderKeepsOnlySignatureNumbers)
{
    struct Case {
        int read, numerator, denominator;
    } cases[] = {{3, 3, 8}, {6, 6, 8}, {9, 9, 8}, {7, 7, 0}, {10, 10, 0}, {12, 12, 0}, {16, 16, 16},
                 {2, 2, 2}, {4, 4, 4}, {8, 8, 8}, {1, 1, 1}, {5, 5, 0}, {17, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ValidTimeSignatureNumerator(c.read), c.numerator) << c.read;
        EXPECT_EQ(ValidTimeSignatureDenominator(c.read), c.denominator) << c.read;
    }
}

} // namespace
} // namespace jx
