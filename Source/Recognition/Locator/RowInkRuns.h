// Counting the strokes a row crosses: the black runs of one row of the
// image over a span of columns.
#pragma once

#include "Locator/RleImage.h"

namespace jx {

// The black runs of row y that meet the columns [left, right). With
// startingInside, a run that enters the span from its left is not counted:
// the ink of a stroke the span starts against is no stroke of its own.
inline int CountRowInkRuns(const CRleImage& image, int y, int left, int right, bool startingInside = false)
{
    int runs = 0;
    for (int x = left; x < right;) {
        int start = x, end = 0;
        const int colour = image.GetRowRun(start, end, y);
        if (end <= x)
            break;
        runs += colour == 0 && (!startingInside || start >= left) ? 1 : 0;
        x = end;
    }
    return runs;
}

} // namespace jx
