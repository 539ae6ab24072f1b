/*
 * Checks how command line elements are split into the program's path, switches and plain
 * arguments. Parse does this on separate objects, while Init fills the one instance that Current
 * returns. The text converters are shared by the whole process, so the fixture installs them
 * before each test and resets them afterwards.
 */
#include "base/ProgramArguments.h"

#include "TextConversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

class ProgramArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it also removes the converters set below.
        ProgramArguments::Reset();
        ProgramArguments::SetWideToNarrowConverter(ConvertWideToUtf8);
        ProgramArguments::SetNarrowToWideConverter(ConvertUtf8ToWide);
    }
    void TearDown() override { ProgramArguments::Reset(); }

    static ProgramArguments Parse(std::vector<std::wstring> elements)
    {
        ProgramArguments arguments;
        arguments.InitFromList(elements);
        return arguments;
    }
};

TEST_F(ProgramArgumentsTest, ClassifiesSwitchesAndPlainArguments)
{
    struct Case {
        std::wstring element;
        const char* key;     // null: a plain argument
        std::wstring value;  // the switch's value, or the plain argument
    };
    // The key ends at the first equals sign, so "--a=b=c" gives the key a and the value "b=c".
    // "--a" and "--a=" both give an empty value. A lone dash or slash has no key and stays a plain
    // argument.
    const Case cases[] = {
        {L"-V=3", "v", L"3"},
        {L"--v=3", "v", L"3"},
        {L"/v=3", "v", L"3"},
        {L"/x", "x", L""},
        {L"--a=b=c", "a", L"b=c"},
        {L"--a", "a", L""},
        {L"--a=", "a", L""},
        {L"--Log-File=/Home/Me/Run.LOG", "log-file", L"/Home/Me/Run.LOG"},
        {L"--\u00C4x=1", "\xC3\x84x", L"1"},     // only A to Z are lower-cased
        {L"\u3000 --v=2 \t", "v", L"2"},          // trimmed before it is classified
        {L"-", nullptr, L"-"},
        {L" / ", nullptr, L"/"},
        {L"plain.lnf", nullptr, L"plain.lnf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.element));
        ProgramArguments arguments = Parse({L"prog", c.element});
        if (c.key) {
            EXPECT_TRUE(arguments.IsSwitchPresent(c.key));
            EXPECT_EQ(arguments.GetSwitchTextWide(c.key), c.value);
            EXPECT_TRUE(arguments.GetArgs().empty());
        } else {
            ASSERT_EQ(arguments.GetArgs().size(), 1u);
            EXPECT_EQ(arguments.GetArgs()[0], c.value);
        }
    }
}

TEST_F(ProgramArgumentsTest, LoneDoubleDashEndsSwitches)
{
    // " -- " is trimmed before it is recognised. It is kept as the first plain argument, and
    // "--vmodule=a=1" after it is no longer read as a switch.
    ProgramArguments arguments = Parse({L"prog", L"--v=2", L" -- ", L"--vmodule=a=1", L"x"});
    EXPECT_TRUE(arguments.IsSwitchPresent("v"));
    EXPECT_FALSE(arguments.IsSwitchPresent("vmodule"));
    EXPECT_EQ(arguments.GetArgs(), (std::vector<std::wstring> {L"--", L"--vmodule=a=1", L"x"}));
}

TEST_F(ProgramArgumentsTest, LaterSwitchReplacesEarlierOne)
{
    // "-V" is lower-cased to the same key as "--v", so the second value, 4, replaces the 1.
    ProgramArguments arguments = Parse({L"prog", L"--v=1", L"-V=4"});
    EXPECT_EQ(arguments.GetSwitchText("v"), "4");
}

TEST_F(ProgramArgumentsTest, ProgramPathIsTrimmedAndCutAtZero)
{
    // The length 15 is given because the literal would otherwise end at the zero: one space, nine
    // characters of path, the zero and "junk".
    EXPECT_EQ(Parse({std::wstring(L" /bin/prog\0junk", 15)}).GetProgram(), L"/bin/prog");
    ProgramArguments blank = Parse({L" \t\u00A0"});
    EXPECT_TRUE(blank.GetProgram().empty());
    // An empty list has no first element, and the program's path is then empty.
    EXPECT_TRUE(Parse({}).GetProgram().empty());
}

TEST_F(ProgramArgumentsTest, NarrowValueIsEmptyForNonAsciiText)
{
    ProgramArguments arguments = Parse({L"prog", L"--log-file=/tmp/J\u00F6rg.log"});
    EXPECT_EQ(arguments.GetSwitchTextWide("log-file"), L"/tmp/J\u00F6rg.log");
    // An empty narrow text can mean an absent switch, an empty value or one that isn't ASCII. The
    // wide text or IsSwitchPresent tells them apart.
    EXPECT_EQ(arguments.GetSwitchText("log-file"), "");
    EXPECT_EQ(arguments.GetSwitchText("absent"), "");
    EXPECT_EQ(arguments.GetSwitchTextWide("absent"), L"");
}

TEST_F(ProgramArgumentsTest, InitReadsMainArgumentsOnce)
{
    const char* first[] = {"/usr/bin/melvane", "--v=3", "/home/me/score.lnf"};
    ASSERT_TRUE(ProgramArguments::Init(3, first));
    ProgramArguments* current = ProgramArguments::Current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetProgram(), L"/usr/bin/melvane");
    EXPECT_EQ(current->GetSwitchText("v"), "3");
    // A path beginning with "/" reads as a switch too.
    EXPECT_TRUE(current->IsSwitchPresent("home/me/score.lnf"));

    const char* second[] = {"other", "--v=9"};
    // A second Init returns false and leaves the first arguments in place, so v is still 3 and not
    // 9.
    EXPECT_FALSE(ProgramArguments::Init(2, second));
    EXPECT_EQ(ProgramArguments::Current()->GetSwitchText("v"), "3");
}

TEST_F(ProgramArgumentsTest, MissingConverterThrows)
{
    // Takes away the converters that SetUp installed. Calling an empty std::function throws
    // std::bad_function_call.
    ProgramArguments::Reset();
    ProgramArguments arguments;
    EXPECT_THROW(arguments.InitFromList({L"prog", L"--v=1"}), std::bad_function_call);
}

} // namespace
} // namespace jx
