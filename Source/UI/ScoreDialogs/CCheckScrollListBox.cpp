/*
 * Keeps a check state on the items of the list widget behind a score list box. Every access goes
 * through CheckList(), which is null when there is no widget or it is not a QListWidget; queries
 * then answer false or 0 and setters do nothing. Row numbers are tested against the current count,
 * so a stale row is ignored.
 */
#include "CCheckScrollListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace jx {

IMPLEMENT_DYNAMIC(CCheckScrollListBox, CScrollListBox)

QListWidget* CCheckScrollListBox::CheckList() const { return qobject_cast<QListWidget*>(HandleWidget()); }

int CCheckScrollListBox::OnItemInserted(int index, LPARAM unused)
{
    if (CScrollListBox::OnItemInserted(index, unused) != 0)
        return -1;
    QListWidget* list = CheckList();
    if (list != nullptr && index >= 0 && index < list->count()) {
        const QSignalBlocker blocker(list->model());
        // An item shows a box only once it has a check state, so Unchecked is stored explicitly.
        list->item(index)->setCheckState(Qt::Unchecked);
    }
    return 0;
}

bool CCheckScrollListBox::IsChecked(int row) const
{
    const QListWidget* list = CheckList();
    return list != nullptr && row >= 0 && row < list->count() && list->item(row)->checkState() == Qt::Checked;
}

int CCheckScrollListBox::GetCheckedCount() const
{
    const QListWidget* list = CheckList();
    int count = 0;
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        count += list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    return count;
}

void CCheckScrollListBox::SetCheck(int row, bool checked)
{
    QListWidget* list = CheckList();
    if (list == nullptr || row < 0 || row >= list->count())
        return;
    {
        const QSignalBlocker blocker(list->model());
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // The blocked model told the view nothing either, so the row is redrawn here.
    RepaintRow(row);
}

void CCheckScrollListBox::EnableCheck(int row, bool enable) { SetItemFlagBits(Qt::ItemIsUserCheckable, row, enable); }

void CCheckScrollListBox::SetItemFlagBits(Qt::ItemFlags mask, int row, bool set)
{
    QListWidget* list = CheckList();
    if (list == nullptr || row < 0 || row >= list->count())
        return;
    QListWidgetItem* item = list->item(row);
    const QSignalBlocker blocker(list->model());
    // Only the bits in mask change; the item's other flags and its check state stay.
    item->setFlags(set ? item->flags() | mask : item->flags() & ~mask);
}

} // namespace jx
