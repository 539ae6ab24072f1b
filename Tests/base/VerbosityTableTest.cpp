/*
 * Checks how logging verbosity is worked out from two switch strings, a global level and a
 * comma-separated list of pattern=level entries. The wildcard matcher and the integer parser are
 * tested alone first, then through a table built from both strings. The table shares an int with
 * its caller: a well-formed global level is stored there negated, and a file that no pattern
 * matches gets the negated value back as its level.
 */
#include "base/VerbosityTable.h"

#include <gtest/gtest.h>

#include <climits>

namespace jx {
namespace {

TEST(VerbosityTableTest, PatternMatching)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // The match covers the whole text and is case-sensitive, and "*" may stand for nothing, as the
    // last one does in "a*c*". The last two rows show that either slash matches the other,
    // whichever side it is on.
    const Case cases[] = {
        {"ScanDlg", "ScanDlg", true},
        {"ScanDlg", "scandlg", false},
        {"ScanDlg", "Scan*", true},
        {"ScanDlg", "*Dlg", true},
        {"ScanDlg", "S?anDlg", true},
        {"ScanDlg", "ScanDl", false},
        {"ScanDlg", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"", "a", false},
        {"abc", "a*c*", true},
        {"abc", "*x", false},
        {"src\\ui\\view.cpp", "*/ui/*", true},
        {"src/ui/view.cpp", "*\\ui\\*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchVerbosityPattern(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(VerbosityTableTest, IntegerParsing)
{
    struct Case {
        const char* text;
        int value;
        bool ok;
    };
    // A false result still comes with a value: the digits read so far ("12ab" gives 12), or the
    // nearest int limit on overflow.
    const Case cases[] = {
        {"6", 6, true},
        {"-2", -2, true},
        {"+4", 4, true},
        {"", 0, false},
        {"x", 0, false},
        {"12ab", 12, false},
        {" 3", 3, false},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"2147483648", INT_MAX, false},
        {"-99999999999999", INT_MIN, false},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a parse that failed without writing its output
        // would show.
        int value = 12345;
        EXPECT_EQ(ParseLogInteger(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(VerbosityTableTest, GlobalLevelSetsMinimumSeverityOnlyWhenWellFormed)
{
    struct Case {
        const char* v;
        int minSeverity;
    };
    // " 3" parses to 3 but is reported as malformed, so the minimum severity stays 0.
    const Case cases[] = {{"6", -6}, {"-2", 2}, {"abc", 0}, {" 3", 0}, {"", 0}};
    for (const Case& c : cases) {
        int minSeverity = 0;
        VerbosityTable table(c.v, "", &minSeverity);
        EXPECT_EQ(minSeverity, c.minSeverity) << c.v;
        EXPECT_EQ(table.GetVerbosityLevel("any/file.cpp"), -c.minSeverity) << c.v;
    }
}

TEST(VerbosityTableTest, ModulePatternsFromTheSwitchText)
{
    int minSeverity = 0;
    // Blanks around entries are trimmed, empty entries dropped and a doubled "=" taken as one,
    // which leaves four patterns.
    VerbosityTable table("", " foo==3 ,, bar=2x,\tbaz ,src/*=5,", &minSeverity);
    const std::vector<VerbosityPattern>& patterns = table.Patterns();
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[0].pattern, "foo");
    EXPECT_EQ(patterns[0].level, 3);
    EXPECT_EQ(patterns[1].pattern, "bar");
    EXPECT_EQ(patterns[1].level, 2);   // best effort
    EXPECT_EQ(patterns[2].pattern, "");  // no "=": empty key, level 0
    EXPECT_EQ(patterns[2].level, 0);
    EXPECT_EQ(patterns[2].target, VerbosityPattern::MODULE);
    EXPECT_EQ(patterns[3].target, VerbosityPattern::WHOLE_PATH);
}

TEST(VerbosityTableTest, LevelForASourceFile)
{
    int minSeverity = 0;
    // The global "1" sets minSeverity to -1, so unmatched files such as ScanDlg2.cpp get level 1.
    VerbosityTable table("1", "a=1,a=4,ScanDlg=6,view=2,*/midi/*=3", &minSeverity);
    struct Case {
        const char* file;
        int level;
    };
    const Case cases[] = {
        {"/src/ui/ScanDlg.cpp", 6},
        {"C:\\src\\ui\\ScanDlg.cpp", 6},
        {"a.cpp", 1},                    // the first pattern wins
        {"/src/view-inl.h", 2},          // "-inl" is not part of the module name
        {"/src/x.y.cpp", -minSeverity},  // module "x.y" matches nothing
        {"/src\\midi\\Driver.cpp", 3},   // a path pattern's "/" matches "\"
        {"ScanDlg2.cpp", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetVerbosityLevel(c.file), c.level) << c.file;
}

TEST(VerbosityTableTest, EmptyKeyMatchesOnlyAnEmptyModuleName)
{
    int minSeverity = 0;
    VerbosityTable table("", "foo", &minSeverity);
    EXPECT_EQ(table.GetVerbosityLevel("/src/foo.cpp"), 0);
    // The table reads this variable at each lookup, so it must outlive the table.
    minSeverity = -4;
    EXPECT_EQ(table.GetVerbosityLevel("/src/foo.cpp"), 4);
    EXPECT_EQ(table.GetVerbosityLevel("/src/.cpp"), 0);
}

} // namespace
} // namespace jx
