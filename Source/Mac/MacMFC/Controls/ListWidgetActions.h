// Editing actions for list widgets, for their owners to connect to buttons.
#pragma once

class QListWidget;

namespace jx {

// Moves the current item one row up (down); it stays current. Nothing at
// the first (last) row or without a current row.
void ListMoveUp(QListWidget* list);
void ListMoveDown(QListWidget* list);
// Takes the current item out and deletes it; nothing without one.
void ListDeleteCurrent(QListWidget* list);

} // namespace jx
