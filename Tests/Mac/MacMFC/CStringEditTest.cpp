// Operations that change a string's text in place, and direct buffer access.
#include "CString.h"
#include "CStringBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace jx {
namespace {

using test::Bytes;
using test::Chars;

// Passes the byte count along, because building a CString straight from a std::string stops at the
// first zero byte.
CString FromBytes(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }

// ---- Case mapping and character replacement ------------------------------------

TEST(CStringEdit, CaseMappingChangesOnlyAsciiLetters)
{
    // The literal is split because a hex escape swallows every hex digit after it, and 'b' is one.
    // The six bytes are C3, A4, b, c, zero and d.
    CString s("\xC3\xA4" "bc\0d", 6);
    CString shared(s);
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), std::string("\xC3\xA4" "BC\0D", 6)) << "the bytes of a UTF-8 letter stay, zero bytes are passed";
    EXPECT_EQ(Bytes(shared), std::string("\xC3\xA4" "bc\0d", 6));
    s = "\xC3\x84XyZ";
    s.MakeLower();
    EXPECT_EQ(s, "\xC3\x84xyz");
}

TEST(CStringEdit, ReplaceCharCountsEveryByteOfTheStoredLength)
{
    CString s("a\0a", 3);
    CString shared(s);
    // The zero byte does not end the scan, so the 'a' behind it is replaced and counted too.
    EXPECT_EQ(s.Replace('a', 'b'), 2);
    EXPECT_EQ(Bytes(s), std::string("b\0b", 3));
    EXPECT_EQ(Bytes(shared), std::string("a\0a", 3));

    EXPECT_EQ(s.Replace('\0', '-'), 1);
    EXPECT_EQ(s, "b-b");

    CString t(s);
    EXPECT_EQ(s.Replace('b', 'b'), 0);
    EXPECT_EQ(Chars(s), Chars(t)) << "replacing a byte by itself keeps the block shared";
}

TEST(CStringEdit, ReplaceSubstrings)
{
    // Matches are taken from left to right without overlap: in "aaa" the first two bytes become
    // "b" and the lone 'a' left over no longer matches. A null replacement deletes the match,
    // while a null or empty search text changes nothing and returns 0.
    struct Case {
        std::string text;
        const char* from;
        const char* to;
        int count;
        std::string expected;
    } cases[] = {
        {"abab", "ab", "x", 2, "xx"},
        {"abc", "b", "", 1, "ac"},
        {"abc", "b", nullptr, 1, "ac"},
        {"aaa", "aa", "b", 1, "ba"},
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},
        {"abc", nullptr, "y", 0, "abc"},
        {std::string("ab\0ab", 5), "ab", "x", 2, std::string("x\0x", 3)},
        // Growing moves later pieces beyond the old end; they are still found.
        {std::string("abab\0ab", 7), "ab", "xyz", 3, std::string("xyzxyz\0xyz", 10)},
        {std::string("ab\0\0ab", 6), "ab", "", 2, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        CString s = FromBytes(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(Bytes(s), c.expected) << c.text;
    }
}

TEST(CStringEdit, ReplaceSubstringKeepsOrGrowsTheBlockExactly)
{
    CString s("abcabc");
    CString shared(s);
    EXPECT_EQ(s.Replace("x", "y"), 0);
    EXPECT_EQ(Chars(s), Chars(shared)) << "no occurrence keeps the block shared";

    // Two matches each shrink by one byte, so 6 bytes become 4. The string leaves the shared block
    // first, yet its own block still has room for 6.
    EXPECT_EQ(s.Replace("bc", "-"), 2);
    EXPECT_EQ(s, "a-a-");
    EXPECT_EQ(s.GetAllocLength(), 6) << "a shorter result keeps the block";
    EXPECT_EQ(shared, "abcabc");

    // Each match grows by two bytes: 4 + 2 * 2 = 8, more than the 6 available, so a block of
    // exactly 8 is made.
    EXPECT_EQ(s.Replace("-", "+++"), 2);
    EXPECT_EQ(s, "a+++a+++");
    EXPECT_EQ(s.GetAllocLength(), 8);
}

TEST(CStringEdit, ReplaceAndInsertMayTakeTheirTextFromTheString)
{
    // The pointers passed in here lie inside the block being changed, so the old text must stay
    // readable until the result is built. Replacing 'b' by "abc" gives a + abc + c. Offset 4 of
    // that is "c", which matches twice. The insertion then puts all five bytes of "aabxx" after
    // the first one, for a length of 10.
    CString s("abc");
    EXPECT_EQ(s.Replace("b", Chars(s)), 1);
    EXPECT_EQ(s, "aabcc");
    EXPECT_EQ(s.Replace(Chars(s) + 4, "x"), 2);
    EXPECT_EQ(s, "aabxx");
    EXPECT_EQ(s.Insert(1, Chars(s)), 10);
    EXPECT_EQ(s, "aaabxxabxx");
}

// ---- Insert, Delete, SetAt -----------------------------------------------------

TEST(CStringEdit, InsertClampsTheIndex)
{
    // The index is brought into the range from 0 to the length, and the return value is the new
    // length, also when nothing was inserted.
    struct Case {
        const char* text;
        int index;
        const char* insert;
        int result;
        const char* expected;
    } cases[] = {
        {"ab", 10, "x", 3, "abx"},
        {"ab", -3, "x", 3, "xab"},
        {"ab", 1, "xy", 4, "axyb"},
        {"ab", 1, "", 2, "ab"},
        {"ab", 1, nullptr, 2, "ab"},
        {"", 0, "x", 1, "x"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Insert(c.index, c.insert), c.result) << c.text << " @" << c.index;
        EXPECT_EQ(s, c.expected) << c.text << " @" << c.index;
    }

    CString s("ab");
    CString shared(s);
    // Inserting nothing must not unshare the block, whereas the real insertion after it must, and
    // makes one of exactly 2 + 1 bytes.
    s.Insert(0, "");
    EXPECT_EQ(Chars(s), Chars(shared));
    s.Insert(2, "c");
    EXPECT_EQ(shared, "ab");
    EXPECT_EQ(s.GetAllocLength(), 3);
}

TEST(CStringEdit, DeleteRemovesBytesWithinTheText)
{
    // A negative index counts as 0, so index -1 with count 1 removes the 'a'. A count of zero or
    // less, or an index at the end, removes nothing. Every case runs beside a sharing copy that
    // has to keep its text.
    struct Case {
        const char* text;
        int index;
        int count;
        int result;
        const char* expected;
    } cases[] = {
        {"abcd", 1, 2, 2, "ad"},
        {"abcd", -1, 1, 3, "bcd"},
        {"abcd", 1, 0, 4, "abcd"},
        {"abcd", 1, -2, 4, "abcd"},
        {"abcd", 4, 1, 4, "abcd"},
        {"abcd", 2, 10, 2, "ab"},   // clamped to the end of the text
        {"abcd", 3, 1, 3, "abc"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        CString shared(s);
        EXPECT_EQ(s.Delete(c.index, c.count), c.result) << c.index << "," << c.count;
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
        EXPECT_EQ(shared, c.text);
    }
}

TEST(CStringEdit, SetAtAndGetAtStayInsideTheText)
{
    CString s("abc");
    CString shared(s);
    s.SetAt(1, 'x');
    EXPECT_EQ(s, "axc");
    EXPECT_EQ(shared, "abc");
    // Index 3 is the place of the terminator. A write there would leave the text without its end,
    // so indexes outside 0 to 2 are ignored; reads outside give a zero byte.
    s.SetAt(3, 'y');
    s.SetAt(-1, 'y');
    EXPECT_EQ(s, "axc");
    EXPECT_EQ(s.GetLength(), 3);

    EXPECT_EQ(s.GetAt(2), 'c');
    EXPECT_EQ(s[3], '\0');
    EXPECT_EQ(s.GetAt(4), '\0');
    EXPECT_EQ(s[-1], '\0');
}

// ---- Trimming ------------------------------------------------------------------

TEST(CStringEdit, TrimRemovesWhiteSpaceOrARunOfOneByte)
{
    enum Op { Left, Right, LeftCh, RightCh };
    // Trimming on the right looks only at the text before the first zero byte, but a cut drops
    // everything behind it. In "ab \0cd" the white space begins at 2, so the length becomes 2 and
    // "cd" is lost as well. In "ab\0 " the part before the zero has nothing to trim, so all four
    // bytes stay.
    struct Case {
        std::string text;
        Op op;
        std::string expected;
    } cases[] = {
        {" \t\n\v\f\rab ", Left, "ab "},
        {"ab \t\r\n", Right, "ab"},
        {"   ", Left, ""},
        {"   ", Right, ""},
        {"ab", Right, "ab"},
        {std::string(" \0 a", 4), Left, std::string("\0 a", 3)},
        {std::string("ab \0cd", 6), Right, "ab"},                       // cut where the white space begins
        {std::string("ab\0 ", 4), Right, std::string("ab\0 ", 4)},      // only the text before the zero counts
        {"xxaxx", LeftCh, "axx"},
        {"xxaxx", RightCh, "xxa"},
        {"xxx", RightCh, ""},
        {"", Left, ""},
        {"", RightCh, ""},
    };
    for (const Case& c : cases) {
        CString s = FromBytes(c.text);
        switch (c.op) {
        case Left: s.TrimLeft(); break;
        case Right: s.TrimRight(); break;
        case LeftCh: s.TrimLeft('x'); break;
        case RightCh: s.TrimRight('x'); break;
        }
        EXPECT_EQ(Bytes(s), c.expected) << c.op << ": " << c.text;
    }
}

// ---- Direct buffer access --------------------------------------------------------

TEST(CStringBuffer, ReleaseBufferTakesTheLengthToTheFirstZero)
{
    CString s;
    char* buffer = s.GetBuffer(10);
    // Nine bytes are the eight of the text plus its terminator, which fit the 10 asked for. The
    // release finds the first zero at index 2 and takes that as the length.
    std::memcpy(buffer, "hi\0there", 9);
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetAllocLength(), 10);
    EXPECT_EQ(s, "hi");

    s.ReleaseBuffer(0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetAllocLength(), 10) << "emptied in place";
}

TEST(CStringBuffer, ABufferFilledToTheEndKeepsAllOfIt)
{
    CString s;
    // GetBuffer(4) has room for four bytes and a terminator. Overwriting all five leaves no zero
    // to find, so the release has to stop at 4 and write the terminator again.
    std::memset(s.GetBuffer(4), 'x', 5);   // the terminator byte too
    s.ReleaseBuffer();
    EXPECT_EQ(s, "xxxx");
    s.ReleaseBuffer(50);
    EXPECT_EQ(s, "xxxx") << "a length beyond the block is clamped to it";
    s.ReleaseBuffer(-7);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringBuffer, GetBufferUnsharesAndKeepsTheText)
{
    CString s("abc");
    CString shared(s);
    // Asking for 2 bytes must not cut the three that are there. The block is shared at this point,
    // so the caller gets a copy it can write to without changing the other string.
    char* buffer = s.GetBuffer(2);
    EXPECT_NE(buffer, Chars(shared));
    EXPECT_EQ(s.GetAllocLength(), 3) << "never below the length";
    buffer[0] = 'x';
    EXPECT_EQ(s, "xbc");
    EXPECT_EQ(shared, "abc");

    EXPECT_EQ(s.GetBuffer(), buffer);
    EXPECT_EQ(s.GetBuffer(-5), buffer);
    // Growing from 3 to 8 may move the text, so the earlier pointer must not be used any more and
    // is taken anew.
    buffer = s.GetBuffer(8);
    EXPECT_EQ(s.GetAllocLength(), 8);
    EXPECT_EQ(s, "xbc");

    CString empty;
    EXPECT_EQ(empty.GetBuffer(0), Chars(CString()));
}

TEST(CStringBuffer, GetBufferSetLength)
{
    CString s("abcdef");
    char* buffer = s.GetBufferSetLength(3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(buffer[3], '\0');
    // Growing from 3 to 8 leaves the added bytes undefined for the test; only the length and the
    // terminator are checked. A negative length then counts as 0.
    buffer = s.GetBufferSetLength(8);
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(buffer[8], '\0');
    EXPECT_EQ(s.GetBufferSetLength(-1), Chars(s));
    EXPECT_TRUE(s.IsEmpty());
}

} // namespace
} // namespace jx
