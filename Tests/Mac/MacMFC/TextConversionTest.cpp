/*
 * Checks conversion between UTF-8, UTF-32 and wide strings, with valid, empty and broken input.
 * The functions differ on failure: the UTF-32 pair gives empty text, Utf8ToWide keeps what it had
 * converted, and the Convert functions return false.
 */
#include "TextConversion.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(TextConversion, Utf32RoundTrip)
{
    // The literal is split because the hex escape would otherwise take in the "b" as another
    // digit.
    const std::string utf8 = "a\xC3\xA9" "b";
    const std::u32string units = Utf8ToUtf32(utf8);
    EXPECT_EQ(units, (std::u32string{U'a', U'\u00E9', U'b'}));
    EXPECT_EQ(Utf32ToUtf8(units), utf8);

    const std::u32string wide = {U'\u20AC', U'\U0001F3B5'};
    EXPECT_EQ(Utf32ToUtf8(wide), "\xE2\x82\xAC\xF0\x9F\x8E\xB5");
    EXPECT_EQ(Utf8ToUtf32("\xE2\x82\xAC\xF0\x9F\x8E\xB5"), wide);
}

TEST(TextConversion, InvalidInputGivesEmptyText)
{
    EXPECT_EQ(Utf8ToUtf32("\xFF"), U"");
    EXPECT_EQ(Utf8ToUtf32("ab\xC3"), U"") << "incomplete sequence at the end";
    // 0xD800 is a surrogate and 0x110000 lies just past the last code point, so neither has a
    // UTF-8 form; the valid 'a' before the first is dropped too.
    EXPECT_EQ(Utf32ToUtf8(std::u32string{U'a', char32_t(0xD800)}), "");
    EXPECT_EQ(Utf32ToUtf8(std::u32string{char32_t(0x110000)}), "");
    EXPECT_EQ(Utf8ToUtf32(""), U"");
    EXPECT_EQ(Utf32ToUtf8(U""), "");
}

TEST(TextConversion, Utf8ToWide)
{
    EXPECT_EQ(Utf8ToWide(""), L"");
    EXPECT_EQ(Utf8ToWide("a\xC3\xA9\xF0\x9F\x8E\xB5"), L"a\u00E9\U0001F3B5");

    // A failure keeps the converted part, padded with zeros to one unit per
    // input byte.
    const std::wstring partial = Utf8ToWide("ab\xFF" "c");
    // The input has four bytes: two units are converted and two zeros follow. size() is therefore
    // 4, while the C string below ends after "ab".
    EXPECT_EQ(partial, std::wstring(L"ab\0\0", 4));
    EXPECT_STREQ(partial.c_str(), L"ab");
}

TEST(TextConversion, ConvertUtf8ToWide)
{
    std::wstring out = L"old";
    EXPECT_TRUE(ConvertUtf8ToWide("x\xE2\x82\xAC", 4, out));
    EXPECT_EQ(out, L"x\u20AC");
    EXPECT_TRUE(ConvertUtf8ToWide("", 0, out));
    EXPECT_EQ(out, L"");
    EXPECT_FALSE(ConvertUtf8ToWide("a\xFF", 2, out));
}

// Characters from U+0800 on take three or four UTF-8 bytes from one wide
// unit; the output must have room for them.
TEST(TextConversion, ConvertWideToUtf8HasRoomForLongSequences)
{
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"\u00E9", "\xC3\xA9"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\U0001F3B5", "\xF0\x9F\x8E\xB5"},
        {L"\U0001F3B5\U0001F3B5\u20AC", "\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xE2\x82\xAC"},
        {L"", ""},
    };
    for (const Case& c : cases) {
        // Old content shows that the result replaces the string, also for the empty case.
        std::string out = "old";
        EXPECT_TRUE(ConvertWideToUtf8(c.wide.data(), c.wide.size(), out)) << c.utf8;
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(TextConversion, ConvertWideToUtf8RejectsInvalidUnits)
{
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800)};
    std::string out;
    EXPECT_FALSE(ConvertWideToUtf8(lone, 2, out));
}

} // namespace
} // namespace jx
