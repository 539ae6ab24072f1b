/*
 * Loads the text of a table id into a fresh string and returns it.
 */
#include "MidiParamTexts.h"

namespace jx {

CString LoadParamText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace jx
