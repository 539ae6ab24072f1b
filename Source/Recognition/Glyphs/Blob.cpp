/*
 * Looks up ink in a blob's image; outside it there is none.
 */
#include "Glyphs/Blob.h"

#include "GDI/CImage.h"

namespace jx {

bool CBlob::IsInk(int x, int y) const
{
    return image != nullptr && x >= 0 && y >= 0 && x < width && y < height && image->GetPixel(x, y) == 0;
}

} // namespace jx
