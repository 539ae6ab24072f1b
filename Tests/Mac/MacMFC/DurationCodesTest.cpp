/*
 * Checks that a code string grows by a letter and a digit per duration, and that such strings read
 * back as English phrases.
 */
#include "DurationCodes.h"

#include "CString.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(DurationCodes, AppendDurationCode)
{
    CString codes = "D0";
    // The number picks the letter and true makes it lower case, so true, 5, 1 appends e1.
    AppendDurationCode(codes, true, 5, 1);
    AppendDurationCode(codes, false, 5, 0);
    AppendDurationCode(codes, false, 9, 2);
    AppendDurationCode(codes, true, 1, 0);
    EXPECT_STREQ(codes, "D0e1E0I2a0");
}

TEST(DurationCodes, DescribeDurationCodes)
{
    struct Case {
        const char* codes;
        const char* description;
    };
    // A last letter without its digit adds nothing.
    const Case cases[] = {
        {"D0D0E1", "quarter notes and eighth dotted note"},
        {"D0", "quarter note"},
        {"e0D0a1", "quarter note, double dotted rest and eighth rest"},
        {"D0D", "quarter note"},
        {"D", ""},
        {"", ""},
        {"e0e0E0C2I0", "half dotted note, eighth note, 128th note and eighth rests"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DescribeDurationCodes(c.codes), c.description) << c.codes;
}

} // namespace
} // namespace jx
