// Conversions of bilevel, colour and 16-bit images to grey, and the in-place
// conversions to grey and to bilevel.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace jx {

namespace {

// Creates the grey destination of the source's size and resolution, then
// fills every row with convert(source row, destination row, width).
template <typename RowConverter>
int ConvertToGrey(ImageBuffer* destination, const ImageBuffer* source, int bits, RowConverter convert)
{
    if (ImageGetBitCount(source) != bits)
        return kImageBadKind;
    const int width = ImageGetWidth(source);
    const int rows = ImageGetHeight(source);
    const int result = ImageCreate(destination, rows, width, kImageGrey);
    if (result != kImageOk)
        return result;
    ImageSetXDpi(destination, ImageGetXDpi(source));
    ImageSetYDpi(destination, ImageGetYDpi(source));
    for (int y = 0; y < rows; ++y) {
        convert(source->pixels + static_cast<std::ptrdiff_t>(y) * source->stride,
                destination->pixels + static_cast<std::ptrdiff_t>(y) * destination->stride, width);
    }
    return kImageOk;
}

// Puts the converted image in the record in place of the old one, with
// placement 0 and the record's tag.
void ReplaceImage(ImageBuffer* image, ImageBuffer* converted)
{
    const int tag = image->tag;
    ImageRelease(image);
    *image = *converted;
    image->tag = tag;
    image->originX = image->originY = image->angle = 0.0;
}

// Grey conversion of a bilevel, 24-, 32- or 16-bit image into converted;
// -1 for another kind (grey included) or a failure.
int GreyCopy(const ImageBuffer* image, ImageBuffer* converted)
{
    int result;
    switch (ImageTypeOf(image)) {
    case kImageBilevel: result = ImageBilevelToGrey(converted, image); break;
    case kImageColour: result = ImageRgbToGrey(converted, image); break;
    case kImageColour32: result = ImageRgbaToGrey(converted, image); break;
    case kImage16: result = ImageGrey16ToGrey(converted, image); break;
    default: return kImageNoMemory;
    }
    if (result != kImageOk) {
        ImageRelease(converted);
        return kImageNoMemory;
    }
    return kImageOk;
}

} // namespace

int ImageBilevelToGrey(ImageBuffer* destination, const ImageBuffer* bilevel)
{
    // Whole pages pass through here on every load: eight grey pixels per
    // source byte come from a table (set bits are ink, black).
    static const auto kEightPixels = [] {
        std::array<std::array<BYTE, 8>, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                table[byte][bit] = (byte & (0x80 >> bit)) ? 0 : 255;
        return table;
    }();
    return ConvertToGrey(destination, bilevel, 1, [](const BYTE* in, BYTE* out, int width) {
        const int whole = width / 8;
        for (int k = 0; k < whole; ++k)
            std::memcpy(out + 8 * k, kEightPixels[in[k]].data(), 8);
        if (const int rest = width % 8)
            std::memcpy(out + 8 * whole, kEightPixels[in[whole]].data(), rest);
    });
}

int ImageRgbToGrey(ImageBuffer* destination, const ImageBuffer* rgb)
{
    return ConvertToGrey(destination, rgb, 24, [](const BYTE* in, BYTE* out, int width) {
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = static_cast<BYTE>((in[0] + in[1] + in[2]) / 3);
    });
}

int ImageRgbaToGrey(ImageBuffer* destination, const ImageBuffer* rgba)
{
    return ConvertToGrey(destination, rgba, 32, [](const BYTE* in, BYTE* out, int width) {
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = static_cast<BYTE>((in[0] + in[1] + in[2]) / 3);
    });
}

int ImageGrey16ToGrey(ImageBuffer* destination, const ImageBuffer* grey16)
{
    return ConvertToGrey(destination, grey16, 16, [](const BYTE* in, BYTE* out, int width) {
        for (int x = 0; x < width; ++x)
            out[x] = in[2 * x];
    });
}

ImageBuffer* ImageRgbToGreyNew(ImageBuffer* rgb)
{
    ImageBuffer* grey = ImageAlloc();
    if (grey && ImageRgbToGrey(grey, rgb) != kImageOk) {
        ImageFree(grey);
        grey = nullptr;
    }
    ImageFree(rgb);
    return grey;
}

int ImageToGrey(ImageBuffer* image)
{
    if (!image)
        return kImageNoMemory;
    if (ImageTypeOf(image) == kImageGrey)
        return kImageOk;
    ImageBuffer grey{};
    if (GreyCopy(image, &grey) != kImageOk)
        return kImageNoMemory;
    ReplaceImage(image, &grey);
    return kImageOk;
}

int ImageToBilevel(ImageBuffer* image, int threshold)
{
    if (!image)
        return kImageNoMemory;
    if (ImageTypeOf(image) == kImageBilevel)
        return kImageOk;
    // The record keeps its image until the bilevel one is built.
    ImageBuffer grey{};
    const bool isGrey = ImageTypeOf(image) == kImageGrey;
    if (!isGrey && GreyCopy(image, &grey) != kImageOk)
        return kImageNoMemory;
    ImageBuffer binarised{};
    const int result = ImageBinarize(&binarised, isGrey ? image : &grey, threshold);
    ImageRelease(&grey);
    if (result != kImageOk) {
        ImageRelease(&binarised);
        return kImageNoMemory;
    }
    ReplaceImage(image, &binarised);
    return kImageOk;
}

} // namespace jx
