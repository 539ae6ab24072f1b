// The Win32 cursor functions over the cursor registry.
#pragma once

#include "WinTypes.h"

class QWidget;

namespace jx {

class CCursor;

// Applies the cursor to the widget (nothing for a null cursor or widget).
// Answers null: the previous cursor is not tracked.
CCursor* SetCursor(CCursor* cursor, QWidget* widget);

// The cursor registered under the id, else the system cursor of a standard
// id (IDC_ARROW ...); null for an id neither knows. The instance is not used.
CCursor* LoadCursorA(HINSTANCE instance, UINT id);

} // namespace jx
