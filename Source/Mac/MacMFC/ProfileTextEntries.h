// Profile entries described by a text-table entry whose three lines are the
// section, the entry name and the default value
// (e.g. "Settings\nZoomWndFlags\n65796"). They are read and written in the
// application's profile store.
#pragma once

#include "WinTypes.h"

namespace jx {

class CRect;

// The stored integer, or the entry's default line read as a number.
int GetProfileIntById(int textId);
BOOL WriteProfileIntById(int textId, int value);

// A rectangle stored as four signed 16-bit values (left, top, right,
// bottom). FALSE, `out` unchanged, when none is stored.
BOOL GetProfileRectById(int textId, CRect* out);
// Stores the rectangle's coordinates cut to 16 bits.
BOOL WriteProfileRectById(int textId, const CRect& rect);

} // namespace jx
