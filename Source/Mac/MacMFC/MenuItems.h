// The Win32-style menu item functions over a menu widget. The items are the
// widget's actions; an item by command is the first JXQtAction with that
// command id, an item by position the JXQtAction at that index.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class QAction;
class QWidget;

namespace jx {

inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// Null when there is no such item.
QAction* FindMenuItem(QWidget* menu, UINT item, UINT flags);
// The previous state (MF_GRAYED | MF_DISABLED or MF_ENABLED); -1 for a
// missing item.
int EnableMenuItem(QWidget* menu, UINT item, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED); -1 for a missing item.
int CheckMenuItem(QWidget* menu, UINT item, UINT flags);
// Takes the item out of the menu; the action itself stays.
BOOL RemoveMenu(QWidget* menu, UINT item, UINT flags);
// Deletes a CMenu later; FALSE when it has no handle.
BOOL DestroyMenu(QWidget* menu);
int GetMenuItemCount(QWidget* menu);
// 0 for a separator, else the integer in the item's data; -1 when the item
// is missing or carries no data.
int GetMenuItemID(QWidget* menu, int position);
// The item's text and its length; 0 for a missing item.
int GetMenuString(QWidget* menu, UINT item, CString& text, UINT flags);
// Inserts before an existing item: a separator, or the registry's action of
// the new id with the text. FALSE when the item is missing.
BOOL InsertMenu(QWidget* menu, UINT position, UINT flags, UINT_PTR newId, LPCTSTR text);
// Shows the menu at the global point until it closes.
BOOL TrackPopupMenu(QWidget* menu, UINT flags, int x, int y);
// Puts a title row (UTF-8 text) above the first item of a context menu.
void AddContextMenuTitle(QWidget* menu, LPCTSTR title);

} // namespace jx
