#include "Locator/StemThroughHead.h"

#include "Locator/HeadStrokes.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"

namespace jx {

bool StemRunsThroughHead(const CRleImage& image, const CLocStem& stem, int staveHeight)
{
    if (stem.noteCount != 1 || stem.rect.Height() >= (staveHeight * 3 + 2) / 4)
        return false;
    const CRect& head = stem.notes[0].rect;
    const int w = head.Width(), h = head.Height();
    // In the dozen columns of a head under about 200 dpi a thickened stem
    // alone reaches a quarter of the head past its edge.
    if (w < kMinHeadWidth || h < 4)
        return false;
    // The head's side decides which side of the stem is the far one.
    const bool headLeft = stem.notes[0].side == 1;
    const int column = headLeft ? stem.rect.right - 1 : stem.rect.left;
    if (column < 0 || column >= image.GetWidth())
        return false;
    int rows = 0, through = 0;
    for (int y = head.top + h / 4; y < head.bottom - h / 4; ++y) {
        if (y < 0 || y >= image.GetHeight())
            continue;
        ++rows;
        int from = column, to = column;
        if (image.GetRowRun(from, to, y) != 0)
            continue;
        const int past = headLeft ? to - stem.rect.right : stem.rect.left - from;
        if (past * 4 > w)
            ++through;
    }
    return rows > 0 && through * 2 > rows;
}

} // namespace jx
