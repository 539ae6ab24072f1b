// A rectangle of the page's one-bit bitmap as an image of its own. Only the
// rows the rectangle covers are copied out of the bitmap: a word read alone
// (a tuplet's digit) would otherwise copy the whole page first.
#pragma once

#include "Geometry.h"

#include <memory>

namespace jx {

class CImage;
struct TRecogPageInfo;

// The crop, cut at the page's right and bottom edges; an empty rectangle
// takes the whole page. Null without a bitmap or for a rectangle starting
// off the page.
std::unique_ptr<CImage> JXPageCrop(const TRecogPageInfo& page, const CRect& rect);

} // namespace jx
