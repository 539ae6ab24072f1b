// Clean-up of the marker characters that recognized text carries.
#pragma once

namespace jx {

class CString;

// Removes the markers "~", "@", "^" and "*" from `text`. With `asSpaces`, a
// run of one to four of them becomes one space (five become two) instead.
void RemoveTextMarkers(CString& text, bool asSpaces);

} // namespace jx
