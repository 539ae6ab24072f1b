#include "GDI/ImageToCImg.h"

#include "GDI/ImageBuffer.h"

// Only the image container is used: no display, no external programs.
#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

#include <cstring>

namespace jx {

cimg_library::CImg<unsigned char> ImageToCImg(const ImageBuffer* image)
{
    if (image == nullptr || ImageGetBitCount(image) != 8)
        return {};
    const int width = ImageGetWidth(image);
    const int rows = ImageGetHeight(image);
    cimg_library::CImg<unsigned char> result(width, rows, 1, 1);
    for (int y = 0; y < rows; ++y)
        std::memcpy(result.data(0, y), ImageGetRow(image, y), static_cast<size_t>(width));
    return result;
}

} // namespace jx
