/*
 * Checks two text helpers: filling %-markers in a format, given directly or by text id, and
 * picking one field from a separated text. The result strings start as "previous", which shows
 * whether a call replaced the old contents or left them alone.
 */
#include "AfxFormat.h"

#include "CString.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

CString Format(const char* format, std::vector<const char*> arguments)
{
    CString result = "previous";
    AfxFormatStrings(result, format, arguments.data(), static_cast<int>(arguments.size()));
    return result;
}

TEST(AfxFormatStrings, FillsMarkers)
{
    struct Case {
        const char* format;
        std::vector<const char*> arguments;
        const char* expected;
    };
    // Eleven arguments reach past the digits: %A is the tenth and %B the eleventh, so %C has no
    // argument and becomes a question mark.
    const std::vector<const char*> letters = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"};
    // A percent sign that starts no marker is copied as it stands, so "%%1" gives a percent sign
    // followed by the argument. Inserted text is not searched again: an argument "%2" stays "%2".
    // A null argument counts as empty, while a missing one shows as a question mark.
    const Case cases[] = {
        {"%1 of %2", {"3", "7"}, "3 of 7"},
        {"%1 of %2", {"3"}, "3 of ?"},
        {"%2%1", {"a", "b"}, "ba"},
        {"100%", {"x"}, "100%"},
        {"%0 %a %", {"x"}, "%0 %a %"},
        {"%%1", {"x"}, "%x"},
        {"[%1]", {nullptr}, "[]"},
        {"%1", {"%2"}, "%2"},
        {"\xC3\xA9%1\xC3\xA9", {"\xE2\x82\xAC"}, "\xC3\xA9\xE2\x82\xAC\xC3\xA9"},
        {"%9 %A %B %C %Z", letters, "9 A B ? ?"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Format(c.format, c.arguments), c.expected) << c.format;
}

TEST(AfxFormatStrings, FormatsByTextId)
{
    CString result = "previous";
    AfxFormatString1(result, 39, "Printing");
    EXPECT_STREQ(result, "Printing not implemented.");
    AfxFormatString2(result, 118, "3", "Flute");
    EXPECT_STREQ(result, "Error at part 3 (Flute)");
    AfxFormatString1(result, 1, "x");
    EXPECT_STREQ(result, "") << "id without a text";
}

TEST(AfxExtractSubString, PicksSeparatedFields)
{
    struct Case {
        int index;
        BOOL found;
        const char* field;
    };
    // An empty field between two separators counts as found. An index out of range, negative ones
    // included, fails and also empties the result.
    const Case cases[] = {
        {0, TRUE, "a"}, {1, TRUE, "b"}, {2, TRUE, ""}, {3, TRUE, "d"}, {4, FALSE, ""}, {-1, FALSE, ""},
    };
    for (const Case& c : cases) {
        CString result = "previous";
        EXPECT_EQ(AfxExtractSubString(result, "a,b,,d", c.index, ','), c.found) << c.index;
        EXPECT_STREQ(result, c.field) << c.index;
    }
}

TEST(AfxExtractSubString, EdgeTexts)
{
    CString result = "previous";
    EXPECT_FALSE(AfxExtractSubString(result, nullptr, 0, ','));
    EXPECT_STREQ(result, "previous") << "a null text leaves the result alone";

    EXPECT_TRUE(AfxExtractSubString(result, "", 0, ','));
    EXPECT_STREQ(result, "");
    // A separator at the end opens one more field, which is empty but found.
    EXPECT_TRUE(AfxExtractSubString(result, "a,", 1, ','));
    EXPECT_STREQ(result, "");
    EXPECT_TRUE(AfxExtractSubString(result, "prompt\ntip", 1, '\n'));
    EXPECT_STREQ(result, "tip");

    // The terminating zero is no separator.
    EXPECT_TRUE(AfxExtractSubString(result, "abc", 0, '\0'));
    EXPECT_STREQ(result, "abc");
    EXPECT_FALSE(AfxExtractSubString(result, "abc", 1, '\0'));
}

} // namespace
} // namespace jx
