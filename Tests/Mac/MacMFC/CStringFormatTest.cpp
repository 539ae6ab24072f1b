// Formatting, the meta-type declaration and sharing across threads.
#include "CString.h"
#include "CStringBytes.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace jx {
namespace {

using test::Bytes;
using test::Chars;

// The cases hand their formats in as data, so the format is not a literal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
CString Formatted(const char* format, auto... args)
{
    // The result keeps the block that Format made, which the size checks further down rely on.
    CString s;
    s.Format(format, args...);
    return s;
}
#pragma GCC diagnostic pop

TEST(CStringFormat, ProducesTheSprintfTextWithCarriageReturnsAsLineFeeds)
{
    const std::string longText(1000, 'x');
    // Carriage returns are turned into line feeds in the finished text, so those that come in
    // through an argument change too: "a\rb%s" with "\r" gives "a\nb\n". A "\r\n" pair becomes two
    // line feeds, not one.
    struct Case {
        CString result;
        std::string expected;
    } cases[] = {
        {Formatted("%d\r\n", 5), "5\n\n"},
        {Formatted("a\rb%s", "\r"), "a\nb\n"},
        {Formatted("%s|%s", longText.c_str(), "end"), longText + "|end"},
        {Formatted("%5s|%-3s|%.2s|%s", "a", "b", "xyz", static_cast<const char*>(nullptr)), "    a|b  |xy|(null)"},
        {Formatted("%c%c%%", 'a', 'b'), "ab%"},
        {Formatted("%x %X %o %u %i", 255, 255, 8, 3u, -4), "ff FF 10 3 -4"},
        {Formatted("%#x", 255), "0xff"},
        {Formatted("%+d % d %05d", 1, 2, 3), "+1  2 00003"},
        {Formatted("%*d|%-*d|%.*s", 5, 42, 3, 1, 2, "abc"), "   42|1  |ab"},
        {Formatted("%lld %ld %hd", LLONG_MAX, -1L, 7), "9223372036854775807 -1 7"},
        {Formatted("%08.3f %g %e", 3.14159, 0.5, 1.0), "0003.142 0.5 1.000000e+00"},
        {Formatted("%Lf", 2.5L), "2.500000"},
        {Formatted("%zu%s", std::size_t{12}, "ab"), "12ab"},
        {Formatted("a%cb", '\0'), "a"},   // the length ends at the first zero byte
        {Formatted("%s", ""), ""},
        {Formatted(""), ""},
        {Formatted(nullptr), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.result), c.expected);
}

TEST(CStringFormat, TextLongerThanTheEstimateIsComplete)
{
    // A float of 201 digits passes the 128 estimated for it; so do a wide
    // field and a conversion the estimate does not know.
    std::string digits(std::snprintf(nullptr, 0, "%.0f", 1e200), '\0');
    // The first snprintf call only measures and does not count the terminator. The size is
    // therefore one more here, and the final zero lands on the string's own terminator.
    std::snprintf(digits.data(), digits.size() + 1, "%.0f", 1e200);
    ASSERT_GT(digits.size(), 128u);

    // In turn these pass the estimate by a 201-digit number, a field width of 300 and an %E
    // conversion. The last format picks its arguments by position, third, first, second, hence
    // "cab".
    EXPECT_EQ(Bytes(Formatted("%.0f!", 1e200)), digits + "!");
    EXPECT_EQ(Bytes(Formatted("%300d", 1)), std::string(299, ' ') + "1");
    EXPECT_EQ(Bytes(Formatted("%E|%s", 1e300, std::string(500, 'y').c_str())), "1.000000E+300|" + std::string(500, 'y'));
    EXPECT_EQ(Bytes(Formatted("%3$s%1$s%2$s", "a", "b", "c")), "cab");
}

TEST(CStringFormat, BlockIsSizedByTheEstimate)
{
    // The block follows the estimate and not the finished text: "ab%d" takes 2 literal bytes plus
    // 32 for the integer, though "ab5" needs 3. For strings the real length counts, raised by a
    // width (10) or capped by a precision (3). In "%20.20d" width and precision together give 40,
    // which is more than 32.
    struct Case {
        CString result;
        int alloc;
    } cases[] = {
        {Formatted("ab%d", 5), 2 + 32},
        {Formatted("%s", "hello"), 5},
        {Formatted("%10s", "hello"), 10},
        {Formatted("%.3s", "hello"), 3},
        {Formatted("%c", 'a'), 2},
        {Formatted("%#x", 1), 2 + 32},
        {Formatted("%f%%", 1.0), 128 + 1},
        {Formatted("%20.20d", 1), 40},
        {Formatted("%.40f", 1.0), 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.GetAllocLength(), c.alloc) << Chars(c.result);
}

TEST(CStringFormat, ReplacesOnlyThisStringsText)
{
    CString s("hello");
    CString shared(s);
    // The arguments point into the very text being replaced, so the result has to be complete
    // before the old block is let go.
    s.Format("%s-%s", Chars(s), Chars(s));
    EXPECT_EQ(s, "hello-hello");
    EXPECT_EQ(shared, "hello");

    s.Format("%d", 1);
    CString copy(s);
    s.Format("%s and %s", Chars(s), Chars(copy));
    EXPECT_EQ(s, "1 and 1");
}

// ---- Meta-type -------------------------------------------------------------------

TEST(CStringMetaType, KnownToQtByName)
{
    // The lookup by name comes before any other use of the meta-type in this test, since such a
    // use could itself register the type and hide a missing declaration.
    QMetaType byName = QMetaType::fromName("jx::CString");
    ASSERT_TRUE(byName.isValid());
    EXPECT_EQ(byName, QMetaType::fromType<CString>());

    QVariant v = QVariant::fromValue(CString("a\0b", 3));
    EXPECT_EQ(v.metaType(), byName);
    EXPECT_EQ(Bytes(v.value<CString>()), std::string("a\0b", 3));
}

// ---- Threads ---------------------------------------------------------------------

TEST(CStringThreads, SharedBlockSurvivesCopiesFromManyThreads)
{
    // The eight threads only read this string, so its characters need no lock. What they all
    // change is the block's reference count, twice or more in each of 2000 rounds, and a lost
    // update there would free the block early or never.
    CString s("text shared between threads");
    const char* block = s;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&s, t] {
            for (int i = 0; i < 2000; ++i) {
                CString copy(s);
                CString assigned;
                assigned = copy;
                if (i % 2 == 0)
                    assigned += static_cast<char>('a' + t);   // unshares while others still share
                EXPECT_EQ(copy, "text shared between threads");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // GetBuffer moves a shared string to a copy, so getting the old address back proves the count
    // has returned to 1. This holds only after the joins, when no thread still has a copy.
    EXPECT_EQ(s.GetBuffer(), block) << "every copy has given its reference back";
    EXPECT_EQ(s, "text shared between threads");
}

} // namespace
} // namespace jx
