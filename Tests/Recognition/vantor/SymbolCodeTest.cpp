/*
 * Pins the numeric symbol codes and the helpers that read them: time signatures to codes and back,
 * character classes and pair formatting. The last test covers the recognizer folder, which is
 * global state and stays as that test set it.
 */
#include "vantor/RecognizerContext.h"
#include "vantor/SymbolCode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantor {
namespace {

TEST(SymbolCodeTest, TimeSignatureMapBothWays)
{
    EXPECT_EQ(CodeFromTimeSignature(4, 4), 130);
    EXPECT_EQ(CodeFromTimeSignature(5, 4), 160);
    EXPECT_EQ(CodeFromTimeSignature(12, 8), 156);
    EXPECT_EQ(CodeFromTimeSignature(3, 1), 0);
    EXPECT_EQ(TimeSignatureFromCode(130), std::make_pair(4, 4));
    EXPECT_EQ(TimeSignatureFromCode(166), std::make_pair(4, 2));
    // The common-time and cut-time signs are not in the map.
    EXPECT_EQ(TimeSignatureFromCode(125), std::make_pair(-1, -1));
    EXPECT_EQ(TimeSignatureFromCode(126), std::make_pair(-1, -1));
    // The round trip over 256 codes also catches two codes that give the same signature, as the
    // reverse lookup can return just one of them.
    for (SymbolCode code = 0; code < 256; ++code) {
        const auto [numerator, denominator] = TimeSignatureFromCode(code);
        if (numerator != -1) {
            EXPECT_EQ(CodeFromTimeSignature(numerator, denominator), code);
        }
    }
}

TEST(SymbolCodeTest, CharacterPredicates)
{
    // j is both tall and descending; x neither; 0 .. 9 are digits.
    EXPECT_TRUE(IsTallCharacter(75));
    EXPECT_TRUE(IsDescenderCharacter(75));
    EXPECT_FALSE(IsTallCharacter(89));
    EXPECT_FALSE(IsDescenderCharacter(89));
    EXPECT_TRUE(IsTallCharacter(34));
    EXPECT_FALSE(IsTallCharacter(66));   // a
    EXPECT_TRUE(IsDigitCode(17));
    EXPECT_TRUE(IsDigitCode(26));
    EXPECT_FALSE(IsDigitCode(27));
    // Codes are ASCII less 31, so 59 is Z and 60 the bracket after it, while 91 is z.
    EXPECT_TRUE(IsLetterCode(59));
    EXPECT_FALSE(IsLetterCode(60));
    EXPECT_TRUE(IsLetterCode(91));
    EXPECT_TRUE(IsAlphanumericCode(20));
    EXPECT_FALSE(IsAlphanumericCode(15));
    EXPECT_FALSE(IsAlphanumericCode(171));
}

TEST(SymbolCodeTest, FormatIntPair)
{
    EXPECT_EQ(FormatIntPair(3, -1), "[3 -1]");
}

TEST(RecognizerContextTest, FolderGetsOneSlashAndLeavesTheRandomGeneratorAlone)
{
    // Seeding twice with 7 makes both draws equal unless the call between them draws or reseeds.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    InitRecognizerContext("/opt/melvane/vantor");
    EXPECT_EQ(std::rand(), expected);
    EXPECT_EQ(GetRecognizerFolder(), "/opt/melvane/vantor/");
    // The slash is added even to a folder that already ends in one.
    InitRecognizerContext("/data/");
    EXPECT_EQ(GetRecognizerFolder(), "/data//");
}

} // namespace
} // namespace vantor
