// Inversion of bilevel and grey images.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageMessages.h"
#include "GDI/ImageOperations.h"

#include <cstddef>

namespace jx {

int ImageInvert(ImageBuffer* image)
{
    const int kind = ImageTypeOf(image);
    if (kind != kImageBilevel && kind != kImageGrey) {
        // The refusal reaches only the message handler; the result is the same as for a completed
        // inversion.
        ImageMessage("Invert", kImageMessageError, "Image type not handled");
        return kImageOk;
    }
    const int rows = ImageGetHeight(image);
    // Bilevel rows are complemented whole, padding included.
    const int bytes = kind == kImageBilevel ? image->stride : ImageGetWidth(image);
    for (int y = 0; y < rows; ++y) {
        // Rows are taken in memory order, which is enough because no pixel depends on another. The
        // offset is widened before multiplying so that large images do not overflow an int.
        BYTE* row = image->pixels + static_cast<std::ptrdiff_t>(y) * image->stride;
        for (int x = 0; x < bytes; ++x)
            row[x] = static_cast<BYTE>(~row[x]);
    }
    return kImageOk;
}

} // namespace jx
