#include "TextMarkers.h"

#include "CString.h"

namespace jx {

void RemoveTextMarkers(CString& text, bool asSpaces)
{
    if (asSpaces) {
        // Every marker becomes "*", runs shrink, and what is left becomes a space.
        text.Replace("~", "*");
        text.Replace("@", "*");
        text.Replace("^", "*");
        text.Replace("***", "*");
        text.Replace("**", "*");
        text.Replace("*", " ");
    } else {
        text.Replace("~", "");
        text.Replace("@", "");
        text.Replace("^", "");
        text.Replace("*", "");
    }
}

} // namespace jx
