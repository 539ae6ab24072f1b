// The bracket table of a part: group operations, the check and repair of
// brace and grand-staff groups, the barline rebuilding, and writing back
// as one step.
#include "Skeleton/CBracketTable.h"

#include "Skeleton/CStaff.h"
#include "Support/ScoreEditSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx::test {
namespace {

using Flags = std::vector<std::uint32_t>;

class BracketTableTest : public ::testing::Test, public ScoreEditSetup {
protected:
    // A table over a new first part of as many staves as flags, holding
    // those flags.
    CBracketTable& Table(const Flags& flags)
    {
        BuildPart(static_cast<int>(flags.size()), 1);
        m_table = std::make_unique<CBracketTable>(*score.GetPart(0));
        for (std::size_t i = 0; i < flags.size(); ++i)
            m_table->SetFlags(i, flags[i]);
        return *m_table;
    }
    static Flags FlagsOf(const CBracketTable& table)
    {
        Flags flags;
        for (std::size_t i = 0; i < table.GetCount(); ++i)
            flags.push_back(table.GetFlags(i));
        return flags;
    }

private:
    std::unique_ptr<CBracketTable> m_table;
};

struct GroupCase {
    const char* name;
    Flags before;
    int kind;
    std::vector<int> rows;    // empty: every row
    bool set;
    Flags after;
};

TEST_F(BracketTableTest, GroupOperationsSetAndClearTheirFieldOnly)
{
    const GroupCase cases[] = {
        {"a brace on one staff is a whole group", {0x7}, CBracketTable::groupBrace, {}, true, {0x77}},
        {"clearing brackets keeps the barline groups", {0x33, 0x55, 0x7}, CBracketTable::groupClearBrackets, {}, false,
         {0x3, 0x5, 0x7}},
        {"a grand staff over three", {0x7, 0x7, 0x7}, CBracketTable::groupGrandStaff, {}, true, {0x307, 0x107, 0x507}},
        {"rows left out between selected ones are untouched", {0x7, 0x7, 0x7}, CBracketTable::groupBrace, {0, 2}, true,
         {0x37, 0x7, 0x57}},
        {"clearing a brace takes its three bits", {0x37, 0x17, 0x57}, CBracketTable::groupBrace, {0, 1}, false,
         {0x7, 0x7, 0x57}},
        {"a cleared barline run keeps its edges joined outside", {0x3, 0x1, 0x1, 0x1, 0x1, 0x5},
         CBracketTable::groupBarline, {1, 2, 3}, false, {0x3, 0x5, 0x0, 0x3, 0x1, 0x5}},
        {"one cleared barline row ends as member and first", {0x3, 0x1, 0x5}, CBracketTable::groupBarline, {1}, false,
         {0x3, 0x3, 0x5}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBracketTable& table = Table(c.before);
        const std::vector<int> rows = c.rows.empty() ? table.AllRows() : c.rows;
        EXPECT_EQ(table.ApplyGroup(c.kind, rows, c.set), static_cast<int>(rows.size()));
        EXPECT_EQ(FlagsOf(table), c.after);
    }
}

TEST_F(BracketTableTest, BarlineGroupsRebuiltFromBracketsAndNormalised)
{
    CBracketTable& table = Table({0x37, 0x17, 0x57, 0x7, 0x7});
    table.BreakBarlinesByBrackets();
    EXPECT_EQ(FlagsOf(table), (Flags{0x33, 0x11, 0x55, 0x3, 0x5})) << "groups 1-3 and 4-5";

    // A staff left out of every barline group becomes its own; runs get
    // their edge marks added.
    for (std::size_t i = 0; i < 5; ++i)
        table.SetFlags(i, Flags{0x3, 0x5, 0x0, 0x1, 0x1}[i]);
    table.NormalizeBarlineGroups();
    EXPECT_EQ(FlagsOf(table), (Flags{0x3, 0x5, 0x7, 0x3, 0x5}));

    table.BreakAllByStaff();
    EXPECT_EQ(FlagsOf(table), (Flags{0x7, 0x7, 0x7, 0x7, 0x7}));
}

TEST_F(BracketTableTest, CheckFindsABraceStartingInsideAGrandStaffAndRepairSplitsIt)
{
    // A grand staff over staves 1-4 and a brace from staff 3 to 4.
    CBracketTable& table = Table({0x307, 0x107, 0x137, 0x557});
    EXPECT_EQ(table.CheckGroups(false), 2);
    EXPECT_EQ(FlagsOf(table), (Flags{0x307, 0x107, 0x137, 0x557})) << "the check changes nothing";
    EXPECT_EQ(table.CheckGroups(true), 2);
    EXPECT_EQ(FlagsOf(table), (Flags{0x307, 0x507, 0x337, 0x557})) << "closed on 2, restarted on 3";
    EXPECT_EQ(table.CheckGroups(false), -1);
}

TEST_F(BracketTableTest, CheckAndRepairOfOpenAndStrayMarks)
{
    struct Case {
        const char* name;
        Flags flags;
        int fault;
        Flags repaired;
    } const cases[] = {
        {"an unclosed last brace passes", {0x37, 0x17}, -1, {0x37, 0x17}},
        {"a member without an open group starts one", {0x7, 0x17, 0x57}, 1, {0x7, 0x37, 0x57}},
        {"a new start closes the group above", {0x37, 0x37, 0x57}, 1, {0x77, 0x37, 0x57}},
        {"a row outside closes the group above", {0x37, 0x17, 0x7}, 2, {0x37, 0x57, 0x7}},
        // A last mark with no group open becomes a group of its own, and the
        // member after it opens a new one.
        {"a stray last mark is a one-staff group", {0x57, 0x17, 0x57}, 0, {0x77, 0x37, 0x57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBracketTable& table = Table(c.flags);
        EXPECT_EQ(table.CheckGroups(false), c.fault);
        table.CheckGroups(true);
        EXPECT_EQ(FlagsOf(table), c.repaired);
        EXPECT_EQ(table.CheckGroups(false), -1) << "nothing left for the check at OK";
    }
}

TEST_F(BracketTableTest, ApplyIsOneStepAndNoneWhenNothingChanged)
{
    // More staves than the dialog's selection list holds.
    BuildPart(120, 1);
    CBracketTable table(*score.GetPart(0));
    table.ApplyGroup(CBracketTable::groupBrace, table.AllRows(), true);
    const int steps = history.GetUndoCount();
    table.Apply(transaction);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(Manager().GetStaff(0)->GetBracketing(), 0x37u);
    EXPECT_EQ(Manager().GetStaff(60)->GetBracketing(), 0x17u);
    EXPECT_EQ(Manager().GetStaff(119)->GetBracketing(), 0x57u);

    CBracketTable(*score.GetPart(0)).Apply(transaction);
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Manager().GetStaff(60)->GetBracketing(), 0x7u);
}

} // namespace
} // namespace jx::test
