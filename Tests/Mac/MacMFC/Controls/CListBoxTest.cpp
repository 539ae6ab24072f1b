/*
 * Exercises list box calls on a QListWidget: sorted and indexed insertion, selection, caret, tab
 * stops, owner drawing and the messages a parent hands back to its control, plus text selection in
 * an edit control. The fixture takes the list from a form by its id and counts
 * itemSelectionChanged, so a test can show that changes made by the program do not notify the
 * owner. The owner-draw test instead attaches a dialog to the parent widget, paints the list with
 * grab() and reads what the dialog was asked to draw.
 */
#include "Controls/CListBox.h"

#include "CString.h"
#include "ControlTestForm.h"
#include "Controls/CEdit.h"
#include "Controls/ControlStyles.h"
#include "GDI/CDC.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// The end is exclusive, so 2 to 5 takes the characters at 2, 3 and 4. An end of -1 reaches the end
// of the text, and a start of -1 removes the selection. That last case must follow one that
// selects text, otherwise an empty result would prove nothing. selectionChanged stays silent
// throughout.
TEST(CEditControl, SetSelSelectsByStartAndEnd)
{
    ControlTestForm form;
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_RIGHT, ControlTestForm::kRect, &form.window, 3));
    auto* line = qobject_cast<QLineEdit*>(edit.HandleWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    line->setText("abcdef");
    int notified = 0;
    QObject::connect(line, &QLineEdit::selectionChanged, [&] { ++notified; });
    struct Case {
        int start;
        int end;
        const char* selected;
    };
    const Case cases[] = {{2, 5, "cde"}, {0, -1, "abcdef"}, {-1, 3, ""}};
    for (const Case& c : cases) {
        edit.SetSel(c.start, c.end);
        EXPECT_EQ(line->selectedText(), c.selected) << c.start << "," << c.end;
    }
    EXPECT_EQ(notified, 0);
}

// A form list box reached through its window, with an owner's handler count.
class CListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget = form.Add<QListWidget>(5);
        list = static_cast<CListBox*>(form.window.GetDlgItem(5));
        ASSERT_NE(list, nullptr);
        QObject::connect(widget, &QListWidget::itemSelectionChanged, [this] { ++selectionChanges; });
    }

    // Reads the rows back through the control rather than the widget, so order checks also cover
    // GetCount and GetText.
    std::vector<CString> Texts() const
    {
        std::vector<CString> texts;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    }

    ControlTestForm form;
    QListWidget* widget = nullptr;
    CListBox* list = nullptr;
    int selectionChanges = 0;
};

// Starting from b, d, each insertion shifts the rows for the next: a goes to 0, c to 2 and e to 4.
// The second d lands at 4, behind its equal at 3. Z goes first because its byte value is below
// that of the lowercase letters.
TEST_F(CListBoxTest, SortedListInsertsByByteOrderAfterEqualTexts)
{
    list->ModifyStyle(0, LBS_SORT);
    list->AddString("b");
    list->AddString("d");
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"c", 2}, {"e", 4}, {"d", 4}, {"Z", 0}};
    for (auto [text, index] : cases)
        EXPECT_EQ(list->AddString(text), index) << text;
    EXPECT_EQ(Texts(), (std::vector<CString>{"Z", "a", "b", "c", "d", "d", "e"}));
    // Z moved the rows down by one, so the equal texts are now at 4 and 5. Data set on one must
    // not show up on the other.
    list->SetItemData(5, 77);   // the second d
    EXPECT_EQ(list->GetItemData(5), 77u);
    EXPECT_EQ(list->GetItemData(4), 0u);
}

// Index -1 appends, and an insertion index may not exceed the count: with two rows, 3 is refused.
// DeleteString answers with the number of rows left, here 2 of 3.
TEST_F(CListBoxTest, InsertAndDeleteCheckTheirIndexes)
{
    EXPECT_EQ(list->InsertString(-1, "a"), 0);
    EXPECT_EQ(list->InsertString(-1, "b"), 1);
    EXPECT_EQ(list->InsertString(3, "x"), LB_ERR);
    EXPECT_EQ(list->InsertString(-2, "x"), LB_ERR);
    EXPECT_EQ(list->InsertString(0, "c"), 0);
    EXPECT_EQ(Texts(), (std::vector<CString>{"c", "a", "b"}));
    EXPECT_EQ(list->DeleteString(3), LB_ERR);
    EXPECT_EQ(list->DeleteString(0), 2);
    // Two rows remain, so row 2 is past the end. GetItemData reports that as LB_ERR in its
    // unsigned result, hence the cast.
    EXPECT_EQ(static_cast<int>(list->GetItemData(2)), LB_ERR);
    EXPECT_EQ(list->GetSel(2), LB_ERR);
    EXPECT_EQ(list->FindStringExact(-1, "b"), 1);
    // The search begins after the given row and does not wrap: a is at row 0, so starting from row
    // 1 misses it. The next check shows that case matters.
    EXPECT_EQ(list->FindStringExact(1, "a"), LB_ERR);
    EXPECT_EQ(list->FindStringExact(-1, "B"), LB_ERR);
}

// With m_bHasStrings off, the pointer given to AddString is kept as the row's data and the row has
// no text. Here it points to an int, so it must not be read as characters.
TEST_F(CListBoxTest, WithoutStringsTheValueBecomesTheData)
{
    list->m_bHasStrings = FALSE;
    int record = 0;
    EXPECT_EQ(list->AddString(reinterpret_cast<LPCTSTR>(&record)), 0);
    EXPECT_EQ(list->GetItemData(0), reinterpret_cast<DWORD_PTR>(&record));
    EXPECT_TRUE(widget->item(0)->text().isEmpty());
}

TEST_F(CListBoxTest, SelectionOperationsAnswerAsListed)
{
    EXPECT_EQ(list->SetCurSel(0), LB_ERR);   // empty
    for (const char* text : {"a", "b", "c", "d"})
        list->AddString(text);
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    // Success is answered with 0, not with the selected row; GetCurSel gives the row.
    EXPECT_EQ(list->SetCurSel(2), 0);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->SetSel(0, TRUE), 1);
    EXPECT_EQ(list->GetCurSel(), LB_ERR);   // two selected
    EXPECT_EQ(list->GetSelCount(), 2);
    int rows[4] = {};
    // The first argument limits how many rows are written: two are selected, but room for one
    // yields one, the lowest.
    EXPECT_EQ(list->GetSelItems(1, rows), 1);
    EXPECT_EQ(rows[0], 0);
    // Row -1 addresses the whole list, so this clears both selected rows at once.
    EXPECT_EQ(list->SetSel(-1, FALSE), 1);
    EXPECT_EQ(list->GetSelCount(), 0);
    EXPECT_EQ(list->SetSel(4, TRUE), LB_ERR);

    struct Range {
        int first;
        int last;
        int answer;
        int selected;
    };
    // The answer is last - first + 1 before clipping to the list, while the selection is clipped
    // to rows 0 to 3. So -5 to 2 answers 8 but selects three rows, and 2 to 9 answers 8 but
    // selects two. A reversed range answers 0 and selects nothing.
    const Range ranges[] = {{3, 1, 0, 0}, {-5, 2, 8, 3}, {2, 9, 8, 2}};
    for (const Range& r : ranges) {
        list->SetSel(-1, FALSE);
        EXPECT_EQ(list->SelItemRange(TRUE, r.first, r.last), r.answer) << r.first << ".." << r.last;
        EXPECT_EQ(list->GetSelCount(), r.selected);
    }
    EXPECT_EQ(selectionChanges, 0);
}

TEST_F(CListBoxTest, CaretIndexIsKeptOnTheWidget)
{
    for (const char* text : {"a", "b", "c", "d", "e"})
        list->AddString(text);
    list->SetCurSel(1);
    EXPECT_EQ(list->GetCaretIndex(), 1);
    // Moving the caret leaves the current row at 1. A second control attached to the same widget
    // also sees 4, so the value does not belong to one control object.
    EXPECT_EQ(list->SetCaretIndex(4), 0);
    EXPECT_EQ(list->GetCaretIndex(), 4);
    EXPECT_EQ(widget->currentRow(), 1);
    CListBox other;
    ASSERT_TRUE(other.Attach(widget));
    EXPECT_EQ(other.GetCaretIndex(), 4);
    other.Detach();
}

TEST_F(CListBoxTest, ResetContentDeselectsQuietlyButClearsInTheOpen)
{
    list->AddString("a");
    list->AddString("b");
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    list->SetSel(1, TRUE);
    int currentChanges = 0;
    QObject::connect(widget, &QListWidget::currentRowChanged, [&] { ++currentChanges; });
    widget->setCurrentRow(1);
    // Drops the change caused by the setup line above, so the count covers ResetContent alone.
    currentChanges = 0;
    // Starts as true so that the test also fails if the model reset never happens. The handler
    // samples the blocking state just as clearing begins; model views and other listeners depend
    // on that moment.
    bool blockedWhileClearing = true;
    QObject::connect(widget->model(), &QAbstractItemModel::modelAboutToBeReset,
                     [&] { blockedWhileClearing = widget->signalsBlocked(); });
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(currentChanges, 0);   // SetCurSel(-1) is quiet
    EXPECT_FALSE(blockedWhileClearing);
    EXPECT_EQ(selectionChanges, 0);
}

TEST_F(CListBoxTest, TabStopsAreCopiedWithinTheirCount)
{
    int stops[] = {10, 20, 30};
    EXPECT_EQ(list->SetTabStops(3, stops), 0);
    EXPECT_EQ(list->GetTabStopCount(), 3);
    int out[4] = {-1, -1, -1, -1};
    // Asking for more stops than the three stored copies nothing, not even the ones that exist.
    // The -1 values make any write visible.
    list->GetTabStops(4, out);
    EXPECT_EQ(out[0], -1);
    list->GetTabStops(2, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], -1);
}

// A dialog that records the owner-drawn items it is asked to draw.
class OwnerDrawDialog : public CWnd {
public:
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override
    {
        ids.push_back(id);
        rows.push_back(item->itemID);
        data.push_back(item->itemData);
        // The item's hDC carries a QPainter pointer, from which a CDC is obtained. The flag stays
        // true once one row had a device context.
        hadDC = hadDC || CDC::FromHandle(static_cast<QPainter*>(item->hDC)) != nullptr;
    }
    std::vector<int> ids;
    std::vector<UINT> rows;
    std::vector<DWORD_PTR> data;
    bool hadDC = false;
};

TEST(CListBoxOwnerDraw, EachRowReachesDrawItemWithADC)
{
    QWidget form;
    OwnerDrawDialog dialog;
    dialog.Attach(&form);
    auto* widget = new QListWidget(&form);
    SetControlID(widget, 12, 0);
    // Both rows must fit in the view, since rows out of sight are not painted and would not reach
    // the dialog.
    widget->resize(100, 100);
    {
        CListBox list;
        ASSERT_TRUE(list.Attach(widget));
        list.AddString("one");
        list.AddString("two");
        list.SetItemData(1, 0xBEEF);
        list.EnableOwnerDraw();
        // grab() renders the widget at once without showing it, so the draw requests have arrived
        // when it returns.
        widget->grab();
        EXPECT_EQ(dialog.rows, (std::vector<UINT>{0, 1}));
        EXPECT_EQ(dialog.ids, (std::vector<int>{12, 12}));
        EXPECT_EQ(dialog.data, (std::vector<DWORD_PTR>{0, 0xBEEF}));
        EXPECT_TRUE(dialog.hadDC);
        list.Detach();
    }
    widget->grab();   // the widget outlives the list box: it paints on its own
    EXPECT_EQ(dialog.rows.size(), 2u);
    dialog.Detach();
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// A list box that answers the item messages its parent reflects to it.
class AnsweringListBox : public CListBox {
public:
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return 5; }
    int VKeyToItem(UINT key, UINT caret, CListBox* from) override
    {
        seen = {key, caret};
        // Answers 7 only if the list pointer sent in lParam arrives as this object, so the result
        // checks that argument too.
        return from == this ? 7 : -1;
    }
    std::pair<UINT, UINT> seen;
};

TEST(CListBoxReflection, ItemMessagesReachTheVirtualsWithTheirResults)
{
    AnsweringListBox list;
    LRESULT result = 0;
    COMPAREITEMSTRUCT compare{};
    EXPECT_TRUE(list.OnChildNotify(WM_COMPAREITEM, 0, reinterpret_cast<LPARAM>(&compare), &result));
    EXPECT_EQ(result, 5);
    // The low word carries the key, 40, and the high word the caret row, 3.
    EXPECT_TRUE(list.OnChildNotify(WM_VKEYTOITEM, MAKEWPARAM(40, 3), reinterpret_cast<LPARAM>(&list), &result));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(list.seen, (std::pair<UINT, UINT>{40, 3}));
    // The preset 9 shows that the notification really writes its 0 for a message this class does
    // not override.
    result = 9;
    EXPECT_TRUE(list.OnChildNotify(WM_CHARTOITEM, 0, 0, &result));
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace jx
