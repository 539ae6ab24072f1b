// The time signature dialog's reading of its text on OK: the two signs, a
// count over a note value of a power of two up to 128, and anything else
// leaving the meter as it was.
#include "CTimeSignaturePropertiesDlg.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(CTimeSignaturePropertiesDlgTest, OnlyAMeterTextChangesTheNumbers)
{
    struct Case {
        const char* text;
        bool accepted;
        int numerator, denominator;
    };
    const Case cases[] = {
        {"C", true, 4, 0},     {" c| ", true, 2, 0},   {"7/8", true, 7, 8},     {"-3/4", true, 3, 4},
        {"2/128", true, 2, 128}, {"4", true, 4, 4},    {"3/5", false, 9, 16},   {"0/4", false, 9, 16},
        {"/4", false, 9, 16},  {"5/256", false, 9, 16}, {"abc", false, 9, 16}, {"6/0", false, 9, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int numerator = 9, denominator = 16;
        EXPECT_EQ(CTimeSignaturePropertiesDlg::ParseSignature(CString(c.text), numerator, denominator), c.accepted);
        EXPECT_EQ(numerator, c.numerator);
        EXPECT_EQ(denominator, c.denominator);
    }
    EXPECT_STREQ(static_cast<const char*>(CTimeSignaturePropertiesDlg::FormatSignature(2, 0)), "C|");
    EXPECT_STREQ(static_cast<const char*>(CTimeSignaturePropertiesDlg::FormatSignature(4, 0)), "C");
    EXPECT_STREQ(static_cast<const char*>(CTimeSignaturePropertiesDlg::FormatSignature(12, 8)), "12/8");
}

} // namespace
} // namespace jx::test
