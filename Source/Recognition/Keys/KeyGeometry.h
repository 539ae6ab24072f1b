// Stave geometry of the key searches: the lines at a column, the stave's
// height and the row of a staff position code.
#pragma once

#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

inline int KeyLastLine(const TStaveLines& lines)
{
    return lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, 5) - 1)];
}

// Top line to bottom line at the stave's first measurement column.
inline int KeyStaveHeight(const TStaveInfo& stave)
{
    return KeyLastLine(stave.columns[0]) - stave.columns[0].y[0];
}

// The row of a staff position code (128 + half spaces up from the bottom
// line): a line, or the middle of a space, midpoints rounded down; codes
// outside the stave an octave's height (H) beyond.
inline int KeyPositionY(const TStaveLines& lines, int code)
{
    const int H = KeyLastLine(lines) - lines.y[0];
    if (code < 128)
        return KeyPositionY(lines, code + 8) + H;
    if (code > 136)
        return KeyPositionY(lines, code - 8) - H;
    return (lines.y[static_cast<std::size_t>((137 - code) / 2)] + lines.y[static_cast<std::size_t>((136 - code) / 2)])
           / 2;
}

} // namespace jx
