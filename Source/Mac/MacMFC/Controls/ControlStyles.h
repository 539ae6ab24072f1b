// Style bits, notification codes and error values of the control classes.
#pragma once

#include "WinTypes.h"

namespace jx {

// Button types (style & 0x0F) and check states.
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr DWORD BS_RADIOGROUP = 0x0C;   // one JXQtRadioButtonG for a whole group
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// Static texts.
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_NOTIFY = 0x100;
inline constexpr UINT STN_CLICKED = 0;

// Combo boxes, edits and list boxes.
inline constexpr DWORD CBS_HASSTRINGS = 0x200;
inline constexpr int CB_ERR = -1;
inline constexpr DWORD ES_LEFT = 0x00;
inline constexpr DWORD ES_CENTER = 0x01;
inline constexpr DWORD ES_RIGHT = 0x02;
inline constexpr DWORD ES_MULTILINE = 0x04;
inline constexpr DWORD LBS_SORT = 0x02;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x20;
inline constexpr DWORD LBS_HASSTRINGS = 0x40;
inline constexpr int LB_ERR = -1;

// List views and tabs.
inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_SELECTED = 0x2;
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;
inline constexpr UINT LVIF_TEXT = 0x1;
inline constexpr UINT LVFI_STRING = 0x2;
inline constexpr UINT LVFI_PARTIAL = 0x8;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);

// Sliders.
inline constexpr DWORD TBS_HORZ = 0x0;
inline constexpr DWORD TBS_VERT = 0x2;

// An item-data getter's error: CB_ERR / LB_ERR as a 32-bit value in a
// pointer-sized result, so that callers comparing it as an int see -1.
inline constexpr DWORD_PTR kItemDataError = 0xFFFFFFFFu;

} // namespace jx
