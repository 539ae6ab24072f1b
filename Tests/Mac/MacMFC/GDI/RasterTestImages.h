// Small images for the raster tests: owned records, pixel access by row from
// the top, and seeded patterns.
#pragma once

#include "GDI/ImageBuffer.h"

#include <cstring>
#include <memory>
#include <random>

namespace jx::test {

struct ImageDeleter {
    void operator()(ImageBuffer* image) const { ImageFree(image); }
};
using ImagePtr = std::unique_ptr<ImageBuffer, ImageDeleter>;

// A new image with cleared pixel bytes (bilevel white, grey black).
inline ImagePtr MakeImage(int kind, int width, int rows)
{
    ImagePtr image(ImageAlloc());
    if (ImageCreate(image.get(), rows, width, kind) != kImageOk)
        return nullptr;
    std::memset(image->pixels, 0, image->info->biSizeImage);
    return image;
}

inline ImagePtr Adopt(const ImageBuffer& record)
{
    ImagePtr image(ImageAlloc());
    *image = record;
    return image;
}

inline int Bit(const ImageBuffer* image, int x, int y)
{
    return (ImageGetRow(image, y)[x >> 3] >> (7 - (x & 7))) & 1;
}

inline void SetBit(ImageBuffer* image, int x, int y, bool on = true)
{
    BYTE& b = ImageGetRow(image, y)[x >> 3];
    const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
    b = on ? (b | mask) : (b & ~mask);
}

inline BYTE& Grey(const ImageBuffer* image, int x, int y)
{
    return ImageGetRow(image, y)[x];
}

// A bilevel image with about a third of its pixels black, padding clear.
inline ImagePtr RandomBilevel(int width, int rows, unsigned seed)
{
    ImagePtr image = MakeImage(kImageBilevel, width, rows);
    std::mt19937 random(seed);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            SetBit(image.get(), x, y, random() % 3 == 0);
    return image;
}

inline ImagePtr RandomGrey(int width, int rows, unsigned seed)
{
    ImagePtr image = MakeImage(kImageGrey, width, rows);
    std::mt19937 random(seed);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            Grey(image.get(), x, y) = static_cast<BYTE>(random());
    return image;
}

} // namespace jx::test
