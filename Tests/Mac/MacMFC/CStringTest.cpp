/*
 * Tests how CString builds, assigns, joins, compares, searches and cuts text, with close attention
 * to the memory block below it. Copies share one block until one of them changes, strings created
 * empty stand on a common static block, and an unshared block is reused while it is large enough.
 * The tests observe this through text pointers and GetAllocLength. Lengths count bytes and zero
 * bytes may lie inside a text, so the cases also separate operations that carry such bytes along
 * from those that stop at the first.
 */
#include "CString.h"
#include "CStringBytes.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

using test::Bytes;
using test::Chars;

// True when the string owns its block alone: a write through GetBuffer does
// not move it to a copy.
bool OwnsBlock(CString& s)
{
    // The check has a side effect: if the block is shared, the string leaves with a copy of its
    // own, so sharing cannot be tested again afterwards.
    const char* before = s;
    return s.GetBuffer() == before;
}

// The pointer stays valid after the temporary is gone only because empty strings use the static
// block; with any other text it would dangle.
const char* StaticEmpty() { return Chars(CString()); }

// ---- Blocks and sharing ------------------------------------------------------

TEST(CStringBlock, EmptyStringsStayOnTheStaticBlock)
{
    // Empty() gives up a block the string owned, while assigning "" or null to a string that never
    // owned one leaves it on the static block. Assigning "" to a string with its own block behaves
    // differently, as TextEmptiedInPlaceKeepsItsBlock shows.
    CString owned("abc");
    owned.Empty();
    CString assigned;
    assigned = "";
    assigned = static_cast<const char*>(nullptr);
    CString copied(assigned);
    CString copyAssigned("x");
    copyAssigned.Empty();
    copyAssigned = copied;

    const CString strings[] = {CString(), CString(""), CString(static_cast<const char*>(nullptr)),
                               CString("abc", 0), CString('x', 0), CString('x', -3), CString(std::string()),
                               CString(QString()), CString(L""), owned, assigned, copied, copyAssigned,
                               CString("") + CString(""), CString() + ""};
    for (const CString& s : strings) {
        EXPECT_EQ(Chars(s), StaticEmpty());
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetAllocLength(), 0);
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s[0], '\0');
    }
}

TEST(CStringBlock, CopiesShareUntilOneChanges)
{
    CString s("abc");
    CString t(s);
    CString u;
    u = t;
    EXPECT_EQ(Chars(t), Chars(s));
    EXPECT_EQ(Chars(u), Chars(s));

    // Three strings hold the block here. The append moves t away and Empty() releases u, which
    // leaves s as the only owner.
    t += 'x';
    EXPECT_NE(Chars(t), Chars(s));
    EXPECT_EQ(t, "abcx");
    EXPECT_EQ(s, "abc");
    u.Empty();
    EXPECT_TRUE(OwnsBlock(s)) << "count back to 1";
}

TEST(CStringBlock, ShorterTextReusesAnUnsharedBlock)
{
    CString s("abcdef");
    const char* block = s;
    // Three bytes fit the block of 6, so the address and the capacity stay and only the length
    // drops.
    s = "abc";
    EXPECT_EQ(Chars(s), block);
    EXPECT_EQ(s.GetAllocLength(), 6);
    EXPECT_EQ(s.GetLength(), 3);
    s = 'z';
    EXPECT_EQ(Chars(s), block);
    EXPECT_EQ(s, "z");

    CString other(s);
    s = "xy";   // shared: a new block of exactly two bytes
    EXPECT_NE(Chars(s), block);
    EXPECT_EQ(s.GetAllocLength(), 2);
    EXPECT_EQ(other, "z");

    s = "longer text";   // too small: exact new block
    EXPECT_EQ(s.GetAllocLength(), 11);
}

TEST(CStringBlock, TextEmptiedInPlaceKeepsItsBlock)
{
    CString s("  ");
    // Trimming an unshared string sets its length to 0 but keeps the block of 2, so an empty
    // string is not necessarily on the static block.
    s.TrimRight();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_NE(Chars(s), StaticEmpty());
    EXPECT_EQ(s.GetAllocLength(), 2);
    s = "";
    EXPECT_NE(Chars(s), StaticEmpty()) << "an unshared block is reused for the empty text";

    // Unsharing an empty shared block moves to the static one.
    CString t(s);
    t.MakeUpper();
    EXPECT_EQ(Chars(t), StaticEmpty());
    EXPECT_TRUE(OwnsBlock(s));
}

TEST(CStringBlock, SelfAssignmentsKeepTheText)
{
    CString s("abc");
    CString& same = s;   // through a reference, as a real self-assignment arrives
    s = same;
    EXPECT_EQ(s, "abc");
    // Source and target overlap in the same block: two bytes move down by one place, which a plain
    // copy of separate ranges would not allow.
    s = Chars(s) + 1;   // from inside its own block
    EXPECT_EQ(s, "bc");
    // "bc" sits in a block of 3 and the result needs 4 bytes, so the block is replaced while the
    // source still lies in the old one. The old block must live until the bytes are copied. The
    // next append has the same need, going from 4 to 6.
    s += s;
    EXPECT_EQ(s, "bcbc");
    s += Chars(s) + 2;
    EXPECT_EQ(s, "bcbcbc");
}

// ---- Construction and conversion ---------------------------------------------

TEST(CStringConstruct, KeepsTheBytesItIsGiven)
{
    // An explicit count keeps zero bytes, while a std::string or QString source ends at its first
    // one. Wide text is stored as UTF-8, so the single character U+00E4 becomes the two bytes C3
    // A4.
    EXPECT_EQ(Bytes(CString("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
    EXPECT_EQ(Bytes(CString(std::string("a\0b", 3))), "a") << "std::string stops at its zero byte";
    EXPECT_EQ(Bytes(CString(QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"))), "\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(Bytes(CString(QString(QChar(u'a')) + QChar(u'\0') + QChar(u'b'))), "a");
    EXPECT_EQ(Bytes(CString(L"\u00e4b")), "\xC3\xA4" "b");
    EXPECT_EQ(Bytes(CString(static_cast<const wchar_t*>(nullptr))), "");
}

TEST(CStringConstruct, BadByteCountsGiveTheEmptyString)
{
    // A negative count, or a count without text, must yield the empty string without reading from
    // the pointer.
    EXPECT_EQ(Chars(CString("abc", -1)), StaticEmpty());
    EXPECT_EQ(Chars(CString(nullptr, 4)), StaticEmpty());
}

TEST(CStringConvert, QStringKeepsZeroBytesStdStringsStopAtThem)
{
    CString s("a\0b", 3);
    QString q = s;
    EXPECT_EQ(q.size(), 3);
    EXPECT_EQ(q.at(2), QChar(u'b'));
    EXPECT_EQ(s.ToStdString(), "a");

    CString utf8("\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(QString(utf8), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(CString(QString(utf8)), utf8);
    // The zero byte is at index 4, so only C3 A4, '/' and 'b' are converted, giving three wide
    // characters.
    EXPECT_EQ(CString("\xC3\xA4/b\0c", 6).ToStdWString(), L"\u00e4/b");
}

// ---- Concatenation -----------------------------------------------------------

TEST(CStringConcat, AllFormsHoldExactlyTheCombinedBytes)
{
    const CString ab("ab");
    const CString zero("x\0y", 3);
    // Joining goes by the stored lengths: "x\0y" twice gives 3 + 3 = 6 bytes with both zeros kept.
    // The block is exactly as large as the result, with no spare room.
    struct Case {
        CString result;
        std::string expected;
    } cases[] = {
        {ab + CString("cd"), "abcd"},
        {ab + "cd", "abcd"},
        {"cd" + ab, "cdab"},
        {ab + 'c', "abc"},
        {'c' + ab, "cab"},
        {ab + static_cast<const char*>(nullptr), "ab"},
        {zero + zero, std::string("x\0yx\0y", 6)},
        {zero + '\0', std::string("x\0y\0", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(c.result), c.expected);
        EXPECT_EQ(c.result.GetAllocLength(), static_cast<int>(c.expected.size()));
    }
}

TEST(CStringConcat, AppendsInPlaceWhileTheBlockHasRoom)
{
    CString s("abcdef");
    // The shorter text leaves 4 of the block's 6 bytes free. Two, one and one more bytes fill it
    // exactly, so the address must not change until "gh" needs 6 + 2 = 8.
    s = "ab";
    const char* block = s;
    s += "cd";
    s += 'e';
    s += CString("f");
    EXPECT_EQ(Chars(s), block);
    EXPECT_EQ(s, "abcdef");

    s += "gh";   // full: exact growth
    EXPECT_EQ(s, "abcdefgh");
    EXPECT_EQ(s.GetAllocLength(), 8);

    CString shared(s);
    s += "";
    EXPECT_EQ(Chars(s), Chars(shared)) << "appending nothing leaves the block shared";
    // A CString operand brings its stored length, so the zero byte and the 'z' behind it are both
    // added: 8 + 2 = 10.
    s += CString("\0z", 2);
    EXPECT_EQ(Bytes(s), std::string("abcdefgh\0z", 10));
    EXPECT_EQ(shared, "abcdefgh");
}

TEST(CStringConcat, AppendCharGrowsByOneByte)
{
    CString s;
    // Growth adds no reserve, so capacity equals length after each step; every further character
    // needs a new block.
    for (char ch : std::string("abc")) {
        s.AppendChar(ch);
        EXPECT_EQ(s.GetAllocLength(), s.GetLength());
    }
    s.AppendChar('\0');
    EXPECT_EQ(Bytes(s), std::string("abc\0", 4));
}

// ---- Comparison ----------------------------------------------------------------

TEST(CStringCompare, OperatorsCompareBytesUpToTheFirstZero)
{
    const CString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    // Lengths 3 and 5 still compare equal because the comparison ends at the zero byte. Equality
    // therefore does not prove equal contents, which is why other tests compare Bytes().
    EXPECT_TRUE(abc == CString("abc\0x", 5));
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE("abd" != abc);
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE("ab" < abc);
    // 'a' is 0x61 and the other first byte 0xC3. Read as a signed char, 0xC3 would be negative and
    // the order would turn round.
    EXPECT_TRUE(abc < CString("\xC3\xA4")) << "bytes compare unsigned";
    EXPECT_TRUE(abc > "ab");
    EXPECT_TRUE("abd" > abc);
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE(abc >= CString("abc"));
    EXPECT_FALSE(abc >= "b");
    EXPECT_FALSE("b" <= abc);
}

TEST(CStringCompare, NoCaseFoldsOnlyAsciiLetters)
{
    // The case '_' against 'A' fixes the direction of folding: '_' is 0x5F, below 'a' at 0x61 but
    // above 'A' at 0x41, so folding to upper case would give the opposite sign.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"aBc", "AbD", -1},
        {"\xC3\xA4", "\xC3\x84", 1},   // ä and Ä differ
        {"_", "A", -1},                 // folded to lower case
        {"ab", "AB\xC3\xA4", -1},
        {"", "", 0},
    };
    // Only the sign of the result is relied on, not its size. Swapping the two arguments must turn
    // the sign round.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CString(c.a).CompareNoCase(c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(AfxStrICmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(AfxStrICmp(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

// ---- Search ----------------------------------------------------------------------

TEST(CStringSearch, FindsByteIndexes)
{
    const CString abc("abcabc");
    const CString zero("a\0b", 3);
    EXPECT_EQ(abc.Find('c'), 2);
    EXPECT_EQ(abc.Find('x'), -1);
    EXPECT_EQ(zero.Find('b'), -1) << "search stops at the first zero byte";
    EXPECT_EQ(zero.Find('\0'), 1);
    EXPECT_EQ(abc.Find('c', 3), 5);
    // The character search rejects a negative start, while the substring search moves it to 0, as
    // the next test shows.
    EXPECT_EQ(abc.Find('c', -1), -1) << "a negative start is not clamped";
    EXPECT_EQ(abc.Find('c', 6), -1);
    EXPECT_EQ(abc.Find("bc"), 1);
    EXPECT_EQ(abc.Find("bc", 2), 4);
    EXPECT_EQ(abc.Find("bd", 0), -1);
    EXPECT_EQ(abc.ReverseFind('a'), 3);
    EXPECT_EQ(zero.ReverseFind('b'), -1);
    EXPECT_EQ(abc.FindOneOf("xc"), 2);
    EXPECT_EQ(abc.FindOneOf("xyz"), -1);
}

TEST(CStringSearch, SubstringStartOutsideTheTextIsClamped)
{
    const CString abc("abc");
    EXPECT_EQ(abc.Find("a", -5), 0);
    EXPECT_EQ(abc.Find("c", 10), -1);
    // The start 10 is brought back to the length 3, where the empty text is found at once.
    EXPECT_EQ(abc.Find("", 10), 3);
}

// ---- Extraction ------------------------------------------------------------------

TEST(CStringExtract, ClampsCountsAndPositions)
{
    const CString abc("abc");
    const CString abcdef("abcdef");
    // A negative start is moved to 0 without shortening the count, so Mid(-2, 3) gives three bytes
    // and not one. A count past the end is cut to what is left, as in Mid(4, 10) with its two
    // bytes. SpanIncluding ends at the first zero byte, but Mid counts it as text.
    struct Case {
        CString result;
        const char* expected;
    } cases[] = {
        {abc.Left(-1), ""},
        {abc.Left(0), ""},
        {abc.Left(2), "ab"},
        {abc.Left(10), "abc"},
        {abc.Right(-1), ""},
        {abc.Right(2), "bc"},
        {abc.Right(10), "abc"},
        {abcdef.Mid(-2, 3), "abc"},
        {abcdef.Mid(4, 10), "ef"},
        {abcdef.Mid(2, -1), ""},
        {abcdef.Mid(6, 1), ""},
        {abcdef.Mid(9), ""},
        {abcdef.Mid(-1), "abcdef"},
        {abcdef.Mid(2), "cdef"},
        {abcdef.SpanIncluding("bac"), "abc"},
        {abcdef.SpanIncluding("x"), ""},
        {CString("aa\0aa", 5).SpanIncluding("a"), "aa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
    EXPECT_EQ(Bytes(CString("a\0bc", 4).Mid(1, 2)), std::string("\0b", 2)) << "extraction keeps zero bytes";
}

TEST(CStringExtract, TokenizeSkipsDelimiterRuns)
{
    const CString s("a,,b");
    int start = 0;
    // The first call takes "a" and leaves start behind the comma, at 2. The second skips the other
    // comma, takes "b" at 3 and sets start to 5, one past the length of 4, as if a delimiter
    // followed. The third finds nothing and sets -1, which marks the scan as finished.
    EXPECT_EQ(s.Tokenize(",", start), "a");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(s.Tokenize(",", start), "b");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(s.Tokenize(",", start), "");
    EXPECT_EQ(start, -1);
    EXPECT_EQ(s.Tokenize(",", start), "") << "a finished scan stays finished";
    EXPECT_EQ(start, -1);

    start = 0;
    EXPECT_EQ(CString(",;,").Tokenize(",;", start), "");
    EXPECT_EQ(start, -1);

    start = 1;
    // Without delimiters the whole string comes back, even the part before start, and start is
    // left as it was.
    EXPECT_EQ(s.Tokenize(nullptr, start), "a,,b");
    EXPECT_EQ(start, 1);
}

} // namespace
} // namespace jx
