/*
 * Checks the list control on a two-column QTableWidget, and more briefly the progress bar and the
 * refusal of common controls to be created at run time. The fixture attaches the control to a
 * form's table and fills three rows; the tests then change cells, data and selection through the
 * control and compare its answers with the table. Rows count from 0, and a failed lookup yields -1
 * while a failed change yields FALSE or -1.
 */
#include "Controls/CListCtrl.h"

#include "CString.h"
#include "ControlTestForm.h"
#include "Controls/CProgressCtrl.h"
#include "Controls/CTabCtrl.h"
#include "Controls/CTreeCtrl.h"
#include "Controls/ControlStyles.h"

#include <QProgressBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

// A two-column table bound as a list control with three rows.
class CListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = form.Add<QTableWidget>(7, kKindListCtrl, 0, 2);
        ASSERT_TRUE(list.Attach(table));
        for (const char* text : {"Hello", "world", "third"})
            ASSERT_EQ(list.InsertItem(list.GetItemCount(), text), list.GetItemCount() - 1);
    }
    // Unbinds the control while the form member still exists.
    void TearDown() override { list.Detach(); }

    ControlTestForm form;
    QTableWidget* table = nullptr;
    CListCtrl list;
};

// A row may be inserted at 0 up to the count, so 5 is refused with three rows. Insertion also
// creates the empty second cell, which callers can then use without a null check, and moves Hello
// to row 1.
TEST_F(CListCtrlTest, InsertAddsARowOfCellsWithinTheRows)
{
    EXPECT_EQ(list.InsertItem(-1, "x"), -1);
    EXPECT_EQ(list.InsertItem(5, "x"), -1);
    EXPECT_EQ(list.InsertItem(0, "first"), 0);
    EXPECT_EQ(list.GetItemCount(), 4);
    ASSERT_NE(table->item(0, 1), nullptr);
    EXPECT_TRUE(table->item(0, 1)->text().isEmpty());
    EXPECT_EQ(list.GetItemText(1, 0), "Hello");
    EXPECT_FALSE(list.DeleteItem(4));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 3);
}

// Text that is an integer as a whole is stored as an int variant; "42a" and the empty text stay
// strings. Either way GetItemText must return exactly what was set.
TEST_F(CListCtrlTest, WholeIntegersBecomeNumbers)
{
    const std::pair<const char*, bool> cases[] = {{"42", true}, {"-7", true}, {"42a", false}, {"", false}};
    for (auto [text, number] : cases) {
        ASSERT_TRUE(list.SetItemText(0, 1, text));
        const QVariant value = table->item(0, 1)->data(Qt::DisplayRole);
        EXPECT_EQ(value.typeId() == QMetaType::Int, number) << text;
        EXPECT_EQ(list.GetItemText(0, 1), text);
    }
    EXPECT_FALSE(list.SetItemText(3, 0, "x"));
}

TEST_F(CListCtrlTest, GetItemTextFillsASizedBufferInBytes)
{
    list.SetItemText(1, 1, "abcdef");
    list.SetItemText(2, 1, "\xC3\xA4\xC3\xB6");   // two characters, four bytes
    struct Case {
        int row;
        int size;
        int expected;
        const char* text;
    };
    // The size includes the terminating zero, so 4 leaves room for three bytes. A character is not
    // split: the second text has two-byte characters, and size 4 therefore copies two bytes, not
    // three.
    const Case cases[] = {{1, 4, 3, "abc"}, {1, 7, 6, "abcdef"}, {1, 1, 0, ""}, {2, 5, 4, "\xC3\xA4\xC3\xB6"},
                          {2, 4, 2, "\xC3\xA4"}, {2, 3, 2, "\xC3\xA4"}};
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(list.GetItemText(c.row, 1, buffer, c.size), c.expected) << c.row << "/" << c.size;
        EXPECT_STREQ(buffer, c.text);
        // The byte just behind the stated size must keep its filler, which proves that the
        // terminator stays inside the buffer.
        EXPECT_EQ(buffer[c.size], '#');
    }
    EXPECT_EQ(list.GetItemText(2, 1, nullptr, 0), 4);   // bytes, as copied
}

TEST_F(CListCtrlTest, ItemDataLivesInTheFirstCell)
{
    EXPECT_EQ(list.SetItemData(1, 0xABC), 1);
    EXPECT_EQ(list.SetItemData(3, 1), FALSE);
    EXPECT_EQ(list.GetItemData(1), 0xABCu);
    EXPECT_EQ(list.GetItemData(0), 0u);
    // A row past the end answers 0, the same as a row without data, so the result cannot tell the
    // two apart.
    EXPECT_EQ(list.GetItemData(3), 0u);
}

TEST_F(CListCtrlTest, SelectedRowsAreWalkedByPosition)
{
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    // The value 3 combines the focus bit, 1, with the selection bit, 2.
    EXPECT_TRUE(list.SetItemState(0, 3, 3));   // the focus bit is ignored
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_FALSE(list.SetItemState(3, 3, 3));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    POSITION position = list.GetFirstSelectedItemPosition();
    // A position is the row plus one, so that row 0 differs from null, which marks the end. Rows 0
    // and 2 become 1 and 3, and GetNextSelectedItem returns the current row while advancing the
    // position.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(position), 1);
    EXPECT_EQ(list.GetNextSelectedItem(position), 0);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(position), 3);
    EXPECT_EQ(list.GetNextSelectedItem(position), 2);
    EXPECT_EQ(position, nullptr);

    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), -1);
    // A zero state under the selection mask deselects the row.
    list.SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

TEST_F(CListCtrlTest, FindItemSearchesEveryCellAfterTheStartRow)
{
    list.SetItemText(2, 1, "Hello there");
    struct Case {
        UINT flags;
        const char* text;
        int start;
        int expected;
    };
    // The start row itself is skipped: "ell" from -1 finds Hello in row 0, but from 0 it finds
    // "Hello there" in the second column of row 2. LVFI_STRING needs the whole cell to match, so
    // "ell" fails there.
    const Case cases[] = {{LVFI_PARTIAL, "ell", -1, 0}, {LVFI_PARTIAL, "ell", 0, 2}, {LVFI_STRING, "ell", -1, -1},
                          {LVFI_STRING, "Hello", -1, 0},  {LVFI_STRING, "Hello", 0, -1}, {LVFI_PARTIAL, "there", -1, 2}};
    for (const Case& c : cases) {
        LVFINDINFO find;
        find.flags = c.flags;
        find.psz = c.text;
        EXPECT_EQ(list.FindItem(&find, c.start), c.expected) << c.text << " from " << c.start;
    }
    EXPECT_FALSE(list.SortItems(nullptr, 0));
}

// Creation fails even with a valid parent, so these controls have to be attached to widgets that
// already exist.
TEST(CommonControls, NoneCanBeCreatedAtRunTime)
{
    ControlTestForm form;
    CListCtrl list;
    CTreeCtrl tree;
    CTabCtrl tabs;
    CProgressCtrl progress;
    EXPECT_FALSE(list.Create(0, ControlTestForm::kRect, &form.window, 1));
    EXPECT_FALSE(tree.CreateEx(0, 0, ControlTestForm::kRect, &form.window, 2));
    EXPECT_FALSE(tabs.Create(0, ControlTestForm::kRect, &form.window, 3));
    EXPECT_FALSE(progress.CreateEx(0, 0, ControlTestForm::kRect, &form.window, 4));
}

TEST(CommonControls, ProgressBarTakesRangeAndPosition)
{
    ControlTestForm form;
    auto* bar = form.Add<QProgressBar>(9);
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Attach(bar));
    progress.SetRange(10, 20);
    EXPECT_EQ(bar->minimum(), 10);
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(progress.SetPos(15), 1);
    // SetPos answers 1 for success; the previous position would have been 15.
    EXPECT_EQ(progress.SetPos(17), 1);
    EXPECT_EQ(bar->value(), 17);
    progress.Detach();
}

} // namespace
} // namespace jx
