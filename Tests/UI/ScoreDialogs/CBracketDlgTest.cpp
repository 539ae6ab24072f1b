// The bracketing dialog over the table of a part built for the test: group
// buttons on selected rows with the dialog's follow-ups, the check at OK,
// and the drawn rows.
#include "CBracketDlg.h"

#include "Controls/ColorConversion.h"
#include "DialogDriver.h"
#include "Skeleton/CBracketTable.h"
#include "Skeleton/CStaff.h"
#include "Support/ScoreEditSetup.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"

#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx::test {
namespace {

using Flags = std::vector<std::uint32_t>;

// Each test describes its staves as bracketing flags. In the lowest hex digit 1 marks a row in a
// barline group, 2 adds its start and 4 its end, so 3, 1, 5 is one group over three rows and 7 is
// a group of one. The next digit does the same for the brace and the third for the grand staff.
class CBracketDlgTest : public ::testing::Test, public ScoreEditSetup {
protected:
    void SetUp() override
    {
        // The theme is shared by the whole process, so it is installed only when none is current,
        // and TearDown releases only what this test installed.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            m_installedTheme = true;
        }
    }
    void TearDown() override
    {
        if (m_installedTheme)
            ReleaseApplicationTheme();
    }
    // The part's staves with these flags, named after their numbers, and a
    // table and dialog over them.
    CBracketDlg& Dialog(const Flags& flags)
    {
        // One staff per flag value; the flags must be on the staves before the table is built from
        // the part.
        BuildPart(static_cast<int>(flags.size()), 1);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            Manager().GetStaff(static_cast<int>(i))->SetBracketingDirect(flags[i]);
            Manager().GetStaff(static_cast<int>(i))->SetName(CString(("Staff " + std::to_string(i + 1)).c_str()));
        }
        table = std::make_unique<CBracketTable>(*score.GetPart(0));
        // The dialog gets a plain pointer to the table, so the table must live at least as long as
        // the dialog.
        dialog = std::make_unique<CBracketDlg>(table.get());
        return *dialog;
    }
    // Reads the table, not the staves, because the dialog's changes stay in the table.
    Flags TableFlags() const
    {
        Flags flags;
        for (std::size_t i = 0; i < table->GetCount(); ++i)
            flags.push_back(table->GetFlags(i));
        return flags;
    }
    void Select(std::initializer_list<int> rows)
    {
        // Index -1 addresses every row, so old selections are cleared before the new ones are set.
        dialog->GetList().SetSel(-1, FALSE);
        for (int row : rows)
            dialog->GetList().SetSel(row, TRUE);
        // The list tells the dialog only of the user's own selecting.
        dialog->UpdateButtons();
    }
    // A real click on the button, found by its object name, so the dialog's own handler runs with
    // its follow-up work.
    void Press(const char* name)
    {
        auto* button = dialog->HandleWidget()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    bool Enabled(int id) { return dialog->GetDlgItem(id)->HandleWidget()->isEnabled(); }

    // Declared before the dialog, so it is destroyed after it.
    std::unique_ptr<CBracketTable> table;
    std::unique_ptr<CBracketDlg> dialog;
    DialogDriver driver;

private:
    bool m_installedTheme = false;
};

TEST_F(CBracketDlgTest, ClearingBarlinesOfInnerRowsLeavesThreeGroups)
{
    CBracketDlg& bracketing = Dialog({0x3, 0x1, 0x1, 0x1, 0x1, 0x5});
    EXPECT_EQ(driver.Run(bracketing, {[&] {
                             EXPECT_FALSE(Enabled(CBracketDlg::kBraceSetId)) << "nothing selected";
                             EXPECT_TRUE(Enabled(CBracketDlg::kBarlineClearId));
                             // Rows count from 0, so these are staves 2, 3 and 4. The breaks fall
                             // between them: row 1 gains an end (0x5), row 2 a start and an end
                             // (0x7), and row 3 a start (0x3).
                             Select({1, 2, 3});
                             EXPECT_TRUE(Enabled(CBracketDlg::kBraceSetId));
                             Press("btnBarlineClear");
                             DialogDriver::Click(bracketing, IDOK);
                         }}),
              IDOK);
    EXPECT_EQ(TableFlags(), (Flags{0x3, 0x5, 0x7, 0x3, 0x1, 0x5})) << "groups 1-2, 3 and 4-6";
    // The table holds 0x7 for this row while the staff still has 0x1: OK alone does not write to
    // the score.
    EXPECT_EQ(Manager().GetStaff(2)->GetBracketing(), 0x1u) << "the staves wait for the caller";
}

TEST_F(CBracketDlgTest, BreakingByBracketsFollowsTheBrace)
{
    // A brace covers staves 1 to 3, and each of the five staves has its own barline group.
    // Breaking by brackets joins the braced three into one group (3, 1, 5) and the two staves left
    // over into another (3, 5).
    CBracketDlg& bracketing = Dialog({0x37, 0x17, 0x57, 0x7, 0x7});
    driver.Run(bracketing, {[&] {
                   Press("checkBoxByBrackets");
                   // While the groups follow the brackets, they cannot be cleared by hand.
                   EXPECT_FALSE(Enabled(CBracketDlg::kBarlineClearId));
                   DialogDriver::Click(bracketing, IDOK);
               }});
    EXPECT_EQ(TableFlags(), (Flags{0x33, 0x11, 0x55, 0x3, 0x5}));
}

TEST_F(CBracketDlgTest, ABraceOverTwoSeparateRowsMarksTheirEdgesOnly)
{
    CBracketDlg& bracketing = Dialog({0x7, 0x7, 0x7});
    driver.Run(bracketing, {[&] {
                   // The correction starts switched on, so this first press turns it off.
                   Press("checkBoxGroupsCorrection");
                   Select({0, 2});
                   Press("btnBraceSet");
                   // Row 0 gets the brace's start and row 2 its end, while the unselected row
                   // between them stays 0x7.
                   EXPECT_EQ(TableFlags(), (Flags{0x37, 0x7, 0x57}));
                   // With the correction on, the same choice is made whole.
                   Press("checkBoxGroupsCorrection");
                   // Each selected row now has both start and end, which makes two braces of one
                   // row each.
                   EXPECT_EQ(TableFlags(), (Flags{0x77, 0x7, 0x77}));
                   DialogDriver::Click(bracketing, IDCANCEL);
               }});
}

TEST_F(CBracketDlgTest, AFaultAtOkIsReportedOnItsRowAndRetryKeepsTheDialog)
{
    // The grand staff runs over all four staves, while a brace starts inside it on staff 3. That
    // is the row the check reports.
    CBracketDlg& bracketing = Dialog({0x307, 0x107, 0x137, 0x557});
    // Both answers are queued in the order the boxes will appear: Retry for the first OK, Cancel
    // for the second, which then closes the dialog with IDCANCEL.
    driver.AnswerMessageBox(IDRETRY);
    driver.AnswerMessageBox(IDCANCEL);
    const INT_PTR result = driver.Run(bracketing, {[&] { DialogDriver::Click(bracketing, IDOK); },
                                                   [&] {
                                                       EXPECT_TRUE(bracketing.HandleWidget()->isVisible());
                                                       // After Retry the faulty row is the only one
                                                       // selected. Row 2 here is "part 3" in the message,
                                                       // which counts from 1.
                                                       EXPECT_EQ(bracketing.GetList().GetSelCount(), 1);
                                                       EXPECT_EQ(bracketing.GetList().GetSel(2), TRUE);
                                                       DialogDriver::Click(bracketing, IDOK);
                                                   }});
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes().front(), "Error at part 3 (Staff 3)");
}

// Six staves: a brace over 1-3, a grand staff over 4-5, barline groups
// 1-3, 4-5 and 6; the last row selected.
TEST_F(CBracketDlgTest, RowsShowTheirGroupsInTheMarkerColours)
{
    CBracketDlg& bracketing = Dialog({0x33, 0x11, 0x55, 0x303, 0x505, 0x7});
    driver.Run(bracketing, {[&] {
                   // Rows 0 and 1 are the ones sampled below, so the selection is put on another
                   // row to keep its highlight off them.
                   Select({5});
                   auto* list = qobject_cast<QListWidget*>(bracketing.GetList().HandleWidget());
                   EXPECT_EQ(list->visualItemRect(list->item(0)).height(), CBracketDlg::kRowHeight);
                   // The viewport is grabbed, not the whole list, because visualItemRect gives its
                   // positions in viewport coordinates.
                   const QImage rows = list->viewport()->grab().toImage();
                   // The brace band on an inner row, and the barline strip
                   // on the first.
                   const QRect inner = list->visualItemRect(list->item(1));
                   // Sampled two pixels below the row's top edge: on an inner row the brace band
                   // must reach up towards the row above.
                   EXPECT_EQ(rows.pixelColor(inner.left() + 20, inner.top() + 2).rgb(),
                             QColorFromColorRef(GetThemeColor(THEME_COLOR_BRACE_MARKER)).rgb());
                   const QRect last = list->visualItemRect(list->item(0));
                   EXPECT_EQ(rows.pixelColor(last.right() - 7, last.center().y()).rgb(),
                             QColorFromColorRef(GetThemeColor(THEME_COLOR_BARLINE_MARKER)).rgb());
                   DialogDriver::SaveScreenshot(bracketing, "bracketing-options.png");
                   DialogDriver::Click(bracketing, IDCANCEL);
               }});
}

} // namespace
} // namespace jx::test
