/*
 * Changes a list around its current row by taking the item out, which leaves this code owning it
 * until it is put back or deleted.
 */
#include "Controls/ListWidgetActions.h"

#include <QListWidget>

namespace jx {

namespace {

void MoveCurrent(QListWidget* list, int step)
{
    const int row = list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    // Removal shifts later rows up: moving A down in A, B, C inserts into B, C at 1, giving B, A,
    // C.
    list->insertItem(target, item);
    list->setCurrentRow(target);
}

} // namespace

void ListMoveUp(QListWidget* list) { MoveCurrent(list, -1); }

void ListMoveDown(QListWidget* list) { MoveCurrent(list, 1); }

void ListDeleteCurrent(QListWidget* list)
{
    const int row = list->currentRow();
    if (row >= 0)
        delete list->takeItem(row);
}

} // namespace jx
