/*
 * Replaces characters one for one, so the length never changes: "..a/b" becomes "__a_b", and an
 * empty title stays empty.
 */
#include "TitleAsFileName.h"

namespace jx {

CString Melvane4DocTitleAsFileName(const CString& title)
{
    CString name = title;
    bool leading = true;
    for (int k = 0; k < name.GetLength(); ++k) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and fall under 0x20.
        const unsigned char ch = static_cast<unsigned char>(name.GetAt(k));
        leading = leading && ch == '.';
        if (ch == '/' || ch == '\\' || ch < 0x20 || ch == 0x7F || leading)
            name.SetAt(k, '_');
    }
    return name;
}

} // namespace jx
