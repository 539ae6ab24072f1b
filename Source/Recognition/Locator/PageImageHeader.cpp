/*
 * Derives the row stride and byte size of the 1-bit page bitmap from its pixel size.
 */
#include "Locator/PageImageHeader.h"

namespace jx {

void TPageImageHeader::SetSize(int pageWidth, int pageHeight, bool oneIsWhite)
{
    width = static_cast<std::uint16_t>(pageWidth);
    height = static_cast<std::uint16_t>(pageHeight);
    // Width 33 gives 64 >> 3 = 8 bytes.
    bytesPerRow = static_cast<std::uint16_t>(((pageWidth + 31) >> 3) & ~3);
    imageSize = static_cast<std::uint32_t>(bytesPerRow) * height;
    whiteIsOne = oneIsWhite ? 1 : 0;
}

} // namespace jx
