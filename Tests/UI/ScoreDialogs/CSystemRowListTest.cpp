// The System Manager's rows over a part built in code: an ossia staff on
// top, three regular staves, names and programs taken from the staves and
// the voice table, insertion in staff order and the staff-count rules.
#include "CSystemRowList.h"

#include "CMelvane4Doc.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CMidiInstrument.h"
#include "Tables/CScoreVoiceTable.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// One document serves the whole suite. Its first part has the ossia as staff 0 and the regular
// staves as staves 1 to 3. What a test changes on a staff stays changed for the tests that run
// after it, so no test should rely on untouched voice programs.
class CSystemRowListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        document = new CMelvane4Doc;
        ASSERT_TRUE(document->OnNewDocument());
        CSystemManager& manager = *Part().GetSystemManager();
        CEditTransaction& transaction = *document->GetTransaction();
        // Staves are created through the document's own transaction, so all the creations have to
        // lie between Begin and End.
        transaction.Begin(1);
        // The current staff count as position puts each new staff below the others. The loop fills
        // up to three regular staves, whatever smaller number the new document starts with.
        while (manager.GetRegularStaffCount() < 3)
            ASSERT_NE(manager.CreateStaff(transaction, ossiaNone, manager.GetStaffCount()), nullptr);
        // An ossia above the first regular staff: the part's first staff.
        ASSERT_NE(manager.CreateStaff(transaction, ossiaAbove, 0), nullptr);
        transaction.End();
        // GetStaff counts the ossia and GetRegularStaff does not, so from here on staff r + 1 of
        // the part is regular staff r.
        ASSERT_FALSE(manager.GetStaff(0)->IsRegular());
        ASSERT_EQ(manager.GetStaffCount(), 4u);
    }
    static void TearDownTestSuite()
    {
        delete document;
        document = nullptr;
    }
    static CPart& Part() { return *document->GetScore()->GetPart(0); }
    static CSystemManager& Manager() { return *Part().GetSystemManager(); }

    static CMelvane4Doc* document;
};

CMelvane4Doc* CSystemRowListTest::document = nullptr;

TEST_F(CSystemRowListTest, RowsOfAPartSkipItsOssiaAndNumberTheRegularStaves)
{
    CSystemRowList rows;
    rows.BuildFromPart(Part());
    ASSERT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(rows.GetPart(), &Part());
    // Row, staff number and regular staff share the index r, while the same staff is number r + 1
    // in the part's full list. A freshly built row has no measure and is not marked as present.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.GetRow(r).GetStaffNumber(), r);
        EXPECT_EQ(rows.GetStaff(r), Manager().GetRegularStaff(r));
        EXPECT_EQ(rows.GetRow(r).ossia, 0);
        EXPECT_EQ(rows.GetRow(r).present, 0);
        EXPECT_EQ(rows.GetRow(r).measure, nullptr);
        EXPECT_EQ(rows.GetRow(r).name, Manager().GetRegularStaff(r)->GetName());
        EXPECT_EQ(rows.GetRow(r).GetPart(), &Part());
    }
    // The ossia row the list would make names itself by its kind.
    const CSystemRow ossia = CSystemRow::FromStaff(*Manager().GetStaff(0));
    EXPECT_EQ(ossia.name, CString("Ossia (top)"));
    EXPECT_EQ(ossia.abbreviation, CString());
    EXPECT_EQ(ossia.ossia, 1);
    // An ossia has no place in the count of regular staves, hence -1 for its number.
    EXPECT_EQ(ossia.GetStaffNumber(), -1);
}

TEST_F(CSystemRowListTest, ProgramsLeftToTheStaffAreTheVoiceTableEntrysAndRowsCopyNamesAndPrograms)
{
    CStaff& staff = *Manager().GetRegularStaff(1);
    const CScoreVoiceTable& table = document->GetScore()->GetVoiceTable();
    ASSERT_GE(table.GetCount(), 2);
    const int entryProgram = table.GetEntry(staff.GetVoiceTableIndex()).program;
    // Voice 0 is left to the staff, so its program is looked up in the voice table entry the staff
    // points to; voice 2 gets a program of its own. Both are set before BuildFromPart, which reads
    // them from the staff.
    staff.SetVoiceProgram(0, CMidiInstrument::kProgramAsStaff);
    staff.SetVoiceProgram(2, 40);
    CSystemRowList rows;
    rows.BuildFromPart(Part());
    EXPECT_EQ(rows.GetVoiceProgram(1, 0), entryProgram);
    EXPECT_EQ(rows.GetVoiceProgram(1, 2), 40);

    // Row 0 takes the names and the index of table entry 1, and all four of its voices get that
    // entry's program.
    rows.SetFromTemplate(0, 1, table);
    EXPECT_EQ(rows.GetRow(0).name, table.GetEntry(1).GetName());
    EXPECT_EQ(rows.GetRow(0).abbreviation, table.GetEntry(1).GetShortName());
    EXPECT_EQ(rows.GetRow(0).templateIndex, 1);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(rows.GetVoiceProgram(0, v), table.GetEntry(1).program);
    rows.SetNames(2, "Vc.", "Cello");
    rows.SetVoiceProgram(2, 3, 42);
    // The target comes first: row 1 takes the names and voice programs of row 2, among them the 42
    // of voice 3, but goes on standing for its own staff.
    rows.CopyRow(1, 2);
    EXPECT_EQ(rows.GetRow(1).name, CString("Cello"));
    EXPECT_EQ(rows.GetRow(1).abbreviation, CString("Vc."));
    EXPECT_EQ(rows.GetVoiceProgram(1, 3), 42);
    EXPECT_EQ(rows.GetStaff(1), &staff) << "the row keeps its staff";
    // The lists never change the score.
    EXPECT_EQ(staff.GetVoiceProgram(2), 40);
    EXPECT_NE(staff.GetName(), CString("Cello"));
}

TEST_F(CSystemRowListTest, FindOrInsertKeepsStaffOrderAndTakesTheStaffOfThatNumber)
{
    CSystemRowList all;
    all.BuildFromPart(Part());
    CSystemRowList rows;
    // Takes the part from the other list and builds the rows from it, so the three rows are there
    // again.
    rows.RebuildFromPartOf(all);
    ASSERT_EQ(rows.GetCount(), 3);
    // Leaves one row, that of staff number 2, at index 0. From here on a row's index and its staff
    // number differ.
    rows.Assign(all, 2, 2);
    ASSERT_EQ(rows.GetCount(), 1);
    rows.SetNames(0, "X", "Edited");

    // The argument is a staff number and the answer a row index. Staff 2 already has its row at
    // index 0, and the edited name shows that the row was not built again.
    EXPECT_EQ(rows.FindOrInsert(2), 0) << "present: nothing changes";
    EXPECT_EQ(rows.GetCount(), 1);
    EXPECT_EQ(rows.GetRow(0).name, CString("Edited"));

    // Staff 0 goes in before the row of staff 2, then staff 1 between the two, so the edited row
    // moves from index 0 to 1 and then to 2.
    EXPECT_EQ(rows.FindOrInsert(0), 0);
    EXPECT_EQ(rows.FindOrInsert(1), 1);
    ASSERT_EQ(rows.GetCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.GetRow(r).GetStaffNumber(), r);
        // Staff numbers count regular staves: the ossia on top is not
        // the staff of number 0.
        EXPECT_EQ(rows.GetStaff(r), Manager().GetRegularStaff(r));
    }
    EXPECT_EQ(rows.GetRow(2).name, CString("Edited")) << "the row moved up with its fields";
    rows.SetPresent(1);
    EXPECT_EQ(rows.GetRow(1).present, 1);
    rows.ClearPresent(1);
    EXPECT_EQ(rows.GetRow(1).present, 0);
}

TEST_F(CSystemRowListTest, StavesMayBeInsertedIntoAPartOfOneAndRemovedFromAPartOfMore)
{
    CSystemRowList rows;
    rows.BuildFromPart(Part());
    // With three regular staves the part takes no further staff but may lose one; the part with a
    // single staff below answers the other way round.
    EXPECT_FALSE(rows.CanInsertStaff());
    EXPECT_TRUE(rows.CanRemoveStaff());
    EXPECT_TRUE(rows.IsStaffVisible(0));

    // A separate document, because the deletions below would otherwise take staves away from the
    // one the suite shares.
    CMelvane4Doc single;
    ASSERT_TRUE(single.OnNewDocument());
    CPart& part = *single.GetScore()->GetPart(0);
    CEditTransaction& transaction = *single.GetTransaction();
    transaction.Begin(1);
    // Deletes the top staff until one is left. The count is read again in each round, since a
    // deletion changes it and the next staff becomes staff 0.
    while (part.GetSystemManager()->GetStaffCount() > 1)
        ASSERT_TRUE(part.GetSystemManager()->GetStaff(0)->Delete(transaction));
    transaction.End();
    CSystemRowList one;
    one.BuildFromPart(part);
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_TRUE(one.CanInsertStaff());
    EXPECT_FALSE(one.CanRemoveStaff());
}

} // namespace
} // namespace jx::test
