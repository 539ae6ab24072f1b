// The reduced grey picture of a one-bit page that the preview window shows,
// and the content bounds of a page: where its printed matter lies.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

#include <vector>

namespace jx {

struct ImageBuffer;

// The smallest whole factor that fits a w x h page into a cw x ch area; 0
// when the area or the page is empty.
int PreviewReductionFactor(int w, int h, int cw, int ch);

// A page of w x h one-bit pixels (rows bottom-up, ink as clear bits)
// reduced by k: each pixel darker the more ink its block holds, the densest
// block black, blank blocks white. Rows top first.
struct PreviewGrey {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
};
PreviewGrey BuildPreviewGrey(const BYTE* bits, int stride, int w, int h, int k);

// Narrows the rectangle (l, t, r, b in page pixels, rows from the top) to the
// columns and rows whose share of set bits lies strictly between 0.5 % and
// 99.5 %. False, leaving it as it was, when nothing qualifies or it did not
// change.
bool TrimContentRect(const ImageBuffer* page, CRect& rect);
// The page's content in preview pixels of factor k: trimmed twice at most,
// widened by a 32nd of the page's smaller side. False when it is empty.
bool PageContentBounds(const ImageBuffer* page, int k, CRect& bounds);

} // namespace jx
