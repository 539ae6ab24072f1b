// Where a stave's lines stand, as the text engines cut the page into the
// bands between staves.
#pragma once

#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

inline int StaveTopLineY(const TStaveLines& lines) { return lines.y[0]; }

inline int StaveBottomLineY(const TStaveLines& lines)
{
    return lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
}

inline const TStaveLines& StaveLastColumn(const TStaveInfo& stave)
{
    return stave.columns[static_cast<std::size_t>(std::clamp(stave.columnCount, 1, TStaveInfo::kMaxColumns) - 1)];
}

} // namespace jx
