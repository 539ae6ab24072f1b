#include "Controls/CommandText.h"

namespace jx {

CommandTextPair SplitCommandText(UINT textId)
{
    CString text;
    text.LoadString(textId);
    CommandTextPair pair;
    const int newline = text.Find('\n');
    if (newline < 0) {
        pair.first = text;
        pair.second = text;
        return pair;
    }
    // "Open\n" splits at 4 into "Open" and an empty half, which then becomes "Open". Later line
    // feeds stay in the second half.
    pair.first = text.Left(newline);
    pair.second = text.Mid(newline + 1);
    if (pair.first.IsEmpty())
        pair.first = pair.second;
    if (pair.second.IsEmpty())
        pair.second = pair.first;
    return pair;
}

} // namespace jx
