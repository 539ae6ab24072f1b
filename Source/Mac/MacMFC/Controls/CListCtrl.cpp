/*
 * Presents a QTableWidget through the Win32 list-view calls, with rows as items and columns as
 * sub-items. Table() casts the window's widget anew on each call, and without a table the row
 * checks fail, so calls fall back to FALSE, -1, 0 or an empty text. Text is written through
 * SetItemText, which InsertItem also uses once it has filled a new row with cells. The selection
 * queries rest on NextSelectedRow, which looks at column 0 alone, and the POSITION walk carries
 * row + 1 so that row 0 differs from the null end mark.
 */
#include "Controls/CListCtrl.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/ControlCreation.h"
#include "Controls/ControlStyles.h"
#include "WinApi/BufferCopy.h"

#include <QTableWidget>

namespace jx {

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() { m_nKindTag = kKindListCtrl; }

CListCtrl::~CListCtrl() { DestroyWindow(); }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SysListView32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CListCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // DrawItem is virtual, so a derived class paints by overriding it. The message counts as
    // handled either way, and *result is left unwritten.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

QTableWidget* CListCtrl::Table() const { return qobject_cast<QTableWidget*>(HandleWidget()); }

bool CListCtrl::HasRow(int row) const
{
    const QTableWidget* table = Table();
    // A null table counts as having no rows, so a caller that has passed this check may use
    // Table() without testing it again.
    return table != nullptr && row >= 0 && row < table->rowCount();
}

int CListCtrl::GetItemCount() const
{
    const QTableWidget* table = Table();
    return table != nullptr ? table->rowCount() : 0;
}

int CListCtrl::InsertItem(int index, LPCTSTR text)
{
    QTableWidget* table = Table();
    // An index equal to the row count is allowed and appends: with 3 rows, 3 adds a fourth and 4
    // is refused.
    if (table == nullptr || index < 0 || index > table->rowCount())
        return -1;
    table->insertRow(index);
    // Every column gets its cell now, because SetItemState skips missing cells and NextSelectedRow
    // takes a row without a column-0 cell as unselected.
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(index, column, new QTableWidgetItem);
    SetItemText(index, 0, text);
    return index;
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    return item != nullptr ? InsertItem(item->iItem, item->pszText) : -1;
}

BOOL CListCtrl::DeleteItem(int index)
{
    if (!HasRow(index))
        return FALSE;
    Table()->removeRow(index);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int row, int column, LPCTSTR text)
{
    QTableWidget* table = Table();
    // HasRow has to come first: it is false for a null table, which keeps columnCount() from being
    // called on one.
    if (!HasRow(row) || column < 0 || column >= table->columnCount())
        return FALSE;
    QTableWidgetItem* cell = table->item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        table->setItem(row, column, cell);
    }
    const QString value = QString::fromUtf8(text != nullptr ? text : "");
    bool isNumber = false;
    // Text beyond the int range fails here too: "42" is stored as the number 42, while "42 kg" and
    // "3000000000" stay strings. A null text counts as empty, which is no number, and so blanks
    // the cell.
    const int number = value.toInt(&isNumber, 10);
    if (isNumber)
        cell->setData(Qt::DisplayRole, number);
    else
        cell->setText(value);
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* item)
{
    if (item == nullptr)
        return FALSE;
    SetItemText(item->iItem, item->iSubItem, item->pszText);
    return TRUE;
}

CString CListCtrl::GetItemText(int row, int column) const
{
    const QTableWidget* table = Table();
    // The column needs no check of its own, since item() answers null for one outside the table.
    const QTableWidgetItem* cell = table != nullptr && HasRow(row) ? table->item(row, column) : nullptr;
    return cell != nullptr ? CString(cell->text().toUtf8().constData()) : CString();
}

int CListCtrl::GetItemText(int row, int column, LPTSTR buffer, int size) const
{
    // QByteArray copies the bytes before the temporary CString dies at the end of this statement.
    const QByteArray bytes = QByteArray(static_cast<const char*>(GetItemText(row, column)));
    int length = static_cast<int>(bytes.size());
    if (buffer == nullptr)
        return length;
    if (size <= 0)
        return 0;
    return CopyWholeCharactersWithZero(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                       buffer, size);
}

BOOL CListCtrl::SetItemData(int row, DWORD_PTR value)
{
    if (!HasRow(row))
        return FALSE;
    QTableWidget* table = Table();
    QTableWidgetItem* cell = table->item(row, 0);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        table->setItem(row, 0, cell);
    }
    // Kept under Qt::UserRole, apart from the displayed text, so SetItemText leaves it alone. It
    // belongs to the column-0 cell and goes when the row is removed.
    cell->setData(Qt::UserRole, QVariant::fromValue(static_cast<quintptr>(value)));
    return 1;
}

DWORD_PTR CListCtrl::GetItemData(int row) const
{
    if (!HasRow(row))
        return 0;
    const QTableWidgetItem* cell = Table()->item(row, 0);
    return cell != nullptr ? static_cast<DWORD_PTR>(cell->data(Qt::UserRole).value<quintptr>()) : 0;
}

int CListCtrl::NextSelectedRow(int after) const
{
    const QTableWidget* table = Table();
    if (table == nullptr)
        return -1;
    // The clamp makes any negative `after` start at row 0.
    for (int row = std::max(after + 1, 0); row < table->rowCount(); ++row) {
        const QTableWidgetItem* cell = table->item(row, 0);
        if (cell != nullptr && cell->isSelected())
            return row;
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT count = 0;
    for (int row = NextSelectedRow(-1); row >= 0; row = NextSelectedRow(row))
        ++count;
    return count;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(NextSelectedRow(-1) + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    // Position 3 means row 2. If row 5 is the next one selected, the position becomes 6; if none
    // is left, -1 + 1 gives 0, the null position that ends the walk.
    const int row = static_cast<int>(reinterpret_cast<INT_PTR>(position)) - 1;
    position = reinterpret_cast<POSITION>(static_cast<INT_PTR>(NextSelectedRow(row) + 1));
    return row;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    // Compared as a whole, so LVNI_SELECTED combined with another flag gives -1.
    return flags == LVNI_SELECTED ? NextSelectedRow(start) : -1;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    if (!HasRow(row))
        return FALSE;
    // The mask says whether selection is touched and the state says how: with the bit in the mask
    // only, the row is deselected.
    if ((mask & LVIS_SELECTED) != 0) {
        QTableWidget* table = Table();
        const bool selected = (state & LVIS_SELECTED) != 0;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QTableWidgetItem* cell = table->item(row, column))
                cell->setSelected(selected);
        }
    }
    return TRUE;
}

int CListCtrl::FindItem(const LVFINDINFO* find, int start) const
{
    const QTableWidget* table = Table();
    if (table == nullptr || find == nullptr || find->psz == nullptr)
        return -1;
    const Qt::MatchFlags how = (find->flags & LVFI_PARTIAL) != 0 ? Qt::MatchContains : Qt::MatchExactly;
    // All columns are searched, so a match in a sub-item also answers its row. Rows up to and
    // including `start` are passed over, and the default -1 lets row 0 match.
    const QList<QTableWidgetItem*> found = table->findItems(QString::fromUtf8(find->psz), how);
    for (const QTableWidgetItem* cell : found) {
        if (cell->row() > start)
            return cell->row();
    }
    return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE /*compare*/, DWORD_PTR /*data*/) { return FALSE; }

} // namespace jx
